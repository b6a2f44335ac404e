#pragma once

// The tree view of the project tree. The project tree model is reset after every change of the
// project's structure; this view keeps the user's view across the reset: OnSaveState() records
// the expanded and selected nodes (by the element each node stands for) and the scroll
// positions, and the model's reset restores them. It also finds the first screen of a project
// and relays its mouse and selection events as signals.
//
// g_progectTreeUpdateCount is 1 or more while a saved state waits for its restore; editors keep
// their actions on selected items disabled meanwhile.
//
// Ownership: plain keys, never dereferenced.
// Thread: GUI thread only.
// Errors: none; a node that no longer exists after a reset is simply not found.

#include "core/base/zm_core_element_type.h"

#include <QTreeView>

#include <functional>

extern int g_progectTreeUpdateCount;

class ZMTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ZMTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void DoubleClickOnFirstScreen();
    // Whether a saved state waits for the next reset.
    bool IsStateSaved() const { return m_bSaved; }
    // Called from onMouseMoveEvent when the move has run a drag of the pressed row: the view
    // neither selects by that move nor keeps waiting for the press's release.
    void PressTakenByDrag();

    // Pre-order walks below index; a lazily filled model reads each level as the walk gets there,
    // so a walk sees every node. The model itself is read only until then: opening a project
    // builds the nodes of its top level alone.
    static void iterateTreeView(const QModelIndex& index, QAbstractItemModel* model,
                                const std::function<void(const QModelIndex&, int)>& visit,
                                int depth);
    static QModelIndex iterateTreeView(const QModelIndex& index, QAbstractItemModel* model,
                                       ZMElementType type);

signals:
    void onSelectionChanged(QItemSelection selected, QItemSelection deselected);
    void onMousePressEvent(QMouseEvent* event);
    void onMouseMoveEvent(QMouseEvent* event);
    void onMouseDoubleClickEvent(QMouseEvent* event);
    void onDoubleClickOnFirstScreen(QModelIndex index);

public slots:
    void OnSaveState();
    void OnRestoreState();
    void OnTreeViewClicked(QModelIndex) {}

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    static void* key(const QModelIndex& index);

    QList<void*> m_lExpanded;
    QList<void*> m_lSelected;
    int m_iHorizontal = 0;
    int m_iVertical = 0;
    bool m_bSaved = false;
    bool m_bPressTakenByDrag = false;
};
