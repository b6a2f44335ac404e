/*
 * Implements the project variable, whose direction and data type come from its settings and whose
 * type can change only while no link depends on it.
 */
#include "core/elements/zm_core_variable_element.h"

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_link_end_element_p.h"

#include <QCoreApplication>

#include <utility>

template class ZMCoreLinkEndElement<ZMValueElementBase<ZMCoreEditableElement<kVariableEditor>>,
                                    ZMVariableSettings>;

namespace {

const ZMTreeNodeElementRegistration<ZMCoreVariableElement> registration{ZMElementType::Channel};

} // namespace

ZMCoreVariableElement::ZMCoreVariableElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                             QString name, int subtype, const QString& position)
    : ZMCoreLinkEndElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreVariableElement::~ZMCoreVariableElement() = default;

QString ZMCoreVariableElement::DimensionLockedText()
{
    // Context and source text together are the lookup key for the translation, so changing either
    // one loses the existing translations.
    return QCoreApplication::translate(
        "ZMCoreVariableElement",
        "You cannot change the dimension of a variable, because it contains connections");
}

bool ZMCoreVariableElement::ChangeDimension(CZMDataDimension dimension)
{
    // Tested before the links, so that confirming the present type on a linked variable succeeds
    // without a message.
    if (dimension == m_Settings.Dimension())
        return true;
    // Both ways out of this branch leave the settings untouched; the caller learns of the refusal
    // from false, the user from the warning.
    if (IsLinks()) {
        ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, DimensionLockedText());
        return false;
    }
    m_Settings.setDimension(dimension);
    return true;
}

CZMDirection ZMCoreVariableElement::GetDirection()
{
    return m_Settings.Direction();
}

CZMDataDimension ZMCoreVariableElement::GetDimension()
{
    return m_Settings.Dimension();
}
