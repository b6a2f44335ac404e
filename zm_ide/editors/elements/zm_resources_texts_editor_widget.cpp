/*
 * Edits a library of texts as a table of keys and texts, using a line edit for a key and a
 * multi-line box with its own OK button for a text. The table is only a view of the library:
 * UpdateElements refills it from the children, and a committed cell returns through OnItemChanged,
 * which finds its element by the address stored in the cell. Table rows serve as child indexes, so
 * the two agree only while every child is a text resource. Additions, deletions and accepted edits
 * run between AboutChanged and Changed and mark the project modified.
 */
#include "zm_ide/editors/elements/zm_resources_texts_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_resources_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editor_base/zm_resources_current_theme.h"
#include "zm_ide/editors/elements/zm_resources_library_editor.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

using Address = QPair<int, int>;

namespace {

// The cast gives null for a child of another kind; the assertion reports that, and OnItemChanged
// tests the result once more.
ZMCoreResourcesTextElement* textAt(ZMCoreBaseElement* library, int row)
{
    auto* text = dynamic_cast<ZMCoreResourcesTextElement*>(library->Get(row));
    ZM_ASSERT(text && "zm_ide/editors/zm_resources_texts_editor_widget: not a text resource");
    return text;
}

// Characters as the stored text counts them: code points, not UTF-16 units.
int characters(const QString& text)
{
    // One letter followed by one emoji has a QString size of 3 but counts as 2 here.
    return int(text.toUcs4().size());
}

// Why a key or a text is refused; empty when it fits.
QString tooLongReason(const QString& text, bool key)
{
    const int longest = key ? ZMResourcesLibraryTextSettings::LongestKey()
                            : ZMResourcesLibraryTextSettings::LongestText();
    const int length = characters(text);
    // The limit itself is allowed: a text of exactly the longest length passes.
    if (length <= longest)
        return QString();
    // Both sentences carry the same two placeholders, so one pair of arg calls serves either: the
    // actual length first, then the limit.
    return (key ? QCoreApplication::translate("QObject",
                                              "The key has %1 characters; a key holds at most %2.")
                : QCoreApplication::translate(
                      "QObject", "The text has %1 characters; a text of the library holds at "
                                 "most %2."))
               .arg(length)
               .arg(longest) +
           QLatin1Char('\n') +
           QCoreApplication::translate(
               "QObject", "Shorten it, or split it into several texts of the library.");
}

} // namespace

// --- The text box.

ZMResourcesTextsLibraryEditorWidgetTextEdit::ZMResourcesTextsLibraryEditorWidgetTextEdit(
    QWidget* parent)
    : QTextEdit(parent), m_pOK(new QPushButton(QStringLiteral("OK"), this))
{
    // The button is a child of the edit itself and not of its viewport, so it stays put while the
    // text scrolls. resizeEvent sets its final place.
    m_pOK->setGeometry(10, 10, 25, 25);
    QFont font = m_pOK->font();
    font.setPointSize(10);
    m_pOK->setFont(font);
    // The rule lets the button be as narrow as its 25 pixels even where a surrounding style sheet
    // asks for wider buttons; the runs of spaces have no effect.
    m_pOK->setStyleSheet(QStringLiteral("QPushButton {") + QString(33, QLatin1Char(' ')) +
                         QStringLiteral("min-width: 1px;") + QString(29, QLatin1Char(' ')) +
                         QStringLiteral("} \n"));
    // The click is passed on as a signal, because the box does not know the delegate that has to
    // commit it.
    connect(m_pOK, &QPushButton::clicked, this,
            &ZMResourcesTextsLibraryEditorWidgetTextEdit::onCommitAndClose);
}

void ZMResourcesTextsLibraryEditorWidgetTextEdit::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    // Keeps the button in the lower right corner and clear of the scroll bar. In a box of 300 x
    // 100 it sits at (275, 70), or at (250, 70) while the bar is visible.
    const int right = verticalScrollBar()->isVisible() ? 50 : 25;
    m_pOK->move(width() - right, height() - 30);
}

// --- The delegate.

ZMResourcesTextsLibraryEditorWidgetDelegate::ZMResourcesTextsLibraryEditorWidgetDelegate(
    QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* ZMResourcesTextsLibraryEditorWidgetDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == 0)
        return new QLineEdit(parent);
    if (index.column() == 1) {
        auto* box = new ZMResourcesTextsLibraryEditorWidgetTextEdit(parent);
        // The box's signal carries no argument, so the delegate has to remember which box is open
        // for OnCommitAndClose.
        m_pTextEdit = box;
        connect(box, &ZMResourcesTextsLibraryEditorWidgetTextEdit::onCommitAndClose, this,
                &ZMResourcesTextsLibraryEditorWidgetDelegate::OnCommitAndClose);
        // A view may destroy a closed editor only later, when the next box is already open. The
        // comparison keeps the late notice from clearing the pointer to the newer box.
        connect(box, &QObject::destroyed, this, [this, box] {
            if (m_pTextEdit == box)
                m_pTextEdit = nullptr;
        });
        return box;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void ZMResourcesTextsLibraryEditorWidgetDelegate::setEditorData(QWidget* editor,
                                                                const QModelIndex& index) const
{
    // A QTableWidgetItem keeps one value for the display and the edit role, so this reads what
    // setModelData writes.
    const QString text = index.data(Qt::DisplayRole).toString();
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->setText(text);
    else if (auto* box = qobject_cast<ZMResourcesTextsLibraryEditorWidgetTextEdit*>(editor))
        box->setPlainText(text);
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void ZMResourcesTextsLibraryEditorWidgetDelegate::setModelData(QWidget* editor,
                                                               QAbstractItemModel* model,
                                                               const QModelIndex& index) const
{
    // Text is set and read back as plain text, so markup typed into a box is kept as characters
    // and not turned into formatting.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        model->setData(index, line->text(), Qt::EditRole);
    else if (auto* box = qobject_cast<ZMResourcesTextsLibraryEditorWidgetTextEdit*>(editor))
        model->setData(index, box->toPlainText(), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

void ZMResourcesTextsLibraryEditorWidgetDelegate::updateEditorGeometry(
    QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() == 1) {
        QRect rect = option.rect;
        // A text box gets at least 100 pixels of height and grows downwards, since setHeight keeps
        // the top edge. The key editor keeps the geometry of its cell.
        if (rect.height() < 100)
            rect.setHeight(100);
        editor->setGeometry(rect);
        return;
    }
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
}

void ZMResourcesTextsLibraryEditorWidgetDelegate::OnCommitAndClose()
{
    if (!m_pTextEdit)
        return;
    // The local copy stays valid for both signals, even if the member is cleared while the first
    // one is handled.
    ZMResourcesTextsLibraryEditorWidgetTextEdit* box = m_pTextEdit;
    // The commit has to come before the close: once the editor is closed, its text can no longer
    // be handed to the model.
    emit commitData(box);
    emit closeEditor(box, QAbstractItemDelegate::NoHint);
}

// --- The editor.

ZMResourcesTextsLibraryEditorWidget::ZMResourcesTextsLibraryEditorWidget(ZMCoreBaseElement* element,
                                                                         QWidget* parent)
    : ZMAbstractEditor(element, parent)
{
    // OnOpen relies on this type when it casts the element without a test.
    ZM_ASSERT(dynamic_cast<ZMCoreResourcesTextsLibraryElement*>(element) && "m_pElement");
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMResourcesTextsLibraryEditorWidget"));
    resize(626, 459);
    setWindowTitle(QStringLiteral("Form"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tools = new QHBoxLayout;
    auto* tableRow = new QHBoxLayout;
    column->addLayout(tools);
    column->addLayout(tableRow, 1);
    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName(QStringLiteral("twTexts"));
    m_pTable->setColumnCount(2);
    m_pTable->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_pTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Whole rows are selected, which OnDelete needs: selectedRows reports only rows selected in
    // full.
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->horizontalHeader()->setHighlightSections(false);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->verticalHeader()->hide();
    // A row follows the height of its text, but only between 100 and 400 pixels; a longer text is
    // read in its edit box.
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pTable->verticalHeader()->setMinimumSectionSize(100);
    m_pTable->verticalHeader()->setMaximumSectionSize(400);
    m_pTable->verticalHeader()->setDefaultSectionSize(100);
    m_pTable->setStyleSheet(ZMResourcesCurrentTheme::GetResourcesTextsColor());
    // setItemDelegate does not take ownership, so the editor as parent is what deletes the
    // delegate.
    m_pDelegate = new ZMResourcesTextsLibraryEditorWidgetDelegate(this);
    m_pTable->setItemDelegate(m_pDelegate);
    // This is the only way an edit reaches the library. UpdateElements blocks the table's signals
    // while it fills the cells, so that its own writes do not arrive here.
    connect(m_pTable, &QTableWidget::itemChanged, this,
            &ZMResourcesTextsLibraryEditorWidget::OnItemChanged);
    tableRow->addWidget(m_pTable);
    const auto tr_ = [](const char* text) { return QCoreApplication::translate("QObject", text); };
    auto* bar = new QToolBar(tr_("Edit"), this);
    bar->setObjectName(QStringLiteral("Video_edit_toolbar"));
    tools->addWidget(bar);
    const auto action = [&](const char* icon, const char* text, const QKeySequence& key) {
        auto* made = new QAction(QIcon(QString::fromLatin1(icon)), tr_(text), this);
        made->setShortcut(key);
        bar->addAction(made);
        return made;
    };
    // A plain letter can serve as the shortcut because an open line edit or text box claims
    // printable keys for itself; typing an "o" in a cell does not open the file dialog.
    m_pOpen = action(":/Icons/fileOpen.png", "Load from File", QKeySequence(Qt::Key_O));
    m_pNew = action(":/Icons/fileNew.png", "New", QKeySequence(Qt::Key_Insert));
    m_pDelete = action(":/ScreenEditor/Delete.png", "Delete", QKeySequence(Qt::Key_Delete));
    connect(m_pOpen, &QAction::triggered, this, &ZMResourcesTextsLibraryEditorWidget::OnOpen);
    connect(m_pNew, &QAction::triggered, this, &ZMResourcesTextsLibraryEditorWidget::OnNew);
    connect(m_pDelete, &QAction::triggered, this, &ZMResourcesTextsLibraryEditorWidget::OnDelete);
    auto* all = new QAction(this);
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(all, &QAction::triggered, this, &ZMResourcesTextsLibraryEditorWidget::OnSelectAll);
    // On the tab itself: the keys reach them with the focus in the tab, and never from the
    // project tree, a dock or another tab, where "O" would ask for a file.
    for (QAction* made : {m_pOpen, m_pNew, m_pDelete, all}) {
        made->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(made);
    }
    // Comes last, because OnUpdateTimer uses the table and the delete action.
    UseUpdateTimer();
}

void ZMResourcesTextsLibraryEditorWidget::SetCore(ZMCore* core)
{
    ZMAbstractEditor::SetCore(core);
    // The first fill happens here and not in the constructor, so the table has only its bare
    // columns until a project is set.
    UpdateElements();
}

// A cell box still open when the tab goes is closed as the table is taken apart, and the edit it
// hands over would reach this editor after its own part is gone: the edit is dropped, as Escape
// drops it, and the library stays as it was.
ZMResourcesTextsLibraryEditorWidget::~ZMResourcesTextsLibraryEditorWidget()
{
    // The table is a child widget and is deleted by the base destructor, after this body. The link
    // therefore has to be cut here, while this object is still whole.
    disconnect(m_pTable, nullptr, this, nullptr);
    m_pTable->blockSignals(true);
}

void ZMResourcesTextsLibraryEditorWidget::ReleaseAll()
{
    ZMAbstractEditor::ReleaseAll();
}

void ZMResourcesTextsLibraryEditorWidget::UpdateElements()
{
    // Setting a cell emits itemChanged. Unblocked, each filled cell would pass for a user's edit,
    // be written back to the library and queue another refill.
    const QSignalBlocker blocker(m_pTable);
    m_pTable->clear();
    // clear() empties the cells and headers but keeps the row count, so the rows are removed
    // separately and the header labels are set again.
    m_pTable->setRowCount(0);
    m_pTable->setHorizontalHeaderLabels({QCoreApplication::translate("QObject", "Key"),
                                         QCoreApplication::translate("QObject", "Text")});
    // Without a library the table stays empty under its two headers.
    if (!GetElement())
        return;
    int row = 0;
    for (const auto& child : GetElement()->GetChildren()) {
        auto* text = dynamic_cast<ZMCoreResourcesTextElement*>(child.data());
        if (!text)
            continue;
        m_pTable->insertRow(row);
        const QString cells[] = {text->GetSettings()->GetKey(), text->GetSettings()->GetText()};
        for (int column = 0; column < 2; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // The address travels with the cell, so OnItemChanged can find the element and tell a
            // key (column 0) from a text (column 1).
            item->setData(Qt::UserRole, QVariant::fromValue(Address(row, column)));
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_pTable->setItem(row, column, item);
        }
        ++row;
    }
}

// Continues the number of the last child's key and skips keys already in use. After "Key 7" the
// base "Key" gives "Key 8", or "Key 9" if "Key 8" exists. Only the number is taken over, not the
// name: after "notes.txt 4" the same base gives "Key 5". An empty library starts with "Key 1".
QString ZMResourcesTextsLibraryEditorWidget::NewKey(const QString& base) const
{
    const ChildElements_sp_t& children = GetElement()->GetChildren();
    qint64 number = 0;
    if (!children.isEmpty()) {
        auto* last = dynamic_cast<ZMCoreResourcesTextElement*>(children.last().data());
        const QString key = last ? last->GetSettings()->GetKey() : QString();
        const QStringList parts = key.split(QLatin1Char(' '));
        bool ok = false;
        // Only a key of exactly two parts yields a number. "Title" or "My key 3" leaves ok false,
        // and the count starts from 0.
        if (!key.isEmpty() && parts.size() == 2)
            number = parts[1].toLongLong(&ok, 10);
        // Counting on passes at most one number per child; a number too near the largest one
        // (edited by hand) starts the count anew, so that it cannot overflow.
        const qint64 room = std::numeric_limits<qint64>::max() - qint64(children.size()) - 1;
        if (!ok || number > room)
            number = 0;
    }
    // The whole library is searched, since keys edited by hand need not follow the order of the
    // children.
    const auto taken = [&children](const QString& key) {
        return std::any_of(children.begin(), children.end(), [&key](const auto& child) {
            auto* text = dynamic_cast<ZMCoreResourcesTextElement*>(child.data());
            return text && text->GetSettings()->GetKey() == key;
        });
    };
    QString candidate;
    do {
        ++number;
        // Both values go into one arg call, which replaces them in a single pass; a "%2" inside a
        // file name used as base stays as it is.
        candidate = QStringLiteral("%1 %2").arg(base, QString::number(number));
    } while (taken(candidate));
    return candidate;
}

// Makes and fills the element before adding it, so the library never holds a half-filled text.
// Announcing the change, setting the modified flag and refilling the table are left to the caller.
void ZMResourcesTextsLibraryEditorWidget::addText(const QString& key, const QString& text)
{
    ZMCoreBaseElement* element = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        GetElement(), ZMElementType::Resources_Library_Text, -1, QString(), -1);
    auto* resource = dynamic_cast<ZMCoreResourcesTextElement*>(element);
    ZM_ASSERT(resource && "zm_ide/editors/zm_resources_texts_editor_widget: not a text resource");
    resource->GetSettings()->SetKey(key);
    resource->GetSettings()->SetText(text);
    GetElement()->Add(resource);
}

void ZMResourcesTextsLibraryEditorWidget::OnNew()
{
    ZM_ASSERT(m_pZMCore && GetElement() && "m_pElement");
    WaitCursor wait;
    // Announced before the library is touched; the matching Changed follows once the table shows
    // the new row.
    ZMCoreChangeContainer::instance()->AboutChanged();
    addText(NewKey(QCoreApplication::translate("QObject", "Key")), QString());
    m_pZMCore->SetModified(true);
    UpdateElements();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

void ZMResourcesTextsLibraryEditorWidget::OnOpen()
{
    ZM_ASSERT(m_pZMCore && GetElement() && "m_pElement");
    WaitCursor wait;
    // The constructor has asserted the library's type, which is what this cast rests on.
    auto* settings = static_cast<ZMCoreResourcesTextsLibraryElement*>(GetElement())->GetSettings();
    const QString folder = zm_resources_editors::StartFolder(settings->GetLastFileName(),
                                                             QStandardPaths::DocumentsLocation);
    wait.Restore();
    const QStringList paths = zm_resources_editors::ChooseFiles(
        this, folder, QCoreApplication::translate("QObject", "Text files (*.txt)"), false);
    if (paths.isEmpty())
        return;
    wait.Else();
    const QString path = paths.first();
    // A text longer than four bytes per character it may hold is too long whatever it says; a
    // pipe or a device at the name would never end.
    const long long longestBytes = 4ll * ZMResourcesLibraryTextSettings::LongestText();
    if (QString why; !zm_resources_editors::CanReadWhole(path, longestBytes, why)) {
        zm_resources_editors::ShowLoadError(this, path, why, wait);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        zm_resources_editors::ShowLoadError(this, path, zm_resources_editors::CorruptedText(),
                                            wait);
        return;
    }
    // Bytes that are not valid UTF-8 do not make this fail; they become replacement characters in
    // the text.
    const QString content = QString::fromUtf8(file.readAll());
    file.close();
    // The byte limit above is only a coarse bound: a file of plain ASCII may pass it with up to
    // four times the characters allowed. The exact count needs the decoded text.
    if (const QString why = tooLongReason(content, false); !why.isEmpty()) {
        zm_resources_editors::ShowLoadError(this, path, why, wait);
        return;
    }
    // All refusals lie above this line, so a refused file changes neither the library nor the
    // remembered folder and announces nothing.
    ZMCoreChangeContainer::instance()->AboutChanged();
    QString base = QFileInfo(path).fileName();
    // NewKey reads a number only from a key with a single space, so the base must not contain one.
    // "my notes.txt" becomes "my_notes.txt 1", and the next import after it can continue with 2.
    base.replace(QLatin1Char(' '), QLatin1Char('_'));
    const QString key = NewKey(base);
    // What is stored is the folder of the file and not its name; StartFolder expects a directory
    // when the next dialog opens.
    settings->SetLastFileName(QFileInfo(path).absolutePath());
    addText(key, content);
    m_pZMCore->SetModified(true);
    UpdateElements();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

void ZMResourcesTextsLibraryEditorWidget::OnDelete()
{
    ZM_ASSERT(m_pZMCore && GetElement() && "m_pElement");
    WaitCursor wait;
    // Gives one index per selected row, not one per cell, so no element is collected twice.
    const QModelIndexList rows = m_pTable->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    if (!zm_resources_editors::ConfirmRemoval(this, wait))
        return;
    ZMCoreChangeContainer::instance()->AboutChanged();
    // The elements are collected before the first removal because each removal shifts the rows
    // behind it: with rows 1 and 2 selected, removing child 1 first would leave the wrong child at
    // index 2.
    QList<ZMCoreBaseElement*> doomed;
    for (const QModelIndex& index : rows) {
        if (ZMCoreBaseElement* child = GetElement()->Get(index.row()))
            doomed << child;
    }
    for (ZMCoreBaseElement* child : doomed)
        GetElement()->Remove(child);
    m_pZMCore->SetModified(true);
    UpdateElements();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

void ZMResourcesTextsLibraryEditorWidget::OnSelectAll()
{
    m_pTable->selectAll();
}

void ZMResourcesTextsLibraryEditorWidget::OnUpdateTimer()
{
    // This state may lag behind the selection until the next tick, so OnDelete checks the
    // selection again itself.
    m_pDelete->setEnabled(!m_pTable->selectedItems().isEmpty());
}

void ZMResourcesTextsLibraryEditorWidget::OnItemChanged(QTableWidgetItem* item)
{
    ZM_ASSERT(m_pZMCore && "m_pZMCore");
    if (!item || !GetElement())
        return;
    const QVariant data = item->data(Qt::UserRole);
    const Address address = data.canConvert<Address>() ? data.value<Address>() : Address(0, 0);
    const int row = address.first;
    // The address dates from the last fill, so it is compared with the present number of children
    // before it is used as an index.
    ZM_ASSERT(row >= 0 && row < GetElement()->GetChildren().size() && "row");
    if (row < 0 || row >= GetElement()->GetChildren().size())
        return;
    ZMCoreResourcesTextElement* text = textAt(GetElement(), row);
    if (!text)
        return;
    // Refilled later: the table is still inside the edit that set the cell.
    QMetaObject::invokeMethod(this, &ZMResourcesTextsLibraryEditorWidget::UpdateElements,
                              Qt::QueuedConnection);
    const bool key = address.second == 0;
    // The refill is already queued here, so after a refusal the cell returns to the text the
    // library still holds. Leaving before AboutChanged keeps a refused edit out of the change
    // container.
    if (const QString why = tooLongReason(item->text(), key); !why.isEmpty())
        return refuseEdit(why);
    ZMCoreChangeContainer::instance()->AboutChanged();
    const bool taken = key ? text->GetSettings()->TakeKey(item->text())
                           : text->GetSettings()->TakeText(item->text());
    // The length was tested above with the same limits, so a refusal at this point would mean that
    // the two tests disagree.
    ZM_ASSERT(taken && "a text within its length is taken");
    m_pZMCore->SetModified(true);
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

void ZMResourcesTextsLibraryEditorWidget::refuseEdit(const QString& why)
{
    // Only tells the user why. The library was not touched, so there is nothing to announce and
    // the project is not marked as modified.
    WaitCursor wait;
    zm_kit::MessageBoxRequest request;
    request.title = zm_ide::Settings::instance()->GetProgramTitle();
    request.text =
        QCoreApplication::translate("QObject", "The edit is not taken.") + QLatin1Char('\n') + why;
    zm_kit::ShowCenteredMessageBox(this, request, wait);
}
