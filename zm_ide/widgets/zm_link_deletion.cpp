#include "zm_ide/widgets/zm_link_deletion.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "zm_common/process/zm_assert.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

namespace zm_links {

namespace {

ZMLinkRemoveCmd removeCommand(ZMLinkType type)
{
    ZM_ASSERT(type != ZMLinkType::undefined && "zm_ide/widgets/zm_link_deletion: undefined link");
    if (type == ZMLinkType::property)
        return ZMLinkRemoveCmd::property;
    if (type == ZMLinkType::event_link)
        return ZMLinkRemoveCmd::event;
    return ZMLinkRemoveCmd::any;
}

// Removes record i of records and its mirror at the far end; the far end, or null when it is not
// in the registry (then only the local record goes).
ZMCoreBaseElement* removeRecord(QList<LinkRecord>& records, int i)
{
    const LinkRecord record = records.at(i);
    ZMCoreBaseElement* far = nullptr;
    ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
    if (registry->Contains(record.external_id)) {
        far = registry->Get(record.external_id);
        far->RemoveLink(record.self_id, record.subname, removeCommand(record.link_type));
    }
    if (i < records.size())
        records.removeAt(i);
    return far;
}

// The sheet shows the far end again when it is the one selected screen item; otherwise it is
// emptied.
void refreshThrough(ZMCoreBaseElement* far)
{
    if (auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(far)) {
        IZMScreenBaseGraphicsItemInterface* graphics = item->GetGraphicsElement();
        QGraphicsItem* shown = graphics ? graphics->GetGraphicsItem() : nullptr;
        if (shown && shown->isVisible() && shown->isSelected() && shown->scene() &&
            shown->scene()->selectedItems().size() == 1) {
            far->ShowProperties({});
            return;
        }
    }
    far->ResetProperties();
}

} // namespace

bool DeleteLinks(ZMCore* core, ZMCoreBaseElement* element, Zm::int32_t index)
{
    ZM_ASSERT(core && element && "zm_ide/widgets/zm_link_deletion: no project or element");
    auto* links = dynamic_cast<IZMCoreElementLinksInterface*>(element);
    if (!links || !links->IsLinks())
        return false;
    QList<LinkRecord>& records = links->GetLinks().GetLinkRecords();
    QList<ZMCoreBaseElement*> farEnds;
    if (index == -1) {
        if (records.isEmpty())
            return false;
        for (int i = records.size() - 1; i >= 0; --i) {
            ZMCoreBaseElement* far = removeRecord(records, i);
            if (far && !farEnds.contains(far))
                farEnds.append(far);
        }
        // Records whose far ends are gone are removed all the same: the element changed.
        if (farEnds.isEmpty())
            element->ResetProperties();
        else if (farEnds.size() == 1)
            refreshThrough(farEnds.first());
        else
            farEnds.first()->ResetProperties();
    } else if (index >= 0 && index < records.size()) {
        if (ZMCoreBaseElement* far = removeRecord(records, index))
            refreshThrough(far);
        else
            element->ResetProperties();
    } else {
        return false;
    }
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    core->SetModified(true);
    return true;
}

} // namespace zm_links
