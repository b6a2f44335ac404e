// The variables panel's context menu (finding and deleting links) and its widget events.

#include "zm_ide/editors/screen/zm_screen_editor_variables_widget.h"

#include "core/base/zm_core_id_container.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGraphicsItem>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace {

// The screen item at the far end of a variable's record, or null.
QGraphicsItem* farItem(const LinkRecord& record)
{
    // An id the registry no longer knows never reaches Get, so a record whose far element was
    // deleted ends here with null.
    if (!zm_screen_variable_links::Known(record.external_id))
        return nullptr;
    // The cast gives null for a far element that is no screen item, such as a project variable. An
    // item element may also have no graphics element at the moment, and that ends in null too.
    auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(
        ZMCoreIDContainer::instance()->Get(record.external_id));
    IZMScreenBaseGraphicsItemInterface* item = element ? element->GetGraphicsElement() : nullptr;
    return item ? item->GetGraphicsItem() : nullptr;
}

} // namespace

// Every action carries a holder in its data with the variable and a record index, and the slots
// read it back through sender(). The index is a position in the record list as it stands now, so
// it holds only while that list is unchanged.
void ZMScreenEditorVariablesWidget::addFindLinkActions(QMenu* menu,
                                                       ZMCoreScreenElement_Variable* variable)
{
    const QList<LinkRecord>& records = variable->GetSettings().GetLinks().GetLinkRecords();
    auto* find = new QMenu(tr("Find on screen"), menu);
    auto* remove = new QMenu(tr("Delete connections"), menu);
    QAction* all = remove->addAction(tr("All"), this, &ZMScreenEditorVariablesWidget::OnDeleteLink);
    // Index -1 stands for all records; the tab's OnDeleteLink treats it apart from real positions.
    all->setData(QVariant::fromValue(DeleteLinkHolder{variable, -1}));
    remove->addSeparator();
    for (int i = 0; i < records.size(); ++i) {
        const QString caption = variable->GetToolTip(true, i);
        // A record gets a find entry only if its far end is an item that can be shown, but it can
        // be deleted in any case. With three records of which just the second leads to an item,
        // "Find on screen" holds one entry with index 1, while "Delete connections" holds "All"
        // and three more.
        if (farItem(records[i])) {
            QAction* action =
                find->addAction(caption, this, &ZMScreenEditorVariablesWidget::OnFindLink);
            action->setData(QVariant::fromValue(FindLinkHolder{variable, i, caption}));
        }
        QAction* action =
            remove->addAction(caption, this, &ZMScreenEditorVariablesWidget::OnDeleteLink);
        action->setData(QVariant::fromValue(DeleteLinkHolder{variable, i}));
    }
    // An empty submenu was never added to the menu, so it can be deleted at once instead of
    // waiting for its parent.
    if (find->actions().isEmpty())
        delete find;
    else
        menu->addMenu(find);
    menu->addMenu(remove);
    menu->addSeparator();
}

// Fills the menu passed as parent, which has to be a QMenu. The returned actions belong to that
// menu and its submenus, so the list must not be used after the menu is gone.
QList<QAction*> ZMScreenEditorVariablesWidget::contextActions(QObject* parent)
{
    auto* menu = qobject_cast<QMenu*>(parent);
    ZM_ASSERT(menu);
    const QList<ZMCoreScreenElement_Variable*> selected = selectedVariables();
    const int rows = variables().size();
    if (selected.size() == 1 && selected.first()->GetSettings().IsLinks())
        addFindLinkActions(menu, selected.first());
    using Self = ZMScreenEditorVariablesWidget;
    menu->addAction(tr("Add"), this, &Self::OnAdd);
    QAction* copies = menu->addAction(tr("Create by Template"), this, &Self::OnCreateByTemplate);
    QAction* edit = menu->addAction(tr("Edit"), this, &Self::OnEdit);
    menu->addSeparator();
    QAction* selectAll = menu->addAction(tr("Select All"), this, &Self::OnSelectAll);
    QAction* unselectAll = menu->addAction(tr("Unselect All"), this, &Self::OnUnselectAll);
    menu->addSeparator();
    QAction* remove = menu->addAction(tr("Delete"), this, &Self::OnDelete);
    OnUpdateTimer();
    edit->setEnabled(selected.size() == 1);
    copies->setEnabled(selected.size() == 1);
    remove->setEnabled(!selected.isEmpty());
    // With 5 rows and 2 selected both entries are enabled; with all 5 selected only "Unselect All"
    // is, and with no rows neither.
    selectAll->setEnabled(rows > 0 && selected.size() < rows);
    unselectAll->setEnabled(rows > 0 && !selected.isEmpty());
    return menu->actions();
}

void ZMScreenEditorVariablesWidget::OnContextMenuEvent(QContextMenuEvent* event)
{
    // exec blocks until the menu closes and the chosen slot runs inside it, so the menu and the
    // action data can live on the stack.
    QMenu menu(this);
    contextActions(&menu);
    menu.exec(event->globalPos());
}

void ZMScreenEditorVariablesWidget::OnFindLink()
{
    auto* action = qobject_cast<QAction*>(sender());
    ZM_ASSERT(action);
    const auto holder = action->data().value<FindLinkHolder>();
    ZM_ASSERT(holder.holder);
    const QList<LinkRecord>& records = holder.holder->GetSettings().GetLinks().GetLinkRecords();
    // The index was taken when the menu was built, so it is checked against the present list
    // before use.
    if (holder.index < 0 || holder.index >= records.size())
        return;
    if (QGraphicsItem* item = farItem(records[holder.index]))
        emit onFindLink(item, holder.caption);
}

void ZMScreenEditorVariablesWidget::OnDeleteLink()
{
    auto* action = qobject_cast<QAction*>(sender());
    ZM_ASSERT(action);
    const auto holder = action->data().value<DeleteLinkHolder>();
    emit onDeleteLink(holder.holder, holder.index);
}

void ZMScreenEditorVariablesWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_bReleased)
        return;
    Resize();
    m_pView->horizontalScrollBar()->setValue(0);
    // The timer exists only between a show and the next hide. A second show event without a hide
    // restarts the same timer instead of making another.
    if (!m_pTimer) {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, &ZMScreenEditorVariablesWidget::OnUpdateTimer);
    }
    // Ticks come every 200 ms, five a second; the direct call below spares the wait for the first
    // one.
    m_pTimer->start(200);
    OnUpdateTimer();
}

void ZMScreenEditorVariablesWidget::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    delete m_pTimer;
    // The null lets the next showEvent make a new timer rather than start a deleted one.
    m_pTimer = nullptr;
}

void ZMScreenEditorVariablesWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_bReleased)
        Resize();
}

void ZMScreenEditorVariablesWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void ZMScreenEditorVariablesWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor background =
        zm_ide::Settings::instance()->m_ProgramSettings.GetVariablesPanelBackground();
    painter.fillRect(rect(), background.isValid() ? background : palette().window().color());
    painter.setPen(QPen(Qt::black, 1));
    // A one pixel pen draws the right and bottom edges one pixel past the rectangle's size. For a
    // 100 by 50 widget the rectangle is 99 by 49, which puts the lines on column 99 and row 49,
    // still inside.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
