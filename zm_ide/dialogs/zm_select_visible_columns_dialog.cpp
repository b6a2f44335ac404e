/*
 * Shifts names between two list widgets and hands back the ones left on the hidden side. The move
 * buttons all go through move(), which carries the items across and then has sortList() rebuild
 * the receiving list from m_lAll, so setElement() has to fill m_lAll before the first click. Apply
 * copies the hidden list into m_lResult for GetValue(), while Cancel and closing leave m_lResult
 * as it was.
 */
#include "zm_ide/dialogs/zm_select_visible_columns_dialog.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so naming fits into the statement that creates it. For the
// buttons the name matters: "pBOneRight" is what ties a button to on_pBOneRight_clicked(), and a
// misspelt name still compiles but leaves the button without its slot.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

ZMSelectVisibleColumsEditorControlDialog::ZMSelectVisibleColumsEditorControlDialog(
    const QString&, const QString&, QWidget* parent, QWidget* captionWidget)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMLTECD"))
{
    setObjectName(QStringLiteral("ZMSelectVisibleColumsEditorControlDialog"));
    resize(540, 422);
    setSizeGripEnabled(false);
    auto* layout = new QVBoxLayout(this);
    auto* captionLayout = new QHBoxLayout;
    captionLayout->setObjectName(QStringLiteral("captionLayout"));
    layout->addLayout(captionLayout);

    auto* grid = new QGridLayout;
    auto* leftTitle = named(new QLabel(tr("Invisible columns"), this), "label_3");
    auto* rightTitle = named(new QLabel(tr("Visible columns"), this), "label_2");
    leftTitle->setAlignment(Qt::AlignCenter);
    rightTitle->setAlignment(Qt::AlignCenter);
    m_pHidden = named(new QListWidget(this), "listView");
    m_pVisible = named(new QListWidget(this), "listView_2");
    for (QListWidget* list : {m_pHidden, m_pVisible})
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    auto* oneRight = named(new QPushButton(QStringLiteral(">"), this), "pBOneRight");
    auto* oneLeft = named(new QPushButton(QStringLiteral("<"), this), "pBOneLeft");
    auto* allRight = named(new QPushButton(QStringLiteral(">>"), this), "pBAllRight");
    auto* allLeft = named(new QPushButton(QStringLiteral("<<"), this), "pBAllLeft");
    for (QPushButton* button : {oneRight, oneLeft, allRight, allLeft})
        moves->addWidget(button);
    moves->addStretch();
    grid->addWidget(leftTitle, 0, 0);
    grid->addWidget(rightTitle, 0, 2);
    grid->addWidget(m_pHidden, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_pVisible, 1, 2);
    layout->addLayout(grid);

    auto* line = named(new QFrame(this), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // QObject::tr() looks the text up in the "QObject" translation context, while the tr() of the
    // titles uses this class's own; swapping one for the other can lose an existing translation.
    auto* apply = named(new QPushButton(QObject::tr("Apply"), this), "pBApply_4");
    apply->setDefault(true);
    auto* gap = named(new QWidget(this), "widget");
    gap->setMinimumWidth(10);
    auto* cancel = named(new QPushButton(QObject::tr("Cancel"), this), "pBCancel_4");
    buttons->addWidget(apply);
    buttons->addWidget(gap);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setTabOrder(apply, cancel);
    setTabOrder(cancel, oneRight);
    setTabOrder(oneRight, oneLeft);
    setTabOrder(oneLeft, allRight);
    setTabOrder(allRight, allLeft);

    ZMDialog::AttachCaption(this, captionLayout, captionWidget);
    // Finds the buttons by object name among the dialog's descendants, so they must all exist by
    // now; one created below this line would stay unconnected.
    QMetaObject::connectSlotsByName(this);
    setWindowTitle(tr("Select visible columns"));
    // Comes after the resize() at the top, so that a restored rectangle wins over the default
    // size.
    ZMDialog::Load();
}

void ZMSelectVisibleColumsEditorControlDialog::setElement(QStringList visible, QStringList hidden,
                                                          QStringList all)
{
    // The names are added to what the lists already hold, whereas m_lAll is replaced. They appear
    // in the order given; sorting starts with the first move or a call of SortRight() or
    // SortLeft().
    m_pVisible->addItems(visible);
    m_pHidden->addItems(hidden);
    m_lAll = std::move(all);
}

// Empties the list and refills it by walking m_lAll. With m_lAll = A, B, C, D and a list of C, X,
// A, the walk puts back A, then C, and X is left over. Each entry of m_lAll takes back at most one
// item, so a name held twice stays twice only if m_lAll has it twice; an empty m_lAll empties the
// list.
void ZMSelectVisibleColumsEditorControlDialog::sortList(QListWidget* list)
{
    QList<QListWidgetItem*> items;
    // takeItem() passes ownership to the caller, so each item must from here on be either added
    // back or deleted.
    while (list->count() > 0)
        items.append(list->takeItem(0));
    for (const QString& name : m_lAll) {
        for (int i = 0; i < items.size(); ++i) {
            if (items[i]->text() == name) {
                list->addItem(items.takeAt(i));
                break;
            }
        }
    }
    qDeleteAll(items);
}

void ZMSelectVisibleColumsEditorControlDialog::SortRight()
{
    sortList(m_pVisible);
}

void ZMSelectVisibleColumsEditorControlDialog::SortLeft()
{
    sortList(m_pHidden);
}

void ZMSelectVisibleColumsEditorControlDialog::move(QListWidget* from, QListWidget* to, bool all)
{
    if (all) {
        while (from->count() > 0)
            to->addItem(from->takeItem(0));
    } else {
        // selectedItems() returns a separate list, so taking items out does not disturb the loop.
        // The row is looked up anew for each item because a removal shifts the rows below it: once
        // row 1 is gone, the item from row 3 sits at row 2.
        for (QListWidgetItem* item : from->selectedItems())
            to->addItem(from->takeItem(from->row(item)));
    }
    // Only the receiver needs sorting; removing items keeps the rest of the other list in order.
    sortList(to);
}

void ZMSelectVisibleColumsEditorControlDialog::on_pBOneRight_clicked()
{
    move(m_pHidden, m_pVisible, false);
}

void ZMSelectVisibleColumsEditorControlDialog::on_pBOneLeft_clicked()
{
    move(m_pVisible, m_pHidden, false);
}

void ZMSelectVisibleColumsEditorControlDialog::on_pBAllRight_clicked()
{
    move(m_pHidden, m_pVisible, true);
}

void ZMSelectVisibleColumsEditorControlDialog::on_pBAllLeft_clicked()
{
    move(m_pVisible, m_pHidden, true);
}

void ZMSelectVisibleColumsEditorControlDialog::on_pBApply_4_clicked()
{
    ZMDialog::Save();
    // Cleared first, so that a second Apply on the same dialog does not append to the earlier
    // result.
    m_lResult.clear();
    for (int i = 0; i < m_pHidden->count(); ++i)
        m_lResult.append(m_pHidden->item(i)->text());
    accept();
}

void ZMSelectVisibleColumsEditorControlDialog::on_pBCancel_4_clicked()
{
    ZMDialog::Save();
    reject();
}

void ZMSelectVisibleColumsEditorControlDialog::closeEvent(QCloseEvent* event)
{
    ZMDialog::Save();
    // The base handler turns closing into reject(), so the caller sees the same outcome as with
    // Cancel.
    QDialog::closeEvent(event);
}
