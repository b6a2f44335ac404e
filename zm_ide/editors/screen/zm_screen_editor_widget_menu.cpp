// The screen editor tab's context menu over the canvas: the converters of an item's links
// ("Configure Connections"), "Find in the List", the tab's own editing actions with the alignment
// and stacking-order submenus, and node editing for items whose points are edited.

#include "zm_ide/editors/screen/zm_screen_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_attribute_menu_data.h"
#include "screens/base/izm_node_editable_graphics_item.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/screen/zm_screen_editor_palette.h"

#include <QAction>
#include <QGraphicsItem>
#include <QMenu>

namespace {

// Positions in EditActions(): paste, copy, cut, undo, redo, delete, eight alignments, four
// stacking-order commands.
constexpr int kPaste = 0;
constexpr int kCopy = 1;
constexpr int kCut = 2;
constexpr int kUndo = 3;
constexpr int kRedo = 4;
constexpr int kDelete = 5;
constexpr int kFirstAlignment = 6;
constexpr int kFirstZ = kFirstAlignment + 8;

ZMScreenEditorWidget::ConverterDialog& converterDialog()
{
    static ZMScreenEditorWidget::ConverterDialog dialog;
    return dialog;
}

} // namespace

void ZMScreenEditorWidget::SetConverterDialog(ConverterDialog dialog)
{
    converterDialog() = std::move(dialog);
}

QMenu* ZMScreenEditorWidget::BuildContextMenu(QGraphicsItem* item)
{
    auto* menu = new QMenu(this);
    if (auto* screenItem = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(item)) {
        // An item that is not (or no longer) an element of the screen offers nothing.
        if (!screenItem->getHolder()) {
            delete menu;
            return nullptr;
        }
        auto* links = new QMenu(tr("Configure Connections"), menu);
        if (screenItem->getLinksMenu(links)) {
            menu->addMenu(links);
            menu->addSeparator();
            for (QAction* action : links->actions())
                connect(action, &QAction::triggered, this,
                        &ZMScreenEditorWidget::OnConfigureMenuAction);
        } else {
            delete links;
        }
        QAction* find = menu->addAction(tr("Find in the List"));
        find->setData(QVariant::fromValue(item));
        connect(find, &QAction::triggered, this, &ZMScreenEditorWidget::OnFindInListAction);
        menu->addSeparator();
    }
    for (int i : {kPaste, kCopy, kCut})
        menu->addAction(m_lActions.at(i));
    menu->addSeparator();
    menu->addAction(m_lActions.at(kUndo));
    menu->addAction(m_lActions.at(kRedo));
    menu->addSeparator();
    menu->addAction(m_lActions.at(kDelete));
    QMenu* alignment = menu->addMenu(tr("Alignment"));
    for (int i = kFirstAlignment; i < kFirstZ; ++i)
        alignment->addAction(m_lActions.at(i));
    QMenu* order = menu->addMenu(tr("Position on Z"));
    for (int i = kFirstZ; i < kFirstZ + 4; ++i)
        order->addAction(m_lActions.at(i));
    if (auto* editable = dynamic_cast<IZMNodeEditableGraphicsItem*>(item)) {
        menu->addSeparator();
        const bool editing = editable->isEditMode();
        QAction* nodes = menu->addAction(editing ? tr("Cancel Edit Nodes") : tr("Edit Nodes"));
        (editing ? m_pCancelEditNodesAction : m_pEditNodesAction) = nodes;
        nodes->setData(QVariant::fromValue(item));
        connect(nodes, &QAction::triggered, this, &ZMScreenEditorWidget::OnTriggerEditNodeMode);
    }
    return menu;
}

void ZMScreenEditorWidget::OnWantContextMenu(QGraphicsItem* item, QPoint screenPos, QPointF)
{
    // The right press that asked for the menu may have just selected the item: the commands
    // offered are those of the selection now, not of the last timer tick.
    OnUpdateTimer();
    QMenu* menu = BuildContextMenu(item);
    if (!menu)
        return;
    // The menu and the actions made for it go once it has closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(screenPos);
}

void ZMScreenEditorWidget::OnConfigureMenuAction()
{
    auto* action = qobject_cast<QAction*>(sender());
    ZM_ASSERT(action);
    AttributeMenuData data = action->data().value<AttributeMenuData>();
    if (!converterDialog())
        return;
    QString edited;
    if (!converterDialog()(this, data.Name, data.Params, &edited) || edited == data.Params)
        return;
    data.Params = edited;
    ZM_ASSERT(data.Item);
    if (data.Item->updateLinks(data) && GetCore())
        GetCore()->SetModified(true);
}

void ZMScreenEditorWidget::OnFindInListAction()
{
    auto* action = qobject_cast<QAction*>(sender());
    ZM_ASSERT(action);
    auto* item = action->data().value<QGraphicsItem*>();
    ZM_ASSERT(item);
    ZMScreenGraphicElementsContainerWidgetContainer::instance()->SelectInList(item);
}

void ZMScreenEditorWidget::OnTriggerEditNodeMode()
{
    QObject* from = sender();
    if (!from)
        return;
    const bool start = from == m_pEditNodesAction.data();
    if (!start && from != m_pCancelEditNodesAction.data())
        return;
    auto* item = dynamic_cast<IZMNodeEditableGraphicsItem*>(
        static_cast<QAction*>(from)->data().value<QGraphicsItem*>());
    ZM_ASSERT(item);
    item->SetEditMode(start);
}
