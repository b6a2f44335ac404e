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
// Thread: GUI thread in the development environment, except that the FBD simulator's debug thread
// reads the execution method through the settings; no lock here.
// Errors: nothing throws. Load always succeeds; commands without an open editor do nothing and
// queries answer empty (an empty text, null, an empty list).

#include "core/base/zm_core_editable_element.h"
#include "core/elements/izm_program_fbd_editor.h"
#include "core/base/zm_core_library_element.h"
#include "core/elements/zm_core_program_link_end_element.h"
#include "core/elements/zm_core_value_element_base.h"
#include "core/settings/zm_program_fbd_settings.h"
#include "core/settings/zm_program_fbd_variable_settings.h"

#include <QList>
#include <QString>

class QGraphicsItem;

// The key under which the development environment registers the FBD editor page.
inline constexpr char kProgramFBDEditor[] = "ZMProgramFBDEditorWidget";

// Instantiated once, in the FBD program's own file.
extern template class ZMCoreLinkEndElement<ZMCoreEditableElement<kProgramFBDEditor>,
                                           ZMProgramFBDSettings,
                                           zm_link_end::kRemovesLinksOnRequest>;
extern template class ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreBaseElement>,
                                           ZMProgramFBDVariableSettings,
                                           zm_link_end::kRemovesLinksOnRequest>;

class ZMCoreProgramFBDElement
    : public ZMCoreProgramLinkEndElement<ZMCoreEditableElement<kProgramFBDEditor>,
                                         ZMProgramFBDSettings>,
      public ZMCoreLibraryElementBase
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
