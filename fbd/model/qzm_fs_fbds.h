#pragma once

// The live block instance of an FBD diagram (CZMFBD) and the diagram's block list (CZMFBDsList).
// A block owns its stored record, its input and output pins, the block object that computes it
// (built in, or made by a block library) and its per-view selection and items; towards the
// block object it is the host (IZMFBD), towards its pins the owner they ask about the block. The
// list makes blocks from stored records by library name and class id ("Embedded" for the
// built-in catalogue), and runs the diagram's blocks in list order for the simulation: start,
// stop, reset and one step, in which a firing breakpoint holds the step until the debug controls
// release it (qzm_stop_breakpoint_settings.h); a run's start and steps keep the rules the runtime
// shares (qzm_fs_program_cycle.h).
//
// Ownership: the list owns its blocks (it releases those still held when it is destroyed); a
// block owns its pins and its block object (released through Destroy), not its breakpoints; a
// block made by a library holds a share of it, so the library stays loaded while the block lives.
// Thread: the editor on the GUI thread, the simulation on the FBD debug thread; the list's
// passes and lookups take its mutex, which stays held while a step is held at a breakpoint.
// Errors: status codes (kFBD...); a library that cannot make a block leaves the block without a
// block object, whose calls then do nothing and succeed.

#include "fbd/model/qzm_fs_diagram_element.h"
#include "fbd/model/qzm_fs_debug_host.h"
#include "fbd/model/qzm_fs_entries_list.h"
#include "fbd/model/qzm_fs_fbd_interfaces.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <shared_mutex>
#include <vector>

class CZMBreakpoint;
class CZMFBD;
class CZMFBDLibDescription;
namespace zm_fs_cycle {
struct ZMFBDCycleFault;
}

class CZMFBDsList : public CZMDiagramList<CZMFBD, Zm::CZMFBDSettings>
{
public:
    explicit CZMFBDsList(IZMDiagram* diagram);
    // Releases the blocks it still holds.
    ~CZMFBDsList() override;

    // The folder scanned for block libraries by the first list of the process (default: the
    // program's own folder).
    static void SetProgramDirPath(const QString& folder);
    // The check a library file must pass before it is loaded (see CZMFBDLibDescription::Scan);
    // the program installs it at start. Without it no library is loaded.
    static void SetLibraryFilter(bool (*filter)(const QString& path));
    // The descriptions of the block libraries found, by library name.
    static const std::map<std::string, CZMFBDLibDescription>& GetLibsDescriptionList();
    // What the plug-in loader said of the libraries the scan refused (another interface version,
    // another family, no descriptor), and the files there that are no loadable library at all,
    // for the program's report of blocks it cannot make.
    static QStringList GetLibraryRefusals();
    // Where to mend a block library that gave no block: the folder the last scan looked in and
    // the refusals above, as one text for the program's report.
    static QString GetLibraryMendText();
    // Forgets the descriptions (closing their libraries) and refusals, so the next list scans
    // again.
    static void ReleaseLibsDescriptionList();
    // Whether a block of the class can be made from the library of that name, as a list makes
    // it: the library must be among those the scan found (a scan runs first when none has yet)
    // and its description must register the class.
    enum class LibraryBlock
    {
        Made,
        NoLibrary,
        NoClass
    };
    static LibraryBlock FindLibraryBlock(const std::string& library, Zm::uint32_t classId);

    // A block from a stored record: error 1 (and null) for an "Embedded" class id the catalogue
    // lacks or a library name no library carries; with append it joins the list. Called on the
    // GUI thread, it never waits for the list mutex: a simulation step holds that mutex while it
    // waits for the GUI (a breakpoint mark, a hold), so an append then fails with kFBDListBusy.
    CZMFBD* CreateFBD(const Zm::CZMFBDSettings& settings, bool flag, bool append, int& error);
    CZMFBD* GetFBD(int index);
    CZMFBD* GetFBD(unsigned classId);
    CZMFBD* GetFBD(int x, int y);
    static fbd_draw_info GetFBDDrawInfo(unsigned classId);
    static std::string GetFBDComment(unsigned classId);

    Zm::uint32_t Start();
    Zm::uint32_t Stop();
    Zm::uint32_t Reset(bool pass, Zm::uint32_t& flags);
    // The start of a run by the rules of qzm_fs_program_cycle.h, in the simulation or the
    // runtime: 0 or the first failing start's code, with the runtime's text in
    // GetLastDebugThreadMessageText and the block's position.
    Zm::uint32_t StartRun(CZMWorkingThreadMode mode = zmwtmSimulation);
    // The end of a run StartRun began, once no step runs: every pin gets back the stored value it
    // had before the run. The run's resets type the pins by the values its links carried, and
    // those must neither reach what the diagram stores and exports nor start the next run.
    void EndRun();
    // One simulation step of the blocks in diagram order with breakpoint checks: 0, 89 (a block
    // left the step) or the code of the first block that failed, where the step ends; that
    // block is told through thread ("(<code>): Operation "Execute FBD", FBD: <position>.", the
    // station's text of it on the next line), and the line is the list's last text.
    Zm::uint32_t Execute(IZMFBDDebugSettings* settings, Zm::uint32_t& flags,
                         IZMFBDBreakpointView* widget, IZMFBDDebugMessenger* thread);
    QString GetLastDebugThreadMessageText() const { return m_LastDebugThreadMessageText; }
    int GetErrorFBDIndex() const { return m_ErrorFBDIndex; }
    // The block's position, without the list mutex (for the blocks' own calls in a step).
    long IndexOf(const CZMFBD* block) const { return _IndexOf(block); }

private:
    template <class Call> Zm::uint32_t runStage(Call call, bool indexOffBlocks);
    // The start's state of the blocks and pins, under the list mutex; keeps the stored values
    // for EndRun.
    void startAsLoaded();
    // Keeps the fault as the list's last result, position and text; its code.
    Zm::uint32_t takeFault(const zm_fs_cycle::ZMFBDCycleFault& fault);
    // Ends a step at its failing block, telling it; its code.
    Zm::uint32_t failStep(const zm_fs_cycle::ZMFBDCycleFault& fault, IZMFBDDebugMessenger* thread);
    // True when the step must end (stopped while held).
    bool checkBreakpoints(CZMFBD* block, IZMFBDDebugSettings* settings,
                          IZMFBDBreakpointView* widget, IZMFBDDebugMessenger* thread);

    Zm::int32_t m_ErrorFBDIndex = -1;
    Zm::uint32_t m_LastResult = 0;
    QString m_LastDebugThreadMessageText;
    // The stored values of each block's pins, inputs then outputs, as the last run found them.
    struct StoredPins
    {
        const CZMFBD* block;
        std::vector<CZMData> values;
    };
    std::vector<StoredPins> m_RunStartPins;
};

class CZMFBD : public CZMDiagramElement<CZMFBDsList, Zm::CZMFBDSettings>,
               public IZMFBD,
               public IZMFBDEntryOwner
{
public:
    // Takes the block object (may be null).
    CZMFBD(QObject* parent, CZMFBDsList* list, const Zm::CZMFBDSettings& record, bool,
           IZMExecuteFBD* block);
    // Asks the library for the block object of the record's class id; none when it cannot.
    CZMFBD(QObject* parent, CZMFBDsList* list, const Zm::CZMFBDSettings& record, bool,
           CZMFBDLibDescription& library);
    ~CZMFBD() override;

    bool HasBlockObject() const { return m_pExecuteFBD != nullptr; }
    // The diagram object the block was made for; the block is no Qt child of it (its list
    // owns it).
    QObject* GetQParent() const override { return m_pDiagramObject; }
    void SetQParent(QObject* parent) { m_pDiagramObject = parent; }
    // A copy with clones of the pins (no breakpoints, selection or items), made by list.
    CZMFBD* Clone(QObject* parent, CZMFBDsList* list);

    // --- Shared by the bases (element, host, pin owner).
    bool IsSelected(const QString& view) override { return m_Views.IsSelected(view); }
    bool Select(const QString& view, bool select) override;
    CZMFBDsList* GetParentList() const override { return CZMDiagramElement::GetParentList(); }
    bool IsModified(bool reset) override { return CZMDiagramElement::IsModified(reset); }
    void SetModified() override { CZMDiagramElement::SetModified(); }
    bool ResetModified() override { return CZMDiagramElement::ResetModified(); }
    bool IsOff() const override;
    bool IsDisabled() const override;
    bool IsDisabledByCondition() const override;
    bool IsDisabledByLink() const override;
    IZMDiagram* GetDiagram() const override;
    CZMEntry* GetFBDEntry(CZMDirection side, long block, long pin) override;
    ZMLinkPoints GetCLinkPoint(const QString& view, CZMEntriesList* list, long n) override;
    IZMFBD* GetHostFBD() override { return this; }
    void NoteBeyondType() override { m_bBeyondType = true; }

    // --- Record.
    void GetFBDSettings(Zm::CZMFBDSettings& out) const override { getSettings(out); }
    void SetFBDSettings(const Zm::CZMFBDSettings& in) override { setSettings(in); }
    Zm::uint32_t GetFlags() const { return copySettings().flags; }
    bool SetOff(bool off);
    void SetDisabled(bool disabled);
    void ResetDisabledByCondition();
    // right := left + width, bottom := top - height, each only when different.
    bool SetFBDSize_(long width, long height);
    // Fits the block around its caption and pin titles in the given font metrics (any class
    // with height() and horizontalAdvance(QString)).
    template <class Metrics> void RecalcFBDSize(const Metrics& metrics);
    // The widest text of the constants on the input pins.
    template <class Metrics>
    double GetMaxConstantWidth(const Metrics& metrics, CZMDataCoding coding, bool shortArrays);
    // The block's position in its list, kept for the step.
    long GetIndex();
    void ResetCountersOfLinks();
    CZMEntry* GetEntry(CZMDirection side, long i) const;
    // Pin n counted over the inputs, then the outputs.
    CZMEntry* GetEntry(long n, CZMDirection& side, long& i) const;
    // Appends a pin of the record to the side (numbered by the side's counter).
    CZMEntry* AddEntry(const Zm::CZMEntrySettings& record, int& code);
    // A default pin appended to the side (code 0); null for a bad direction.
    CZMEntry* CreateEntry(CZMDirection direction, const std::string& title, int& code);
    // A pin of the record placed at i of its side (appended when the side has no pin i).
    CZMEntry* InsertFBDEntry_(int i, const Zm::CZMEntrySettings& record, int& code);
    // --- Pins by side and index (qzm_fs_fbds_host.cpp): false, 0 or null without the pin or
    // for a bad direction.
    // FBDIn: input i; FBDOut: output i; null for another link type.
    CZMEntry* GetEntry(long i, CZMLinkType type) const;
    // 0 for the input list, 1 for the output list, 2 (found false) for any other.
    int GetAboutEntryList(const CZMEntriesList* list, bool* found = nullptr) const;
    long GetEntriesCount(CZMDirection direction) const;
    Zm::uint32_t GetEntryFlags(CZMDirection direction, int i) const;
    bool GetEntrySettings(CZMDirection direction, int i, Zm::CZMEntrySettings& out) const;
    bool SetEntrySettings(CZMDirection direction, int i, const Zm::CZMEntrySettings& record);
    bool GetEntryLinkType(CZMDirection direction, int i, CZMLinkType& out) const;
    bool SetEntryLinkType(CZMDirection direction, int i, CZMLinkType type);
    bool GetEntryDimensionAnyDataType(CZMDirection direction, int i, CZMDataDimension& out) const;
    void ResetEntryTitle(CZMDirection direction, int i, const std::string& title);
    // --- Pins as interfaces (see IZMFBD).
    IEntry* CreateEntry(CZMDirection direction, const std::string& title) override;
    IEntry* GetOrAddEntry(int i, CZMDirection direction, const std::string& title) override;
    IEntry* InsertEntry(int i, CZMDirection direction, const std::string& title) override;
    IEntry* Entry(CZMDirection direction, int i) override;
    void RemoveAllEntries();
    bool ResetDebugMode();

    void AddBreakpoint(CZMBreakpoint* breakpoint);
    void RemoveBreakpoint(CZMBreakpoint* breakpoint);
    void ClearBreakpoints();
    void GetBreakpoints(std::vector<CZMBreakpoint*>& out) const;
    bool GetEnabledBreakpoints(std::vector<CZMBreakpoint*>& out) const;

    // --- Block calls, forwarded to the block object (nothing, 0 or empty without one).
    void Init(IZMFBD& host);
    void Update(IZMFBD& host);
    Zm::uint32_t Start(IZMFBD& host);
    Zm::uint32_t Stop(IZMFBD& host);
    Zm::uint32_t Execute(IZMFBD& host, CZMWorkingThreadMode mode, Zm::uint32_t& flags,
                         QVariant* value);
    Zm::uint32_t Reset(IZMFBD& host, CZMWorkingThreadMode mode, bool execute, Zm::uint32_t& flags,
                       QVariant* value);
    fbd_draw_info GetDrawInfo() override;
    CZMFBDDrawType GetDrawType() override;
    std::string GetCommentText() override;
    bool IsEditor() override;
    bool ShowEditor(QWidget* parent) override;

    // --- IZMFBD (qzm_fs_fbds_host.cpp).
    Zm::uint32_t GetFBDClassID() const override { return copySettings().class_id; }
    void ClearFBDParams() override;
    void GetFBDSize(long& width, long& height) const override;
    bool SetFBDCaption(const std::string& text) override;
    std::string GetFBDCaption() const override { return copySettings().title; }
    void SetSpecialParams(const std::string& text) override;
    void SetSpecialID(const QStringList& ids) override;
    std::string GetSpecialParams() const override { return copySettings().special_params; }
    QStringList& GetSpecialID() override { return settingsRef().special_id; }
    int GetNotifierNumber() const override { return copySettings().notifier_number; }
    void SetNotifierNumber(int number) override { settingsRef().notifier_number = number; }
    void SetValidId(bool valid) override { settingsRef().valid_id = valid; }
    bool GetValidId() const override { return copySettings().valid_id; }
    QList<double> GetData() const override { return copySettings().data; }
    void SetData(const QList<double>& values) override { settingsRef().data = values; }
    void SetData(const double& value) override { settingsRef().data = QList<double>{value}; }
    bool isNeedUpdateData() const override { return copySettings().need_update; }
    void NeedUpdateData(bool need) override { settingsRef().need_update = need; }
    bool SetFBDEntriesAlignment(CZMDirection direction, int alignment) override;
    long GetEntryInCount() const override { return m_pEntriesIn->GetCount(); }
    long GetEntryOutCount() const override { return m_pEntriesOut->GetCount(); }
    CZMEntriesList* GetEntriesList(CZMDirection direction) const override;
    bool SetEntryFlags(CZMDirection direction, int i, Zm::uint32_t flags) override;
    bool SetEntryTitle(CZMDirection direction, int i, const std::string& title) override;
    std::string GetEntryTitle(CZMDirection direction, int i, bool* ok) override;
    bool SetFBDDrawType(CZMFBDDrawType type) override;
    long GetFBDIndex() const override;
    std::string GetFBD_STProgramText(unsigned) override { return {}; }
    std::string GetFBD_STProgramDescription(unsigned) override { return {}; }
    std::string GetFBD_STProgramCode(unsigned) override { return {}; }
    Zm::uint32_t DeleteFBDValueEntries(CZMDirection direction, int i, bool resize) override;

    Zm::uint32_t CreateAndAddFBDValueEntry(CZMDirection direction, const std::string& title,
                                           unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDValueEntry(CZMDirection direction, const std::string& title,
                                           CZMDataDimension dimension, double initial,
                                           unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDValuesEntry(CZMDirection direction, const std::string& title,
                                            CZMDataDimension dimension, double initial, int count,
                                            unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDValueConstantEntry(CZMDirection direction, const std::string& title,
                                                   CZMDataDimension dimension, double value,
                                                   unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDArrayEntry(CZMDirection direction, const std::string& title,
                                           unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDStringEntry(CZMDirection direction, const std::string& title,
                                            unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDArrayEntry(CZMDirection direction, const std::string& title,
                                           CZMDataDimension dimension, const double* values,
                                           unsigned count, unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDByteArrayEntry(CZMDirection direction, const std::string& title,
                                               const unsigned char* bytes, unsigned count,
                                               unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDByteArrayConstantEntry(CZMDirection direction,
                                                       const std::string& title,
                                                       const unsigned char* bytes, unsigned count,
                                                       unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDArrayConstantEntry(CZMDirection direction, const std::string& title,
                                                   CZMDataDimension dimension, const double* values,
                                                   unsigned count, unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDStringEntry(CZMDirection direction, const std::string& title,
                                            const std::string& text, unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDStringConstantEntry(CZMDirection direction,
                                                    const std::string& title,
                                                    const std::string& text,
                                                    unsigned flags) override;
    Zm::uint32_t CreateAndAddFBDDimensionConstantEntry(CZMDirection direction,
                                                       const std::string& title,
                                                       CZMDataDimension dimension,
                                                       unsigned flags) override;
    Zm::uint32_t ReplaceOrAddFBDValueEntry(CZMDirection direction, int i, const std::string& title,
                                           CZMDataType type, CZMDataDimension dimension,
                                           double value, bool resize) override;

    Zm::uint32_t ResetValueEntryAsBit(CZMDirection d, int i, unsigned char v) override;
    Zm::uint32_t ResetValueEntryAsBool(CZMDirection d, int i, bool v) override;
    Zm::uint32_t ResetValueEntryAsByte(CZMDirection d, int i, unsigned char v) override;
    Zm::uint32_t ResetValueEntryAsChar(CZMDirection d, int i, char v) override;
    Zm::uint32_t ResetValueEntryAsWord(CZMDirection d, int i, unsigned short v) override;
    Zm::uint32_t ResetValueEntryAsShort(CZMDirection d, int i, short v) override;
    Zm::uint32_t ResetValueEntryAsDWord(CZMDirection d, int i, unsigned v) override;
    Zm::uint32_t ResetValueEntryAsInt(CZMDirection d, int i, int v) override;
    Zm::uint32_t ResetValueEntryAsInt64(CZMDirection d, int i, long v) override;
    Zm::uint32_t ResetValueEntryAsUInt64(CZMDirection d, int i, unsigned long v) override;
    Zm::uint32_t ResetValueEntryAsFloat(CZMDirection d, int i, float v) override;
    Zm::uint32_t ResetValueEntryAsDouble(CZMDirection d, int i, double v) override;
    Zm::uint32_t ResetValueEntryAsDataDimensionAndInitialValue(CZMDirection d, int i,
                                                               CZMDataType type,
                                                               CZMDataDimension dimension,
                                                               const double* values,
                                                               unsigned count) override;
    Zm::uint32_t ResetArrayEntryAsArray(CZMDirection d, int i, CZMDataDimension dimension,
                                        const double* values, unsigned count) override;
    Zm::uint32_t ResetEntryAsLinkDimension(CZMDirection d, int i, CZMDataType type,
                                           CZMDataDimension dimension, unsigned length) override;
    Zm::uint32_t ResetEntryAsDataTypeAndDataDimensionWithZeroData(CZMDirection d, int i,
                                                                  CZMDataType type,
                                                                  CZMDataDimension dimension,
                                                                  unsigned length) override;
    Zm::uint32_t ResetValueEntryAsConstant(CZMDirection d, int i, CZMDataDimension dimension,
                                           double value) override;
    Zm::uint32_t ResetValueEntryAsLinkDimension(CZMDirection d, int i,
                                                CZMDataDimension dimension) override;
    Zm::uint32_t ResetArrayEntryAsLinkDimension(CZMDirection d, int i, CZMDataDimension dimension,
                                                unsigned count) override;
    Zm::uint32_t ResetValueEntryAsDataDimensionWithZeroData(CZMDirection d, int i,
                                                            CZMDataDimension dimension) override;
    Zm::uint32_t ResetArrayEntryAsDataDimensionWithZeroData(CZMDirection d, int i,
                                                            CZMDataDimension dimension,
                                                            unsigned count) override;
    Zm::uint32_t ResetValueEntriesAsDataDimension(CZMDirection d, int& index, int n,
                                                  CZMDataDimension dimension,
                                                  double value) override;
    Zm::uint32_t ResetValueEntryAsEntriesDimension_01(int w, int o) override;
    Zm::uint32_t ResetValueEntryAsEntriesDimension_11(int w, int a, int o) override;
    Zm::uint32_t ResetValueEntryAsEntriesDimension_21(int w, int a, int b, int o) override;

    Zm::uint32_t GetValueFromEntryAsBit(CZMDirection d, int i, unsigned char& v) override;
    Zm::uint32_t GetValueFromEntryAsBool(CZMDirection d, int i, bool& v) override;
    Zm::uint32_t GetValueFromEntryAsByte(CZMDirection d, int i, unsigned char& v) override;
    Zm::uint32_t GetValueFromEntryAsChar(CZMDirection d, int i, char& v) override;
    Zm::uint32_t GetValueFromEntryAsWord(CZMDirection d, int i, unsigned short& v) override;
    Zm::uint32_t GetValueFromEntryAsShort(CZMDirection d, int i, short& v) override;
    Zm::uint32_t GetValueFromEntryAsDWord(CZMDirection d, int i, unsigned& v) override;
    Zm::uint32_t GetValueFromEntryAsInt(CZMDirection d, int i, int& v) override;
    Zm::uint32_t GetValueFromEntryAsInt64(CZMDirection d, int i, Zm::int64_t& v) override;
    Zm::uint32_t GetValueFromEntryAsFloat(CZMDirection d, int i, float& v) override;
    Zm::uint32_t GetValueFromEntryAsDouble(CZMDirection d, int i, double& v) override;
    Zm::uint32_t SetValueToEntryAsBit(CZMDirection d, int i, unsigned char v, bool force) override;
    Zm::uint32_t SetValueToEntryAsBool(CZMDirection d, int i, bool v, bool force) override;
    Zm::uint32_t SetValueToEntryAsByte(CZMDirection d, int i, unsigned char v, bool force) override;
    Zm::uint32_t SetValueToEntryAsChar(CZMDirection d, int i, char v, bool force) override;
    Zm::uint32_t SetValueToEntryAsWord(CZMDirection d, int i, unsigned short v,
                                       bool force) override;
    Zm::uint32_t SetValueToEntryAsShort(CZMDirection d, int i, short v, bool force) override;
    Zm::uint32_t SetValueToEntryAsDWord(CZMDirection d, int i, unsigned v, bool force) override;
    Zm::uint32_t SetValueToEntryAsInt(CZMDirection d, int i, int v, bool force) override;
    Zm::uint32_t SetValueToEntryAsInt64(CZMDirection d, int i, Zm::int64_t v, bool force) override;
    Zm::uint32_t SetValueToEntryAsFloat(CZMDirection d, int i, float v, bool force) override;
    Zm::uint32_t SetValueToEntryAsDouble(CZMDirection d, int i, double v, bool force) override;
    bool GetValueFromDisableEntry(CZMDirection d, int i, bool withLinks) override;
    Zm::uint32_t GetValueEntryDataDimension(CZMDirection d, int i,
                                            CZMDataDimension& dimension) override;
    Zm::uint32_t GetValueFromEntryAnyDimensionAsDouble(CZMDirection d, int i, double& v) override;
    Zm::uint32_t SetDoubleValueToEntryByDimension(CZMDirection d, int i, double v,
                                                  CZMDataDimension dimension, bool force) override;
    Zm::uint32_t GetEntryDataTypeAndDataDimension(CZMDirection d, int i, CZMDataType& type,
                                                  CZMDataDimension& dimension,
                                                  unsigned& count) override;
    Zm::uint32_t GetArrayEntryDataDimension(CZMDirection d, int i, CZMDataDimension& dimension,
                                            unsigned& length) override;
    Zm::uint32_t GetArrayLengthFromEntryAsByteArray(CZMDirection d, int i,
                                                    unsigned& length) override;
    Zm::uint32_t GetArrayFromEntryAsByteArray(CZMDirection d, int i, unsigned char* bytes,
                                              unsigned& length) override;
    Zm::uint32_t SetArrayToEntryAsByteArray(CZMDirection d, int i, const unsigned char* bytes,
                                            unsigned count, bool force) override;
    Zm::uint32_t GetValueFromEntryAsDimension(CZMDirection d, int i,
                                              CZMDataDimension& dimension) override;
    Zm::uint32_t GetValueFromEntryAsString(CZMDirection d, int i, std::string& text) override;
    Zm::uint32_t SetDoubleArrayToEntryByDimension(CZMDirection d, int i, const double* values,
                                                  unsigned count, CZMDataDimension dimension,
                                                  bool force) override;
    bool& DisabledByCondition() override { return m_bDisabledByCondition; }

    // --- Ports (qzm_fs_fbds_host_arrays.cpp).
    Zm::uint32_t SetValueToPortAsBit(const ZMDataParams* p, unsigned char v, int n) override;
    Zm::uint32_t SetValueToPortAsBool(const ZMDataParams* p, bool v, int n) override;
    Zm::uint32_t SetValueToPortAsChar(const ZMDataParams* p, char v, int n) override;
    Zm::uint32_t SetValueToPortAsByte(const ZMDataParams* p, unsigned char v, int n) override;
    Zm::uint32_t GetValueFromPortAsByte(const ZMDataParams*, unsigned char&, int) override
    {
        return 0;
    }
    Zm::uint32_t SetValueToPortAsShort(const ZMDataParams* p, short v, int n) override;
    Zm::uint32_t SetValueToPortAsWord(const ZMDataParams* p, unsigned short v, int n) override;
    Zm::uint32_t GetValueFromPortAsWord(const ZMDataParams*, unsigned short&, int) override
    {
        return 0;
    }
    Zm::uint32_t SetValueToPortAsInt(const ZMDataParams* p, int v, int n) override;
    Zm::uint32_t SetValueToPortAsDWord(const ZMDataParams* p, unsigned v, int n) override;
    Zm::uint32_t GetValueFromPortAsDWord(const ZMDataParams*, unsigned&, int) override { return 0; }
    Zm::uint32_t SetValueToPortAsInt64(const ZMDataParams* p, Zm::int64_t v, int n) override;
    Zm::uint32_t SetValueToPortAsFloat(const ZMDataParams* p, float v, int n) override;
    Zm::uint32_t GetValueFromPortAsFloat(const ZMDataParams*, float&, int) override { return 0; }
    Zm::uint32_t SetValueToPortAsDouble(const ZMDataParams* p, double v, int n) override;
    Zm::uint32_t GetValueFromPortAsDouble(const ZMDataParams*, double&, int) override { return 0; }
    Zm::uint32_t SetArrayToPortAsByteArray(const ZMDataParams*, const unsigned char*, unsigned,
                                           int) override
    {
        return 0;
    }
    Zm::uint32_t GetValueFromPortByDimensionAsDouble(const ZMDataParams*, double&, CZMDataDimension,
                                                     int) override
    {
        return 0;
    }
    Zm::uint32_t SetDoubleArrayToPortByDimension(const ZMDataParams*, const double*, unsigned,
                                                 CZMDataDimension, int) override
    {
        return 0;
    }
    Zm::uint32_t SetCmdToPort(unsigned char, unsigned char, unsigned char, unsigned char,
                              unsigned char, unsigned char, bool&) override
    {
        return 0;
    }
    Zm::uint32_t SetCmdToPort2(unsigned char, unsigned char, unsigned char, unsigned char,
                               unsigned char, unsigned char, unsigned char, bool&) override
    {
        return 0;
    }
    Zm::uint32_t GetBufFromPort(unsigned char, unsigned short, unsigned char, unsigned char*,
                                bool&) override
    {
        return 0;
    }

    Zm::uint32_t SetDoubleValueToPortByDimension(const ZMDataParams*, double, CZMDataDimension,
                                                 int) override
    {
        return 0;
    }
    Zm::uint32_t GetDoubleArrayFromPortByDimension(const ZMDataParams*, double*, unsigned,
                                                   CZMDataDimension, int) override
    {
        return 0;
    }
    Zm::uint32_t GetArrayFromPortAsByteArray(const ZMDataParams* params, unsigned char* bytes,
                                             unsigned count, int n) override;
    void ResetAllEntry() override;

protected:
    void* castByName(const char* name) override
    {
        if (zm_fs::IsName(name, "IZMFBD"))
            return static_cast<IZMFBD*>(this);
        return zm_fs::IsName(name, "CZMFBD") ? this : nullptr;
    }

private:
    // The record itself, for the accessors the block uses during its own calls.
    Zm::CZMFBDSettings& settingsRef() { return rawSettings(); }
    // The list of a side, or null.
    CZMEntriesList* side(CZMDirection direction) const;
    template <class R, class F> R onSide(CZMDirection direction, R bad, F f) const;
    // Places a pin of the record at i of the side (appended when the side has no pin i); the
    // new pin, or null for a bad direction.
    CZMEntry* placePin(CZMDirection direction, Zm::CZMEntrySettings& record, long i = -1);
    Zm::uint32_t addPin(CZMDirection direction, Zm::CZMEntrySettings& record)
    {
        placePin(direction, record);
        return kFBDDone;
    }
    void resizeToPins();
    // The value reset by type that a width selects, applied to pin i of the side.
    Zm::uint32_t resetByWidth(unsigned width, bool byteOtherwise, CZMDirection d, int i);

    QObject* m_pDiagramObject = nullptr;
    IZMExecuteFBD* m_pExecuteFBD = nullptr;
    // The library the block object's code lives in; let go of only after Destroy.
    std::shared_ptr<void> m_Library;
    long m_Index = -1;
    bool m_bDisabled = false;
    bool m_bDisabledByCondition = false;
    bool m_bDisabledByLink = false;
    // A pin met a number a type could not hold in the Execute running now (NoteBeyondType).
    std::atomic<bool> m_bBeyondType{false};
    CZMEntriesList* m_pEntriesIn;
    CZMEntriesList* m_pEntriesOut;
    mutable std::shared_mutex m_PinsLock;
    mutable std::shared_mutex m_BreakpointsLock;
    std::vector<CZMBreakpoint*> m_Breakpoints;
};

template <class Metrics> void CZMFBD::RecalcFBDSize(const Metrics& metrics)
{
    const Zm::CZMFBDSettings s = copySettings();
    const double row = std::max(double(metrics.height()) + 2.0, 20.0);
    const double height = std::max(row * (std::max(s.in_count, s.out_count) + 3), 90.0);
    const double caption = metrics.horizontalAdvance(QString::fromStdString(s.title));
    const double body = std::max(
        (GetDrawType() == CZMFBDDrawType::RightTriangle ? 2 * caption : caption) + 16.0, 50.0);
    double widest[2] = {0, 0};
    for (CZMDirection side : {tdIN, tdOUT})
        for (long i = 0; i < GetEntriesList(side)->GetCount(); ++i)
            widest[side] =
                std::max(widest[side], double(metrics.horizontalAdvance(QString::fromStdString(
                                           GetEntriesList(side)->GetEntryTitle(int(i), nullptr)))));
    SetFBDSize_(long(std::max(widest[0] + widest[1] + 20.0, body)), long(height));
}

template <class Metrics>
double CZMFBD::GetMaxConstantWidth(const Metrics& metrics, CZMDataCoding coding, bool shortArrays)
{
    double widest = 0;
    for (long i = 0; i < m_pEntriesIn->GetCount(); ++i) {
        CZMEntry* pin = m_pEntriesIn->GetEntry(i);
        if (pin->IsConstant())
            widest = std::max(widest, double(metrics.horizontalAdvance(QString::fromStdString(
                                          pin->GetEntryDataAsStr(coding, shortArrays)))));
    }
    return widest;
}

// b when the breakpoint watching the block fires now, with text naming the block (and the pin
// of a condition); null otherwise, also for a disabled breakpoint or a damaged condition.
CZMBreakpoint* ExecuteStopByBreakpoint(CZMBreakpoint* b, CZMFBD* block, QString& text);
