/*
 * Builds the screen variable on the shared link-end template, registers its kind with the element
 * factory, and forwards repaints through one function pointer that all variables share.
 */
#include "core/elements/zm_core_screen_element_variable.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_link_end_element_p.h"

#include <utility>

// The header's extern declaration keeps including files from instantiating this template
// themselves, so without this line their uses of its members would not link.
template class ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreBaseElement>, ZMScreenVariableSettings,
                                    zm_link_end::kTakesMaintenanceVerbs>;

namespace {

// Null until installed, and until then Repaint does nothing.
ZMCoreScreenElement_Variable::HandlerRepaint s_fHandlerRepaint = nullptr;

// Constructed for its side effect during static initialisation; no other code here refers to it.
const ZMTreeNodeElementRegistration<ZMCoreScreenElement_Variable> registration{
    ZMElementType::Screen_Variable};

} // namespace

ZMCoreScreenElement_Variable::ZMCoreScreenElement_Variable(ZMCoreBaseElement* parent,
                                                           ZMElementType type, long id,
                                                           QString name, int subtype,
                                                           const QString& position)
    : ZMCoreScreenVariableLinkEnd(parent, type, id, std::move(name), subtype, position)
{
}

// Passes on neither id nor name, leaving both to the base class.
ZMCoreScreenElement_Variable::ZMCoreScreenElement_Variable(ZMCoreBaseElement* parent,
                                                           ZMElementType type, int subtype,
                                                           const QString& position)
    : ZMCoreScreenVariableLinkEnd(parent, type, subtype, position)
{
}

ZMCoreScreenElement_Variable::~ZMCoreScreenElement_Variable() = default;

void ZMCoreScreenElement_Variable::SetHandlerRepaint(HandlerRepaint repaint)
{
    // Replaces the function for existing variables too; null turns repainting off.
    s_fHandlerRepaint = repaint;
}

void ZMCoreScreenElement_Variable::Repaint()
{
    // The handler is a plain pointer that is not reset when its item is deleted, so
    // SetHandler(nullptr) has to come before that.
    if (m_pHandler && s_fHandlerRepaint)
        s_fHandlerRepaint(m_pHandler);
}
