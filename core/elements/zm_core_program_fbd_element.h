#pragma once

// A function-block-diagram (FBD) program (element kind "program_fbd") in the programs folder, and
// its variables (kind "program_fbd_variable"). The program's children are its variables and the
// stored objects of its diagram (zm_core_program_fbd_diagram_elements.h); its settings
// (ZMProgramFBDSettings) hold the execution method, the diagram's view parameters and the
// program's link field, which keeps at most one link. A variable keeps its name, direction, data
// type and initial value in ZMProgramFBDVariableSettings; its link field keeps any number of
// links. The program's editor tab is the FBD editor, which rebuilds the live diagram from the
// child elements and copies every change back; the program passes the main tab view's commands
// on to it. The element factory makes both kinds.
//
// Ownership: the parent owns the element through a shared pointer; a program owns its variables
// and diagram elements as children, so they go with it. The editor tab belongs to the main tab
// view (see ZMCoreEditableElement); the lists and graphics elements the commands hand over belong
// to the open diagram. A variable's handler is the item of the FBD editor's variables panel that
// shows it, not owned, set by the panel while it shows the variable and cleared when it lets go.
// Destruction drops the links at both ends (see ZMCoreProgramLinkEndElement).
// In the runtime the program holds value slots instead of an editor and runs through the FBD
// interpreter library, which reads the diagram from the program's children through the host
// operations below (one interpreter object per run of the cycle, see zm_core_program_run.h).
// Thread: GUI thread in the development environment, except that the FBD simulator's debug thread
// reads the execution method through the settings; no lock here. In the runtime the stages run on
// the worker thread, a call command's run on the GUI thread; the program mutex serialises runs.
// Errors: nothing throws. Load always succeeds; commands without an open editor do nothing and
// queries answer empty (an empty text, null, an empty list).

#include "core/base/zm_core_flavour.h"
#include "core/base/zm_core_editable_element.h"
#include "core/elements/izm_program_fbd_editor.h"
#include "core/base/zm_core_library_element.h"
#include "core/elements/zm_core_program_link_end_element.h"
#include "core/elements/zm_core_program_run.h"
#include "core/elements/zm_core_value_element_base.h"
#include "zm_common/plugins/zm_fbd_interpreter_interface.h"
#include "core/settings/zm_program_fbd_settings.h"
#include "core/settings/zm_program_fbd_variable_settings.h"

#include <QList>
#include <QSet>
#include <QString>

class QGraphicsItem;
class ZMProgramFBDInterpetator;

// The key under which the development environment registers the FBD editor page.
inline constexpr char kProgramFBDEditor[] = "ZMProgramFBDEditorWidget";

// Instantiated once, in the FBD program's own file.
extern template class ZMCoreLinkEndElement<
    ZMProgramElementBase<ZMCoreEditableElement<kProgramFBDEditor>>, ZMProgramFBDSettings,
    zm_link_end::kRemovesLinksOnRequest>;
extern template class ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreBaseElement>,
                                           ZMProgramFBDVariableSettings,
                                           zm_link_end::kRemovesLinksOnRequest>;

class ZMCoreProgramFBDElement
    : public ZMCoreProgramLinkEndElement<
          ZMProgramElementBase<ZMCoreEditableElement<kProgramFBDEditor>>, ZMProgramFBDSettings>,
      public ZMCoreLibraryElementBase,
      public ZMCoreProgramRunInterfaces<zm_fbd_interpretator::IZMExecuteInterface>
{
public:
    // A new program below parent (a new id, the kind's default name) or one with its id and name.
    ZMCoreProgramFBDElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                            const QString& position);
    ZMCoreProgramFBDElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                            int subtype = -1, const QString& position = QString());
    ~ZMCoreProgramFBDElement() override;

    // The settings' direction and data type: an input of DINT.
    CZMDirection GetDirection() override { return GetSettings().Direction(); }
    CZMDataDimension GetDimension() override { return GetSettings().Dimension(); }

    // The diagram editor reads them when it shows the diagram and writes them when it saves its
    // view.
    ZMPageParams DiagramParams() const { return GetSettings().DiagramParams(); }
    void setDiagramParams(const ZMPageParams& params) { GetSettings().setDiagramParams(params); }
    // The interpreter library; in the runtime build also the one it binds for the program.
    QString GetLibraryName() const { return GetSettings().Library(); }
#if defined(ZM_RTM)
    LibraryKind GetLibraryKind() const override
    {
        return LibraryKind::ProgramFBD;
    }
    const ZMPluginFamily& GetPluginFamily() const override
    {
        return kZMFBDInterpreterPlugin;
    }

    // --- The run (zm_core_program_elements_rtm.cpp), as the ST program's: stage 0 makes the
    // interpreter, gives the variables their initial values and lets the library read the
    // diagram through the host; stage 4 runs the program unless it runs on call; stage 11
    // releases the interpreter.
    void DoExecuteProgram(ZMMainThread* thread);

    // --- The host of the FBD interpreter library. The five diagram operations take the program
    // mutex (the library calls them while it initialises, never inside Execute); register n and
    // block n are the n-th register and block child. An index out of range leaves out as it is.
    long GetRegistersCount() override;
    long GetFBDsCount() override;
    void GetRegisterSettings(long index, Zm::CZMRegisterSettings& out) override;
    void GetFBDSettings(long index, Zm::CZMFBDSettings& out) override;
    void GetFBDEntrySettings(long fbd, unsigned entry, CZMDirection direction,
                             Zm::CZMEntrySettings& out) override;
    QString GetProgramName() override
    {
        return GetName();
    }
    // A diagram whose blocks keep state carries values from a run into the next.
    void SetBlocksKeepState(Zm::bool_t keep) override;
    // The first variable whose name equals name exactly (the direction is not consulted).
    // GetFromVariable copies its value slot and clears its changed flag; SetToVariable stores the
    // value as it is, forced when the program runs on call and the run assigned it.
    Zm::bool_t GetFromVariable(CZMDirection direction, QString name, CZMData& out) override;
    Zm::bool_t SetToVariable(CZMDirection direction, QString name, const CZMData& value,
                             Zm::bool_t written) override;
    // The special data: the values of the listed value-holding elements (SetSpecialData) or the
    // pressed state of the listed fire-alarm buttons (SetSpecialButtonData), in list order; a
    // text that is no number and an element of another kind are skipped; an id no element holds
    // ends the fill with as many zeros as the list has texts and makes isValideId() false, as a
    // fill that reads no element does.
    void SetSpecialData(QStringList& ids) override;
    void SetSpecialButtonData(QStringList& ids) override;
    Zm::bool_t isValideId() override
    {
        return m_bValidIds;
    }
    // The first value, truncated to LINT, forced into the first listed value-holding element (its
    // output slot when its direction is 2). Several values as SetSpecialData just read them for
    // the same ids are the devices' state handed back, no command (a command is one code):
    // nothing is written. Nor is a command the run may have derived from an unreliable value
    // (unreliableSource): it is held, told once per hold, and isLastUpdateHeld says so to the
    // block, which gives it again while it stands.
    void UpdateData(QStringList ids, QList<double> values) override;
    // The state word of the first listed annunciator; held as UpdateData's command.
    void UpdateDataforNotifier(QStringList ids, int value) override;
    QList<double> GetSpecialData() override
    {
        return m_SpecialData;
    }
    Zm::bool_t isLastUpdateHeld() override
    {
        return m_LastUpdateHeld;
    }

    // A run starts with no device value read (those of the run before are kept apart, and the
    // end of a hold whose values are reliable again is told); at its end, whether one it read
    // was unreliable (what the run computed is then unreliable too).
    void BeginDeviceReads();
    bool DeviceReadsUnreliable() const
    {
        return !m_UnreliableReads.isEmpty();
    }
    bool GetFlagExecuted() override;
    ZMProgramTrouble RunTrouble() const override;
    Zm::uint32_t GetExecutionMethod() override
    {
        return GetSettings().ExecutionMethod();
    }

    // What the fire-alarm element family answers for its screen elements, installed by the
    // library that holds them: the pressed state of a fire-alarm button (-1 for any other
    // element, else 0 or 1), and storing an annunciator's state word (false for any other
    // element). Not installed, no element is one of them.
    using ButtonState = int (*)(ZMCoreBaseElement* element);
    using NotifierState = bool (*)(ZMCoreBaseElement* element, int value);
    static void SetFireAlarmHooks(ButtonState button, NotifierState notifier);

protected:
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    void OnThreadRead(ZMMainThread* thread) override;
    void OnThreadWrite(ZMMainThread*) override {}
    void OnThreadStop(ZMMainThread* thread, int count, int index) override;

private:
    template <class Pick> void fillSpecialData(const QStringList& ids, Pick pick);
    // Why a command for the device of ids may rest on an unreliable value: a linked input of the
    // program, or an element a block read unreliable in this run or in the one before (whose
    // results reach the blocks that run before the reader), its own device aside (no code
    // follows that device's state, and a device whose reads fail may still take a command);
    // empty when it cannot.
    QString unreliableSource(const QStringList& ids);
    // Whether the command for element (the first of ids) is held; the first of a hold is told.
    bool holdCommand(const QStringList& ids, const ZMCoreBaseElement& element, double command);

    ZMCoreProgramRunState<ZMProgramFBDInterpetator> m_Run;
    QList<double> m_SpecialData;
    QStringList m_SpecialIds; // the ids m_SpecialData was read for
    bool m_bValidIds = true;
    // The ids of the elements read unreliable for the special data, in this run and the one
    // before.
    QSet<long> m_UnreliableReads;
    QSet<long> m_UnreliableReadsBefore;
    // Whether the diagram carries values from a run into the next: a block reading its own output
    // or a later block's, or a register of the program's outputs.
    bool diagramCarriesValues() const;
    bool m_CommandsHeld = false; // a hold was told and its end is not yet
    bool m_LastUpdateHeld = false;
#endif

    // --- Commands of the main tab view, passed on to the open editor with the same arguments.
    // Empty, null or an empty list without an open editor.
    QString GetDiagramGUID();
    CZMCommentsList* GetCommentsList();
    CZMBreakpointsList* GetBreakpointsList();
    QList<int> GetAvailableBookmarkNumbers();
    void SetItemSelectedAndMoveToCenter(IZMGraphicsElement* element);
    void DoBeginFBDDrag(ZMBlockConfigTupleID id, unsigned long classId, QString libName);
    void DoBeginAddComment(QString text);
    void DoBeginAddBookmark(int number);
    void DoBeginAddHeader(QString text);
    void DoBeginAddBreakpoint();
    void DoPressEscape();
    void DoDeleteSelected();
    void DoSelectAll();
    void DoDeleteAllBreakpointsOnDiagram();
    void DoDeleteAllBookmarks();
    // The editor's DoUpdateDiagram.
    void UpdateDiagram();

private:
    // The open editor as an FBD editor; null when none is open.
    IZMProgramFBDEditor* fbdEditor() const;
};

// A variable of an FBD program (instantiated once, in the program's own file).
extern template class ZMCoreProgramVariableElement<ZMProgramFBDVariableSettings>;
using ZMCoreProgramFBDElement_Variable = ZMCoreProgramVariableElement<ZMProgramFBDVariableSettings>;
