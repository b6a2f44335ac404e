#pragma once

// The interfaces between a live block instance of an FBD diagram and the block object that
// computes it: IZMFBD, through which a block declares, reads and writes its pins, and
// IZMExecuteFBD, the block object itself, with CZMExecuteFBDBase giving its defaults. Block
// libraries implement IZMExecuteFBD too and describe themselves through IZMFBDLibDescription;
// they are built by this one build, with the same compiler and standard library.
//
// Ownership: a block object is released through its own Destroy, so that the library that made
// it frees it. Thread: a block is called by one thread at a time (the editor, or the simulation
// under its block list's lock). Errors: operations answer status codes (0 done; 10, 86, 87, 90,
// 94, 97 as kFBD... below); block objects return 0, 89 to leave the step, or a code of their own.
//
// A block library is built once and loaded by both programs, whose project models differ under
// the same class names; so neither this header nor what it includes reaches the project model
// (core/). The plain types it shares come from zm_common/plugins/zm_fbd_block_types.h; the
// hosts' own records it only names.

#include "fbd/model/qzm_fs_interfaces.h"
#include "zm_common/plugins/zm_fbd_block_types.h"
#include "zm_common/plugins/zm_plugin_export.h"
#include "zm_common/values/zm_types.h"

#include <QList>
#include <QStringList>

#include <string>

namespace Zm {
class CZMFBDSettings;
} // namespace Zm

class CZMEntriesList;
class CZMFBDsList;
class IEntry;
class IZMDiagram;
class QVariant;
class QWidget;

enum : Zm::uint32_t
{
    kFBDDone = 0,
    kFBDWrongType = 10,
    kFBDNoPin = 86,
    kFBDBadDirection = 87,
    kFBDLeaveStep = 89,
    kFBDNoPinToReset = 90,
    kFBDWrongDimension = 94,
    kFBDListBusy = 95, // a simulation step holds the block list
    // A typed read met a real that the integer it reads cannot hold (not a number, an infinity,
    // beyond the range): the pin gives its last value; or a write met a variable whose integer
    // type cannot hold the value, which the variable does not take. The block's step fails.
    kFBDBeyondPinType = 97
};

// 1 the development environment's simulation, 0 the runtime's working thread.
enum CZMWorkingThreadMode : Zm::int32_t
{
    zmwtmRuntime = 0,
    zmwtmSimulation = 1
};

// How a block class is drawn: caption, pin counts (inputs in the low 32 bits, outputs in the
// high 32 bits) and body shape.
struct fbd_draw_info
{
    std::string caption;
    Zm::uint64_t pins = 0;
    CZMFBDDrawType draw_type = CZMFBDDrawType::Rectangle;

    Zm::uint32_t Inputs() const { return Zm::uint32_t(pins & 0xFFFFFFFFu); }
    Zm::uint32_t Outputs() const { return Zm::uint32_t(pins >> 32); }
    static Zm::uint64_t Pins(Zm::uint32_t inputs, Zm::uint32_t outputs)
    {
        return Zm::uint64_t(inputs) | (Zm::uint64_t(outputs) << 32);
    }
};

// One block as a library registers it.
struct fbd_desc
{
    unsigned long class_id = 0;
    std::string name;
    std::string comment;
    std::string caption;
    Zm::uint64_t pins = 0;
    CZMFBDDrawType draw_type = CZMFBDDrawType::Rectangle;
    bool hidden = false;
};

// The port address of a device value: four words, as a register's W0 to W3.
struct ZMDataParams;

// The host interface of a block object. Block libraries call it by slot, so the declaration
// order below is the slot order they are built against: add nothing in between, and append
// nothing without a new library interface.
class IZMFBD : public IZMSelectInterface
{
public:
    virtual CZMFBDsList* GetParentList() const = 0;
    virtual bool IsDisabled() const = 0;
    virtual bool IsDisabledByCondition() const = 0;
    virtual bool IsDisabledByLink() const = 0;
    virtual bool IsOff() const = 0;
    virtual IZMDiagram* GetDiagram() const = 0;
    virtual Zm::uint32_t GetFBDClassID() const = 0;
    // Caption empty, both sides aligned to the top, interval 20, no pins.
    virtual void ClearFBDParams() = 0;
    virtual void GetFBDSize(long& width, long& height) const = 0;
    virtual bool SetFBDCaption(const std::string& text) = 0;
    virtual std::string GetFBDCaption() const = 0;
    virtual void SetSpecialParams(const std::string& text) = 0;
    virtual void SetSpecialID(const QStringList& ids) = 0;
    virtual std::string GetSpecialParams() const = 0;
    virtual QStringList& GetSpecialID() = 0;
    virtual int GetNotifierNumber() const = 0;
    virtual void SetNotifierNumber(int number) = 0;
    virtual void SetValidId(bool valid) = 0;
    virtual bool GetValidId() const = 0;
    virtual QList<double> GetData() const = 0;
    virtual void SetData(const QList<double>& values) = 0;
    virtual void SetData(const double& value) = 0;
    virtual bool isNeedUpdateData() const = 0;
    virtual void NeedUpdateData(bool need) = 0;
    // alignment 0 top, 2 bottom; direction 2 both sides. True when the flags changed.
    virtual bool SetFBDEntriesAlignment(CZMDirection direction, int alignment) = 0;
    virtual long GetEntryInCount() const = 0;
    virtual long GetEntryOutCount() const = 0;
    virtual CZMEntriesList* GetEntriesList(CZMDirection direction) const = 0;
    virtual bool SetEntryFlags(CZMDirection direction, int i, Zm::uint32_t flags) = 0;
    virtual bool SetEntryTitle(CZMDirection direction, int i, const std::string& title) = 0;
    virtual std::string GetEntryTitle(CZMDirection direction, int i, bool* ok) = 0;
    virtual bool SetFBDDrawType(CZMFBDDrawType type) = 0;
    virtual long GetFBDIndex() const = 0;
    // A block's structured-text form; the diagram blocks have none (empty texts).
    virtual std::string GetFBD_STProgramText(unsigned n) = 0;
    virtual std::string GetFBD_STProgramDescription(unsigned n) = 0;
    virtual std::string GetFBD_STProgramCode(unsigned n) = 0;
    // Deletes the pins from i to the end of the side (clearing other blocks' links to deleted
    // outputs); with resize the height fits the remaining pins.
    virtual Zm::uint32_t DeleteFBDValueEntries(CZMDirection direction, int i, bool resize) = 0;

    // --- Declaring pins (a block's Init); a bad direction creates nothing.
    virtual Zm::uint32_t CreateAndAddFBDValueEntry(CZMDirection direction, const std::string& title,
                                                   unsigned flags) = 0;
    virtual Zm::uint32_t CreateAndAddFBDValueEntry(CZMDirection direction, const std::string& title,
                                                   CZMDataDimension dimension, double initial,
                                                   unsigned flags) = 0;
    virtual Zm::uint32_t CreateAndAddFBDValuesEntry(CZMDirection direction,
                                                    const std::string& title,
                                                    CZMDataDimension dimension, double initial,
                                                    int count, unsigned flags) = 0;
    virtual Zm::uint32_t CreateAndAddFBDValueConstantEntry(CZMDirection direction,
                                                           const std::string& title,
                                                           CZMDataDimension dimension, double value,
                                                           unsigned flags) = 0;
    // Pin i gets the title and (unless it holds a constant) the type, dimension and value; past
    // the side's end a new value pin is appended. 87 for a bad direction.
    virtual Zm::uint32_t ReplaceOrAddFBDValueEntry(CZMDirection direction, int i,
                                                   const std::string& title, CZMDataType type,
                                                   CZMDataDimension dimension, double value,
                                                   bool resize) = 0;
    virtual Zm::uint32_t CreateAndAddFBDArrayEntry(CZMDirection direction, const std::string& title,
                                                   unsigned flags) = 0;
    virtual Zm::uint32_t CreateAndAddFBDArrayEntry(CZMDirection direction, const std::string& title,
                                                   CZMDataDimension dimension, const double* values,
                                                   unsigned count, unsigned flags) = 0;
    // An array pin of USINT elements holding the bytes.
    virtual Zm::uint32_t CreateAndAddFBDByteArrayEntry(CZMDirection direction,
                                                       const std::string& title,
                                                       const unsigned char* bytes, unsigned count,
                                                       unsigned flags) = 0;
    virtual Zm::uint32_t CreateAndAddFBDArrayConstantEntry(CZMDirection direction,
                                                           const std::string& title,
                                                           CZMDataDimension dimension,
                                                           const double* values, unsigned count,
                                                           unsigned flags) = 0;
    virtual Zm::uint32_t CreateAndAddFBDByteArrayConstantEntry(CZMDirection direction,
                                                               const std::string& title,
                                                               const unsigned char* bytes,
                                                               unsigned count, unsigned flags) = 0;
    virtual Zm::uint32_t CreateAndAddFBDStringEntry(CZMDirection direction,
                                                    const std::string& title, unsigned flags) = 0;
    virtual Zm::uint32_t CreateAndAddFBDStringEntry(CZMDirection direction,
                                                    const std::string& title,
                                                    const std::string& text, unsigned flags) = 0;
    virtual Zm::uint32_t CreateAndAddFBDStringConstantEntry(CZMDirection direction,
                                                            const std::string& title,
                                                            const std::string& text,
                                                            unsigned flags) = 0;
    virtual Zm::uint32_t CreateAndAddFBDDimensionConstantEntry(CZMDirection direction,
                                                               const std::string& title,
                                                               CZMDataDimension dimension,
                                                               unsigned flags) = 0;

    // --- Resets (a block's Reset); 86 or 90 without a pin, 87 for a bad direction.
    virtual Zm::uint32_t ResetValueEntryAsBit(CZMDirection d, int i, unsigned char v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsBool(CZMDirection d, int i, bool v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsByte(CZMDirection d, int i, unsigned char v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsChar(CZMDirection d, int i, char v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsWord(CZMDirection d, int i, unsigned short v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsShort(CZMDirection d, int i, short v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsDWord(CZMDirection d, int i, unsigned v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsInt(CZMDirection d, int i, int v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsInt64(CZMDirection d, int i, long v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsUInt64(CZMDirection d, int i, unsigned long v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsFloat(CZMDirection d, int i, float v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsDouble(CZMDirection d, int i, double v) = 0;
    virtual Zm::uint32_t ResetValueEntryAsDataDimensionAndInitialValue(CZMDirection d, int i,
                                                                       CZMDataType type,
                                                                       CZMDataDimension dimension,
                                                                       const double* values,
                                                                       unsigned count) = 0;
    virtual Zm::uint32_t ResetArrayEntryAsArray(CZMDirection d, int i, CZMDataDimension dimension,
                                                const double* values, unsigned count) = 0;
    // n pins from index on (index advances past each, failing or not): 86 without a pin, 94
    // for a pin of another dimension, else each pin's ResetValueEntryAsDimension.
    virtual Zm::uint32_t ResetValueEntriesAsDataDimension(CZMDirection d, int& index, int n,
                                                          CZMDataDimension dimension,
                                                          double value) = 0;
    virtual Zm::uint32_t ResetEntryAsLinkDimension(CZMDirection d, int i, CZMDataType type,
                                                   CZMDataDimension dimension, unsigned length) = 0;
    // The link-dimension and zero-data resets for a value pin (5000 elements) or an array pin.
    virtual Zm::uint32_t ResetValueEntryAsLinkDimension(CZMDirection d, int i,
                                                        CZMDataDimension dimension) = 0;
    virtual Zm::uint32_t ResetArrayEntryAsLinkDimension(CZMDirection d, int i,
                                                        CZMDataDimension dimension,
                                                        unsigned count) = 0;
    virtual Zm::uint32_t ResetEntryAsDataTypeAndDataDimensionWithZeroData(
        CZMDirection d, int i, CZMDataType type, CZMDataDimension dimension, unsigned length) = 0;
    virtual Zm::uint32_t ResetValueEntryAsDataDimensionWithZeroData(CZMDirection d, int i,
                                                                    CZMDataDimension dimension) = 0;
    virtual Zm::uint32_t ResetArrayEntryAsDataDimensionWithZeroData(CZMDirection d, int i,
                                                                    CZMDataDimension dimension,
                                                                    unsigned count) = 0;
    virtual Zm::uint32_t ResetValueEntryAsConstant(CZMDirection d, int i,
                                                   CZMDataDimension dimension, double value) = 0;
    // Width-selected pins: input w becomes a byte pin of 8 (unless constant) and its value (1,
    // 8, 16, 32 or 64) picks the type of output o (_01), of input a and output o (_11), of
    // inputs a and b and output o (_21); another width picks Byte (_01) or Bit.
    virtual Zm::uint32_t ResetValueEntryAsEntriesDimension_01(int w, int o) = 0;
    virtual Zm::uint32_t ResetValueEntryAsEntriesDimension_11(int w, int a, int o) = 0;
    virtual Zm::uint32_t ResetValueEntryAsEntriesDimension_21(int w, int a, int b, int o) = 0;

    // --- Values (a block's Execute).
    // Reads the disable input as a bool; true when the block must not compute (the input is
    // true or unreadable, or with withLinks the block is disabled by condition or by a link).
    virtual bool GetValueFromDisableEntry(CZMDirection d, int i, bool withLinks) = 0;
    // Type, dimension and element count of a pin; the dimension of a value pin; an array pin's
    // dimension and length (10 for another pin).
    virtual Zm::uint32_t GetEntryDataTypeAndDataDimension(CZMDirection d, int i, CZMDataType& type,
                                                          CZMDataDimension& dimension,
                                                          unsigned& count) = 0;
    virtual Zm::uint32_t GetValueEntryDataDimension(CZMDirection d, int i,
                                                    CZMDataDimension& dimension) = 0;
    virtual Zm::uint32_t GetArrayEntryDataDimension(CZMDirection d, int i,
                                                    CZMDataDimension& dimension,
                                                    unsigned& length) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsBit(CZMDirection d, int i, unsigned char& v) = 0;
    virtual Zm::uint32_t SetValueToEntryAsBit(CZMDirection d, int i, unsigned char v,
                                              bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsBool(CZMDirection d, int i, bool& v) = 0;
    virtual Zm::uint32_t SetValueToEntryAsBool(CZMDirection d, int i, bool v, bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsByte(CZMDirection d, int i, unsigned char& v) = 0;
    virtual Zm::uint32_t SetValueToEntryAsByte(CZMDirection d, int i, unsigned char v,
                                               bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsChar(CZMDirection d, int i, char& v) = 0;
    virtual Zm::uint32_t SetValueToEntryAsChar(CZMDirection d, int i, char v, bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsWord(CZMDirection d, int i, unsigned short& v) = 0;
    virtual Zm::uint32_t SetValueToEntryAsWord(CZMDirection d, int i, unsigned short v,
                                               bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsShort(CZMDirection d, int i, short& v) = 0;
    virtual Zm::uint32_t SetValueToEntryAsShort(CZMDirection d, int i, short v, bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsDWord(CZMDirection d, int i, unsigned& v) = 0;
    virtual Zm::uint32_t SetValueToEntryAsDWord(CZMDirection d, int i, unsigned v, bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsInt(CZMDirection d, int i, int& v) = 0;
    virtual Zm::uint32_t SetValueToEntryAsInt(CZMDirection d, int i, int v, bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsInt64(CZMDirection d, int i, Zm::int64_t& v) = 0;
    virtual Zm::uint32_t SetValueToEntryAsInt64(CZMDirection d, int i, Zm::int64_t v,
                                                bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsFloat(CZMDirection d, int i, float& v) = 0;
    virtual Zm::uint32_t SetValueToEntryAsFloat(CZMDirection d, int i, float v, bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsDouble(CZMDirection d, int i, double& v) = 0;
    virtual Zm::uint32_t SetValueToEntryAsDouble(CZMDirection d, int i, double v, bool force) = 0;
    // Byte access to array pins (length in: the room at bytes; out: the bytes copied); the
    // dimension of a type-only or value pin; the text of a string pin; any value pin as a double;
    // a double, or an array of doubles, written converted to a dimension.
    virtual Zm::uint32_t GetArrayLengthFromEntryAsByteArray(CZMDirection d, int i,
                                                            unsigned& length) = 0;
    virtual Zm::uint32_t GetArrayFromEntryAsByteArray(CZMDirection d, int i, unsigned char* bytes,
                                                      unsigned& length) = 0;
    virtual Zm::uint32_t SetArrayToEntryAsByteArray(CZMDirection d, int i,
                                                    const unsigned char* bytes, unsigned count,
                                                    bool force) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsDimension(CZMDirection d, int i,
                                                      CZMDataDimension& dimension) = 0;
    virtual Zm::uint32_t GetValueFromEntryAsString(CZMDirection d, int i, std::string& text) = 0;
    virtual Zm::uint32_t GetValueFromEntryAnyDimensionAsDouble(CZMDirection d, int i,
                                                               double& v) = 0;
    virtual Zm::uint32_t SetDoubleValueToEntryByDimension(CZMDirection d, int i, double v,
                                                          CZMDataDimension dimension,
                                                          bool force) = 0;
    virtual Zm::uint32_t SetDoubleArrayToEntryByDimension(CZMDirection d, int i,
                                                          const double* values, unsigned count,
                                                          CZMDataDimension dimension,
                                                          bool force) = 0;

    // --- Ports: the development environment reaches no device; the operations do nothing.
    // The typed writes pass the value as a double, with the dimension of its type, to
    // SetDoubleValueToPortByDimension; the typed reads leave the value as it is.
    virtual Zm::uint32_t SetValueToPortAsBit(const ZMDataParams* p, unsigned char v, int n) = 0;
    virtual Zm::uint32_t SetValueToPortAsBool(const ZMDataParams* p, bool v, int n) = 0;
    virtual Zm::uint32_t SetValueToPortAsChar(const ZMDataParams* p, char v, int n) = 0;
    virtual Zm::uint32_t SetValueToPortAsByte(const ZMDataParams* p, unsigned char v, int n) = 0;
    virtual Zm::uint32_t GetValueFromPortAsByte(const ZMDataParams* p, unsigned char& v, int n) = 0;
    virtual Zm::uint32_t SetValueToPortAsShort(const ZMDataParams* p, short v, int n) = 0;
    virtual Zm::uint32_t SetValueToPortAsWord(const ZMDataParams* p, unsigned short v, int n) = 0;
    virtual Zm::uint32_t GetValueFromPortAsWord(const ZMDataParams* p, unsigned short& v,
                                                int n) = 0;
    virtual Zm::uint32_t SetValueToPortAsInt(const ZMDataParams* p, int v, int n) = 0;
    virtual Zm::uint32_t SetValueToPortAsDWord(const ZMDataParams* p, unsigned v, int n) = 0;
    virtual Zm::uint32_t GetValueFromPortAsDWord(const ZMDataParams* p, unsigned& v, int n) = 0;
    virtual Zm::uint32_t SetValueToPortAsInt64(const ZMDataParams* p, Zm::int64_t v, int n) = 0;
    virtual Zm::uint32_t SetValueToPortAsFloat(const ZMDataParams* p, float v, int n) = 0;
    virtual Zm::uint32_t GetValueFromPortAsFloat(const ZMDataParams* p, float& v, int n) = 0;
    virtual Zm::uint32_t SetValueToPortAsDouble(const ZMDataParams* p, double v, int n) = 0;
    virtual Zm::uint32_t GetValueFromPortAsDouble(const ZMDataParams* p, double& v, int n) = 0;
    virtual Zm::uint32_t SetArrayToPortAsByteArray(const ZMDataParams* p,
                                                   const unsigned char* bytes, unsigned count,
                                                   int n) = 0;
    virtual Zm::uint32_t GetArrayFromPortAsByteArray(const ZMDataParams* params,
                                                     unsigned char* bytes, unsigned count,
                                                     int n) = 0;
    virtual Zm::uint32_t GetValueFromPortByDimensionAsDouble(const ZMDataParams* p, double& v,
                                                             CZMDataDimension dimension, int n) = 0;
    virtual Zm::uint32_t SetDoubleValueToPortByDimension(const ZMDataParams* params, double value,
                                                         CZMDataDimension dimension, int n) = 0;
    virtual Zm::uint32_t GetDoubleArrayFromPortByDimension(const ZMDataParams* params,
                                                           double* values, unsigned count,
                                                           CZMDataDimension dimension, int n) = 0;
    virtual Zm::uint32_t SetDoubleArrayToPortByDimension(const ZMDataParams* p,
                                                         const double* values, unsigned count,
                                                         CZMDataDimension dimension, int n) = 0;
    // Device commands; the flag is left as it is where no device answers.
    virtual Zm::uint32_t SetCmdToPort(unsigned char a, unsigned char b, unsigned char c,
                                      unsigned char d, unsigned char e, unsigned char f,
                                      bool& done) = 0;
    virtual Zm::uint32_t SetCmdToPort2(unsigned char a, unsigned char b, unsigned char c,
                                       unsigned char d, unsigned char e, unsigned char f,
                                       unsigned char g, bool& done) = 0;
    virtual Zm::uint32_t GetBufFromPort(unsigned char a, unsigned short b, unsigned char c,
                                        unsigned char* buffer, bool& done) = 0;

    // The block writes its disabled-by-condition state through this reference.
    virtual bool& DisabledByCondition() = 0;
    // Every pin's current value becomes its stored value, numbers zero.
    virtual void ResetAllEntry() = 0;

    // --- Pins as interfaces. A default pin is a USINT value pin of zero with the title, flags 0
    // and no link; a bad direction gives null.
    // Appends a default pin to the side.
    virtual IEntry* CreateEntry(CZMDirection direction, const std::string& title) = 0;
    // Pin i of the side, whatever its title; without one a default pin appended (not at i).
    virtual IEntry* GetOrAddEntry(int i, CZMDirection direction, const std::string& title) = 0;
    // A default pin placed at i (appended when the side has no pin i).
    virtual IEntry* InsertEntry(int i, CZMDirection direction, const std::string& title) = 0;
    // Pin i of the side, or null.
    virtual IEntry* Entry(CZMDirection direction, int i) = 0;

    // --- The block's stored record, and the block object's answers about itself. The record is
    // the host's (core/settings/qzm_fs_settings.h): a block library, built without the project
    // model, does not call the first two.
    virtual void GetFBDSettings(Zm::CZMFBDSettings& out) const = 0;
    virtual void SetFBDSettings(const Zm::CZMFBDSettings& in) = 0;
    virtual CZMFBDDrawType GetDrawType() = 0;
    virtual fbd_draw_info GetDrawInfo() = 0;
    virtual std::string GetCommentText() = 0;
    virtual bool IsEditor() = 0;
    virtual bool ShowEditor(QWidget* parent) = 0;
};

class IZMExecuteFBD
{
public:
    virtual ~IZMExecuteFBD() = default;
    virtual std::string GetCommentText(IZMFBD& fbd) = 0;
    virtual void Init(IZMFBD& fbd) = 0;
    virtual fbd_draw_info GetDrawInfo(IZMFBD& fbd) = 0;
    virtual void Update(IZMFBD& fbd) = 0;
    virtual Zm::uint32_t Start(IZMFBD& fbd) = 0;
    virtual Zm::uint32_t Stop(IZMFBD& fbd) = 0;
    virtual Zm::uint32_t Execute(IZMFBD& fbd, CZMWorkingThreadMode mode, Zm::uint32_t& flags,
                                 QVariant* value) = 0;
    virtual Zm::uint32_t Reset(IZMFBD& fbd, CZMWorkingThreadMode mode, bool execute,
                               Zm::uint32_t& flags, QVariant* value) = 0;
    virtual void Destroy() = 0;
    virtual bool IsEditor(IZMFBD& fbd) = 0;
    virtual bool ShowEditor(IZMFBD& fbd, QWidget* parent) = 0;
};

// The defaults every block shares: Reset brings the pins back to their stored values.
class CZMExecuteFBDBase : public IZMExecuteFBD
{
public:
    std::string GetCommentText(IZMFBD&) override { return {}; }
    void Update(IZMFBD&) override {}
    Zm::uint32_t Start(IZMFBD&) override { return 0; }
    Zm::uint32_t Stop(IZMFBD&) override { return 0; }
    Zm::uint32_t Reset(IZMFBD& fbd, CZMWorkingThreadMode, bool, Zm::uint32_t&, QVariant*) override
    {
        fbd.ResetAllEntry();
        return 0;
    }
    void Destroy() override { delete this; }
    bool IsEditor(IZMFBD&) override { return false; }
    bool ShowEditor(IZMFBD&, QWidget*) override { return false; }
};

// What a block library's "GetZMLibDescription" fills in.
class IZMFBDLibDescription
{
public:
    virtual ~IZMFBDLibDescription() = default;
    virtual void SetLibName(const std::string& name) = 0;
    virtual void SetLinuxLibName(const std::string& name) = 0;
    virtual void SetTabHeader(const std::string& header) = 0;
    virtual void RegisterFunctionalBlock(unsigned long classId, const std::string& name,
                                         const std::string& comment, const fbd_draw_info& drawInfo,
                                         bool hidden) = 0;
};

// The family of block libraries and its interface version (zm_common/plugins/zm_plugin_export.h).
inline constexpr ZMPluginFamily kZMFBDBlockLibraryPlugin{"FBD block library", 1};

// The two entry points of a block library, found under these plain names.
using ZMGetLibDescriptionFunction = void (*)(IZMFBDLibDescription*);
using ZMGetClassFunction = IZMExecuteFBD* (*)(Zm::uint32_t classId);
