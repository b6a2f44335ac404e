/*
 * Gives the system message variable its fixed answers to the link-end interface, the same whatever
 * its settings hold, and leaves settings and links to the ZMCoreLinkEndElement base instantiated
 * here.
 */
#include "core/elements/zm_core_system_message_variable_element.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_link_end_element_p.h"

#include <utility>

// Pairs with the extern template declaration in the header, which keeps other files from
// instantiating the members themselves; the definitions come from the _p.h include above.
template class ZMCoreLinkEndElement<
    ZMValueElementBase<ZMCoreEditableElement<kSystemMessageVariableEditor>>,
    ZMSystemMessageVariableSettings>;

namespace {

// Nothing refers to this object by name: constructing it during static initialization ties the
// class to its kind.
const ZMTreeNodeElementRegistration<ZMCoreSystemMessageVariableElement> registration{
    ZMElementType::Sys_Var_Message};

} // namespace

ZMCoreSystemMessageVariableElement::ZMCoreSystemMessageVariableElement(ZMCoreBaseElement* parent,
                                                                       ZMElementType type, long id,
                                                                       QString name, int subtype,
                                                                       const QString& position)
    : ZMCoreLinkEndElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreSystemMessageVariableElement::~ZMCoreSystemMessageVariableElement() = default;

CZMDirection ZMCoreSystemMessageVariableElement::GetDirection()
{
    return tdINOUT;
}

CZMDataDimension ZMCoreSystemMessageVariableElement::GetDimension()
{
    return dtLINT;
}

bool ZMCoreSystemMessageVariableElement::isSuchFilter(long)
{
    return false;
}
