#include "zm_ide/widgets/zm_element_properties_events_treeview.h"

#include "zm_ide/widgets/zm_element_properties_events_model.h"

namespace {

// The events view has no "Configure Connection" (event links carry no converter), keeps no
// column width (its header is hidden) and takes a drag before it shows a strip's tool tip.
constexpr ZMElementRowsTreeView::Behaviour kEvents{
    /*closesOnTitleCell*/ false, /*configureEntry*/ false,
    /*configures*/ false,
    /*repaints*/ false,          /*dragBeforeTooltip*/ true,
    /*screenTakesAny*/ false,    /*keepsColumnWidth*/ false};

ZMElementEventsModelItem* eventRow(IZMElementPropertiesModelItem* row)
{
    return static_cast<ZMElementEventsModelItem*>(row);
}

} // namespace

ZMElementEventsTreeView::ZMElementEventsTreeView(QWidget* parent)
    : ZMElementRowsTreeView(kEvents, parent)
{
    // The signals carry rows, also to test spies and queued receivers.
    qRegisterMetaType<ZMElementEventsModelItem*>("ZMElementEventsModelItem*");
}

ZMElementEventsModelItem* ZMElementEventsTreeView::RowAt(const QModelIndex& index) const
{
    const auto* events = qobject_cast<const ZMElementEventsModel*>(index.model());
    return events ? events->GetRow(index) : nullptr;
}

IZMElementPropertiesModelItem* ZMElementEventsTreeView::linkRow(const QModelIndex& index) const
{
    return RowAt(index);
}

void ZMElementEventsTreeView::rowMenuEntries(QMenu& menu, IZMElementPropertiesModelItem* row,
                                             QModelIndex& index, const QPoint& pos)
{
    eventRow(row)->GetEventsMenu(menu, index, pos);
}

void ZMElementEventsTreeView::emitAddLink(IZMElementPropertiesModelItem* row, long id, long farId,
                                          ZMCoreBaseElement* farElement)
{
    emit onAddLink(eventRow(row), id, farId, farElement);
}

void ZMElementEventsTreeView::emitDeleteLink(IZMElementPropertiesModelItem* row)
{
    emit onDeleteLink(eventRow(row));
}

void ZMElementEventsTreeView::emitBeginDragLink(IZMElementPropertiesModelItem* row,
                                                const QString& subName)
{
    emit onBeginDragLink(eventRow(row), subName);
}

bool ZMElementEventsTreeView::takesScreen(IZMElementPropertiesModelItem* row) const
{
    // The row that names an action's screen carries the action's own code.
    switch (eventRow(row)->GetEventAction()) {
    case ZMEventAction::OpenScreen:
    case ZMEventAction::CloseScreen:
    case ZMEventAction::ScreenLayer:
        return true;
    default:
        return false;
    }
}

bool ZMElementEventsTreeView::givesToFarEnd(IZMElementPropertiesModelItem* row) const
{
    // As the sheet links it: a parameter that takes its value is fed by the element.
    return eventRow(row)->GetDirection() != tdIN;
}
