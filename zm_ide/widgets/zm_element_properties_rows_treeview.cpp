/*
 * Turns mouse, key and drag events on a property tree into editor closing, hover state and link
 * requests, which subclasses pass on through the emit hooks. Handlers find the row under the
 * cursor with indexAt and linkRow, and the result steers what they do. A drag is read once on
 * entry into m_DragRecord and m_sDragFormat, which the later move and drop steps rely on. Editors
 * are committed and closed through the delegate's signals, which lead back into this view's
 * commitData and closeEditor. OnSaveState must run before a model reset, and the queued
 * OnRestoreState then puts the tree back and turns painting on again.
 */
#include "zm_ide/widgets/zm_element_properties_rows_treeview.h"

#include "zm_common/files/zm_settings_store.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "zm_common/process/zm_assert.h"
#include "screens/base/zm_replaced_selection_models.h"
#include "zm_ide/dialogs/zm_link_roles.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/property_editors/zm_color_editor_control.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "zm_ide/widgets/zm_element_properties_row_link.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr char kStyle[] = "QTreeView {            outline: none;         } \n"
                          "QTreeView::item {         height:28px;         } \n"
                          "QToolTip {              font-size: 11px;         } \n";

// The formats a row accepts for a link, in the order they are looked for.
const char* const kLinkFormats[] = {zm_mime::kScreenVariable, zm_mime::kDriverTag,
                                    zm_mime::kProgramStVariable, zm_mime::kProgramFbdVariable,
                                    zm_mime::kProgramVariable};

// Offsets in pixels from the left edge of the name cell, both ends included: for a cell that
// starts at x = 20 the strip covers x = 23 to 46.
constexpr int kStripLeft = 3;
constexpr int kStripRight = 26;
// The narrowest name column the sheet comes back with: room for a name such as "Set As Start".
constexpr int kReadableNameWidth = 120;

// The editors that decide themselves whether their value is taken.
bool keepsItsOwnValue(QWidget* editor)
{
    // The cast also matches classes derived from the colour editor, while the two names match only
    // exactly those classes. For these editors closeOpenEditor and tabsOutOf skip the commit and
    // just close.
    const QByteArray name = editor->metaObject()->className();
    return qobject_cast<ZMColorEditorControl*>(editor) || name == "ZMFont2EditorControl" ||
           name == "ZMLibraryImageEditorControl";
}

// The link records the element keeps as a link end (-1 for an element that is none).
int mirrorCount(ZMCoreBaseElement* element)
{
    // The cast gives null for a null element as well as for one without the interface. doDropEvent
    // compares two of these counts, so -1 both times reads as "nothing was linked".
    auto* end = dynamic_cast<IZMCoreElementLinksInterface*>(element);
    return end ? end->GetLinks().GetLinkRecords().size() : -1;
}

QString tooltipOf(IZMElementPropertiesModelItem* row)
{
    return row->GetLink()->GetLinksToolTip(false, tdBOTH);
}

} // namespace

ZMElementRowsTreeView::ZMElementRowsTreeView(const Behaviour& behaviour, QWidget* parent)
    : QTreeView(parent), m_Behaviour(behaviour)
{
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, move events would come only while a button is held, and the link tool tips
    // depend on plain moves.
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            &ZMElementRowsTreeView::OnCustomContextMenu);
    setStyleSheet(QLatin1String(kStyle));
    // The timer fires from the event loop, so an editor is closed after the mouse event that asked
    // for it has been handled, not in the middle of it.
    m_pCloseTimer = new QTimer(this);
    m_pCloseTimer->setSingleShot(true);
    m_pCloseTimer->setInterval(10);
    connect(m_pCloseTimer, &QTimer::timeout, this, &ZMElementRowsTreeView::closeOpenEditor);
}

QString ZMElementRowsTreeView::text(const char* source) const
{
    // The texts belong to each view's own class.
    return QCoreApplication::translate(metaObject()->className(), source);
}

bool ZMElementRowsTreeView::OnLinkStrip(const QModelIndex& index, const QPoint& point) const
{
    // The index may belong to any column; the strip is measured from the name cell of the same
    // row.
    const QRect cell = visualRect(index.sibling(index.row(), 0));
    const QRect strip(QPoint(cell.left() + kStripLeft, cell.top()),
                      QPoint(cell.left() + kStripRight, cell.bottom()));
    return strip.contains(point);
}

QPoint ZMElementRowsTreeView::cursorInViewport() const
{
    // Viewport coordinates start below the header, so its height is taken off: with a header of 24
    // pixels, a cursor at y = 50 in the view is at y = 26 in the viewport. A hidden header takes
    // no room.
    return mapFromGlobal(QCursor::pos()) - QPoint(0, header()->isHidden() ? 0 : header()->height());
}

void ZMElementRowsTreeView::setHover(IZMElementPropertiesModelItem* row, bool repaint)
{
    // m_pHovered is a borrowed pointer to a row of the sheet. It is set even when no repaint is
    // asked for, and the new state then shows at the next paint.
    m_pHovered = row;
    if (repaint)
        viewport()->repaint();
}

void ZMElementRowsTreeView::clearHover()
{
    // This runs on nearly every move away from a strip, so the viewport is repainted only if a row
    // was hovered. The tool tip is emptied in either case.
    if (m_pHovered) {
        m_pHovered = nullptr;
        viewport()->repaint();
    }
    setToolTip(QString());
}

void ZMElementRowsTreeView::closeEditorLater()
{
    // Starting a running timer restarts it, so a press and a release in quick succession end in a
    // single close.
    m_pCloseTimer->start();
}

void ZMElementRowsTreeView::closeOpenEditor()
{
    // The open editor is looked up by the current index, which is why openNextEditor makes a cell
    // current before it opens the editor there.
    QWidget* editor = indexWidget(currentIndex());
    if (!editor || m_bCommitting)
        return;
    // The value is committed before the close, because closing with NoHint stores nothing by
    // itself. The delegate's signal reaches commitData of this view, which raises m_bCommitting
    // meanwhile.
    if (!keepsItsOwnValue(editor))
        emit itemDelegate()->commitData(editor);
    emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool ZMElementRowsTreeView::eventFilter(QObject* watched, QEvent* event)
{
    // Tab is looked at first, whatever object it comes from. Swallowing it here keeps Qt's own
    // focus change from running.
    if (tabsOutOf(watched, event))
        return true;
    // The editors' parts come here for their Tab only.
    if (watched != viewport())
        return QTreeView::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
        // The close is only scheduled and the event goes on to the base class. A click on a value
        // cell that has a row schedules nothing; a click on a name cell does so only with
        // closesOnTitleCell set.
        const QModelIndex index = indexAt(cursorInViewport());
        if (!linkRow(index) || (m_Behaviour.closesOnTitleCell && index.column() == 0))
            closeEditorLater();
    }
    return QTreeView::eventFilter(watched, event);
}

// --- Tab from editor to editor.

bool ZMElementRowsTreeView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!QTreeView::edit(index, trigger, event))
        return false;
    // Kept as a persistent index, so it follows its row when others are inserted or removed and
    // turns invalid when the row goes. Tab handling starts from it.
    m_Edited = index;
    // The editors are made of several widgets: Tab in any of them would otherwise move the focus
    // out of the sheet and leave the value typed uncommitted.
    if (QWidget* editor = indexWidget(index)) {
        // The filter goes on the editor and on the children it has at this moment. Installing the
        // same filter again does not double it, so reopening an editor is no problem.
        editor->installEventFilter(this);
        for (QWidget* part : editor->findChildren<QWidget*>())
            part->installEventFilter(this);
    }
    return true;
}

bool ZMElementRowsTreeView::tabsOutOf(QObject* watched, const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    // Shift+Tab usually arrives as Key_Backtab, but may also come as Key_Tab with the Shift
    // modifier. Both forms mean backward.
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab)
        return false;
    // Filters stay on widgets for as long as these live, so the key counts only if it comes from
    // the editor opened last or from a widget inside it.
    QWidget* editor = m_Edited.isValid() ? indexWidget(m_Edited) : nullptr;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!editor || !widget || (widget != editor && !editor->isAncestorOf(widget)))
        return false;
    const bool forward = key == Qt::Key_Tab &&
                         !(static_cast<const QKeyEvent*>(event)->modifiers() & Qt::ShiftModifier);
    if (!keepsItsOwnValue(editor))
        emit itemDelegate()->commitData(editor);
    // The hint leads to closeEditor below, which picks the next row itself.
    emit itemDelegate()->closeEditor(editor, forward ? QAbstractItemDelegate::EditNextItem
                                                     : QAbstractItemDelegate::EditPreviousItem);
    return true;
}

void ZMElementRowsTreeView::commitData(QWidget* editor)
{
    // The former value comes back on every way out, including a nested commit. While the flag is
    // up, closeOpenEditor returns at once, so storing a value cannot close the editor it is read
    // from.
    const QScopedValueRollback<bool> committing(m_bCommitting, true);
    QTreeView::commitData(editor);
}

void ZMElementRowsTreeView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    if (!next && hint != QAbstractItemDelegate::EditPreviousItem) {
        QTreeView::closeEditor(editor, hint);
        return;
    }
    // The base class would follow the hint by its own cursor movement. It is told only to close,
    // and openNextEditor then searches by the rule of tabStop.
    QTreeView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    openNextEditor(next);
}

void ZMElementRowsTreeView::openNextEditor(bool forward)
{
    // Storing the value may have removed the edited row; the search then starts at the current
    // index. If that is invalid too, the loop ends at once and no editor opens.
    QModelIndex at = m_Edited.isValid() ? QModelIndex(m_Edited) : currentIndex();
    // The walk follows the rows as displayed, so children of a collapsed row are passed over, and
    // it stops at the first or last row without wrapping. If row 3 was edited, row 4 is no tab
    // stop and row 5 is one, Tab opens row 5.
    while ((at = forward ? indexBelow(at) : indexAbove(at)).isValid()) {
        const QModelIndex value = at.sibling(at.row(), 1);
        if (!tabStop(value))
            continue;
        // The cell becomes current first, so that closeOpenEditor finds the new editor, and is
        // scrolled into view before the editor is placed over it.
        setCurrentIndex(value);
        scrollTo(value);
        edit(value, AllEditTriggers, nullptr);
        return;
    }
}

// --- Context menu.

void ZMElementRowsTreeView::OnCustomContextMenu(const QPoint& pos)
{
    if (!model())
        return;
    // popup returns at once while the menu is still open, so the menu lives on the heap and
    // deletes itself when it closes.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QModelIndex index = indexAt(pos);
    if (IZMElementPropertiesModelItem* row = linkRow(index)) {
        if (row->IsLinkable() && row->IsLinks()) {
            // The pointer is stored as void* from exactly the interface type that actionRow casts
            // it back to. Storing a derived type here could give a wrong address there.
            const QVariant data = QVariant::fromValue(static_cast<void*>(row));
            if (m_Behaviour.configureEntry)
                menu->addAction(text("Configure Connection"), this,
                                &ZMElementRowsTreeView::OnConfigureConnection)
                    ->setData(data);
            menu->addAction(text("Delete Connection"), this,
                            &ZMElementRowsTreeView::OnDeleteConnection)
                ->setData(data);
        }
        // The index is passed by reference, so an override may change it; the expand and collapse
        // entries below are chosen from the result.
        rowMenuEntries(*menu, row, index, pos);
    }
    if (index.isValid() && model()->hasChildren(index)) {
        menu->addSeparator();
        if (isExpanded(index))
            menu->addAction(text("Collapse"), this, &ZMElementRowsTreeView::OnCollapseSelected);
        else
            menu->addAction(text("Expand"), this, &ZMElementRowsTreeView::OnExpandSelected);
    }
    menu->addSeparator();
    menu->addAction(text("Collapse all"), this, &ZMElementRowsTreeView::OnCollapseAll);
    menu->addAction(text("Expand all"), this, &ZMElementRowsTreeView::OnExpandAll);
    if (m_Behaviour.repaints)
        update();
    menu->popup(viewport()->mapToGlobal(pos));
}

void ZMElementRowsTreeView::OnExpandSelected()
{
    // Unlike the connection entries, this action carries no row: it works on the current index, as
    // does OnCollapseSelected.
    WaitCursor busy;
    if (currentIndex().isValid())
        expand(currentIndex());
}

void ZMElementRowsTreeView::OnCollapseSelected()
{
    WaitCursor busy;
    if (currentIndex().isValid())
        collapse(currentIndex());
}

void ZMElementRowsTreeView::OnExpandAll()
{
    WaitCursor busy;
    expandAll();
}

void ZMElementRowsTreeView::OnCollapseAll()
{
    WaitCursor busy;
    collapseAll();
}

IZMElementPropertiesModelItem* ZMElementRowsTreeView::actionRow() const
{
    // sender() is set only while a slot runs through a signal. The two connection slots therefore
    // work only when triggered by a menu action that carries a row; a direct call ends in the
    // assertion.
    auto* action = qobject_cast<QAction*>(sender());
    ZM_ASSERT(action);
    auto* row = static_cast<IZMElementPropertiesModelItem*>(action->data().value<void*>());
    ZM_ASSERT(row);
    return row;
}

void ZMElementRowsTreeView::OnDeleteConnection()
{
    emitDeleteLink(actionRow());
}

void ZMElementRowsTreeView::OnConfigureConnection()
{
    IZMElementPropertiesModelItem* row = actionRow();
    const QModelIndexList selected = selectedIndexes();
    // The rectangle sent along comes from the first selected cell, so without a selection no
    // request goes out.
    if (selected.isEmpty() || !selected.first().isValid())
        return;
    const QRect r = visualRect(selected.first());
    emitConfigureLink(row, QRect(mapToGlobal(r.topLeft()), mapToGlobal(r.bottomRight())));
}

void ZMElementRowsTreeView::OnExpandNode(void* target)
{
    // target serves only as an address to compare with and is never read through.
    if (!model() || !target)
        return;
    iterateTreeView(
        rootIndex(), model(),
        [this, target](const QModelIndex& index, int) {
            IZMElementPropertiesModelItem* row = linkRow(index);
            if (row && static_cast<void*>(row) == target)
                setExpanded(index, true);
        },
        0);
}

// --- Mouse.

void ZMElementRowsTreeView::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so selection and current index are up to date before the hover
    // state is worked out.
    QTreeView::mousePressEvent(event);
    if (!model())
        return;
    // startsDrag measures from this point, in screen coordinates, which do not shift when the tree
    // scrolls.
    if (event->button() == Qt::LeftButton)
        m_PressPosition = event->screenPos();
    const QPoint point = event->localPos().toPoint();
    const QModelIndex index = indexAt(point);
    IZMElementPropertiesModelItem* row = linkRow(index);
    if (!row) {
        clearHover();
        closeEditorLater();
    } else if (index.column() == 0 && row->IsLinks() && OnLinkStrip(index, point)) {
        setHover(row, m_Behaviour.repaints);
    } else {
        clearHover();
    }
}

void ZMElementRowsTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release on a row but off its strip leaves the hover state as it was; only a release on no
    // row clears it here.
    QTreeView::mouseReleaseEvent(event);
    if (!model())
        return;
    const QPoint point = event->localPos().toPoint();
    const QModelIndex index = indexAt(point);
    IZMElementPropertiesModelItem* row = linkRow(index);
    if (!row)
        clearHover();
    else if (index.column() == 0 && row->IsLinks() && OnLinkStrip(index, point))
        setHover(row, true);
}

bool ZMElementRowsTreeView::showsTooltip(IZMElementPropertiesModelItem* row,
                                         const QModelIndex& index, const QPoint& point)
{
    if (!row->IsLinks() || !OnLinkStrip(index, point))
        return false;
    // A true result means the move is dealt with and keeps mouseMoveEvent from clearing the hover.
    // The repaint waits for a change of text, since moves within one strip come in large numbers.
    m_pHovered = row;
    const QString tip = tooltipOf(row);
    if (toolTip() != tip) {
        setToolTip(tip);
        viewport()->repaint();
    }
    return true;
}

bool ZMElementRowsTreeView::startsDrag(IZMElementPropertiesModelItem* row, const QMouseEvent* event)
{
    // The left button must be the only one held; a plain move or a second button makes this no
    // drag.
    if (event->buttons() != Qt::LeftButton || !row->IsLinkable())
        return false;
    // A shift of (0.5, 0.5) is about 0.71 pixels and starts nothing, while (1, 0) is exactly 1.0
    // and starts the drag. The small shift still returns true, so the hover stays.
    const QPointF moved = event->screenPos() - m_PressPosition;
    // A hand that shakes a little is no drag.
    if (std::hypot(moved.x(), moved.y()) < 1.0)
        return true;
    setToolTip(QString());
    emitBeginDragLink(row, row->GetSubName());
    return true;
}

void ZMElementRowsTreeView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeView::mouseMoveEvent(event);
    if (!model())
        return;
    const QPoint point = event->localPos().toPoint();
    const QModelIndex index = indexAt(point);
    IZMElementPropertiesModelItem* row = linkRow(index);
    if (!row || index.column() != 0) {
        clearHover();
        return;
    }
    // The first of the two to return true keeps the other from running. With the tool tip first, a
    // left-button move on the strip of a linked row shows the links and starts no drag; with the
    // drag first, it drags.
    const bool handled = m_Behaviour.dragBeforeTooltip
                             ? startsDrag(row, event) || showsTooltip(row, index, point)
                             : showsTooltip(row, index, point) || startsDrag(row, event);
    if (!handled)
        clearHover();
}

void ZMElementRowsTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (!model() || !m_Behaviour.configures)
        return;
    const QPoint point = event->localPos().toPoint();
    const QModelIndex index = indexAt(point);
    IZMElementPropertiesModelItem* row = linkRow(index);
    if (!row || index.column() != 0)
        return;
    if (event->buttons() == Qt::LeftButton && row->IsLinks() && OnLinkStrip(index, point)) {
        const QRect r = visualRect(index);
        // visualRect counts from the top of the viewport, but the mapping is the view's, so the
        // header height is added. With a header of 24, a cell from y = 56 to 83 is reported from
        // 80 to 107 before the mapping to the screen.
        const int h = header()->height();
        emitConfigureLink(row, QRect(mapToGlobal(QPoint(r.left(), r.top() + h)),
                                     mapToGlobal(QPoint(r.right(), r.bottom() + h))));
    }
}

void ZMElementRowsTreeView::enterEvent(QEvent* event)
{
    QTreeView::enterEvent(event);
    clearHover();
}

void ZMElementRowsTreeView::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    clearHover();
}

// --- Drops.

bool ZMElementRowsTreeView::acceptedFormat(const QDropEvent* event, bool take)
{
    const QMimeData* data = event->mimeData();
    if (!data)
        return false;
    bool known = data->hasFormat(QLatin1String(zm_mime::kScreen));
    for (const char* format : kLinkFormats)
        known = known || data->hasFormat(QLatin1String(format));
    // Move and drop pass take as false: they check only that the format is known and go on with
    // the record read on entry.
    if (!known || !take)
        return known;
    // The first format listed is the one decoded, and its name is what enterRefusal later compares
    // with the screen variable format.
    m_sDragFormat = data->formats().value(0);
    const std::optional<ZMMimeData> record = ZMMimeData::FromBytes(data->data(m_sDragFormat));
    if (!record)
        return false;
    m_DragRecord = *record;
    return true;
}

QString ZMElementRowsTreeView::enterRefusal(long id, long parentId, ZMElementType type)
{
    // A record made by another process names an element this one does not hold.
    if (!m_DragRecord.ResolveElement())
        return text("The dragged element is not in the project open here: drag it from this "
                    "window's project tree.");
    if (m_DragRecord.Id == id)
        return text("An element is not linked to itself.");
    // A variable whose parent is 12 is refused on an element whose parent is 15. The exception
    // needs both the flag and a shown element that is a screen.
    if (m_sDragFormat == QLatin1String(zm_mime::kScreenVariable) &&
        !(m_Behaviour.screenTakesAnyScreenVariable && type == ZMElementType::Screen) &&
        m_DragRecord.ParentId != parentId)
        return text("A screen variable is linked only to the elements of its own screen.");
    return QString();
}

QString ZMElementRowsTreeView::rowRefusal(const QDropEvent* event,
                                          IZMElementPropertiesModelItem* row) const
{
    const QMimeData* data = event->mimeData();
    const bool screen = data && data->hasFormat(QLatin1String(zm_mime::kScreen));
    // Screens are judged before the general test, so that a screen over an unsuitable row gets the
    // message naming the rows that take one. The row is checked for null first, as the cursor may
    // be over none.
    if (screen && !(row && row->IsLinkable() && takesScreen(row)))
        return text("Drop the screen on the \"Screen\" row of an \"Open Screen\", \"Close "
                    "Screen\" or \"Screen Layer\" action on the Events tab.");
    if (!row || !row->IsLinkable())
        return text("Drop it on a row with a link strip: this row takes no link.");
    if (!screen && givesToFarEnd(row))
        return zm_link_roles::OnlyGivesRefusal(
            m_DragRecord.ResolveElement(), text("the value this action passes"),
            text("drop a variable or an output tag here, which takes it."));
    return QString();
}

bool ZMElementRowsTreeView::refuseDrop(const QString& why)
{
    // Move events repeat the same reason many times over one row, so only a change is shown. A
    // suitable row in between empties m_sDropRefusal, and the same reason is then shown afresh on
    // the next unsuitable row.
    if (why.isEmpty())
        zm_drops::ClearRefusal(this);
    else if (why != m_sDropRefusal)
        zm_drops::ShowRefusal(this, why);
    m_sDropRefusal = why;
    return why.isEmpty();
}

void ZMElementRowsTreeView::doDragEnterEvent(QDragEnterEvent* event, long id, long parentId,
                                             ZMElementType type)
{
    // Other drags (the sheet's own rows on their way out, palette entries) pass without a word.
    if (acceptedFormat(event, true) && refuseDrop(enterRefusal(id, parentId, type)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ZMElementRowsTreeView::doDragMoveEvent(QDragMoveEvent* event, ZMElementType)
{
    // The row is judged anew on each move, so one drag may be refused over one row and accepted
    // over the next.
    IZMElementPropertiesModelItem* row = linkRow(indexAt(event->pos()));
    if (acceptedFormat(event, false) && refuseDrop(rowRefusal(event, row)))
        event->accept();
    else
        event->ignore();
}

void ZMElementRowsTreeView::doDropEvent(QDropEvent* event, long id, ZMElementType)
{
    IZMElementPropertiesModelItem* row = linkRow(indexAt(event->pos()));
    // The element is resolved again at the drop instead of being kept from the entry, as it may
    // have gone during the drag.
    ZMCoreBaseElement* source = m_DragRecord.ResolveElement();
    // rowRefusal gives a reason for a null row, so past this test both row and source can be used.
    if (!acceptedFormat(event, false) || !source || !refuseDrop(rowRefusal(event, row))) {
        event->ignore();
        return;
    }
    const long far = long(m_DragRecord.Id);
    const QList<LinkRecord>& records = row->GetLink()->GetLinkRecords();
    // Worked out before the link is requested, because the row may no longer exist afterwards.
    // Below emitAddLink only source and this flag are used.
    const bool there = std::any_of(records.begin(), records.end(),
                                   [far](const LinkRecord& r) { return r.external_id == far; });
    // A link made leaves its mirror at the far end; the sheet may rebuild its rows meanwhile.
    const int before = mirrorCount(source);
    emitAddLink(row, id, far, source);
    // Success is read from the far element: 2 records before and 3 after mean a link was made, 2
    // and 2 mean none was, and there then picks the message.
    if (mirrorCount(source) == before)
        refuseDrop((there ? text("\"%1\" is linked to this row already.")
                          : text("\"%1\" cannot be linked to this row."))
                       .arg(source->GetName()));
    // The drop reached a row that takes links, linked or not.
    event->accept();
}

// The reason for the last refusal is kept, so DropRefusal still returns it after the drag has left
// the view.
void ZMElementRowsTreeView::doDragLeaveEvent(QDragLeaveEvent*, ZMElementType) {}

// --- State across a model reset.

void ZMElementRowsTreeView::iterateTreeView(
    const QModelIndex& index, QAbstractItemModel* model,
    const std::function<void(const QModelIndex&, int)>& visitor, int depth)
{
    // A parent is visited before its children, and every column is visited. The invalid root index
    // itself is skipped, so a walk started there at depth 0 reports the top rows at depth 1.
    if (index.isValid())
        visitor(index, depth);
    if (!model->hasChildren(index))
        return;
    // Rows whose children the model has not made yet are made now, so the walk sees them all.
    if (model->canFetchMore(index))
        model->fetchMore(index);
    for (int r = 0; r < model->rowCount(index); ++r)
        for (int c = 0; c < model->columnCount(index); ++c)
            iterateTreeView(model->index(r, c, index), model, visitor, depth + 1);
}

void ZMElementRowsTreeView::OnSaveState()
{
    // Set before the test for a model, so that OnRestoreState turns painting on again even if
    // there was nothing to walk.
    m_bStateSaved = true;
    setUpdatesEnabled(false);
    m_lExpanded.clear();
    m_lSelected.clear();
    m_iVertical = verticalScrollBar()->value();
    m_iHorizontal = horizontalScrollBar()->value();
    if (!model())
        return;
    iterateTreeView(
        rootIndex(), model(),
        [this](const QModelIndex& index, int) {
            IZMElementPropertiesModelItem* row = linkRow(index);
            if (!row)
                return;
            // Rows are remembered by address because indexes do not survive a reset. Only rows
            // that are the same objects afterwards are found again; the addresses are compared,
            // not read through.
            if (isExpanded(index))
                m_lExpanded.append(row);
            if (selectionModel() && selectionModel()->isSelected(index))
                m_lSelected.append(row);
        },
        0);
}

void ZMElementRowsTreeView::OnRestoreState()
{
    // A reset without a save before it passes through here too, and must not apply old scroll
    // positions.
    if (!m_bStateSaved)
        return;
    if (model()) {
        iterateTreeView(
            rootIndex(), model(),
            [this](const QModelIndex& index, int) {
                IZMElementPropertiesModelItem* row = linkRow(index);
                if (!row)
                    return;
                if (m_lExpanded.contains(row))
                    setExpanded(index, true);
                // Select adds to what is selected already, so several saved rows can be put back
                // one after another, each over its full width.
                if (m_lSelected.contains(row) && selectionModel())
                    selectionModel()->select(index, QItemSelectionModel::Select |
                                                        QItemSelectionModel::Rows);
            },
            0);
    }
    m_lExpanded.clear();
    m_lSelected.clear();
    // Scrolling comes after expanding, since a scroll bar limits its value to the current range
    // and a collapsed tree has a shorter one. Painting comes back last, so the steps in between do
    // not show.
    horizontalScrollBar()->setValue(m_iHorizontal);
    verticalScrollBar()->setValue(m_iVertical);
    setUpdatesEnabled(true);
    m_bStateSaved = false;
}

void ZMElementRowsTreeView::setModel(QAbstractItemModel* newModel)
{
    if (!newModel && model())
        disconnect(model(), &QAbstractItemModel::modelReset, this,
                   &ZMElementRowsTreeView::OnRestoreState);
    QTreeView::setModel(newModel);
    // Given a model for every project opened: the selection models of the ones before go.
    ZMDropReplacedSelectionModels(this);
    if (model()) {
        // Setting the same model again would otherwise add a second connection and run the restore
        // twice for each reset.
        disconnect(model(), &QAbstractItemModel::modelReset, this,
                   &ZMElementRowsTreeView::OnRestoreState);
        // The restore runs once the reset is over and the view has taken the new rows.
        connect(model(), &QAbstractItemModel::modelReset, this,
                &ZMElementRowsTreeView::OnRestoreState, Qt::QueuedConnection);
    }
    // The two calls together leave every row collapsed.
    expandAll();
    collapseAll();
}

// --- Width of the name column.

void ZMElementRowsTreeView::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    // The object name is the settings group, so a view without a name has no place for its width.
    // Views of the same name share one.
    if (!m_Behaviour.keepsColumnWidth || objectName().isEmpty())
        return;
    const zm_ide::Settings* program = zm_ide::Settings::instance();
    QSettings settings(program->GetProgramOrganization(), program->GetProgramApplication());
    // A stored 80 comes back as 120, a stored 300 as 300, and with nothing stored the column gets
    // 200.
    settings.beginGroup(objectName());
    // A kept width below the readable one (dragged narrow, or kept from an earlier version that
    // saved the empty view's) comes back readable.
    header()->resizeSection(
        0, qMax(kReadableNameWidth, settings.value(QStringLiteral("section1"), 200).toInt()));
}

void ZMElementRowsTreeView::hideEvent(QHideEvent* event)
{
    QTreeView::hideEvent(event);
    // Without a model (the project was closed first) the header has no section to keep.
    if (!m_Behaviour.keepsColumnWidth || objectName().isEmpty() || header()->count() == 0)
        return;
    const zm_ide::Settings* program = zm_ide::Settings::instance();
    QSettings settings(program->GetProgramOrganization(), program->GetProgramApplication());
    settings.beginGroup(objectName());
    // The width is stored as it stands, even below the readable minimum, which is applied only
    // when the view is shown again.
    settings.setValue(QStringLiteral("section1"), header()->sectionSize(0));
    settings.endGroup();
    zm_settings_store::Written(settings);
}
