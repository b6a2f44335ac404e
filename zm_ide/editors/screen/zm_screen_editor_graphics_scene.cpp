#include "zm_ide/editors/screen/zm_screen_editor_graphics_scene.h"

#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "screens/base/zm_screen_multi_select_graphics_item.h"

#include <algorithm>

ZMScreenEditorGraphicsScene::ZMScreenEditorGraphicsScene(QObject* parent) : QGraphicsScene(parent)
{
    // An item deleted or taken out of the scene while selected tells the scene but not the list:
    // drop what the scene no longer counts as selected, so the list never holds a stale item.
    connect(this, &QGraphicsScene::selectionChanged, this, [this] {
        const QList<QGraphicsItem*> selected = selectedItems();
        m_lSelected.erase(
            std::remove_if(m_lSelected.begin(), m_lSelected.end(),
                           [&selected](QGraphicsItem* item) { return !selected.contains(item); }),
            m_lSelected.end());
    });
}

ZMScreenEditorGraphicsScene::~ZMScreenEditorGraphicsScene()
{
    // The scene deletes the frame with its other items, announcing selection changes on the way
    // while this part of it is gone already: forget the frame and stop listening first.
    m_pMultiSelect = nullptr;
    disconnect(this, &QGraphicsScene::selectionChanged, this, nullptr);
}

void ZMScreenEditorGraphicsScene::ItemSelectionChanged(QGraphicsItem* item, bool selected)
{
    if (selected) {
        if (!m_lSelected.contains(item))
            m_lSelected.append(item);
    } else {
        m_lSelected.removeAll(item);
    }
}

void ZMScreenEditorGraphicsScene::RemoveMultiSelect()
{
    if (!m_pMultiSelect)
        return;
    removeItem(m_pMultiSelect);
    m_pMultiSelect->deleteLater();
    m_pMultiSelect = nullptr;
}

void ZMScreenEditorGraphicsScene::UpdateMultiSelect()
{
    const QList<QGraphicsItem*> selected = selectedItems();
    if (selected.size() <= 1) {
        RemoveMultiSelect();
        if (selected.size() == 1)
            if (auto* item = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(selected.first()))
                item->showGrabbers();
        return;
    }
    QList<QGraphicsItem*> items;
    QRectF united;
    for (QGraphicsItem* graphicsItem : selected) {
        auto* item = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(graphicsItem);
        if (!item)
            continue;
        item->hideGrabbers();
        items.append(graphicsItem);
        united |= graphicsItem->sceneBoundingRect();
    }
    RemoveMultiSelect();
    if (items.size() < 2)
        return;
    m_pMultiSelect = new ZMScreenMultiselectGraphicsItem(united.width(), united.height(), items);
    m_pMultiSelect->setPos(united.topLeft());
    addItem(m_pMultiSelect);
}

void ZMScreenEditorGraphicsScene::RemoveItem(QGraphicsItem* item)
{
    m_lSelected.removeAll(item);
    if (item->scene() == this)
        removeItem(item);
}

void ZMScreenEditorGraphicsScene::Clear()
{
    RemoveMultiSelect();
    m_lSelected.clear();
    clear();
}
