// The events and items tabs of the property sheet: reading their rows, their commits, the
// structural changes of the rows, the renumbering of items, the events clipboard, the expansion
// memory and the converters of links.

#include "core/base/izm_properties_handler.h"
#include "zm_common/files/zm_settings_store.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_project_file_reader.h"
#include "core/elements/zm_core_screen_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_converters_helper.h"
#include "zm_ide/converters/zm_converter_editor.h"
#include "zm_ide/settings_program/zm_ide_settings_counts.h"
#include "kit/zm_message_box.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "zm_ide/widgets/zm_element_properties_events_model.h"
#include "zm_ide/widgets/zm_element_properties_events_treeview.h"
#include "zm_ide/widgets/zm_element_properties_items_model.h"
#include "zm_ide/widgets/zm_element_properties_items_treeview.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_sections.h"
#include "zm_ide/widgets/zm_element_properties_types_events.h"
#include "zm_ide/widgets/zm_element_properties_types_items.h"
#include "zm_ide/widgets/zm_element_properties_widget.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <memory>
#include <sstream>

namespace pt = boost::property_tree;

// The MIME format of copied events. The copy action writes it, the menu tests it to enable Paste
// and pasting tests it again, so they must share this one name.
const QString ZM_TAB_EVENTS_CLIPBOARD_DATA =
    QStringLiteral("zm_element_properties_events_clipboard_data");

namespace {

// Position of the events tab in m_pTabs; currentView() relies on the same order.
constexpr int kEventsTab = 2;

void renameFarHalf(const LinkRecord& record, const QString& old)
{
    // The far end knows the row by its subname too, in the one half that points back at this
    // element: another element's "Item 2" linked to the same far end keeps its name.
    ZMCoreBaseElement* far = ZMCoreIDContainer::instance()->Get(record.external_id);
    // The ids are swapped because the field is asked for from the far end's side, and the old
    // subname is used because the far end has not been renamed yet.
    ZMLinkBase* field = far ? far->GetLink(record.external_id, record.self_id, old) : nullptr;
    if (!field)
        return;
    // Both ids and the name must match. If element 5 renames "Item 3" to "Item 2" on its link to
    // 9, the half with self 9, external 5 and "Item 3" changes, while one with external 6 stays as
    // it is.
    for (LinkRecord& half : field->GetLinkRecords())
        if (half.self_id == record.external_id && half.external_id == record.self_id &&
            half.subname == old)
            half.subname = record.subname;
}

// Gives the undo name of a structural change, or an empty string for a plain value change. The tab
// matters: EventsAdded has a name only on the events tab and ItemsAdded only on the items tab,
// while CloneAdded has the same name on both.
QString changeVerb(ZMModifiedOp change, bool events)
{
    switch (change) {
    case ZMModifiedOp::EventsAdded:
        return events ? QStringLiteral("adding_events_undo_redo") : QString();
    case ZMModifiedOp::ItemsAdded:
        return events ? QString() : QStringLiteral("adding_items_undo_redo");
    case ZMModifiedOp::CloneAdded:
        return QStringLiteral("adding_clone_undo_redo");
    case ZMModifiedOp::EventsRemoved:
        return events ? QStringLiteral("deleting_events_undo_redo") : QString();
    case ZMModifiedOp::ItemsRemoved:
        return events ? QString() : QStringLiteral("deleting_items_undo_redo");
    default:
        return QString();
    }
}

} // namespace

void ZMElementPropertiesWidget::readEvents(const pt::ptree& events)
{
    zm_ide::ReadEvents(events, m_lEventsRows, [this](ZMElementEventsModelItem* row) {
        using Row = ZMElementEventsModelItem;
        using Self = ZMElementPropertiesWidget;
        connect(row, &Row::onConfigChanged, this, &Self::OnEventsConfigChanged);
        // Rows of other kinds report changed settings but get no connections for adding, moving or
        // deleting.
        if (row->GetEventCategory() != ZMEventNodeType::Event_Category &&
            row->GetEventCategory() != ZMEventNodeType::Event)
            return;
        // Queued because these handlers change the row tree and may destroy the row that sent the
        // signal; they run once the row's own code has returned.
        connect(row, &Row::onAddEvent, this, &Self::OnAddEvent, Qt::QueuedConnection);
        connect(row, &Row::onDeleteEvent, this, &Self::OnDeleteEvent, Qt::QueuedConnection);
        connect(row, &Row::onMoveUpEvent, this, &Self::OnMoveUpEvent, Qt::QueuedConnection);
        connect(row, &Row::onMoveDownEvent, this, &Self::OnMoveDownEvent, Qt::QueuedConnection);
        connect(row, &Row::onExpandNode, this, &Self::OnEventsExpandNode, Qt::QueuedConnection);
    });
}

void ZMElementPropertiesWidget::readItems(const pt::ptree& items)
{
    zm_ide::ReadItems(items, m_lItemsRows, [this](ZMElementItemsModelItem* row) {
        using Row = ZMElementItemsModelItem;
        using Self = ZMElementPropertiesWidget;
        connect(row, &Row::onConfigChanged, this, &Self::OnItemsConfigChanged);
        // Queued for the same reason as in readEvents. Rows added later get these two connections
        // in UpdateItemsIndexes.
        connect(row, &Row::onAddItem, this, &Self::OnAddItem, Qt::QueuedConnection);
        connect(row, &Row::onDeleteItem, this, &Self::OnDeleteItem, Qt::QueuedConnection);
    });
}

// --- Commits.

Zm::bool_t ZMElementPropertiesWidget::CommitEvents(pt::ptree& tree)
{
    // Without a handler there is nothing to commit to; false makes the overload with the undo
    // flags stop before commitTab, which uses m_pIHandler unchecked.
    if (!m_pIHandler)
        return false;
    zm_ide::WriteEvents(m_lEventsRows, tree);
    return true;
}

Zm::bool_t ZMElementPropertiesWidget::CommitItems(pt::ptree& tree)
{
    if (!m_pIHandler)
        return false;
    zm_ide::WriteItems(m_lItemsRows, tree);
    return true;
}

// The common end of both tabs' commits: the written tree and the undo verbs go to the element, the
// project is marked as modified and the tab is drawn again.
void ZMElementPropertiesWidget::commitTab(pt::ptree& tree, QVariant verbs, QWidget* view)
{
    // The handler may show its description again, which replaces the rows.
    m_pIHandler->UpdateProperties(tree, verbs);
    if (m_pCore)
        m_pCore->SetModified(true);
    view->setUpdatesEnabled(false);
    view->repaint();
    view->setUpdatesEnabled(true);
}

void ZMElementPropertiesWidget::CommitEvents(bool useUndo, bool save, bool restore, bool clear,
                                             ZMModifiedOp change)
{
    pt::ptree tree;
    if (!CommitEvents(tree))
        return;
    // The flags and the name of the change travel together as verbs beside the tree, so the
    // handler receives both in one call.
    commitTab(tree, zm_ide::UndoVerbs(useUndo, save, restore, clear, changeVerb(change, true)),
              m_pTabEvents);
}

void ZMElementPropertiesWidget::CommitItems(bool useUndo, bool save, bool restore, bool clear,
                                            ZMModifiedOp change)
{
    pt::ptree tree;
    if (!CommitItems(tree))
        return;
    commitTab(tree, zm_ide::UndoVerbs(useUndo, save, restore, clear, changeVerb(change, false)),
              m_pTabItems);
}

void ZMElementPropertiesWidget::OnEventsValuesChanged(bool useUndo, bool save, bool restore,
                                                      bool clear)
{
    CommitEvents(useUndo, save, restore, clear, ZMModifiedOp::Properties);
}

void ZMElementPropertiesWidget::OnItemsValuesChanged(bool useUndo, bool save, bool restore,
                                                     bool clear)
{
    CommitItems(useUndo, save, restore, clear, ZMModifiedOp::Properties);
}

// --- Events tab.

void ZMElementPropertiesWidget::OnEventsConfigChanged(Zm::bool_t useUndoRedo,
                                                      Zm::bool_t saveUndoRedo,
                                                      Zm::bool_t restoreUndoRedo)
{
    ZM_ASSERT(m_pEventsModel);
    // Two patterns recur in these handlers. When the row has already changed, OnUpdateModel(true)
    // is called alone; a handler that changes the rows itself calls OnSaveModel, makes the change
    // and calls OnUpdateModel(false). Either way the model is brought up to date before the
    // closing commit, which may replace the rows.
    m_pEventsModel->OnUpdateModel(true);
    CommitEvents(useUndoRedo, saveUndoRedo, restoreUndoRedo, false, ZMModifiedOp::Properties);
}

void ZMElementPropertiesWidget::OnAddEvent(ZMElementEventsModelItem* parent,
                                           ZMElementEventsModelItem* event)
{
    ZM_ASSERT(m_pEventsModel);
    m_pEventsModel->OnUpdateModel(true);
    CommitEvents(true, false, true, false, ZMModifiedOp::EventsAdded);
    // The rows are only compared with the view's rows, never followed: rows rebuilt meanwhile
    // just match nothing.
    void* parentRow = static_cast<IZMElementPropertiesModelItem*>(parent);
    // The rows pass through the interface before becoming void*, since the interface part of an
    // object can have a different address from the object itself, and only equal addresses match.
    void* eventRow = static_cast<IZMElementPropertiesModelItem*>(event);
    // The wait gives the view time to take in the new rows. With the sheet as context, the timer
    // is dropped if the sheet is destroyed first.
    QTimer::singleShot(100, this, [this, parentRow, eventRow] {
        m_pEventsView->OnExpandNode(parentRow);
        m_pEventsView->OnExpandNode(eventRow);
    });
}

void ZMElementPropertiesWidget::OnMoveUpEvent(ZMElementEventsModelItem* parent,
                                              ZMElementEventsModelItem* event)
{
    ZM_ASSERT(m_pEventsModel);
    ZM_ASSERT(parent);
    // The order matters: save, move, update, commit. The tree is written from the rows, so a
    // commit ahead of the move would store the old order.
    m_pEventsModel->OnSaveModel();
    parent->MoveUp(event);
    m_pEventsModel->OnUpdateModel(false);
    CommitEvents(true, false, true, false, ZMModifiedOp::Properties);
}

void ZMElementPropertiesWidget::OnMoveDownEvent(ZMElementEventsModelItem* parent,
                                                ZMElementEventsModelItem* event)
{
    ZM_ASSERT(m_pEventsModel);
    ZM_ASSERT(parent);
    m_pEventsModel->OnSaveModel();
    parent->MoveDown(event);
    m_pEventsModel->OnUpdateModel(false);
    CommitEvents(true, false, true, false, ZMModifiedOp::Properties);
}

void ZMElementPropertiesWidget::OnDeleteEvent(ZMElementEventsModelItem* parent,
                                              ZMElementEventsModelItem* event)
{
    ZM_ASSERT(m_pEventsModel);
    ZM_ASSERT(parent);
    ZM_ASSERT(event);
    m_pEventsModel->OnSaveModel();
    bool erased = false;
    // The children here are parameters. Their mirrors at the far ends would outlive the row, so
    // they are dropped before the row is removed.
    for (const auto& parameter : event->Children()) {
        ZM_ASSERT(parameter);
        if (!parameter->IsLinkable() || !parameter->IsLinks())
            continue;
        QList<LinkRecord>& records = parameter->GetLink()->GetLinkRecords();
        // Runs backwards so that removing record i does not shift the ones still to visit; the far
        // end is dropped while the record can still be read.
        for (int i = records.size() - 1; i >= 0; --i) {
            // A far end that is gone has no mirror left to drop; the record goes all the same.
            zm_ide::DropFarEnd(records.at(i));
            records.removeAt(i);
            erased = true;
        }
    }
    if (erased)
        ZMCoreChangeContainer::instance()->Repaint(QVariant());
    parent->Remove(event);
    parent->RemoveParameters();
    m_pEventsModel->OnUpdateModel(false);
    // One commit covers the row and its links. OnDeleteEventsLink is not used above, as it would
    // commit and record steps for the links separately.
    CommitEvents(true, false, true, false, ZMModifiedOp::EventsRemoved);
}

void ZMElementPropertiesWidget::OnEventsExpandNode(QModelIndex, QPoint pos)
{
    // The index sent with the signal is not used: the call is queued, so the row under the
    // position is looked up at the time it runs.
    DoEventsExpandNode(m_pEventsView->indexAt(pos));
}

void ZMElementPropertiesWidget::DoEventsExpandNode(QModelIndex index)
{
    // The recursion ends at rows without children, where rowCount is 0. An invalid index, as when
    // the position lies beside the rows, expands nothing.
    if (!index.isValid() || !index.model())
        return;
    m_pEventsView->expand(index);
    const QAbstractItemModel* model = index.model();
    for (int i = 0; i < model->rowCount(index); ++i)
        DoEventsExpandNode(model->index(i, 0, index));
}

// --- Items tab.

void ZMElementPropertiesWidget::OnItemsConfigChanged(Zm::bool_t useUndoRedo,
                                                     Zm::bool_t saveUndoRedo,
                                                     Zm::bool_t restoreUndoRedo)
{
    ZM_ASSERT(m_pItemsModel);
    m_pItemsModel->OnUpdateModel(true);
    CommitItems(useUndoRedo, saveUndoRedo, restoreUndoRedo, false, ZMModifiedOp::Properties);
}

// Clears what a copied item must not take over: the text of its title property and the links of
// its value property. Other properties keep the copied settings, and the recursion covers nested
// rows.
void ZMElementPropertiesWidget::ResetItem(ZMElementItemsModelItem* root)
{
    ZM_ASSERT(root);
    if (root->GetItemNodeType() == ZMItemNodeType::Item_Property) {
        if (root->GetItemId() == "title")
            root->UpdateTitle(std::string());
        else if (root->GetItemId() == "value")
            root->GetLink()->Clear();
    }
    for (const auto& child : root->Children())
        ResetItem(child.data());
}

void ZMElementPropertiesWidget::OnAddItem(ZMElementItemsModelItem* parent,
                                          ZMElementItemsModelItem* item)
{
    ZM_ASSERT(m_pItemsModel);
    ZM_ASSERT(parent);
    ZM_ASSERT(item);
    m_pItemsModel->OnSaveModel();
    // The given row serves as a pattern and stays as it is. The copy is emptied before it is added
    // and numbered, so that renumbering does not meet links taken over from the pattern and rename
    // their far halves.
    auto* copy = new ZMElementItemsModelItem(*item);
    ResetItem(copy);
    parent->Add(copy);
    UpdateItemsIndexes();
    m_pItemsModel->OnUpdateModel(false);
    CommitItems(true, false, true, false, ZMModifiedOp::ItemsAdded);
    // Compared with the view's rows only, never followed.
    void* copyRow = static_cast<IZMElementPropertiesModelItem*>(copy);
    QTimer::singleShot(100, this, [this, copyRow] { m_pItemsView->OnExpandNode(copyRow); });
}

void ZMElementPropertiesWidget::OnDeleteItem(ZMElementItemsModelItem* parent, int index)
{
    ZM_ASSERT(m_pItemsModel);
    ZM_ASSERT(parent);
    m_pItemsModel->OnSaveModel();
    // Sent before anything changes, with save set and useUndo off, so the handler gets the items
    // with their links intact; the closing commit, with useUndo and restore set, follows once the
    // item is gone.
    CommitItems(false, true, false, false, ZMModifiedOp::Properties);
    // The index was taken from the live list when the request was queued; a list that changed
    // in between has nothing to delete.
    if (index < 0 || index >= parent->Children().size()) {
        // Completes the OnSaveModel above even though nothing is deleted.
        m_pItemsModel->OnUpdateModel(false);
        return;
    }
    // The shared pointer keeps the item alive while its links are deleted and after Remove has
    // taken it from the parent's list.
    const QSharedPointer<ZMElementItemsModelItem> item = parent->Children().at(index);
    // Links go first, through the normal deletion, so that the far ends lose their mirrors too;
    // removing the item alone would leave halves there that point at a row no longer present.
    for (const auto& child : item->Children())
        if (child->IsLinkable())
            OnDeleteItemsLink(child.data());
    parent->Remove(item.data());
    UpdateItemsIndexes();
    m_pItemsModel->OnUpdateModel(false);
    CommitItems(true, false, true, false, ZMModifiedOp::ItemsRemoved);
}

void ZMElementPropertiesWidget::UpdateItemsIndexes()
{
    // Numbering starts at 0 and runs through all top rows and their descendants as one sequence,
    // so the counter is reset here and not in the recursion.
    m_iItemIndex = 0;
    for (const auto& row : m_lItemsRows)
        UpdateItemsIndexes(row.data());
}

void ZMElementPropertiesWidget::UpdateItemsIndexes(ZMElementItemsModelItem* root)
{
    ZM_ASSERT(root);
    using Row = ZMElementItemsModelItem;
    // Disconnecting first keeps it at one connection per signal however often the items are
    // renumbered; a second connection would add or delete twice for one request. A row copied by
    // OnAddItem gets its connections here.
    disconnect(root, &Row::onAddItem, this, &ZMElementPropertiesWidget::OnAddItem);
    disconnect(root, &Row::onDeleteItem, this, &ZMElementPropertiesWidget::OnDeleteItem);
    connect(root, &Row::onAddItem, this, &ZMElementPropertiesWidget::OnAddItem,
            Qt::QueuedConnection);
    connect(root, &Row::onDeleteItem, this, &ZMElementPropertiesWidget::OnDeleteItem,
            Qt::QueuedConnection);
    // Only Item rows take a number. If the middle one of three is deleted, the last is renumbered
    // from 2 to 1, and its subname and those of its direct children follow; the first keeps its
    // title, so nothing is renamed for it.
    if (root->GetItemNodeType() == ZMItemNodeType::Item) {
        const QString before = QString::fromStdString(root->GetTitle());
        root->UpdateTitle(m_iItemIndex++);
        const QString after = QString::fromStdString(root->GetTitle());
        if (before != after) {
            root->SetSubName(root->GetSubName().replace(before, after));
            for (const auto& child : root->Children())
                renameItemProperty(*child, before, after);
        }
    }
    for (const auto& child : root->Children())
        UpdateItemsIndexes(child.data());
}

void ZMElementPropertiesWidget::renameItemProperty(ZMElementItemsModelItem& row,
                                                   const QString& before, const QString& after)
{
    row.SetSubName(row.GetSubName().replace(before, after));
    if (!row.IsLinkable())
        return;
    for (LinkRecord& record : row.GetLink()->GetLinkRecords()) {
        // The far end is found by the old name, so that is kept before the record changes, and the
        // record must already carry the new name when renameFarHalf copies it over.
        const QString old = record.subname;
        record.subname.replace(before, after);
        renameFarHalf(record, old);
    }
}

// --- The events clipboard.

void ZMElementPropertiesWidget::OnTabBarCustomContextMenuRequested(const QPoint& point)
{
    // The test is on the current tab, not on the tab under the pointer, because copy and paste
    // work on the rows being shown.
    if (point.isNull() || m_pTabs->tabBar()->currentIndex() != kEventsTab)
        return;
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_pCopyAction = new QAction(QObject::tr("Copy"), this);
    m_pPasteAction = new QAction(QObject::tr("Paste"), this);
    menu->addAction(m_pCopyAction);
    menu->addAction(m_pPasteAction);
    connect(m_pCopyAction, &QAction::triggered, this,
            &ZMElementPropertiesWidget::OnTabCopyMenuAction);
    connect(m_pPasteAction, &QAction::triggered, this,
            &ZMElementPropertiesWidget::OnTabPasteMenuAction);
    connect(menu, &QMenu::aboutToShow, this, &ZMElementPropertiesWidget::OnAboutToShowTabMenu);
    menu->popup(m_pTabs->tabBar()->mapToGlobal(point));
}

void ZMElementPropertiesWidget::OnAboutToShowTabMenu()
{
    if (m_pTabs->currentIndex() != kEventsTab || !m_pPasteAction)
        return;
    // Looked at each time a menu is about to show, since the clipboard's content can change
    // between two openings.
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard))
        m_pPasteAction->setEnabled(data->hasFormat(ZM_TAB_EVENTS_CLIPBOARD_DATA));
}

void ZMElementPropertiesWidget::OnTabCopyMenuAction()
{
    if (m_pTabs->currentIndex() != kEventsTab || !m_pIHandler)
        return;
    pt::ptree tree;
    if (!CommitEvents(tree))
        return;
    std::ostringstream out;
    // With an indent of 0 no white space is put between the elements, so none can come back as
    // text when the events are pasted.
    pt::write_xml(out, tree, pt::xml_writer_make_settings<std::string>(' ', 0, "utf-8"));
    QClipboard* clipboard = QGuiApplication::clipboard();
    ZM_ASSERT(clipboard);
    clipboard->clear(QClipboard::Clipboard);
    auto* data = new QMimeData;
    data->setData(ZM_TAB_EVENTS_CLIPBOARD_DATA,
                  QString::fromUtf8(out.str().c_str(), int(out.str().size())).toUtf8());
    // The clipboard takes ownership of the mime data object.
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

namespace {

// Tells the engineer (and standard error) why copied events were not pasted.
void tellPasteRefused(QWidget* sheet, const QString& why)
{
    const QString told = QCoreApplication::translate("ZMElementPropertiesWidget",
                                                     "The copied events were not pasted: %1.")
                             .arg(why);
    qWarning().noquote() << told;
    zm_drops::ShowRefusal(sheet, told);
}

// The clipboard's data when it holds copied events, else null.
const QMimeData* clipboardEvents()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // The data belongs to the clipboard and can go when its content changes, so the paste asks
    // again after the question instead of keeping the pointer.
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return data && data->hasFormat(ZM_TAB_EVENTS_CLIPBOARD_DATA) ? data : nullptr;
}

} // namespace

bool ZMElementPropertiesWidget::confirmPaste()
{
    QMessageBox box(QMessageBox::Question, zm_ide::Settings::instance()->GetProgramTitle(),
                    tr("Attention!\nThe paste operation from the clipboard will delete all "
                       "existing links!") +
                        QStringLiteral("\n") + tr("Continue?"),
                    QMessageBox::Yes | QMessageBox::No, this,
                    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Enter agrees, while Esc or closing the box declines and changes nothing.
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText(QObject::tr("Yes"));
    box.button(QMessageBox::No)->setText(QObject::tr("No"));
    QPointer<QMessageBox> guard(&box);
    // Runs once the box's event loop has started, when its size is known. The box lies on the
    // stack, so the timer is bound to it and the guard turns null when it ends.
    QTimer::singleShot(0, &box, [guard, this] {
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (guard && screen)
            guard->move(zm_kit::CenteredTopLeft(screen->geometry(), guard->size()));
    });
    return box.exec() == QMessageBox::Yes;
}

void ZMElementPropertiesWidget::OnTabPasteMenuAction()
{
    if (m_pTabs->currentIndex() != kEventsTab || !m_pIHandler || !clipboardEvents())
        return;
    // Kept only to be compared with m_pIHandler after the question; it is not followed, since that
    // element may be gone by then.
    IZMPropertiesHandler* const target = m_pIHandler;
    if (!confirmPaste())
        return;
    // While the question was open the clipboard may have changed (its old data is gone) and the
    // sheet may have moved to another element or none: what is pasted is what the clipboard holds
    // once the engineer has agreed, and only into the element that was asked about.
    const QMimeData* data = clipboardEvents();
    if (!data) {
        tellPasteRefused(this, tr("the clipboard no longer holds copied events; copy them again "
                                  "from an element's events tab"));
        return;
    }
    if (m_pIHandler != target) {
        tellPasteRefused(this, tr("the sheet no longer shows the element asked about; paste "
                                  "again on the events tab of the element to change"));
        return;
    }
    QByteArray bytes = data->data(ZM_TAB_EVENTS_CLIPBOARD_DATA);
    // What follows the first zero byte is cut off, so the parser sees only the text before it;
    // without a zero byte, indexOf gives -1 and the data stays whole.
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    // Any program may put data under the format: it is read with the project file's defences,
    // and text they refuse changes nothing; the engineer is told why.
    pt::ptree tree;
    QString why;
    if (!ZMProjectFileReader::ParseXmlText(bytes, tree, ZMProjectFileReader::kMaxXmlTextBytes,
                                           &why)) {
        tellPasteRefused(this, why + tr("; copy them again from an element's events tab"));
        return;
    }
    // The sheet's own rows are not changed here: the pasted tree goes to the handler, together
    // with the verbs for clearing the events' links and showing the properties.
    QSet<QString> verbs{QStringLiteral("clear_events_links"), QStringLiteral("show_properties")};
    m_pIHandler->UpdateProperties(tree, QVariant::fromValue(verbs));
    if (m_pCore)
        m_pCore->SetModified(true);
}

// --- Expansion memory.

namespace {

constexpr char kPropertiesExpandedGroup[] = "properties_expanded_map";
constexpr char kEventsExpandedGroup[] = "events_expanded_map";
constexpr char kItemsExpandedGroup[] = "items_expanded_map";
// Far more group titles than any property sheet shows.
constexpr int kMaxExpandedTitles = 1000;

std::unique_ptr<QSettings> programSettings()
{
    const zm_ide::Settings* settings = zm_ide::Settings::instance();
    return std::make_unique<QSettings>(settings->GetProgramOrganization(),
                                       settings->GetProgramApplication());
}

void loadExpanded(const char* group, QStringList& list)
{
    const std::unique_ptr<QSettings> stored = programSettings();
    QSettings& settings = *stored;
    settings.beginGroup(QLatin1String(group));
    // A negative count leaves the list as it was, whereas 0 empties it. The limit keeps a damaged
    // value from driving a huge loop.
    const int count = zm_ide::BoundedSettingsCount(
        settings.value(QStringLiteral("Count"), -1).toLongLong(), -1, kMaxExpandedTitles,
        QLatin1String(group) + QStringLiteral("/Count"));
    if (count >= 0) {
        list.clear();
        for (int i = 0; i < count; ++i) {
            const QString title = settings.value(QString::number(i)).toString();
            // Blanks and repeats are skipped: stored "A", "" and "A" load as the one title "A", so
            // the single removal in forget() is enough.
            if (!title.isEmpty() && !list.contains(title))
                list.append(title);
        }
    }
    settings.endGroup();
}

void saveExpanded(const char* group, const QStringList& list)
{
    const std::unique_ptr<QSettings> stored = programSettings();
    QSettings& settings = *stored;
    settings.beginGroup(QLatin1String(group));
    // An empty key removes everything in the current group. Otherwise, after a list shrinks from
    // five titles to three, entries 3 and 4 would stay in the store.
    settings.remove(QString());
    settings.endGroup();
    settings.beginGroup(QLatin1String(group));
    settings.setValue(QStringLiteral("Count"), list.size());
    for (int i = 0; i < list.size(); ++i)
        settings.setValue(QString::number(i), list.at(i));
    settings.endGroup();
    zm_settings_store::Written(settings);
}

bool isTitleCell(const QModelIndex& index)
{
    return index.isValid() && index.column() == 0;
}

void remember(const QModelIndex& index, QStringList& list)
{
    // Rows are remembered by their displayed title, not by index, so the memory outlives rebuilt
    // rows and is shared by groups that have the same title.
    const QString title = index.data(Qt::DisplayRole).toString();
    if (isTitleCell(index) && !list.contains(title))
        list.append(title);
}

void forget(const QModelIndex& index, QStringList& list)
{
    if (isTitleCell(index))
        list.removeOne(index.data(Qt::DisplayRole).toString());
}

} // namespace

void ZMElementPropertiesWidget::LoadPropertiesExpandedMap()
{
    loadExpanded(kPropertiesExpandedGroup, m_lPropertiesExpanded);
}

void ZMElementPropertiesWidget::LoadEventsExpandedMap()
{
    loadExpanded(kEventsExpandedGroup, m_lEventsExpanded);
}

void ZMElementPropertiesWidget::LoadItemsExpandedMap()
{
    loadExpanded(kItemsExpandedGroup, m_lItemsExpanded);
}

void ZMElementPropertiesWidget::SavePropertiesExpandedMap() const
{
    saveExpanded(kPropertiesExpandedGroup, m_lPropertiesExpanded);
}

void ZMElementPropertiesWidget::SaveEventsExpandedMap() const
{
    saveExpanded(kEventsExpandedGroup, m_lEventsExpanded);
}

void ZMElementPropertiesWidget::SaveItemsExpandedMap() const
{
    saveExpanded(kItemsExpandedGroup, m_lItemsExpanded);
}

void ZMElementPropertiesWidget::OnPropertiesExpanded(const QModelIndex& index)
{
    remember(index, m_lPropertiesExpanded);
}

void ZMElementPropertiesWidget::OnPropertiesCollapsed(const QModelIndex& index)
{
    forget(index, m_lPropertiesExpanded);
}

void ZMElementPropertiesWidget::OnEventsExpanded(const QModelIndex& index)
{
    remember(index, m_lEventsExpanded);
}

void ZMElementPropertiesWidget::OnEventsCollapsed(const QModelIndex& index)
{
    forget(index, m_lEventsExpanded);
}

void ZMElementPropertiesWidget::OnItemsExpanded(const QModelIndex& index)
{
    remember(index, m_lItemsExpanded);
}

void ZMElementPropertiesWidget::OnItemsCollapsed(const QModelIndex& index)
{
    forget(index, m_lItemsExpanded);
}

// --- Converters of links.

namespace {

// The converter dialog of the converter editors unless a test installed another.
ZMElementPropertiesWidget::ConverterDialog_t& converterDialog()
{
    // Built on first use and returned by reference, so SetConverterDialog can replace it, and the
    // replacement holds for the whole process.
    static ZMElementPropertiesWidget::ConverterDialog_t dialog =
        [](QWidget* parent, const QString& title, const QString& params, QString& result) {
            return zm_converters::EditConverterParams(parent, title, params, &result);
        };
    return dialog;
}

// The result a converter gives before it is configured, by the dimension of the linked field.
QString defaultResult(CZMDataDimension dimension)
{
    switch (int(dimension)) {
    case 1:
        return QStringLiteral("false");
    case 12:
        return QString();
    case 13:
        return QStringLiteral("#FFFFFFFF");
    default:
        return QStringLiteral("0");
    }
}

// Defaults for a record without parameters, from its mirror at the far end; false when the far
// end holds no mirror.
bool fillDefaultParams(LinkRecord& record)
{
    ZMCoreBaseElement* far = ZMCoreIDContainer::instance()->Get(record.external_id);
    // Asked for from the far end's side: for a record with self 5 and external 9 the mirror has
    // self 9, external 5 and the same subname.
    ZMLinkBase* mirrors =
        far ? far->GetLink(record.external_id, record.self_id, record.subname) : nullptr;
    if (!mirrors)
        return false;
    for (const LinkRecord& mirror : mirrors->GetLinkRecords()) {
        if (mirror.self_id == record.external_id && mirror.external_id == record.self_id &&
            mirror.subname == record.subname) {
            // The record knows its own dimension only; the mirror supplies that of the far end,
            // and the defaults depend on both.
            record.params = ZMConvertersHelper::GetDefaultParams(
                record.dimension, mirror.dimension, ZMProcessing(0), QStringLiteral("0"),
                defaultResult(record.dimension), QStringLiteral("0=0"));
            return true;
        }
    }
    return false;
}

} // namespace

void ZMElementPropertiesWidget::SetConverterDialog(ConverterDialog_t dialog)
{
    // An empty function turns configuring off, as both handlers test the dialog before they use
    // it.
    converterDialog() = std::move(dialog);
}

void ZMElementPropertiesWidget::OnConfigurePropertiesLink(ZMElementPropertiesModelItem* row, QRect)
{
    ZM_ASSERT(row);
    if (!row->IsLinks() || !converterDialog())
        return;
    // Only the row's first record is configured. IsLinks has been tested above because first()
    // needs a list that is not empty.
    LinkRecord& record = row->GetLink()->GetLinkRecords().first();
    if (record.params.isEmpty() && !fillDefaultParams(record))
        return;
    // Taken after any defaults were filled in, so the recorded step goes back to them and not to
    // empty parameters.
    const QString before = record.params;
    QString after;
    if (!converterDialog()(this, QString::fromStdString(row->GetTitle()), before, after) ||
        after == before)
        return;
    record.params = after;
    // Read before the commit, which may replace the row. The commit runs without undo flags; the
    // call after it passes the guid with the old and new parameters, so the change of converter is
    // reported as a step of its own.
    const QString guid = row->GetLinkGUID();
    CommitProperties(false, false, false, false, true);
    ZM_ASSERT(m_pIHandler);
    m_pIHandler->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                                  QVariant(JoinLinkVerbArguments({guid, before, after})));
}

void ZMElementPropertiesWidget::OnConfigureItemsLink(ZMElementItemsModelItem* row, QRect)
{
    ZM_ASSERT(row);
    if (!row->IsLinks() || !converterDialog())
        return;
    // A reference into the row's link, so that assigning params below changes the row itself and
    // CommitItems writes the new value.
    LinkRecord& record = row->GetLink()->GetLinkRecords().first();
    if (record.params.isEmpty())
        return;
    const QString before = record.params;
    QString after;
    if (!converterDialog()(this, QString::fromStdString(row->GetTitle()), before, after) ||
        after == before)
        return;
    record.params = after;
    const QString guid = row->GetLinkGUID();
    CommitItems(false, false, false, false, ZMModifiedOp::Properties);
    ZM_ASSERT(m_pIHandler);
    m_pIHandler->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                                  QVariant(JoinLinkVerbArguments({guid, before, after})));
}
