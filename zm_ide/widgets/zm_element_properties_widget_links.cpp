// The links made and broken from the property sheet: variables dropped on rows, "Delete
// Connection", drags of a row's link out of the sheet and the drag events the sheet hands to the
// view of its current tab.

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_properties_handler.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_mime_data.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_converters_helper.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"
#include "zm_ide/widgets/zm_element_properties_events_treeview.h"
#include "zm_ide/widgets/zm_element_properties_items_treeview.h"
#include "zm_ide/widgets/zm_element_properties_link_undo.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"
#include "zm_ide/widgets/zm_element_properties_types_events.h"
#include "zm_ide/widgets/zm_element_properties_types_items.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTabWidget>

#include <memory>
#include <optional>

// --- Links dropped on rows.

struct ZMElementPropertiesWidget::LinkDrop
{
    // The link field of the row that was dropped on. ReplaceRowLink changes it directly, so it
    // must still be alive when addRowLink runs.
    ZMLinkBase* link;
    QString subname;
    CZMDataDimension dimension;
    std::string value;
    // Ids of the two ends: self belongs to the element that has the row, far to the element at the
    // other end. The row's record has self as self_id and far as external_id; the far end's mirror
    // holds them swapped.
    long self;
    long far;
    ZMCoreBaseElement* source;
    // Chooses the link type, the usual direction and whether converter parameters are built; false
    // serves both property rows and item rows.
    bool events;
    // The row's direction when it is not the kind's usual one (an event parameter that takes
    // its value); the far end takes the opposite.
    std::optional<CZMDirection> rowDirection = std::nullopt;
};

namespace {

// The undo stack that records a step for the element, with its screen and the element's index
// on it (-1 for the screen itself): a screen item's comes from the editor its graphics item lies
// in, a screen's is its own. Null for other elements and items not shown in an editor.
IZMScreenUndoRedo* undoStackOf(ZMCoreBaseElement* element, ZMCoreScreenElement*& screen, int& index)
{
    // Set first because a screen returns at once and is addressed by -1. Callers read screen and
    // index only when a stack comes back, since on some null returns they are already partly
    // filled in.
    index = -1;
    screen = dynamic_cast<ZMCoreScreenElement*>(element);
    if (screen)
        return screen->getUndoRedo();
    auto* holder = dynamic_cast<IZMScreenBaseGraphicsItemElement*>(element);
    IZMScreenBaseGraphicsItemInterface* item = holder ? holder->GetGraphicsElement() : nullptr;
    IZMScreenEditorScreenWidgetInterface* editor =
        item ? item->getParentScreenInterface() : nullptr;
    if (!editor)
        return nullptr;
    screen = editor->GetScreenElement();
    index = editor->IndexOf(element);
    // An element the editor does not list gets no stack; otherwise its step would carry a negative
    // index, and -1 stands for the screen itself.
    return screen && index >= 0 ? editor->GetUndoRedo() : nullptr;
}

} // namespace

// Makes both halves of a link and records one undo step. The far end is checked first, then
// ReplaceRowLink changes the row, then the mirror is added, so a refusal at either check leaves
// the far end without a half link. commit writes the row's tab and differs per caller.
bool ZMElementPropertiesWidget::addRowLink(const LinkDrop& drop,
                                           const std::function<void()>& commit)
{
    ZM_ASSERT(m_pIHandler);
    // A drag record carries any element; one that cannot hold the mirror is no link end.
    auto* far = dynamic_cast<IZMCoreElementLinksInterface*>(drop.source);
    if (!far)
        return false;
    // A copy, not a reference: GetLinkRecords gives the live list, which ReplaceRowLink is about
    // to change, and the undo step needs the old one.
    const QList<LinkRecord> before = drop.link->GetLinkRecords();
    const ZMLinkType type = drop.events ? ZMLinkType::event_link : ZMLinkType::property;
    // A property link starts with converter parameters built from the two dimensions and the row's
    // value; an event link starts with none.
    const QString params =
        drop.events ? QString()
                    : ZMConvertersHelper::GetDefaultParams(
                          drop.dimension, far->GetDimension(), ZMProcessing(0), QStringLiteral("0"),
                          QString::fromStdString(drop.value), QStringLiteral("0=0"));
    // Without an explicit direction a property or item row is tdIN and an event row tdOUT. An
    // event parameter dragged with tdIN overrides the usual tdOUT, and the mirror below turns with
    // it.
    const CZMDirection rowDirection = drop.rowDirection.value_or(drop.events ? tdOUT : tdIN);
    if (!zm_ide::ReplaceRowLink(*drop.link, drop.self, drop.far, type, rowDirection, drop.dimension,
                                drop.events, drop.subname, params))
        return false;
    far->AddLink(drop.self, type, MirrorDirection(rowDirection), drop.dimension, drop.events,
                 drop.subname, QString(), false);
    // Read before commit(), because the commit hands the tree to the handler, which may show the
    // element again and replace the rows that drop.link came from.
    const QString guid = drop.link->GetLinkGUID();
    const QList<LinkRecord> after = drop.link->GetLinkRecords();
    auto* element = dynamic_cast<ZMCoreBaseElement*>(m_pIHandler);
    commit();
    far->Repaint();
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    if (m_pCore)
        m_pCore->SetModified(true);
    int index = -1;
    ZMCoreScreenElement* screen = nullptr;
    // An element not shown in an editor has no stack: the link is still made, but without an undo
    // step.
    if (IZMScreenUndoRedo* stack = element ? undoStackOf(element, screen, index) : nullptr)
        stack->addItemStep(std::make_unique<ZMUndoScreenItemAddingLink1>(
            screen, index, guid, before, after, drop.events));
    return true;
}

void ZMElementPropertiesWidget::OnAddPropertiesLink(ZMElementPropertiesModelItem* row, long self,
                                                    long far, ZMCoreBaseElement* source)
{
    ZM_ASSERT(row);
    ZM_ASSERT(source);
    if (!row->IsLinkable())
        return;
    addRowLink({row->GetLink(), row->GetSubName(), CZMDataDimension(row->GetDimension()),
                row->GetValue(), self, far, source, false},
               [this] { CommitProperties(false, false, false, false, true); });
}

void ZMElementPropertiesWidget::OnAddEventsLink(ZMElementEventsModelItem* row, long self, long far,
                                                ZMCoreBaseElement* source)
{
    ZM_ASSERT(row);
    ZM_ASSERT(source);
    if (!row->IsLinkable())
        return;
    ZM_ASSERT(row->GetParent());
    if (eventLinkTaken(row, self, far))
        return;
    // The commit runs with the undo flags off, since addRowLink records the link step itself; with
    // them on, one drop could be recorded twice.
    addRowLink({row->GetLink(), row->GetSubName(), row->GetDimension(), row->GetValue(), self, far,
                source, true},
               [this] { OnEventsValuesChanged(false, false, false, false); });
}

void ZMElementPropertiesWidget::OnAddItemsLink(ZMElementItemsModelItem* row, long self, long far,
                                               ZMCoreBaseElement* source)
{
    ZM_ASSERT(row);
    ZM_ASSERT(source);
    if (!row->IsLinkable())
        return;
    addRowLink({row->GetLink(), row->GetSubName(), row->GetDimension(), row->GetValue(), self, far,
                source, false},
               [this] { OnItemsValuesChanged(false, false, false, false); });
}

namespace {

// The row of rows or of their descendants whose address is wanted.
template <class Row>
Row* findRow(const QList<QSharedPointer<Row>>& rows, const IZMElementPropertiesModelItem* wanted)
{
    // Searches depth first and by address alone: wanted is compared but not followed, so it may
    // belong to a row that no longer exists. The cast to the interface makes both sides point at
    // the same base part of a row.
    for (const QSharedPointer<Row>& row : rows) {
        if (static_cast<const IZMElementPropertiesModelItem*>(row.data()) == wanted)
            return row.data();
        if (Row* found = findRow(row->Children(), wanted))
            return found;
    }
    return nullptr;
}

} // namespace

IZMElementPropertiesModelItem* ZMElementPropertiesWidget::draggedRow(const ZMMimeData& record) const
{
    auto* element = dynamic_cast<ZMCoreBaseElement*>(m_pIHandler);
    // The record must come from this very sheet and name the element now shown. If the sheet has
    // moved from element 12 to element 15 since the drag began, the ids differ and the row counts
    // as unknown.
    if (record.Widget != static_cast<const QWidget*>(this) || !element ||
        element->GetID() != long(record.Id) || !record.ModelItem)
        return nullptr;
    if (ZMElementPropertiesModelItem* row = findRow(m_lRows, record.ModelItem))
        return row;
    if (ZMElementEventsModelItem* row = findRow(m_lEventsRows, record.ModelItem))
        return row;
    return findRow(m_lItemsRows, record.ModelItem);
}

bool ZMElementPropertiesWidget::ShowsDraggedRow(const ZMMimeData& record) const
{
    return draggedRow(record) != nullptr;
}

// The receiving side of beginDrag, for a row's link dropped on another element: the row is found
// again from the record, its type decides which tab commits, and false means that no link was
// made.
bool ZMElementPropertiesWidget::LinkDraggedRow(const ZMMimeData& record, ZMCoreBaseElement* far)
{
    IZMElementPropertiesModelItem* row = draggedRow(record);
    if (!row || !far || !row->IsLinkable())
        return false;
    const long self = long(record.Id);
    const long farId = far->GetID();
    if (auto* property = dynamic_cast<ZMElementPropertiesModelItem*>(row))
        return addRowLink({property->GetLink(), property->GetSubName(),
                           CZMDataDimension(property->GetDimension()), property->GetValue(), self,
                           farId, far, false},
                          [this] { CommitProperties(false, false, false, false, true); });
    if (auto* event = dynamic_cast<ZMElementEventsModelItem*>(row)) {
        // A drop on the row asserts the parent and ignores a duplicate silently; here the caller
        // learns of both through false.
        if (!event->GetParent() || eventLinkTaken(event, self, farId))
            return false;
        // A parameter that takes its value is fed by the element; any other feeds it.
        const CZMDirection direction = event->GetDirection() == tdIN ? tdIN : tdOUT;
        return addRowLink({event->GetLink(), event->GetSubName(), event->GetDimension(),
                           event->GetValue(), self, farId, far, true, direction},
                          [this] { OnEventsValuesChanged(false, false, false, false); });
    }
    auto* item = dynamic_cast<ZMElementItemsModelItem*>(row);
    return item && addRowLink({item->GetLink(), item->GetSubName(), item->GetDimension(),
                               item->GetValue(), self, farId, far, false},
                              [this] { OnItemsValuesChanged(false, false, false, false); });
}

// Looks through the parameters of all actions of the row's event. For example, if a parameter of
// one action already links element 5 to variable 9 as "Value", a parameter of another action in
// that event cannot link 5 to 9 as "Value", but may do so under a different subname.
bool ZMElementPropertiesWidget::eventLinkTaken(ZMElementEventsModelItem* row, long self,
                                               long far) const
{
    // One variable is linked at most once per name within one event.
    ZMElementEventsModelItem* event = row->GetParent();
    // A parameter's parent is its action and the action's parent is the event, so two steps up
    // reach it; if the parent has no parent of its own, it is taken as the event.
    if (event->GetParent())
        event = event->GetParent();
    const QString subname = row->GetSubName();
    for (const auto& action : event->Children())
        for (const auto& parameter : action->Children()) {
            if (!parameter->IsLinkable())
                continue;
            for (const LinkRecord& record : parameter->GetLink()->GetLinkRecords())
                if (record.self_id == self && record.external_id == far &&
                    record.subname == subname)
                    return true;
        }
    return false;
}

// --- Links broken from rows.

struct ZMElementPropertiesWidget::LinkDeletion
{
    ZMLinkBase* link;
    // Called once per record, after the record has left both ends, so what it writes no longer
    // holds that link.
    std::function<void(const LinkRecord&)> commit;
    QWidget* view;
    // Carries the caller's group, begins and ends flags into the undo step.
    ZMUndoScreenItemDeletingLink1::Group group;
    // These two flags name the row's kind for the undo step: events for an event row, items for an
    // item row, both false for a property row.
    bool events;
    bool items;
};

// Removes the link records of one row at both ends, committing after each, and records them as a
// single undo step from the full list to an empty one. False means there was nothing to delete,
// and then nothing is committed.
bool ZMElementPropertiesWidget::deleteRowLinks(const LinkDeletion& deletion)
{
    const QString guid = deletion.link->GetLinkGUID();
    const QList<LinkRecord> before = deletion.link->GetLinkRecords();
    if (before.isEmpty())
        return false;
    QList<LinkRecord>& records = deletion.link->GetLinkRecords();
    while (!records.isEmpty()) {
        // Taken out before the commit, so the written tree lacks it. With records A and B, B goes
        // first and the commit writes A alone; then A goes and the commit writes none.
        const LinkRecord record = records.takeLast();
        // A far end that left the project has no mirror to drop; the record goes all the same.
        auto* far = dynamic_cast<IZMCoreElementLinksInterface*>(
            ZMCoreIDContainer::instance()->Get(record.external_id));
        if (far)
            far->RemoveLink(record.self_id, record.subname);
        deletion.commit(record);
        if (far)
            far->Repaint();
    }
    deletion.view->update();
    ZMCoreChangeContainer::instance()->Repaint(QVariant());
    if (m_pCore)
        m_pCore->SetModified(true);
    int index = -1;
    ZMCoreScreenElement* screen = nullptr;
    auto* element = dynamic_cast<ZMCoreBaseElement*>(m_pIHandler);
    if (IZMScreenUndoRedo* stack = element ? undoStackOf(element, screen, index) : nullptr)
        stack->addItemStep(std::make_unique<ZMUndoScreenItemDeletingLink1>(
            screen, index, guid, before, QList<LinkRecord>(), deletion.events, deletion.items,
            deletion.group));
    return true;
}

void ZMElementPropertiesWidget::OnDeletePropertiesLink(ZMElementPropertiesModelItem* row,
                                                       Zm::bool_t group, Zm::bool_t begins,
                                                       Zm::bool_t ends)
{
    ZM_ASSERT(row);
    if (!row->IsLinkable())
        return;
    const auto commit = [this](const LinkRecord& record) {
        // A screen records its own property steps; this change is recorded as a link step.
        const bool screen =
            dynamic_cast<ZMCoreScreenElement*>(ZMCoreIDContainer::instance()->Get(record.self_id));
        CommitProperties(false, false, false, false, screen);
    };
    deleteRowLinks(
        {row->GetLink(), commit, m_pPropertiesView, {group, begins, ends}, false, false});
}

void ZMElementPropertiesWidget::OnDeleteEventsLink(ZMElementEventsModelItem* row, Zm::bool_t group,
                                                   Zm::bool_t begins, Zm::bool_t ends)
{
    ZM_ASSERT(row);
    if (!row->IsLinkable())
        return;
    const auto commit = [this](const LinkRecord&) {
        OnEventsValuesChanged(false, false, false, false);
    };
    deleteRowLinks({row->GetLink(), commit, m_pEventsView, {group, begins, ends}, true, false});
}

void ZMElementPropertiesWidget::OnDeleteItemsLink(ZMElementItemsModelItem* row, Zm::bool_t group,
                                                  Zm::bool_t begins, Zm::bool_t ends, Zm::bool_t)
{
    ZM_ASSERT(row);
    if (!row->IsLinkable())
        return;
    const auto commit = [this](const LinkRecord&) {
        OnItemsValuesChanged(false, false, false, false);
    };
    deleteRowLinks({row->GetLink(), commit, m_pItemsView, {group, begins, ends}, false, true});
}

void ZMElementPropertiesWidget::CommitLinkedRow(RowTab tab)
{
    switch (tab) {
    case RowTab::Properties:
        CommitProperties(false, false, false, false, false);
        break;
    case RowTab::Items:
        CommitItems(false, false, false, false, ZMModifiedOp(0));
        break;
    case RowTab::Events:
        CommitEvents(false, false, false, false, ZMModifiedOp(0));
        break;
    }
    update();
}

bool ZMElementPropertiesWidget::DeletePropertiesLink(IZMElementPropertiesModelItem* row)
{
    if (!row || !row->IsLinks())
        return false;
    if (auto* property = dynamic_cast<ZMElementPropertiesModelItem*>(row)) {
        // The flags begin an undo group without ending it, so later steps can join it and one of
        // them has to end it. A row without links has already returned, so no group is begun for
        // it.
        OnDeletePropertiesLink(property, true, true, false);
        return true;
    }
    if (auto* event = dynamic_cast<ZMElementEventsModelItem*>(row)) {
        OnDeleteEventsLink(event, true, true, false);
        return true;
    }
    if (auto* item = dynamic_cast<ZMElementItemsModelItem*>(row)) {
        OnDeleteItemsLink(item, true, true, false, true);
        return true;
    }
    return false;
}

// --- Drags of a row's link out of the sheet.

struct ZMElementPropertiesWidget::LinkDrag
{
    IZMElementPropertiesModelItem* row;
    QString subName;
    ZMLinkType type;
    CZMDirection direction;
    CZMDataDimension dimension;
    QString value;
    ZMEventAction action;
    // Null for property rows, whose MIME format beginDrag picks by whether the element is a
    // screen.
    const char* format;
    // Only a screen item's rows (events, items) can be dragged.
    bool itemOnly;
};

// Shared by the three kinds of row: packs the row into a record and puts its bytes under a format
// that tells the receiver what is dragged. draggedRow later matches such a record against the live
// rows.
void ZMElementPropertiesWidget::beginDrag(const LinkDrag& drag)
{
    ZM_ASSERT(drag.row);
    ZM_ASSERT(m_pIHandler);
    auto* element = dynamic_cast<ZMCoreBaseElement*>(m_pIHandler);
    // A link without a name could not be made again wherever the drag ends.
    if (!element || drag.subName.isEmpty())
        return;
    int index = -1;
    ZMCoreScreenElement* screen = nullptr;
    IZMScreenUndoRedo* stack = undoStackOf(element, screen, index);
    const bool item = dynamic_cast<IZMScreenBaseGraphicsItemElement*>(element) != nullptr;
    if (drag.itemOnly && !item)
        return;
    const char* format = drag.format;
    if (!format)
        format = element->GetType() == ZMElementType::Screen ? zm_mime::kScreenProperty
                                                             : zm_mime::kScreenElementProperty;
    // The record is built from the addresses of this sheet and of the row, which mean something
    // only inside this process; draggedRow compares them and does not follow them.
    const ZMMimeData record(this, drag.row, long(element->GetParentID()), long(element->GetID()),
                            drag.subName, drag.type, drag.direction, drag.dimension, drag.value,
                            drag.action, dynamic_cast<ZMScreenEditorWidgetUndoRedo*>(stack));
    auto* data = new QMimeData;
    data->setData(QLatin1String(format), record.ToBytes());
    // Created with new because Qt deletes the drag object itself, and the drag owns its mime data.
    auto* move = new QDrag(this);
    move->setMimeData(data);
    // Does not return until the drag ends, while events are still processed, so a drop may have
    // been handled and the rows replaced by then; nothing after it may use drag.row.
    move->exec(Qt::MoveAction);
}

void ZMElementPropertiesWidget::OnBeginPropertiesDragLink(ZMElementPropertiesModelItem* row,
                                                          QString subName)
{
    ZM_ASSERT(row);
    beginDrag({row, subName, ZMLinkType::property, tdIN, CZMDataDimension(row->GetDimension()),
               QString::fromStdString(row->GetValue()), ZMEventAction::Undefined, nullptr, false});
}

void ZMElementPropertiesWidget::OnBeginEventsDragLink(ZMElementEventsModelItem* row,
                                                      QString subName)
{
    ZM_ASSERT(row);
    // Unlike property and item rows, which drag as tdIN, an event row sends its own direction and
    // action.
    beginDrag({row, subName, ZMLinkType::event_link, row->GetDirection(), row->GetDimension(),
               QString(), row->GetEventAction(), zm_mime::kScreenElementEvent, true});
}

void ZMElementPropertiesWidget::OnBeginItemsDragLink(ZMElementItemsModelItem* row, QString subName)
{
    ZM_ASSERT(row);
    beginDrag({row, subName, ZMLinkType::property, tdIN, row->GetDimension(), QString(),
               ZMEventAction::Undefined, zm_mime::kScreenElementItem, true});
}

// --- Drag events reaching the sheet go to the view of the current tab.

ZMElementRowsTreeView* ZMElementPropertiesWidget::currentView() const
{
    // The cases follow the order of the tabs, and 2 must agree with kEventsTab. The properties
    // view also serves when no tab is current and the index is -1.
    switch (m_pTabs->currentIndex()) {
    case 1:
        return m_pItemsView;
    case 2:
        return m_pEventsView;
    default:
        return m_pPropertiesView;
    }
}

namespace {

ZMCoreBaseElement* shownElement(IZMPropertiesHandler* handler)
{
    // A handler that is null or is no element gives null, and the drag events are then left as
    // they came.
    return dynamic_cast<ZMCoreBaseElement*>(handler);
}

} // namespace

void ZMElementPropertiesWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (ZMCoreBaseElement* element = shownElement(m_pIHandler))
        currentView()->doDragEnterEvent(event, long(element->GetID()), long(element->GetParentID()),
                                        element->GetType());
}

void ZMElementPropertiesWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (ZMCoreBaseElement* element = shownElement(m_pIHandler)) {
        ZMElementRowsTreeView* view = currentView();
        // The view reads rows at the event's position, which must be in its viewport.
        QDragMoveEvent moved(view->viewport()->mapFrom(this, event->pos()),
                             event->possibleActions(), event->mimeData(), event->mouseButtons(),
                             event->keyboardModifiers());
        view->doDragMoveEvent(&moved, element->GetType());
        // Qt reads the verdict from the original event, but the view gave it on the copy.
        event->setAccepted(moved.isAccepted());
    }
}

void ZMElementPropertiesWidget::dragLeaveEvent(QDragLeaveEvent* event)
{
    if (ZMCoreBaseElement* element = shownElement(m_pIHandler))
        currentView()->doDragLeaveEvent(event, element->GetType());
}

void ZMElementPropertiesWidget::dropEvent(QDropEvent* event)
{
    if (ZMCoreBaseElement* element = shownElement(m_pIHandler)) {
        ZMElementRowsTreeView* view = currentView();
        QDropEvent moved(view->viewport()->mapFrom(this, event->pos()), event->possibleActions(),
                         event->mimeData(), event->mouseButtons(), event->keyboardModifiers());
        view->doDropEvent(&moved, long(element->GetID()), element->GetType());
        event->setAccepted(moved.isAccepted());
        // The action reported back to the drag's source is the one on the original event, so the
        // view's choice has to be carried over from the copy.
        if (moved.isAccepted())
            event->setDropAction(moved.dropAction());
    }
}
