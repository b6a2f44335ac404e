/*
 * Builds small modal dialogs in code and hands back what the user entered. Each constructor
 * creates and names its widgets, has the shared base append the button row, and then lets Qt
 * connect the slots by object name, so naming has to come before connecting. The OK handlers store
 * the window placement, copy the input into a result member and accept. Cancelling leaves that
 * member at its initial value, so a caller should look at the result of exec() before reading it.
 */
#include "zm_ide/dialogs/zm_edit_value_dialogs.h"

#include "kit/zm_spin_boxes.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Returns the widget with its own type, so creation and naming fit in one expression. The names
// are functional: connectSlotsByName() pairs the child "pbOK" with the slot on_pbOK_clicked(), and
// renaming only one of the two leaves the button without effect.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Adds an empty row that AttachCaption() later receives together with the caller's widget. It is
// called before anything else is added to the layout, which puts the row at the top.
QHBoxLayout* captionRow(QVBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("captionLayout"));
    layout->addLayout(row);
    return row;
}

} // namespace

// --- Shared button row

ZMValueDialogBase::ZMValueDialogBase(QWidget* parent, const QString& key)
    : QDialog(parent), ZMDialog(this, key)
{
}

// reject() hides the dialog without a close event, so closeEvent() does not run on this path and
// the placement has to be stored here.
void ZMValueDialogBase::on_pbCancel_clicked()
{
    Save();
    reject();
}

void ZMValueDialogBase::closeEvent(QCloseEvent* event)
{
    Save();
    QDialog::closeEvent(event);
}

// Creates m_pOK and m_pCancel, which are null until then; call it before setTabOrder() and
// connectSlotsByName(). The button row must remain the last item added to the layout, because the
// name template dialog fetches it from there.
void ZMValueDialogBase::addButtons(QBoxLayout* layout, bool gap)
{
    auto* line = named(new QFrame(this), "line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* row = new QHBoxLayout;
    row->addStretch();
    m_pOK = named(new QPushButton(tr("OK"), this), "pbOK");
    // Enter in an input field triggers OK.
    m_pOK->setDefault(true);
    m_pCancel = named(new QPushButton(tr("Cancel"), this), "pbCancel");
    row->addWidget(m_pOK);
    if (gap) {
        auto* space = named(new QWidget(this), "widget");
        space->setMinimumWidth(10);
        row->addWidget(space);
    }
    row->addWidget(m_pCancel);
    layout->addLayout(row);
}

// --- Name template

const QString ZMEditTextValueDialog::sDefault = QStringLiteral("%.3d(0,1)");

ZMEditTextValueDialog::ZMEditTextValueDialog(QList<QModelIndex> indexes, QAbstractItemModel*,
                                             const QString& key, const QString& title,
                                             const QString& caption, QWidget* parent)
    : ZMValueDialogBase(parent, key), m_lIndexes(std::move(indexes))
{
    setObjectName(QStringLiteral("ZMEditTextValueDialog"));
    resize(350, 150);
    setMaximumSize(350, 150);
    auto* layout = new QVBoxLayout(this);
    m_pTitle = named(new QLabel(tr("Enter text"), this), "lbValueTitle");
    m_pText = named(new ZMLineEdit(this), "leText");
    layout->addWidget(m_pTitle);
    layout->addWidget(m_pText);
    addButtons(layout, false);
    m_pReset = named(new QPushButton(tr("Reset"), this), "pbReset");
    // The last layout item is the button row just added by addButtons(). Position 0 lies before
    // the stretch, so Reset stands at the left edge and OK and Cancel stay at the right. The cast
    // is unchecked and relies on that item being a box layout.
    static_cast<QBoxLayout*>(layout->itemAt(layout->count() - 1)->layout())
        ->insertWidget(0, m_pReset);
    setTabOrder(m_pOK, m_pCancel);
    setTabOrder(m_pCancel, m_pText);
    setTabOrder(m_pText, m_pReset);
    QMetaObject::connectSlotsByName(this);
    adjustSize();
    m_pText->setText(sDefault);
    // Shows the expected pattern again when the user empties the field.
    m_pText->setPlaceholderText(sDefault);
    setWindowTitle(title);
    m_pTitle->setText(caption);
    Load();
}

// Keeps the name up to and including its last underscore, so "Motor_12" gives "Motor_%.3d(0,1)". A
// name without an underscore is kept whole, and without a valid first index the text is the bare
// template. It writes to m_pText, so the constructor calls it after the widgets exist.
void ZMEditTextValueDialog::Load()
{
    ZMDialog::Load();
    QString name;
    if (!m_lIndexes.isEmpty() && m_lIndexes.first().isValid())
        name = m_lIndexes.first().data(Qt::DisplayRole).toString();
    const int cut = name.lastIndexOf(QLatin1Char('_'));
    if (cut >= 0)
        name = name.left(cut + 1);
    m_pText->setText(name + sDefault);
}

void ZMEditTextValueDialog::on_pbOK_clicked()
{
    Save();
    m_sValue = m_pText->text();
    accept();
}

// Replaces the whole text, including the name prefix that Load() put in front.
void ZMEditTextValueDialog::on_pbReset_clicked()
{
    m_pText->setText(QStringLiteral("?????_%.1d(0,1)"));
}

void ZMEditTextValueDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    m_pTitle->setText(tr("Enter text"));
    m_pReset->setText(tr("Reset"));
    m_pOK->setText(tr("OK"));
    m_pCancel->setText(tr("Cancel"));
}

// --- Free text

ZMEditTextNoFormatValueDialog::ZMEditTextNoFormatValueDialog(const QString& key,
                                                             const QString& title,
                                                             const QString& caption,
                                                             QWidget* parent)
    : ZMValueDialogBase(parent, key)
{
    setObjectName(QStringLiteral("ZMEditTextNoFormatValueDialog"));
    resize(350, 150);
    setMaximumSize(350, 150);
    auto* layout = new QVBoxLayout(this);
    m_pTitle = named(new QLabel(tr("Enter text"), this), "lbValueTitle");
    m_pText = named(new ZMLineEdit(this), "leText");
    layout->addWidget(m_pTitle);
    layout->addWidget(m_pText);
    addButtons(layout, false);
    setTabOrder(m_pOK, m_pCancel);
    setTabOrder(m_pCancel, m_pText);
    QMetaObject::connectSlotsByName(this);
    adjustSize();
    setWindowTitle(title);
    m_pTitle->setText(caption);
    Load();
}

void ZMEditTextNoFormatValueDialog::on_pbOK_clicked()
{
    Save();
    m_sValue = m_pText->text();
    accept();
}

void ZMEditTextNoFormatValueDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    m_pTitle->setText(tr("Enter text"));
    m_pOK->setText(tr("OK"));
    m_pCancel->setText(tr("Cancel"));
}

// --- Choice

ZMEditValueDialog::ZMEditValueDialog(const QString& title, const QString& caption, const int& index,
                                     QList<QPair<QString, bool>>& items, QWidget* parent,
                                     QWidget* captionWidget)
    : ZMValueDialogBase(parent, QStringLiteral("ZMEVD"))
{
    setObjectName(QStringLiteral("ZMEditValueDialog"));
    resize(196, 145);
    auto* layout = new QVBoxLayout(this);
    QHBoxLayout* captionLayout = captionRow(layout);
    m_pTitle = named(new QLabel(tr("Enter text"), this), "lbValueTitle");
    m_pValues = named(new QComboBox(this), "cbValues");
    layout->addWidget(m_pTitle);
    layout->addWidget(m_pValues);
    addButtons(layout, true);
    setTabOrder(m_pOK, m_pCancel);
    setTabOrder(m_pCancel, m_pValues);
    QMetaObject::connectSlotsByName(this);
    ZMDialog::AttachCaption(this, captionLayout, captionWidget);
    adjustSize();
    setWindowTitle(title);
    m_pTitle->setText(caption);

    m_pValues->clear();
    auto* model = new QStandardItemModel(this);
    // Disabled entries are greyed but keep their row, so a combo box index is also an index into
    // items: with the second of three disabled, the third still returns 2.
    for (const auto& item : items) {
        auto* entry = new QStandardItem(item.first);
        if (!item.second) {
            entry->setForeground(QBrush(Qt::gray, Qt::SolidPattern));
            entry->setFlags(entry->flags() & ~Qt::ItemIsEnabled);
        }
        model->appendRow(entry);
    }
    // The combo box does not own a model set this way; the dialog does, as its parent. setModel()
    // selects the first enabled entry by itself, so the wanted index has to be set afterwards.
    m_pValues->setModel(model);
    // An index outside the list, such as 3 for three items, selects nothing; OK then returns -1
    // and an empty text.
    m_pValues->setCurrentIndex(index >= 0 && index < items.size() ? index : -1);
    ZMDialog::Load();
}

void ZMEditValueDialog::on_pbOK_clicked()
{
    ZMDialog::Save();
    m_iValue = m_pValues->currentIndex();
    m_sValue = m_pValues->currentText();
    accept();
}

void ZMEditValueDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    m_pTitle->setText(tr("Enter text"));
    m_pOK->setText(tr("OK"));
    m_pCancel->setText(tr("Cancel"));
}

// --- Index

ZMEnterIndexDialog::ZMEnterIndexDialog(long index, long count, QWidget* parent,
                                       QWidget* captionWidget)
    : ZMValueDialogBase(parent, QStringLiteral("ZMEID"))
{
    setObjectName(QStringLiteral("ZMEnterIndexDialog"));
    resize(400, 150);
    setMinimumSize(400, 150);
    auto* layout = new QVBoxLayout(this);
    QHBoxLayout* captionLayout = captionRow(layout);
    auto* row = new QHBoxLayout;
    m_pLabel = named(new QLabel(tr("Enter index:"), this), "lbEnterIndex");
    m_pIndex = named(new ZMSpinBox(this), "sbEnterIndex");
    m_pIndex->KeepTypedNumbers();
    row->addWidget(m_pLabel);
    row->addWidget(m_pIndex);
    layout->addLayout(row);
    addButtons(layout, true);
    // Without this, Cancel would become the default button while it has the focus, and Enter would
    // cancel.
    m_pCancel->setAutoDefault(false);
    setTabOrder(m_pOK, m_pCancel);
    setTabOrder(m_pCancel, m_pIndex);
    QMetaObject::connectSlotsByName(this);
    ZMDialog::AttachCaption(this, captionLayout, captionWidget);
    setWindowTitle(tr("Enter index"));
    // A count of 0 or less still gives the valid range 1 to 1, and a count beyond the int range is
    // cut to its maximum.
    const int maximum = static_cast<int>(qBound<long>(1, count, 2147483647L));
    m_pIndex->setRange(1, maximum);
    // The caller's index counts from 0, the box from 1: index 4 of 10 shows 5, -1 shows 1, and 12
    // of 5 shows 5. The range is set first because the box would otherwise clamp the value to its
    // previous limits.
    m_pIndex->setValue(static_cast<int>(qBound<long>(1, index + 1, maximum)));
    ZMDialog::Load();
}

void ZMEnterIndexDialog::on_pbOK_clicked()
{
    // A position the blocks cannot take ("9" of 5, "0", "2.5") moves no block to the number the
    // box fell back to: OK says why and the typed text shows again.
    if (const QString why = m_pIndex->Refusal(); !why.isEmpty()) {
        // Taken before the box: its focus change gives the box back the value it fell back to.
        m_pIndex->ShowRefusedAgain();
        const QString typed = m_pIndex->text();
        QMessageBox::critical(this, windowTitle(), tr("The position is not taken: %1.").arg(why),
                              QMessageBox::Ok);
        m_pIndex->setFocus(Qt::OtherFocusReason);
        // Written to the inner editor because setValue() would clamp a refused 9 to the maximum of
        // 5. Selecting it lets the next keystroke replace it.
        m_pIndex->findChild<QLineEdit*>()->setText(typed);
        m_pIndex->selectAll();
        // Leaves the dialog open with m_Index unchanged and no placement stored.
        return;
    }
    ZMDialog::Save();
    // Back to counting from 0: position 5 returns 4.
    m_Index = m_pIndex->value() - 1;
    accept();
}

// The window title is translated again here too, since this dialog sets it itself instead of
// receiving it from the caller.
void ZMEnterIndexDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    setWindowTitle(tr("Enter index"));
    m_pLabel->setText(tr("Enter index:"));
    m_pOK->setText(tr("OK"));
    m_pCancel->setText(tr("Cancel"));
}
