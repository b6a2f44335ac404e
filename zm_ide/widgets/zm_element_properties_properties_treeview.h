#pragma once

// The tree view of the property sheet's properties tab. Beyond a plain tree view it closes an
// open value editor when the user clicks away from it, offers a context menu (expand, collapse,
// the links of a row), hit-tests the link strip at the left of every name cell (tool tip of the
// links, double-click to configure them, a left-button drag on a linkable row to drag the
// property away), judges and carries out drops of project variables and driver tags onto rows
// for drag events the sheet forwards, keeps expansion, selection and scroll position across a
// reset of its model, and keeps the width of the name column in the settings store.
//
// Link work is only reported, by the signals; the sheet does it. Rows are compared by identity.
// Ownership: the sheet's form owns the view; the model and the rows belong to the sheet.
// Thread: GUI thread only. Errors: an index without a row where one is needed is a programming
// error (assertion); refused drags change nothing.

#include "core/base/zm_core_element_type.h"
#include "core/base/zm_mime_data.h"

#include <QList>
#include <QPointF>
#include <QTreeView>

#include <functional>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QTimer;
class ZMCoreBaseElement;
class ZMElementPropertiesModelItem;

class ZMElementPropertiesTreeView : public QTreeView
{
    Q_OBJECT

public:
    explicit ZMElementPropertiesTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The drag events the sheet forwards, with the shown element's id, its parent's id and type.
    void doDragEnterEvent(QDragEnterEvent* event, long id, long parentId, ZMElementType type);
    void doDragMoveEvent(QDragMoveEvent* event, ZMElementType type);
    void doDropEvent(QDropEvent* event, long id, ZMElementType type);
    void doDragLeaveEvent(QDragLeaveEvent* event, ZMElementType type);

    // The row of an index, or null.
    ZMElementPropertiesModelItem* RowAt(const QModelIndex& index) const;
    // Whether point (viewport coordinates) lies on the link strip of the row at index.
    bool OnLinkStrip(const QModelIndex& index, const QPoint& point) const;
    ZMElementPropertiesModelItem* HoveredRow() const { return m_pHovered; }

signals:
    void onAddLink(ZMElementPropertiesModelItem* row, long id, long farId,
                   ZMCoreBaseElement* farElement);
    void onDeleteLink(ZMElementPropertiesModelItem* row);
    void onConfigureLink(ZMElementPropertiesModelItem* row, QRect rect);
    void onBeginDragLink(ZMElementPropertiesModelItem* row, QString subName);

public slots:
    void OnSaveState();
    void OnRestoreState();
    void OnCustomContextMenu(const QPoint& pos);
    void OnExpandSelected();
    void OnCollapseSelected();
    void OnExpandAll();
    void OnCollapseAll();
    void OnDeleteConnection();
    void OnConfigureConnection();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool acceptedFormat(const QDropEvent* event, bool take);
    bool dragEnterAccepted(QDropEvent* event, long id, long parentId, ZMElementType type);
    QPoint cursorInViewport() const;
    void clearHover();
    void setHover(ZMElementPropertiesModelItem* row);
    void closeEditorLater();
    void closeOpenEditor();
    void iterateTreeView(const QModelIndex& index, QAbstractItemModel* model,
                         const std::function<void(const QModelIndex&, int)>& visitor, int depth);
    ZMElementPropertiesModelItem* actionRow() const;

    QList<ZMElementPropertiesModelItem*> m_lExpanded;
    QList<ZMElementPropertiesModelItem*> m_lSelected;
    int m_iHorizontal = 0;
    int m_iVertical = 0;
    bool m_bStateSaved = false;
    ZMElementPropertiesModelItem* m_pHovered = nullptr;
    QPointF m_PressPosition;
    QString m_sDragFormat;
    ZMMimeData m_DragRecord;
    QTimer* m_pCloseTimer = nullptr;
};
