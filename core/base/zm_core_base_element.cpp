#include "core/base/zm_core_base_element.h"

#include "core/base/zm_core_id_container.h"

#include <utility>

ZMCoreBaseElement::ZMCoreBaseElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                     QString name, int subtype, const QString& position)
    : m_pParent(parent), m_eType(type), m_lID(id), m_sName(std::move(name)), m_iSubtype(subtype),
      m_sPosition(position)
{
    ZMCoreIDContainer::instance()->Add(m_lID, this);
}

ZMCoreBaseElement::~ZMCoreBaseElement()
{
    // Only our own registration is undone: an element refused as a duplicate must not take the
    // first element's entry with it.
    if (ZMCoreIDContainer::isInstance()) {
        ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
        if (registry->Contains(m_lID) && registry->Get(m_lID) == this)
            registry->Remove(m_lID);
    }
}

bool ZMCoreBaseElement::RemoveLink(long, QString, ZMLinkRemoveCmd)
{
    return false;
}

ZMLinkBase* ZMCoreBaseElement::GetLink(const QString&)
{
    return nullptr;
}
