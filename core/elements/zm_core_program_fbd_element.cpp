/*
 * Gives the FBD program its constructors and passes the tab view's commands to the diagram editor,
 * which is the only place they take effect. Each command looks the editor up afresh through
 * fbdEditor(), so no editor pointer is kept here, and without an open tab a command does nothing
 * or answers empty. Static objects register the program and its variable with the element factory,
 * and the templates the header declares extern are instantiated here.
 */
#include "core/elements/zm_core_program_fbd_element.h"

#include "core/base/izm_element_editor.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_link_end_element_p.h"

#include <boost/property_tree/ptree.hpp>

#include <utility>

using boost::property_tree::ptree;

// The extern declarations in the header suppress implicit instantiation in the files that include
// it, so these definitions must name exactly the same template arguments. If one side changes
// alone, the link can fail with unresolved members.
template class ZMCoreLinkEndElement<ZMProgramElementBase<ZMCoreEditableElement<kProgramFBDEditor>>,
                                    ZMProgramFBDSettings, zm_link_end::kRemovesLinksOnRequest>;
template class ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreBaseElement>,
                                    ZMProgramFBDVariableSettings,
                                    zm_link_end::kRemovesLinksOnRequest>;
template class ZMCoreProgramVariableElement<ZMProgramFBDVariableSettings>;

namespace {

// Nothing reads these two objects by name: constructing them during static initialisation is their
// whole purpose, so they are needed although they look unused.
const ZMTreeNodeElementRegistration<ZMCoreProgramFBDElement> programRegistration{
    ZMElementType::Program_FBD};
const ZMTreeNodeElementRegistration<ZMCoreProgramFBDElement_Variable> variableRegistration{
    ZMElementType::Program_FBD_Variable};

} // namespace

// --- The program

ZMCoreProgramFBDElement::ZMCoreProgramFBDElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                 int subtype, const QString& position)
    : ZMCoreLinkEndElement(parent, type, subtype, position)
{
}

// The name arrives by value and is moved into the base, so the constructor body must not read the
// parameter; it would have to ask the element instead.
ZMCoreProgramFBDElement::ZMCoreProgramFBDElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                 long id, QString name, int subtype,
                                                 const QString& position)
    : ZMCoreLinkEndElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreProgramFBDElement::~ZMCoreProgramFBDElement() = default;

// The cast gives null both when no editor is open and when the open one is not an FBD editor, so
// callers need a single check. The runtime base's currentEditor() returns null, which sends every
// command here down its empty path.
IZMProgramFBDEditor* ZMCoreProgramFBDElement::fbdEditor() const
{
    return dynamic_cast<IZMProgramFBDEditor*>(currentEditor());
}

QString ZMCoreProgramFBDElement::GetDiagramGUID()
{
    IZMProgramFBDEditor* editor = fbdEditor();
    return editor ? editor->GetDiagramGUID() : QString();
}

CZMCommentsList* ZMCoreProgramFBDElement::GetCommentsList()
{
    IZMProgramFBDEditor* editor = fbdEditor();
    // The caller must test for null before use and must not delete the list or keep it beyond the
    // diagram's life.
    return editor ? editor->GetCommentsList() : nullptr;
}

CZMBreakpointsList* ZMCoreProgramFBDElement::GetBreakpointsList()
{
    IZMProgramFBDEditor* editor = fbdEditor();
    return editor ? editor->GetBreakpointsList() : nullptr;
}

QList<int> ZMCoreProgramFBDElement::GetAvailableBookmarkNumbers()
{
    IZMProgramFBDEditor* editor = fbdEditor();
    return editor ? editor->GetAvailableBookmarkNumbers() : QList<int>();
}

void ZMCoreProgramFBDElement::SetItemSelectedAndMoveToCenter(IZMGraphicsElement* element)
{
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->SetItemSelectedAndMoveToCenter(element);
}

void ZMCoreProgramFBDElement::DoBeginFBDDrag(ZMBlockConfigTupleID id, unsigned long classId,
                                             QString libName)
{
    // The text is moved only when an editor takes it; otherwise the by-value parameter is simply
    // dropped.
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->DoBeginFBDDrag(id, classId, std::move(libName));
}

void ZMCoreProgramFBDElement::DoBeginAddComment(QString text)
{
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->DoBeginAddComment(std::move(text));
}

void ZMCoreProgramFBDElement::DoBeginAddBookmark(int number)
{
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->DoBeginAddBookmark(number);
}

void ZMCoreProgramFBDElement::DoBeginAddHeader(QString text)
{
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->DoBeginAddHeader(std::move(text));
}

void ZMCoreProgramFBDElement::DoBeginAddBreakpoint()
{
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->DoBeginAddBreakpoint();
}

// Like the other void commands, this gives the caller no sign that it was dropped for want of an
// editor.
void ZMCoreProgramFBDElement::DoPressEscape()
{
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->DoPressEscape();
}

void ZMCoreProgramFBDElement::DoDeleteSelected()
{
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->DoDeleteSelected();
}

void ZMCoreProgramFBDElement::DoSelectAll()
{
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->DoSelectAll();
}

void ZMCoreProgramFBDElement::DoDeleteAllBreakpointsOnDiagram()
{
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->DoDeleteAllBreakpointsOnDiagram();
}

void ZMCoreProgramFBDElement::DoDeleteAllBookmarks()
{
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->DoDeleteAllBookmarks();
}

void ZMCoreProgramFBDElement::UpdateDiagram()
{
    if (IZMProgramFBDEditor* editor = fbdEditor())
        editor->DoUpdateDiagram();
}

// --- The variable
