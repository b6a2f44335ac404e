#include "zm_ide/widgets/zm_element_properties_row_link.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"

namespace zm_ide {

bool ReplaceRowLink(ZMLinkBase& link, long selfId, long externalId, ZMLinkType type,
                    CZMDirection direction, CZMDataDimension dimension, bool isEvent,
                    const QString& subname, const QString& params)
{
    if (link.IsLink(selfId, externalId, subname))
        return false;
    link.RemoveLinks();
    // Without a registry the far ends cannot be told and RemoveLinks keeps the records; the row
    // still takes the new link alone.
    link.Clear();
    return link.AddLink(selfId, externalId, type, direction, dimension, isEvent, subname, params,
                        QString(), false);
}

} // namespace zm_ide

bool zm_ide::DropFarEnd(const LinkRecord& record)
{
    auto* far = dynamic_cast<IZMCoreElementLinksInterface*>(
        ZMCoreIDContainer::instance()->Get(record.external_id));
    if (!far)
        return false;
    far->RemoveLink(record.self_id, record.subname);
    far->Repaint();
    return true;
}
