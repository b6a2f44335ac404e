/*
 * Three dialogs of the ST program editor: jump to a line, search, and replace. The first checks
 * the number and keeps it for its caller; the other two search nothing themselves but emit signals
 * with the option flags and the texts, and stay open. They share the find part (field, search
 * area, options, flags) through ZMProgramSTFindForm. The find text lives in one static string:
 * showing a dialog copies it into the field and hiding copies it back, so Search and Replace carry
 * on from each other. Each dialog also filters its own events to fade while inactive.
 */
#include "zm_ide/dialogs/zm_program_st_dialogs.h"

#include "zm_common/files/zm_settings_store.h"

#include "zm_ide/editor_base/zm_value_validators.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

// One string for the whole program rather than one per dialog, so it outlives them: a text left in
// Search appears in Replace when that is shown next.
QString ZMProgramSTFindStrKeeper::m_FindStr;

namespace {

// Sets the dialog's top layout, with the caption's part first, and returns it, so that what the
// caller adds lands below the caption. Call it once per dialog and before adding anything, since a
// widget takes only one top layout.
QVBoxLayout* BeginForm(QDialog* dialog, QWidget* caption)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* captionLayout = new QVBoxLayout;
    captionLayout->setObjectName(QStringLiteral("captionLayout"));
    layout->addLayout(captionLayout);
    ZMDialog::AttachCaption(dialog, captionLayout, caption);
    return layout;
}

QFrame* Line(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The name is a parameter because a dialog with two gaps needs to tell them apart: Replace calls
// its second one "widget_2".
QWidget* Gap(QWidget* parent, const QString& name = QStringLiteral("widget"))
{
    auto* gap = new QWidget(parent);
    gap->setObjectName(name);
    gap->setFixedWidth(10);
    return gap;
}

// The form's widgets carry the names the dialogs' style sheets and tools look for.
template <class Widget> Widget* Named(Widget* widget, const char* name)
{
    // Returns the widget with its own type, so creating, naming and storing fit in one expression.
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Opacity and the activation signals; true when the event was consumed.
template <class Dialog> bool Activation(Dialog* dialog, QEvent* event, bool withSignals)
{
    // An active dialog is opaque and an inactive one half transparent, so the program text behind
    // it stays readable while the user works there.
    if (event->type() == QEvent::WindowActivate) {
        dialog->setWindowOpacity(1.0);
        // The signal is called by its name at run time, which lets this template serve any dialog.
        // A renamed onActivate or onDeactivate would still compile and fail only when called. The
        // direct connection makes the call finish before the filter returns.
        if (withSignals)
            QMetaObject::invokeMethod(dialog, "onActivate", Qt::DirectConnection);
        return true;
    }
    if (event->type() == QEvent::WindowDeactivate) {
        dialog->setWindowOpacity(0.5);
        if (withSignals)
            QMetaObject::invokeMethod(dialog, "onDeactivate", Qt::DirectConnection);
        return true;
    }
    // Other events are left to the caller, which passes them to QDialog.
    return false;
}

} // namespace

// Go to a line.

ZMProgramSTGoToDialog::ZMProgramSTGoToDialog(QWidget* parent, QWidget* caption)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMPEGTD"))
{
    setObjectName(QStringLiteral("ZMProgramSTGoToDialog"));
    resize(250, 148);
    setMinimumSize(250, 120);
    QVBoxLayout* layout = BeginForm(this, caption);
    layout->addStretch();
    m_plbStringNumber = Named(new QLabel(this), "lbStringNumber");
    m_pleText = Named(new ZMLineEdit(this), "leText");
    m_pleText->setText(QStringLiteral("1"));
    // The validator also supplies the words of the refusal: on_pbOK_clicked asks it what the field
    // takes.
    m_pleText->setValidator(new ZMIntValidator(this));
    layout->addWidget(m_plbStringNumber);
    layout->addWidget(m_pleText);
    layout->addStretch();
    layout->addWidget(Line(this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ppbOK = Named(new QPushButton(this), "pbOK");
    m_ppbOK->setDefault(true);
    m_ppbCancel = Named(new QPushButton(this), "pbCancel");
    buttons->addWidget(m_ppbOK);
    buttons->addWidget(Gap(this));
    buttons->addWidget(m_ppbCancel);
    layout->addLayout(buttons);
    // Connected by hand although the slot names follow Qt's automatic pattern. Adding
    // connectSlotsByName, as the new-project dialog uses, could run a slot twice per click.
    connect(m_ppbOK, &QPushButton::clicked, this, &ZMProgramSTGoToDialog::on_pbOK_clicked);
    connect(m_ppbCancel, &QPushButton::clicked, this, &ZMProgramSTGoToDialog::on_pbCancel_clicked);
    retranslate();
    // The dialog filters its own events, so eventFilter sees an activation before QDialog does.
    // Load comes last, when the widgets exist.
    installEventFilter(this);
    Load();
}

ZMProgramSTGoToDialog::~ZMProgramSTGoToDialog() = default;

void ZMProgramSTGoToDialog::retranslate()
{
    setWindowTitle(tr("Jump to line"));
    m_plbStringNumber->setText(tr("Enter the line number:"));
    m_ppbOK->setText(tr("OK"));
    m_ppbCancel->setText(tr("Cancel"));
}

void ZMProgramSTGoToDialog::on_pbCancel_clicked()
{
    ZMDialog::Save();
    reject();
}

// Save runs first, so it happens whether or not the number is accepted. An empty field just leaves
// the dialog open, without a message.
void ZMProgramSTGoToDialog::on_pbOK_clicked()
{
    ZMDialog::Save();
    const QString text = m_pleText->text().trimmed();
    if (text.isEmpty())
        return;
    bool ok = false;
    // Base 10 reads "010" as 10 and refuses "0x10". "12a" fails as a whole, and so does
    // 99999999999, which is too large for an int.
    const int line = text.toInt(&ok, 10);
    if (!ok) {
        // The field keeps every key typed: a text that is no line number is refused whole.
        QMessageBox::critical(this, windowTitle(),
                              tr("\"%1\" is no line number: the field takes %2.")
                                  .arg(text, zm_value_validators::Takes(m_pleText->validator())),
                              QMessageBox::Ok);
        return;
    }
    // Set only after a successful conversion, so a refused text leaves the former number in place.
    m_nLine = line;
    accept();
}

bool ZMProgramSTGoToDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The test of watched keeps the fading to the dialog itself, should the filter ever be
    // installed on a child as well. A consumed activation event goes no further.
    if (watched == this && Activation(this, event, false))
        return true;
    return QDialog::eventFilter(watched, event);
}

// The buttons save for themselves, because accept() and reject() send no close event; this covers
// closing the window.
void ZMProgramSTGoToDialog::closeEvent(QCloseEvent* event)
{
    ZMDialog::Save();
    event->accept();
}

void ZMProgramSTGoToDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The shared find part.

unsigned short ZMProgramSTFindForm::GetFlags() const
{
    // Starts with sfInCollapsed, which has no check box and so is part of every search. With "Case
    // sensitive" and "Search back" ticked and the entire text chosen, the result is sfInCollapsed,
    // sfMatchCase and sfBackward together.
    unsigned short flags = sfInCollapsed;
    if (m_pcbCaseSensetive->isChecked())
        flags |= sfMatchCase;
    if (m_pcbSearchBack->isChecked())
        flags |= sfBackward;
    // Index 1 is "Highlighted" and index 0 the entire text, as RetranslateFind names them.
    // Changing the order there changes the meaning here.
    if (m_pcbSearchArea->currentIndex() == 1)
        flags |= sfInSelection;
    if (m_pcbWholeWord->isChecked())
        flags |= sfWholeWord;
    return flags;
}

// replace tells whether the form has a replacement row: Search passes null and gets none, Replace
// passes the address of its member, which is filled here. Qt's default tab order follows the order
// of creation, so the widgets are made from top to bottom.
void ZMProgramSTFindForm::BuildFind(QWidget* dialog, QVBoxLayout* layout, QLineEdit** replace)
{
    m_plbFind = Named(new QLabel(dialog), "lbFind");
    m_pleFindText = Named(new ZMLineEdit(dialog), "leFindText");
    layout->addWidget(m_plbFind);
    layout->addWidget(m_pleFindText);
    if (replace) {
        m_plbReplaceBy = Named(new QLabel(dialog), "lbReplaceBy");
        *replace = Named(new QLineEdit(dialog), "leReplaceText");
        layout->addWidget(m_plbReplaceBy);
        layout->addWidget(*replace);
    }
    m_plbSearchArea = Named(new QLabel(dialog), "lbSearchArea");
    m_pcbSearchArea = Named(new QComboBox(dialog), "cbSearchArea");
    // Two blank entries, because RetranslateFind only sets the texts of existing ones. Renaming
    // them in place also keeps the user's choice when the language changes.
    m_pcbSearchArea->addItems({QString(), QString()});
    layout->addWidget(m_plbSearchArea);
    layout->addWidget(m_pcbSearchArea);
    m_pgbSearchOptions = Named(new QGroupBox(dialog), "gbSearchOptions");
    auto* options = new QVBoxLayout(m_pgbSearchOptions);
    m_pcbCaseSensetive = Named(new QCheckBox(m_pgbSearchOptions), "cbCaseSensetive");
    m_pcbWholeWord = Named(new QCheckBox(m_pgbSearchOptions), "cbWholeWord");
    m_pcbSearchBack = Named(new QCheckBox(m_pgbSearchOptions), "cbSearchBack");
    options->addWidget(m_pcbCaseSensetive);
    options->addWidget(m_pcbWholeWord);
    options->addWidget(m_pcbSearchBack);
    // The fixed height keeps the options compact; the stretch added below takes the spare room
    // when the dialog grows.
    m_pgbSearchOptions->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_pgbSearchOptions);
    layout->addStretch();
}

void ZMProgramSTFindForm::RetranslateFind(const char* context)
{
    // A local tr that looks texts up under the dialog's name given by the caller, so the shared
    // texts are translated together with that dialog's own.
    auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
    m_plbFind->setText(tr("Find:"));
    // The label exists only when BuildFind was given a place for the replacement field.
    if (m_plbReplaceBy)
        m_plbReplaceBy->setText(tr("Replace by:"));
    m_plbSearchArea->setText(tr("Search area:"));
    m_pcbSearchArea->setItemText(0, tr("The entire text"));
    m_pcbSearchArea->setItemText(1, tr("Highlighted"));
    m_pgbSearchOptions->setTitle(tr("Search options"));
    m_pcbCaseSensetive->setText(tr("Case sensitive"));
    m_pcbWholeWord->setText(tr("The whole word"));
    m_pcbSearchBack->setText(tr("Search back"));
}

void ZMProgramSTFindForm::TakeFindText(const QString& text)
{
    // The find field holds a single line, so of a selection "a" and "b" on two lines only "a" is
    // taken. An empty text, or one that starts with a line break, leaves the former find text
    // standing. split gives at least one part even for an empty text, so first() has something to
    // return.
    const QString first = text.split(QLatin1Char('\n')).first();
    if (!first.isEmpty())
        ZMProgramSTFindStrKeeper::m_FindStr = first;
}

// Search.

ZMProgramSTSearchDialog::ZMProgramSTSearchDialog(QWidget* parent, QWidget* caption)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMPESRD"))
{
    build(caption);
    // Opened without a text, Search starts blank. The string is shared, so this empties the find
    // text for Replace too.
    m_FindStr.clear();
    Load();
}

ZMProgramSTSearchDialog::ZMProgramSTSearchDialog(const QString& text, QWidget* parent,
                                                 QWidget* caption)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMPESRD"))
{
    build(caption);
    // Only sets the shared string; the field gets it in showEvent.
    TakeFindText(text);
    Load();
}

ZMProgramSTSearchDialog::~ZMProgramSTSearchDialog() = default;

// Common to both constructors and run before Load. The event filter goes in last, once the widgets
// it may lead to are there.
void ZMProgramSTSearchDialog::build(QWidget* caption)
{
    setObjectName(QStringLiteral("ZMProgramSTSearchDialog"));
    resize(280, 324);
    setMinimumSize(280, 250);
    QVBoxLayout* layout = BeginForm(this, caption);
    BuildFind(this, layout, nullptr);
    layout->addWidget(Line(this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ppbFindNext = Named(new QPushButton(this), "pbFindNext");
    m_ppbFindNext->setDefault(true);
    m_ppbBookmarks = Named(new QPushButton(this), "pbBookmarks");
    buttons->addWidget(m_ppbFindNext);
    buttons->addWidget(Gap(this));
    buttons->addWidget(m_ppbBookmarks);
    layout->addLayout(buttons);
    connect(m_ppbFindNext, &QPushButton::clicked, this,
            &ZMProgramSTSearchDialog::on_pbFindNext_clicked);
    connect(m_ppbBookmarks, &QPushButton::clicked, this,
            &ZMProgramSTSearchDialog::on_pbBookmarks_clicked);
    retranslate();
    installEventFilter(this);
}

void ZMProgramSTSearchDialog::retranslate()
{
    setWindowTitle(tr("Search"));
    RetranslateFind("ZMProgramSTSearchDialog");
    m_ppbFindNext->setText(tr("Find next"));
    m_ppbBookmarks->setText(tr("Bookmarks"));
}

void ZMProgramSTSearchDialog::Show(const QString& text)
{
    // Must come before show(), because showEvent copies the string into the field.
    TakeFindText(text);
    show();
}

void ZMProgramSTSearchDialog::on_pbFindNext_clicked()
{
    // The flags and the text are read at each click, so a change of option counts from the next
    // search on. The receiver of the signal does the searching.
    emit onSearch(GetFlags(), m_pleFindText->text());
}

void ZMProgramSTSearchDialog::on_pbBookmarks_clicked()
{
    emit onBookmark(GetFlags(), m_pleFindText->text());
}

bool ZMProgramSTSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Unlike the jump dialog, this one also emits its activation signals, so the editor can follow
    // which window the user is in.
    if (watched == this && Activation(this, event, true))
        return true;
    return QDialog::eventFilter(watched, event);
}

void ZMProgramSTSearchDialog::closeEvent(QCloseEvent* event)
{
    // Saves while the window is still shown; the accepted close then hides it, and hideEvent takes
    // the find text.
    Save();
    event->accept();
    emit onHide();
}

void ZMProgramSTSearchDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Overwrites what the field held, so a text left in the other dialog meanwhile shows up here.
    m_pleFindText->setText(m_FindStr);
    m_pleFindText->selectText();
    emit onShow();
}

void ZMProgramSTSearchDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The counterpart of showEvent: what was typed, even nothing, becomes the find text of
    // whichever dialog is shown next.
    m_FindStr = m_pleFindText->text();
    emit onHide();
}

void ZMProgramSTSearchDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Replace.

ZMProgramSTReplaceDialog::ZMProgramSTReplaceDialog(QWidget* parent, QWidget* caption)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMPERPD"))
{
    build(caption);
    // Load has to come before the next line, since it reads m_ReplaceText from the settings.
    // Unlike Search, this constructor leaves the shared find text as it stands.
    Load();
    m_pleReplaceText->setText(m_ReplaceText);
}

ZMProgramSTReplaceDialog::ZMProgramSTReplaceDialog(const QString& text, QWidget* parent,
                                                   QWidget* caption)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMPERPD"))
{
    build(caption);
    // The find text comes from the caller, while the replacement still comes from the settings
    // through Load.
    TakeFindText(text);
    Load();
    m_pleReplaceText->setText(m_ReplaceText);
}

ZMProgramSTReplaceDialog::~ZMProgramSTReplaceDialog() = default;

void ZMProgramSTReplaceDialog::build(QWidget* caption)
{
    setObjectName(QStringLiteral("ZMProgramSTReplaceDialog"));
    resize(369, 382);
    setMinimumSize(280, 290);
    QVBoxLayout* layout = BeginForm(this, caption);
    // BuildFind creates the replacement field and stores it through this address, so the
    // constructors may fill it only after build.
    BuildFind(this, layout, &m_pleReplaceText);
    layout->addWidget(Line(this));
    auto* first = new QHBoxLayout;
    first->addStretch();
    m_ppbFindNext = Named(new QPushButton(this), "pbFindNext");
    m_ppbFindNext->setDefault(true);
    m_ppbReplace = Named(new QPushButton(this), "pbReplace");
    m_ppbReplaceAll = Named(new QPushButton(this), "pbReplaceAll");
    first->addWidget(m_ppbFindNext);
    first->addWidget(Gap(this));
    first->addWidget(m_ppbReplace);
    first->addWidget(Gap(this, QStringLiteral("widget_2")));
    first->addWidget(m_ppbReplaceAll);
    layout->addLayout(first);
    auto* second = new QHBoxLayout;
    second->addStretch();
    m_ppbReplaceAndFindNext = Named(new QPushButton(this), "pbReplaceAndFindNext");
    second->addWidget(m_ppbReplaceAndFindNext);
    layout->addLayout(second);
    connect(m_ppbFindNext, &QPushButton::clicked, this,
            &ZMProgramSTReplaceDialog::on_pbFindNext_clicked);
    connect(m_ppbReplace, &QPushButton::clicked, this,
            &ZMProgramSTReplaceDialog::on_pbReplace_clicked);
    connect(m_ppbReplaceAll, &QPushButton::clicked, this,
            &ZMProgramSTReplaceDialog::on_pbReplaceAll_clicked);
    connect(m_ppbReplaceAndFindNext, &QPushButton::clicked, this,
            &ZMProgramSTReplaceDialog::on_pbReplaceAndFindNext_clicked);
    retranslate();
    installEventFilter(this);
}

void ZMProgramSTReplaceDialog::retranslate()
{
    setWindowTitle(tr("Replace"));
    RetranslateFind("ZMProgramSTReplaceDialog");
    m_ppbFindNext->setText(tr("Find next"));
    m_ppbReplace->setText(tr("Replace"));
    m_ppbReplaceAll->setText(tr("Replace all"));
    m_ppbReplaceAndFindNext->setText(tr("Replace and find next"));
}

// Adds the replacement text to what the base loads. A missing entry gives an empty text.
void ZMProgramSTReplaceDialog::Load()
{
    ZMDialog::Load();
    QSettings settings(ZMDialog::SettingsOrganization(), ZMDialog::SettingsApplication());
    m_ReplaceText = settings.value(QStringLiteral("ReplaceText"), QString()).toString();
}

void ZMProgramSTReplaceDialog::Save()
{
    ZMDialog::Save();
    QSettings settings(ZMDialog::SettingsOrganization(), ZMDialog::SettingsApplication());
    // Stores the text of the last replace command, not the field's present content: a replacement
    // typed but not used is not written.
    settings.setValue(QStringLiteral("ReplaceText"), m_ReplaceText);
    zm_settings_store::Written(settings);
}

void ZMProgramSTReplaceDialog::Show(const QString& text)
{
    TakeFindText(text);
    show();
}

// Searching alone does not touch m_ReplaceText; the three replace slots below take it from the
// field.
void ZMProgramSTReplaceDialog::on_pbFindNext_clicked()
{
    emit onSearch(GetFlags(), m_pleFindText->text());
}

void ZMProgramSTReplaceDialog::on_pbReplace_clicked()
{
    // Kept before the signal goes out, so the text is already remembered while the receivers run,
    // and Save later writes it.
    m_ReplaceText = m_pleReplaceText->text();
    emit onReplace(GetFlags(), m_pleFindText->text(), m_pleReplaceText->text());
}

void ZMProgramSTReplaceDialog::on_pbReplaceAll_clicked()
{
    m_ReplaceText = m_pleReplaceText->text();
    emit onReplaceAll(GetFlags(), m_pleFindText->text(), m_pleReplaceText->text());
}

void ZMProgramSTReplaceDialog::on_pbReplaceAndFindNext_clicked()
{
    m_ReplaceText = m_pleReplaceText->text();
    // One signal for both steps, so the receiver decides how the replacement and the following
    // search join.
    emit onReplaceAndFindNext(GetFlags(), m_pleFindText->text(), m_pleReplaceText->text());
}

bool ZMProgramSTReplaceDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && Activation(this, event, true))
        return true;
    return QDialog::eventFilter(watched, event);
}

void ZMProgramSTReplaceDialog::closeEvent(QCloseEvent* event)
{
    // This is the dialog's own Save, so the replacement text is written along with what the base
    // keeps.
    Save();
    event->accept();
    emit onHide();
}

void ZMProgramSTReplaceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the find text is refreshed on showing; the replacement field keeps its content from one
    // showing to the next.
    m_pleFindText->setText(m_FindStr);
    m_pleFindText->selectText();
    emit onShow();
}

void ZMProgramSTReplaceDialog::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // Hands the find text back to the shared string, so Search opens with it through Show unless
    // given a text of its own.
    m_FindStr = m_pleFindText->text();
    emit onHide();
}

// retranslate also renames the shared find part, so the whole form follows the new language at
// once.
void ZMProgramSTReplaceDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
