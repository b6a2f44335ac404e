#pragma once

// What the three tree views of the property sheet (properties, events, items) share. Beyond a
// plain tree view it closes an open value editor when the user clicks away from it, offers a
// context menu (the links of a row, expand, collapse), hit-tests the link strip at the left of
// every name cell (tool tip of the links, a left-button drag on a linkable row to drag its link
// away), judges and carries out drops of project variables, driver tags and screens onto rows
// for drag events the sheet forwards (a screen only onto the row that names a screen action's
// screen; onto a row that passes its value, only an element that takes values; a refusal, or a
// drop that linked nothing, says why in the main window's status bar), keeps expansion,
// selection and scroll position across a reset of its model, and keeps the width of the name
// column in the settings store.
//
// Each view is this class with its rows and the few points in which the tabs differ (a table of
// flags given at construction). Link work is only reported, by the views' signals; the sheet
// does it. Rows are compared by identity.
// Ownership: the sheet's form owns the view; the model and the rows belong to the sheet.
// Thread: GUI thread only. Errors: an index without a row where one is needed is a programming
// error (assertion); refused drags change nothing.

#include "core/base/zm_core_element_type.h"
#include "core/base/zm_mime_data.h"
#include "kit/zm_edit_in_progress.h"

#include <QList>
#include <QPointF>
#include <QTreeView>

#include <functional>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QTimer;
class ZMCoreBaseElement;
class IZMElementPropertiesModelItem;

class ZMElementRowsTreeView : public QTreeView, public zm_kit::EditInProgressHolder
{
    Q_OBJECT

public:
    // The points in which the views differ.
    struct Behaviour
    {
        // A click on a title cell closes the open value editor too (not only one on no row).
        bool closesOnTitleCell;
        // The menu offers "Configure Connection".
        bool configureEntry;
        // A double-click on the link strip asks for the link's converter.
        bool configures;
        // A press on the link strip repaints at once, and the menu repaints the view first.
        bool repaints;
        // A left-button move on a linkable row starts a drag before the strip's tool tip is
        // looked at.
        bool dragBeforeTooltip;
        // A screen's sheet takes screen variables of any screen.
        bool screenTakesAnyScreenVariable;
        // The width of the name column is kept in the settings store.
        bool keepsColumnWidth;
    };

    ZMElementRowsTreeView(const Behaviour& behaviour, QWidget* parent);

    using QTreeView::edit;
    void setModel(QAbstractItemModel* model) override;
    // Save, the export or a tab's close while a value editor is open: the value typed is
    // committed, as a click beside the editor does.
    // So does a click that shows another element in the sheet, before the rows go. Asked again
    // while the value is being stored (the element shows itself anew), it does nothing.
    void TakeEditInProgress() override { closeOpenEditor(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The drag events the sheet forwards, with the shown element's id, its parent's id and type.
    void doDragEnterEvent(QDragEnterEvent* event, long id, long parentId, ZMElementType type);
    void doDragMoveEvent(QDragMoveEvent* event, ZMElementType type);
    void doDropEvent(QDropEvent* event, long id, ZMElementType type);
    void doDragLeaveEvent(QDragLeaveEvent* event, ZMElementType type);

    // Whether point (viewport coordinates) lies on the link strip of the row at index.
    bool OnLinkStrip(const QModelIndex& index, const QPoint& point) const;
    // Why the last drag over the view was refused or its drop made nothing; empty when taken.
    const QString& DropRefusal() const { return m_sDropRefusal; }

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
    // Expands every index whose row is target.
    void OnExpandNode(void* target);

protected:
    // The row of an index of the view's model, or null.
    virtual IZMElementPropertiesModelItem* linkRow(const QModelIndex& index) const = 0;
    // The row's own entries of the context menu.
    virtual void rowMenuEntries(QMenu&, IZMElementPropertiesModelItem*, QModelIndex&, const QPoint&)
    {
    }
    // The view's signals, with the row of the view's own class.
    virtual void emitAddLink(IZMElementPropertiesModelItem* row, long id, long farId,
                             ZMCoreBaseElement* farElement) = 0;
    virtual void emitDeleteLink(IZMElementPropertiesModelItem* row) = 0;
    virtual void emitConfigureLink(IZMElementPropertiesModelItem*, QRect) {}
    virtual void emitBeginDragLink(IZMElementPropertiesModelItem* row, const QString& subName) = 0;

    // Whether row takes a screen dragged from the tree (the target of a screen action).
    virtual bool takesScreen(IZMElementPropertiesModelItem*) const { return false; }
    // Whether row gives its value to the element linked to it (an action that passes a value),
    // which that element must be able to take.
    virtual bool givesToFarEnd(IZMElementPropertiesModelItem*) const { return false; }
    // Whether Tab or Shift+Tab opens the editor of the value at index; the rows without an
    // editor, or whose editor changes the value as it opens, are passed over.
    virtual bool tabStop(const QModelIndex& index) const
    {
        return index.flags() & Qt::ItemIsEditable;
    }

    // Tab and Shift+Tab in an open editor, wherever the focus is inside it, commit the edit and
    // open the next or the previous row's editor, as property grids do.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget* editor) override;
    IZMElementPropertiesModelItem* hovered() const { return m_pHovered; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QString text(const char* source) const;
    bool tabsOutOf(QObject* watched, const QEvent* event);
    void openNextEditor(bool forward);
    bool acceptedFormat(const QDropEvent* event, bool take);
    // Why a drag of a known format entering the sheet, or one over row, is refused; empty when
    // it is taken.
    QString enterRefusal(long id, long parentId, ZMElementType type);
    QString rowRefusal(const QDropEvent* event, IZMElementPropertiesModelItem* row) const;
    // Tells why in the main window's status bar (once per reason); true when why is empty.
    bool refuseDrop(const QString& why);
    QPoint cursorInViewport() const;
    void clearHover();
    void setHover(IZMElementPropertiesModelItem* row, bool repaint);
    bool showsTooltip(IZMElementPropertiesModelItem* row, const QModelIndex& index,
                      const QPoint& point);
    bool startsDrag(IZMElementPropertiesModelItem* row, const QMouseEvent* event);
    void closeEditorLater();
    void closeOpenEditor();
    void iterateTreeView(const QModelIndex& index, QAbstractItemModel* model,
                         const std::function<void(const QModelIndex&, int)>& visitor, int depth);
    IZMElementPropertiesModelItem* actionRow() const;

    Behaviour m_Behaviour;
    QList<IZMElementPropertiesModelItem*> m_lExpanded;
    QList<IZMElementPropertiesModelItem*> m_lSelected;
    int m_iHorizontal = 0;
    int m_iVertical = 0;
    bool m_bStateSaved = false;
    IZMElementPropertiesModelItem* m_pHovered = nullptr;
    QPointF m_PressPosition;
    QString m_sDragFormat;
    ZMMimeData m_DragRecord;
    QString m_sDropRefusal;
    QTimer* m_pCloseTimer = nullptr;
    QPersistentModelIndex m_Edited; // the value whose editor was opened last
    bool m_bCommitting = false;     // an editor's value is being stored
};
