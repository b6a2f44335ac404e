/*
 * Registers the diagnostics-and-service folder with the element factory and passes its
 * construction straight to the editable element base, which supplies the rest of its behaviour.
 */
#include "core/elements/zm_core_diagnostics_and_service_element.h"

#include "core/base/zm_tree_node_elements_factory.h"

ZMCoreDiagnosticsAndServiceElement::ZMCoreDiagnosticsAndServiceElement(ZMCoreBaseElement* parent,
                                                                       ZMElementType type, long id,
                                                                       QString name, int subtype,
                                                                       const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDiagnosticsAndServiceElement::~ZMCoreDiagnosticsAndServiceElement() = default;

namespace {

// Nothing refers to this object by name; its construction is what makes the kind known to the
// factory.
const ZMTreeNodeElementRegistration<ZMCoreDiagnosticsAndServiceElement> registration{
    ZMElementType::Diagnostics_And_Service};

} // namespace
