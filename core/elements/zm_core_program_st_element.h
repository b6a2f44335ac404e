#pragma once

// A structured-text (ST) program (element kind "program_st") in the programs folder, and its
// variables (kind "program_st_variable"), the values the program exchanges with the rest of the
// project. The program keeps its source text, compiled code, flags and execution method in
// ZMProgramSTSettings; a variable keeps its declaration, name and direction in
// ZMProgramSTVariableSettings. Both are link ends: a program variable is bound to a variable or a
// driver tag by a link stored once at each end. The program's editor tab is the ST editor, which
// creates, edits and deletes the variables; the program passes the main tab view's text commands
// on to it. The element factory makes both kinds.
//
// Ownership: the parent owns the element through a shared pointer; a program owns its variables
// as children, so they go with it. The editor tab belongs to the main tab view (see
// ZMCoreEditableElement). A variable's handler is the item of the ST editor's variables panel that
// shows it, not owned, set by the panel while it shows the variable and cleared when it lets go.
// Destruction drops the links at both ends (see ZMCoreProgramLinkEndElement).
// In the runtime the program holds value slots instead of an editor and runs its compiled code
// through the ST interpreter plug-in, one interpreter object per run of the cycle (see the
// runtime block below and zm_core_program_run.h).
// Thread: GUI thread in the development environment; no lock. In the runtime the stages run on
// the worker thread, a call command's run on the GUI thread; the program mutex serialises runs.
// Errors: nothing throws. Load always succeeds; commands without an open editor do nothing and
// queries answer empty.

#include "core/base/zm_core_editable_element.h"
#include "core/base/zm_core_flavour.h"
#include "core/base/zm_core_library_element.h"
#include "core/elements/zm_core_program_link_end_element.h"
#include "core/elements/zm_core_program_run.h"
#include "core/elements/zm_core_value_element_base.h"
#include "core/settings/zm_program_st_settings.h"
#include "core/settings/zm_program_st_variable_settings.h"
#include "zm_common/plugins/zm_st_interpreter_interface.h"

#include <QList>
#include <QSet>
#include <QString>

class IZMProgramSTEditor;
class QGraphicsItem;
class ZMProgramSTInterpetator;

// The key under which the development environment registers the ST editor page.
inline constexpr char kProgramSTEditor[] = "ZMProgramSTEditorWidget";

// Instantiated once, in the ST program's own file.
extern template class ZMCoreLinkEndElement<
    ZMProgramElementBase<ZMCoreEditableElement<kProgramSTEditor>>, ZMProgramSTSettings,
    zm_link_end::kRemovesLinksOnRequest>;
extern template class ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreBaseElement>,
                                           ZMProgramSTVariableSettings,
                                           zm_link_end::kRemovesLinksOnRequest>;

class ZMCoreProgramSTElement
    : public ZMCoreProgramLinkEndElement<
          ZMProgramElementBase<ZMCoreEditableElement<kProgramSTEditor>>, ZMProgramSTSettings>,
      public ZMCoreLibraryElementBase,
      public ZMCoreProgramRunInterfaces<zm_st_interpretator::IZMExecuteInterface>
{
public:
    // A new program below parent (a new id, the kind's default name) or one with its id and name.
    ZMCoreProgramSTElement(ZMCoreBaseElement* parent, ZMElementType type, int subtype,
                           const QString& position);
    ZMCoreProgramSTElement(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name,
                           int subtype = -1, const QString& position = QString());
    ~ZMCoreProgramSTElement() override;

    // The element's name; while no editor is open also the "Program" header line of the stored
    // text (an open editor gets the new name from the main tab view instead). An empty name leaves
    // the text as it is: a header needs a name.
    void SetName(QString name) override;
    // The settings' direction and data type: an input of DINT.
    CZMDirection GetDirection() override { return GetSettings().Direction(); }
    CZMDataDimension GetDimension() override { return GetSettings().Dimension(); }

    // The interpreter library; in the runtime build also the one it binds for the program.
    QString GetLibraryName() const { return GetSettings().Library(); }
#if defined(ZM_RTM)
    LibraryKind GetLibraryKind() const override
    {
        return LibraryKind::ProgramST;
    }
    const ZMPluginFamily& GetPluginFamily() const override
    {
        return kZMSTInterpreterPlugin;
    }

    // --- The run (zm_core_program_elements_rtm.cpp). Stage 0 makes the interpreter from the
    // loaded library, gives the variables their initial values and loads the code; stage 4 runs
    // the program unless it runs on call; stage 11 releases the interpreter. A library without a
    // usable "Create" or a program without code leaves the program out of the run, with a
    // warning; the interpreter's failure codes are logged once per kind (ZMStFailureReport).

    // Runs the program once: the variables pull their links, the interpreter runs against this
    // host. thread is null for a call command (GUI thread). Nothing outside a run.
    void DoExecuteProgram(ZMMainThread* thread);

    // The host of the interpreter: the first variable of the direction whose name equals name
    // without regard to case. GetValueFrom reads it as a number and clears its changed flag;
    // SetValueTo stores the number into the variable's own dimension, forced when the program
    // runs on call and the run assigned it. False when there is no such variable.
    Zm::bool_t GetValueFrom(CZMDirection direction, QString name, double& value) override;
    Zm::bool_t SetValueTo(CZMDirection direction, QString name, double value,
                          CZMDataDimension dimension, Zm::bool_t written) override;

    bool GetFlagExecuted() override;
    ZMProgramTrouble RunTrouble() const override;
    Zm::uint32_t GetExecutionMethod() override
    {
        return GetSettings().ExecutionMethod();
    }

protected:
    void OnThreadInit(ZMMainThread* thread, int count, int index) override;
    void OnThreadRead(ZMMainThread* thread) override;
    void OnThreadWrite(ZMMainThread*) override {}
    void OnThreadStop(ZMMainThread* thread, int count, int index) override;

private:
    ZMCoreProgramRunState<ZMProgramSTInterpetator> m_Run;
#endif

    // --- Commands of the main tab view, passed on to the open editor with the same arguments.
    void DoGoTo(int line, int column, unsigned short options);
    // Empty without an open editor.
    QString GetSelectedText();
    void DoSearch(const QString& text, unsigned short options);
    void DoSearchAndBookmark(const QString& text, unsigned short options);
    void DoReplace(const QString& text, const QString& replacement, unsigned short options);
    void DoReplaceAll(const QString& text, const QString& replacement, unsigned short options);
    void DoReplaceAndFindNext(const QString& text, const QString& replacement,
                              unsigned short options);
    void DoReplaceReadOnly(const QString& text, const QString& replacement, unsigned short options);
    void DoChangeProgramName(const QString& name);

private:
    // The open editor as an ST editor; null when none is open.
    IZMProgramSTEditor* stEditor() const;
};

// A variable of an ST program (instantiated once, in the program's own file).
extern template class ZMCoreProgramVariableElement<ZMProgramSTVariableSettings>;
using ZMCoreProgramSTElement_Variable = ZMCoreProgramVariableElement<ZMProgramSTVariableSettings>;
