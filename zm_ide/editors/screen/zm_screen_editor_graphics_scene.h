#pragma once

// The screen editor's scene: the canvas its screen items live on. It keeps the selected items in
// the order they were selected and puts the multiple-selection frame over two or more of them;
// one selected item shows its own grab dots instead.
//
// Ownership: owned by the screen editor; the items it holds belong to it as a Qt scene. The
// frame is the scene's own: it is replaced whenever the selection changes and removed frames
// are deleted through the event loop, since the frame may be handling the event that removes it.
// Thread: GUI thread only.
// Errors: none; items without the item interface are left out of the frame.

#include "core/elements/izm_screen_editor_interfaces.h"

#include <QGraphicsScene>
#include <QList>
#include <QPointer>

class ZMScreenMultiselectGraphicsItem;

class ZMScreenEditorGraphicsScene : public QGraphicsScene, public IZMScreenEditorGraphicsScene
{
    Q_OBJECT

public:
    explicit ZMScreenEditorGraphicsScene(QObject* parent = nullptr);
    ~ZMScreenEditorGraphicsScene() override;

    void ItemSelectionChanged(QGraphicsItem* item, bool selected) override;
    void UpdateMultiSelect() override;
    // Takes the frame away (the undo commands end a multiple selection before they apply).
    void RemoveMultiSelect();
    void ClearMultiSelect() { RemoveMultiSelect(); }

    // The canvas's items; RemoveItem also drops the item from the selection order.
    void AddItem(QGraphicsItem* item) { addItem(item); }
    void RemoveItem(QGraphicsItem* item);
    // Ends a multiple selection and destroys every item.
    void Clear();

    // The selected items in the order they were selected.
    const QList<QGraphicsItem*>& SelectedList() const { return m_lSelected; }
    const QList<QGraphicsItem*>& SortedSelected() const { return m_lSelected; }
    ZMScreenMultiselectGraphicsItem* MultiSelectItem() const { return m_pMultiSelect; }

private:
    QList<QGraphicsItem*> m_lSelected;
    ZMScreenMultiselectGraphicsItem* m_pMultiSelect = nullptr;
};
