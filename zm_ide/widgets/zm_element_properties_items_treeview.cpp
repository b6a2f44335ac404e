/*
 * Fits the shared tree view to the items tab. The base class handles rows through their common
 * interface; the overrides here turn such a row back into an item row and pass it on, either to
 * its own menu or in a typed signal.
 */
#include "zm_ide/widgets/zm_element_properties_items_treeview.h"

#include "zm_ide/widgets/zm_element_properties_items_model.h"

namespace {

// The values are positional, so their order must match the fields of Behaviour. Unlike the events
// view, this one configures links and keeps its column width.
constexpr ZMElementRowsTreeView::Behaviour kItems{
    /*closesOnTitleCell*/ false, /*configureEntry*/ false,
    /*configures*/ true,
    /*repaints*/ false,          /*dragBeforeTooltip*/ true,
    /*screenTakesAny*/ false,    /*keepsColumnWidth*/ true};

ZMElementItemsModelItem* itemRow(IZMElementPropertiesModelItem* row)
{
    // The cast is unchecked and holds only for rows of an items model, which is what linkRow hands
    // out.
    return static_cast<ZMElementItemsModelItem*>(row);
}

} // namespace

ZMElementItemsTreeView::ZMElementItemsTreeView(QWidget* parent)
    : ZMElementRowsTreeView(kItems, parent)
{
    // The signals carry rows, also to test spies and queued receivers.
    qRegisterMetaType<ZMElementItemsModelItem*>("ZMElementItemsModelItem*");
}

ZMElementItemsModelItem* ZMElementItemsTreeView::RowAt(const QModelIndex& index) const
{
    // An index of another model, or an invalid one without a model, gives null.
    const auto* items = qobject_cast<const ZMElementItemsModel*>(index.model());
    return items ? items->GetRow(index) : nullptr;
}

IZMElementPropertiesModelItem* ZMElementItemsTreeView::linkRow(const QModelIndex& index) const
{
    return RowAt(index);
}

void ZMElementItemsTreeView::rowMenuEntries(QMenu& menu, IZMElementPropertiesModelItem* row,
                                            QModelIndex& index, const QPoint& pos)
{
    itemRow(row)->GetItemsMenu(menu, index, pos);
}

void ZMElementItemsTreeView::emitAddLink(IZMElementPropertiesModelItem* row, long id, long farId,
                                         ZMCoreBaseElement* farElement)
{
    emit onAddLink(itemRow(row), id, farId, farElement);
}

void ZMElementItemsTreeView::emitDeleteLink(IZMElementPropertiesModelItem* row)
{
    emit onDeleteLink(itemRow(row));
}

void ZMElementItemsTreeView::emitConfigureLink(IZMElementPropertiesModelItem* row, QRect rect)
{
    emit onConfigureLink(itemRow(row), rect);
}

void ZMElementItemsTreeView::emitBeginDragLink(IZMElementPropertiesModelItem* row,
                                               const QString& subName)
{
    emit onBeginDragLink(itemRow(row), subName);
}
