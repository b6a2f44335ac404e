/*
 * Ties the shared row view to the property rows. The shared view works with interface pointers,
 * while the signals here carry the concrete row type, so linkRow turns an index into a row on the
 * way in and the emit overrides cast it back on the way out. RowAt does the lookup for both
 * linkRow and tabStop, so a null answer from it means no link row and no tab stop.
 */
#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"

#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"

namespace {

constexpr ZMElementRowsTreeView::Behaviour kProperties{
    /*closesOnTitleCell*/ true, /*configureEntry*/ true,
    /*configures*/ true,
    /*repaints*/ true,          /*dragBeforeTooltip*/ false,
    /*screenTakesAny*/ true,    /*keepsColumnWidth*/ true};

// The cast is unchecked: the pointer must be null or a row that came from linkRow, which gives
// property rows alone. A null pointer stays null.
ZMElementPropertiesModelItem* propertyRow(IZMElementPropertiesModelItem* row)
{
    return static_cast<ZMElementPropertiesModelItem*>(row);
}

} // namespace

ZMElementPropertiesTreeView::ZMElementPropertiesTreeView(QWidget* parent)
    : ZMElementRowsTreeView(kProperties, parent)
{
    // The signals carry rows, also to test spies and queued receivers.
    qRegisterMetaType<ZMElementPropertiesModelItem*>("ZMElementPropertiesModelItem*");
}

ZMElementPropertiesModelItem* ZMElementPropertiesTreeView::RowAt(const QModelIndex& index) const
{
    // An invalid index has no model and an index of another model fails the cast; both give null
    // here.
    const auto* properties = qobject_cast<const ZMElementPropertiesModel*>(index.model());
    return properties && index.isValid() ? properties->Row(index) : nullptr;
}

IZMElementPropertiesModelItem* ZMElementPropertiesTreeView::linkRow(const QModelIndex& index) const
{
    return RowAt(index);
}

// A flag's editor flips the flag as it opens: Tab passes over it, as over the rows without an
// editor or greyed.
bool ZMElementPropertiesTreeView::tabStop(const QModelIndex& index) const
{
    const ZMElementPropertiesModelItem* row = RowAt(index);
    // The null test must stay ahead of the row's getters, since RowAt may give no row.
    return ZMElementRowsTreeView::tabStop(index) && row && !row->GetDisable() &&
           !row->GetEditor().empty() && row->GetEditor() != "bool";
}

void ZMElementPropertiesTreeView::emitAddLink(IZMElementPropertiesModelItem* row, long id,
                                              long farId, ZMCoreBaseElement* farElement)
{
    emit onAddLink(propertyRow(row), id, farId, farElement);
}

void ZMElementPropertiesTreeView::emitDeleteLink(IZMElementPropertiesModelItem* row)
{
    emit onDeleteLink(propertyRow(row));
}

void ZMElementPropertiesTreeView::emitConfigureLink(IZMElementPropertiesModelItem* row, QRect rect)
{
    emit onConfigureLink(propertyRow(row), rect);
}

void ZMElementPropertiesTreeView::emitBeginDragLink(IZMElementPropertiesModelItem* row,
                                                    const QString& subName)
{
    emit onBeginDragLink(propertyRow(row), subName);
}
