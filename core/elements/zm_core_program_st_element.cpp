/*
 * Gives the ST program its constructors, its renaming and the commands that act on its source text
 * through the open editor. Commands find the editor through stEditor() at each call and do
 * nothing, or answer empty, without one. Renaming differs: with no editor open it goes to the
 * stored settings, while an open editor is told through the separate DoChangeProgramName(). Static
 * objects register both element kinds, and the link-end and variable templates are instantiated
 * here.
 */
#include "core/elements/zm_core_program_st_element.h"

#include "core/base/izm_element_editor.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/izm_program_st_editor.h"
#include "core/elements/zm_core_link_end_element_p.h"

#include <boost/property_tree/ptree.hpp>

#include <utility>

using boost::property_tree::ptree;

// In the runtime ZMProgramElementBase ignores its argument, so this base is the same class as the
// FBD program's, and only the settings type keeps the two instantiations distinct.
template class ZMCoreLinkEndElement<ZMProgramElementBase<ZMCoreEditableElement<kProgramSTEditor>>,
                                    ZMProgramSTSettings, zm_link_end::kRemovesLinksOnRequest>;
template class ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreBaseElement>,
                                    ZMProgramSTVariableSettings,
                                    zm_link_end::kRemovesLinksOnRequest>;
template class ZMCoreProgramVariableElement<ZMProgramSTVariableSettings>;

namespace {

// The FBD file uses the same two object names; internal linkage keeps the pairs apart.
const ZMTreeNodeElementRegistration<ZMCoreProgramSTElement> programRegistration{
    ZMElementType::Program_ST};
const ZMTreeNodeElementRegistration<ZMCoreProgramSTElement_Variable> variableRegistration{
    ZMElementType::Program_ST_Variable};

} // namespace

// --- The program

ZMCoreProgramSTElement::ZMCoreProgramSTElement(ZMCoreBaseElement* parent, ZMElementType type,
                                               int subtype, const QString& position)
    : ZMCoreLinkEndElement(parent, type, subtype, position)
{
}

ZMCoreProgramSTElement::ZMCoreProgramSTElement(ZMCoreBaseElement* parent, ZMElementType type,
                                               long id, QString name, int subtype,
                                               const QString& position)
    : ZMCoreLinkEndElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreProgramSTElement::~ZMCoreProgramSTElement() = default;

void ZMCoreProgramSTElement::SetName(QString name)
{
    // The qualified call runs the base version directly, without virtual dispatch. The name is
    // copied, not moved, because it is read again below.
    ZMCoreBaseElement::SetName(name);
    // With no tab open, SetName("Pump") renames the element and then the program in the settings;
    // with a tab open only the element is renamed here. An empty name still reaches the base but
    // never the settings. In the runtime there is no editor, so a non-empty name takes the
    // settings path.
    if (!stEditor() && !name.isEmpty())
        GetSettings().DoChangeProgramName(name);
}

// An editor of another type also gives null, so it counts as no editor, for SetName() as well as
// for the commands.
IZMProgramSTEditor* ZMCoreProgramSTElement::stEditor() const
{
    return dynamic_cast<IZMProgramSTEditor*>(currentEditor());
}

void ZMCoreProgramSTElement::DoGoTo(int line, int column, unsigned short options)
{
    if (IZMProgramSTEditor* editor = stEditor())
        editor->DoGoTo(line, column, options);
}

QString ZMCoreProgramSTElement::GetSelectedText()
{
    IZMProgramSTEditor* editor = stEditor();
    // A caller cannot tell a missing editor from an editor that itself answers with an empty text.
    return editor ? editor->DoGetSelectedText() : QString();
}

// The option bits go through unchanged, here and in the replace commands, so their meaning is the
// editor's alone.
void ZMCoreProgramSTElement::DoSearch(const QString& text, unsigned short options)
{
    if (IZMProgramSTEditor* editor = stEditor())
        editor->DoSearch(text, options);
}

void ZMCoreProgramSTElement::DoSearchAndBookmark(const QString& text, unsigned short options)
{
    if (IZMProgramSTEditor* editor = stEditor())
        editor->DoSearchAndBookmark(text, options);
}

void ZMCoreProgramSTElement::DoReplace(const QString& text, const QString& replacement,
                                       unsigned short options)
{
    if (IZMProgramSTEditor* editor = stEditor())
        editor->DoReplace(text, replacement, options);
}

void ZMCoreProgramSTElement::DoReplaceAll(const QString& text, const QString& replacement,
                                          unsigned short options)
{
    if (IZMProgramSTEditor* editor = stEditor())
        editor->DoReplaceAll(text, replacement, options);
}

void ZMCoreProgramSTElement::DoReplaceAndFindNext(const QString& text, const QString& replacement,
                                                  unsigned short options)
{
    if (IZMProgramSTEditor* editor = stEditor())
        editor->DoReplaceAndFindNext(text, replacement, options);
}

void ZMCoreProgramSTElement::DoReplaceReadOnly(const QString& text, const QString& replacement,
                                               unsigned short options)
{
    if (IZMProgramSTEditor* editor = stEditor())
        editor->DoReplaceReadOnly(text, replacement, options);
}

// Complements SetName(), which leaves the settings alone while an editor is open: this call acts
// only in that case. Unlike SetName() it does not filter out an empty name.
void ZMCoreProgramSTElement::DoChangeProgramName(const QString& name)
{
    if (IZMProgramSTEditor* editor = stEditor())
        editor->DoChangeProgramName(name);
}

// --- The variable
