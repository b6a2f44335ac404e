#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"

#include "zm_common/zm_assert.h"
#include "zm_ide/program_kit/zm_wait_cursor.h"
#include "zm_ide/property_editors/zm_color_editor_control.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"

#include <QAction>
#include <QCursor>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include <cmath>

namespace {

constexpr char kStyle[] = "QTreeView {            outline: none;         } \n"
                          "QTreeView::item {         height:28px;         } \n"
                          "QToolTip {              font-size: 11px;         } \n";

// The formats a row accepts for a link, in the order they are looked for.
const char* const kLinkFormats[] = {zm_mime::kScreenVariable, zm_mime::kDriverTag,
                                    zm_mime::kProgramStVariable, zm_mime::kProgramFbdVariable,
                                    zm_mime::kProgramVariable};

constexpr int kStripLeft = 3;
constexpr int kStripRight = 26;

// The editors that decide themselves whether their value is taken.
bool keepsItsOwnValue(QWidget* editor)
{
    const QByteArray name = editor->metaObject()->className();
    return qobject_cast<ZMColorEditorControl*>(editor) || name == "ZMFont2EditorControl" ||
           name == "ZMLibraryImageEditorControl";
}

} // namespace

ZMElementPropertiesTreeView::ZMElementPropertiesTreeView(QWidget* parent) : QTreeView(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            &ZMElementPropertiesTreeView::OnCustomContextMenu);
    setStyleSheet(QLatin1String(kStyle));
    m_pCloseTimer = new QTimer(this);
    m_pCloseTimer->setSingleShot(true);
    m_pCloseTimer->setInterval(10);
    connect(m_pCloseTimer, &QTimer::timeout, this, &ZMElementPropertiesTreeView::closeOpenEditor);
}

ZMElementPropertiesModelItem* ZMElementPropertiesTreeView::RowAt(const QModelIndex& index) const
{
    const auto* properties = qobject_cast<const ZMElementPropertiesModel*>(index.model());
    return properties && index.isValid() ? properties->Row(index) : nullptr;
}

bool ZMElementPropertiesTreeView::OnLinkStrip(const QModelIndex& index, const QPoint& point) const
{
    const QRect cell = visualRect(index.sibling(index.row(), 0));
    const QRect strip(QPoint(cell.left() + kStripLeft, cell.top()),
                      QPoint(cell.left() + kStripRight, cell.bottom()));
    return strip.contains(point);
}

QPoint ZMElementPropertiesTreeView::cursorInViewport() const
{
    return mapFromGlobal(QCursor::pos()) - QPoint(0, header()->height());
}

void ZMElementPropertiesTreeView::setHover(ZMElementPropertiesModelItem* row)
{
    m_pHovered = row;
    viewport()->repaint();
}

void ZMElementPropertiesTreeView::clearHover()
{
    if (m_pHovered) {
        m_pHovered = nullptr;
        viewport()->repaint();
    }
    setToolTip(QString());
}

void ZMElementPropertiesTreeView::closeEditorLater()
{
    m_pCloseTimer->start();
}

void ZMElementPropertiesTreeView::closeOpenEditor()
{
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return;
    if (!keepsItsOwnValue(editor))
        emit itemDelegate()->commitData(editor);
    emit itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool ZMElementPropertiesTreeView::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick) {
        const QModelIndex index = indexAt(cursorInViewport());
        if (!index.isValid() || index.column() == 0)
            closeEditorLater();
    }
    return QTreeView::eventFilter(watched, event);
}

// --- Context menu.

void ZMElementPropertiesTreeView::OnCustomContextMenu(const QPoint& pos)
{
    if (!model())
        return;
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QModelIndex index = indexAt(pos);
    if (ZMElementPropertiesModelItem* row = RowAt(index)) {
        if (row->IsLinkable() && row->IsLinks()) {
            QAction* configure =
                menu->addAction(tr("Configure Connection"), this,
                                &ZMElementPropertiesTreeView::OnConfigureConnection);
            configure->setData(QVariant::fromValue(row));
            QAction* remove = menu->addAction(tr("Delete Connection"), this,
                                              &ZMElementPropertiesTreeView::OnDeleteConnection);
            remove->setData(QVariant::fromValue(row));
        }
    }
    if (index.isValid() && model()->hasChildren(index)) {
        menu->addSeparator();
        if (isExpanded(index))
            menu->addAction(tr("Collapse"), this, &ZMElementPropertiesTreeView::OnCollapseSelected);
        else
            menu->addAction(tr("Expand"), this, &ZMElementPropertiesTreeView::OnExpandSelected);
    }
    menu->addSeparator();
    menu->addAction(tr("Collapse all"), this, &ZMElementPropertiesTreeView::OnCollapseAll);
    menu->addAction(tr("Expand all"), this, &ZMElementPropertiesTreeView::OnExpandAll);
    update();
    menu->popup(viewport()->mapToGlobal(pos));
}

void ZMElementPropertiesTreeView::OnExpandSelected()
{
    WaitCursor busy;
    if (currentIndex().isValid())
        expand(currentIndex());
}

void ZMElementPropertiesTreeView::OnCollapseSelected()
{
    WaitCursor busy;
    if (currentIndex().isValid())
        collapse(currentIndex());
}

void ZMElementPropertiesTreeView::OnExpandAll()
{
    WaitCursor busy;
    expandAll();
}

void ZMElementPropertiesTreeView::OnCollapseAll()
{
    WaitCursor busy;
    collapseAll();
}

ZMElementPropertiesModelItem* ZMElementPropertiesTreeView::actionRow() const
{
    auto* action = qobject_cast<QAction*>(sender());
    ZM_ASSERT(action);
    auto* row = action->data().value<ZMElementPropertiesModelItem*>();
    ZM_ASSERT(row);
    return row;
}

void ZMElementPropertiesTreeView::OnDeleteConnection()
{
    emit onDeleteLink(actionRow());
}

void ZMElementPropertiesTreeView::OnConfigureConnection()
{
    ZMElementPropertiesModelItem* row = actionRow();
    const QModelIndexList selected = selectedIndexes();
    if (selected.isEmpty() || !selected.first().isValid())
        return;
    const QRect r = visualRect(selected.first());
    emit onConfigureLink(row, QRect(mapToGlobal(r.topLeft()), mapToGlobal(r.bottomRight())));
}

// --- Mouse.

void ZMElementPropertiesTreeView::mousePressEvent(QMouseEvent* event)
{
    QTreeView::mousePressEvent(event);
    if (!model())
        return;
    if (event->button() == Qt::LeftButton)
        m_PressPosition = event->screenPos();
    const QPoint point = event->localPos().toPoint();
    const QModelIndex index = indexAt(point);
    ZMElementPropertiesModelItem* row = RowAt(index);
    if (!row) {
        clearHover();
        closeEditorLater();
    } else if (index.column() == 0 && row->IsLinks() && OnLinkStrip(index, point)) {
        setHover(row);
    } else {
        clearHover();
    }
}

void ZMElementPropertiesTreeView::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeView::mouseReleaseEvent(event);
    if (!model())
        return;
    const QPoint point = event->localPos().toPoint();
    const QModelIndex index = indexAt(point);
    ZMElementPropertiesModelItem* row = RowAt(index);
    if (!row)
        clearHover();
    else if (index.column() == 0 && row->IsLinks() && OnLinkStrip(index, point))
        setHover(row);
}

void ZMElementPropertiesTreeView::mouseMoveEvent(QMouseEvent* event)
{
    QTreeView::mouseMoveEvent(event);
    if (!model())
        return;
    const QPoint point = event->localPos().toPoint();
    const QModelIndex index = indexAt(point);
    ZMElementPropertiesModelItem* row = RowAt(index);
    if (!row || index.column() != 0) {
        clearHover();
        return;
    }
    if (row->IsLinks() && OnLinkStrip(index, point)) {
        m_pHovered = row;
        const QString tip = row->GetTooltip(false);
        if (toolTip() != tip) {
            setToolTip(tip);
            viewport()->repaint();
        }
        return;
    }
    if (event->buttons() == Qt::LeftButton && row->IsLinkable()) {
        const QPointF moved = event->screenPos() - m_PressPosition;
        if (std::hypot(moved.x(), moved.y()) < 1.0)
            return;
        setToolTip(QString());
        emit onBeginDragLink(row, row->GetSubName());
        return;
    }
    clearHover();
}

void ZMElementPropertiesTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    if (!model())
        return;
    const QPoint point = event->localPos().toPoint();
    const QModelIndex index = indexAt(point);
    ZMElementPropertiesModelItem* row = RowAt(index);
    if (!row || index.column() != 0)
        return;
    if (event->buttons() == Qt::LeftButton && row->IsLinks() && OnLinkStrip(index, point)) {
        const QRect r = visualRect(index);
        const int h = header()->height();
        emit onConfigureLink(row, QRect(mapToGlobal(QPoint(r.left(), r.top() + h)),
                                        mapToGlobal(QPoint(r.right(), r.bottom() + h))));
    }
}

void ZMElementPropertiesTreeView::enterEvent(QEvent* event)
{
    QTreeView::enterEvent(event);
    clearHover();
}

void ZMElementPropertiesTreeView::leaveEvent(QEvent* event)
{
    QTreeView::leaveEvent(event);
    clearHover();
}

// --- Drops.

bool ZMElementPropertiesTreeView::acceptedFormat(const QDropEvent* event, bool take)
{
    const QMimeData* data = event->mimeData();
    if (!data)
        return false;
    bool known = false;
    for (const char* format : kLinkFormats)
        known = known || data->hasFormat(QLatin1String(format));
    if (!known || !take)
        return known;
    m_sDragFormat = data->formats().value(0);
    const std::optional<ZMMimeData> record = ZMMimeData::FromBytes(data->data(m_sDragFormat));
    if (!record)
        return false;
    m_DragRecord = *record;
    return true;
}

bool ZMElementPropertiesTreeView::dragEnterAccepted(QDropEvent* event, long id, long parentId,
                                                    ZMElementType type)
{
    if (!acceptedFormat(event, true))
        return false;
    // A record made by another process names an element this one does not hold.
    if (!m_DragRecord.ResolveElement() || m_DragRecord.Id == id)
        return false;
    if (m_sDragFormat == QLatin1String(zm_mime::kScreenVariable) && type != ZMElementType::Screen)
        return m_DragRecord.ParentId == parentId;
    return true;
}

void ZMElementPropertiesTreeView::doDragEnterEvent(QDragEnterEvent* event, long id, long parentId,
                                                   ZMElementType type)
{
    if (dragEnterAccepted(event, id, parentId, type))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ZMElementPropertiesTreeView::doDragMoveEvent(QDragMoveEvent* event, ZMElementType)
{
    ZMElementPropertiesModelItem* row = RowAt(indexAt(event->pos()));
    if (acceptedFormat(event, false) && row && row->IsLinkable())
        event->accept();
    else
        event->ignore();
}

void ZMElementPropertiesTreeView::doDropEvent(QDropEvent* event, long id, ZMElementType)
{
    ZMElementPropertiesModelItem* row = RowAt(indexAt(event->pos()));
    if (!acceptedFormat(event, false) || !row || !row->IsLinkable()) {
        event->ignore();
        return;
    }
    emit onAddLink(row, id, long(m_DragRecord.Id), m_DragRecord.ResolveElement());
    event->accept();
}

void ZMElementPropertiesTreeView::doDragLeaveEvent(QDragLeaveEvent*, ZMElementType) {}

// --- State across a model reset.

void ZMElementPropertiesTreeView::iterateTreeView(
    const QModelIndex& index, QAbstractItemModel* model,
    const std::function<void(const QModelIndex&, int)>& visitor, int depth)
{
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

void ZMElementPropertiesTreeView::OnSaveState()
{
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
            ZMElementPropertiesModelItem* row = RowAt(index);
            if (!row)
                return;
            if (isExpanded(index))
                m_lExpanded.append(row);
            if (selectionModel() && selectionModel()->isSelected(index))
                m_lSelected.append(row);
        },
        0);
}

void ZMElementPropertiesTreeView::OnRestoreState()
{
    if (!m_bStateSaved)
        return;
    if (model()) {
        iterateTreeView(
            rootIndex(), model(),
            [this](const QModelIndex& index, int) {
                ZMElementPropertiesModelItem* row = RowAt(index);
                if (!row)
                    return;
                if (m_lExpanded.contains(row))
                    setExpanded(index, true);
                if (m_lSelected.contains(row) && selectionModel())
                    selectionModel()->select(index, QItemSelectionModel::Select |
                                                        QItemSelectionModel::Rows);
            },
            0);
    }
    m_lExpanded.clear();
    m_lSelected.clear();
    horizontalScrollBar()->setValue(m_iHorizontal);
    verticalScrollBar()->setValue(m_iVertical);
    setUpdatesEnabled(true);
    m_bStateSaved = false;
}

void ZMElementPropertiesTreeView::setModel(QAbstractItemModel* newModel)
{
    if (!newModel && model())
        disconnect(model(), &QAbstractItemModel::modelReset, this,
                   &ZMElementPropertiesTreeView::OnRestoreState);
    QTreeView::setModel(newModel);
    if (model()) {
        disconnect(model(), &QAbstractItemModel::modelReset, this,
                   &ZMElementPropertiesTreeView::OnRestoreState);
        // The restore runs once the reset is over and the view has taken the new rows.
        connect(model(), &QAbstractItemModel::modelReset, this,
                &ZMElementPropertiesTreeView::OnRestoreState, Qt::QueuedConnection);
    }
    expandAll();
    collapseAll();
}

// --- Width of the name column.

void ZMElementPropertiesTreeView::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    if (objectName().isEmpty())
        return;
    const zm_ide::Settings* program = zm_ide::Settings::instance();
    QSettings settings(program->GetProgramOrganization(), program->GetProgramApplication());
    settings.beginGroup(objectName());
    header()->resizeSection(0, settings.value(QStringLiteral("section1"), 200).toInt());
}

void ZMElementPropertiesTreeView::hideEvent(QHideEvent* event)
{
    QTreeView::hideEvent(event);
    if (objectName().isEmpty())
        return;
    const zm_ide::Settings* program = zm_ide::Settings::instance();
    QSettings settings(program->GetProgramOrganization(), program->GetProgramApplication());
    settings.beginGroup(objectName());
    settings.setValue(QStringLiteral("section1"), header()->sectionSize(0));
}
