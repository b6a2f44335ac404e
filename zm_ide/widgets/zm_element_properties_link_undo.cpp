/*
 * Replays a link change on a screen element in either direction by swapping one list of link
 * records for another. The shared apply() finds the row's link, takes the mirrors of dropped
 * records off their far elements, puts the mirrors of regained records on theirs, stores the new
 * list in the link, then refreshes the display and marks the project modified. The deleting step
 * takes the same path, but first checks that the owners of the records are still registered.
 */
#include "zm_ide/widgets/zm_element_properties_link_undo.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_properties_handler.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"

#include <QVariant>

namespace {

// The records of from that other lacks, in the order of from. With from {A, B} and other {B, C}
// this gives A, and with the lists swapped it gives C, so two calls yield what to drop and what to
// make.
QList<LinkRecord> missing(const QList<LinkRecord>& from, const QList<LinkRecord>& other)
{
    QList<LinkRecord> result;
    for (const LinkRecord& record : from)
        if (!other.contains(record))
            result.append(record);
    return result;
}

// The far element of a record, or null when it was deleted since the step was recorded: such a
// record is dropped from what the step restores, and the step goes on.
IZMCoreElementLinksInterface* farEnd(const LinkRecord& record)
{
    return dynamic_cast<IZMCoreElementLinksInterface*>(
        ZMCoreIDContainer::instance()->Find(record.external_id));
}

// The far end sees the link from the other side, so in and out change places; a direction that is
// neither stays as it is.
CZMDirection reversed(CZMDirection direction)
{
    return direction == tdIN ? tdOUT : direction == tdOUT ? tdIN : direction;
}

} // namespace

ZMUndoScreenItemAddingLink1::ZMUndoScreenItemAddingLink1(ZMCoreScreenElement* screen, int itemIndex,
                                                         QString linkGuid, QList<LinkRecord> before,
                                                         QList<LinkRecord> after, bool eventLinks)
    : m_pScreen(screen), m_iItemIndex(itemIndex), m_sLinkGuid(std::move(linkGuid)),
      m_lBefore(std::move(before)), m_lAfter(std::move(after)), m_bEventLinks(eventLinks)
{
}

void ZMUndoScreenItemAddingLink1::apply(const QList<LinkRecord>& from, const QList<LinkRecord>& to)
{
    ZMCoreBaseElement* element = m_pScreen;
    // An index past the present children leaves element null, and the return below then comes
    // before any far end is touched, so the two ends stay in step.
    if (m_iItemIndex >= 0) {
        const auto& children = m_pScreen->GetChildren();
        element = m_iItemIndex < children.size() ? children.at(m_iItemIndex).data() : nullptr;
    }
    ZMLinkBase* link = element ? element->GetLink(m_sLinkGuid) : nullptr;
    if (!link)
        return;
    // A working copy: regained records whose far end is gone are cut from it, while the step's own
    // list stays whole and the next undo or redo looks each far end up afresh.
    QList<LinkRecord> result = to;
    for (const LinkRecord& record : missing(from, to)) {
        if (IZMCoreElementLinksInterface* far = farEnd(record)) {
            far->RemoveLink(record.self_id, record.subname);
            far->Repaint();
        }
    }
    for (const LinkRecord& record : missing(to, from)) {
        IZMCoreElementLinksInterface* far = farEnd(record);
        if (!far) {
            result.removeAll(record);
            continue;
        }
        far->AddLink(record.self_id, record.link_type, reversed(record.direction), record.dimension,
                     m_bEventLinks, record.subname, QString(), false);
        far->Repaint();
    }
    // Stored only after the loop above, so that no regained record is kept without its far end.
    link->SetLinkRecords(result);
    // The item whose link changed is the one shown: selected on its screen and in the sheet.
    auto* item = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(element);
    if (item && item->GetGraphicsElement())
        m_pScreen->DoSelectGraphicsItem(item);
    element->ShowProperties(QFlags<GetPropertiesFlag>());
    ZMCoreChangeContainer* changes = ZMCoreChangeContainer::instance();
    changes->Repaint(QVariant());
    // A link made or broken again, as any edit, is to be saved.
    if (changes->m_pZMCore)
        changes->m_pZMCore->SetModified(true);
}

bool ZMUndoScreenItemAddingLink1::ownersExist() const
{
    ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
    // Both lists count: an owner named in just one of them still blocks the step.
    for (const QList<LinkRecord>* list : {&m_lBefore, &m_lAfter})
        for (const LinkRecord& record : *list)
            if (!registry->Find(record.self_id))
                return false;
    return true;
}

ZMUndoScreenItemDeletingLink1::ZMUndoScreenItemDeletingLink1(
    ZMCoreScreenElement* screen, int itemIndex, QString linkGuid, QList<LinkRecord> before,
    QList<LinkRecord> after, bool eventLinks, bool itemLinks, Group group)
    : ZMUndoScreenItemAddingLink1(screen, itemIndex, std::move(linkGuid), before, after,
                                  eventLinks),
      m_bItemLinks(itemLinks), m_Group(group)
{
}

void ZMUndoScreenItemDeletingLink1::undo()
{
    if (ownersExist())
        ZMUndoScreenItemAddingLink1::undo();
}

void ZMUndoScreenItemDeletingLink1::redo()
{
    if (ownersExist())
        ZMUndoScreenItemAddingLink1::redo();
}
