// The development environment's link operations that reach the far ends of links.

#include "core/link_fields/zm_link_fields.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/link_fields/zm_link_fields_p.h"

#include <QCoreApplication>

bool ZMLinkBase::RemoveLinks()
{
    if (!ZMCoreIDContainer::isInstance())
        return false;

    // The far elements only touch their own fields, but walk a copy all the same: a far end may
    // be this field's own element.
    const QList<LinkRecord> records = m_lLinkRecords;
    bool told = false;
    for (const LinkRecord& record : records) {
        ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
        if (!registry->Contains(record.external_id))
            continue;
        registry->Get(record.external_id)
            ->RemoveLink(record.self_id, record.subname, ZMLinkRemoveCmd::any);
        told = true;
    }
    m_lLinkRecords.clear();
    return told;
}

namespace zm_link_detail {

boost::optional<std::string> farFieldGuid(long externalId)
{
    if (!ZMCoreIDContainer::isInstance() || !ZMCoreIDContainer::instance()->Contains(externalId))
        return boost::none;
    auto* far =
        dynamic_cast<IZMCoreElementLinksInterface*>(ZMCoreIDContainer::instance()->Get(externalId));
    if (!far)
        return boost::none;
    return toUtf8(far->GetLinks().GetLinkGUID());
}

QString StoredLinkMend()
{
    return QCoreApplication::translate("QObject",
                                       "Save the project to keep the value used, or set it "
                                       "again in the element's properties.");
}

} // namespace zm_link_detail
