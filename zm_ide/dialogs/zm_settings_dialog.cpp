/*
 * Edits a working copy of the program settings, m_Settings, and writes it to the shared
 * zm_ide::Settings instance only on Ready or Apply. Selecting a row in the category tree builds a
 * new page from m_Settings and places it in m_pLayoutDataView. Changes are found by polling: a 200
 * ms timer compares m_Settings with the stored settings, enables Ready and Apply when they differ,
 * and passes the tick on to the current page. A number field that refuses a text is reported below
 * the page and holds back one click on Ready or Apply.
 */
#include "zm_ide/dialogs/zm_settings_dialog.h"

#include "zm_ide/dialogs/zm_settings_dialog_fbd_page.h"
#include "zm_ide/dialogs/zm_settings_dialog_pages.h"
#include "kit/zm_spin_boxes.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The text is an untranslated literal that Init() passes through tr(). The key becomes the tree
// item's data; the constructor's category is matched against it, and ShowSubordinateForm() chooses
// the page by it.
struct Category
{
    const char* text;
    const char* icon;
    const char* key;
};

// Row order is tree order, and the first row is the fallback selection. QT_TRANSLATE_NOOP only
// marks a text for the translation tools, and its context must stay the class name for tr() to
// find the translation. A key without a branch of its own in ShowSubordinateForm() opens the
// Common page.
const Category kCategories[] = {
    {QT_TRANSLATE_NOOP("ZMSettingsDialog", "Common"), ":/Settings/common.png", "COMMON"},
    {QT_TRANSLATE_NOOP("ZMSettingsDialog", "Screen"), ":/Settings/screen.png", "EDITORSCREEN"},
    {QT_TRANSLATE_NOOP("ZMSettingsDialog", "ST Editor"), ":/Settings/STEditor.png", "EDITORST"},
    {QT_TRANSLATE_NOOP("ZMSettingsDialog", "FBD Editor"), ":/Settings/FBDEditor.png", "EDITORFBD"},
    {QT_TRANSLATE_NOOP("ZMSettingsDialog", "Mouse"), ":/Settings/mouse.png", "MOUSE"},
};

// The caption is left to retranslate(). The name must fit a slot, as "pbApply" does
// on_pbApply_clicked(), or the click goes nowhere.
QPushButton* button(QWidget* parent, const char* name)
{
    auto* result = new QPushButton(parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

QWidget* gap(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    widget->setFixedWidth(10);
    return widget;
}

} // namespace

ZMSettingsDialog::ZMSettingsDialog(QWidget* parent, const QString& category, QWidget* caption)
    : QDialog(parent), ZMDialog(this, QStringLiteral("ZMSETTINGSD"))
{
    m_Settings.SetDefault();
    m_Settings.SetEditorFBDScheme(2);
    buildForm(caption);
    // Must precede Init(), which builds the first page from m_Settings.
    m_Settings = zm_ide::Settings::instance()->m_ProgramSettings;
    Load();
    Init(category);
}

ZMSettingsDialog::~ZMSettingsDialog()
{
    KillUpdateTimer();
    ClearAll(m_pLayoutDataView);
}

void ZMSettingsDialog::buildForm(QWidget* caption)
{
    setObjectName(QStringLiteral("ZMSettingsDialog"));
    resize(800, 600);
    setMinimumSize(800, 600);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 8);
    auto* captionLayout = new QVBoxLayout;
    outer->addLayout(captionLayout);
    ZMDialog::AttachCaption(this, captionLayout, caption);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(6, 6, 6, -1);
    outer->addLayout(body, 1);
    auto* frame = new QFrame(this);
    frame->setMinimumWidth(200);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(1, 1, 1, 1);
    m_ptwCategoryTree = new QTreeWidget(frame);
    m_ptwCategoryTree->setObjectName(QStringLiteral("twCategoryTree"));
    m_ptwCategoryTree->setColumnCount(1);
    m_ptwCategoryTree->header()->hide();
    m_ptwCategoryTree->setFixedWidth(300);
    m_ptwCategoryTree->setIconSize(QSize(48, 48));
    m_ptwCategoryTree->setRootIsDecorated(false);
    m_ptwCategoryTree->setWordWrap(true);
    // Without focus of its own, the tree leaves the keyboard focus in the page when a category is
    // clicked.
    m_ptwCategoryTree->setFocusPolicy(Qt::NoFocus);
    frameLayout->addWidget(m_ptwCategoryTree);
    body->addWidget(frame);
    m_pLayoutDataView = new QVBoxLayout;
    body->addLayout(m_pLayoutDataView, 1);
    m_plbRefusal = new QLabel(this);
    m_plbRefusal->setObjectName(QStringLiteral("lbRefusal"));
    m_plbRefusal->setWordWrap(true);
    m_plbRefusal->setStyleSheet(QStringLiteral("color: #e04040;"));
    m_plbRefusal->hide();
    outer->addWidget(m_plbRefusal);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(9, 6, 9, 0);
    buttons->addStretch(1);
    m_ppbReady = button(this, "pbReady");
    m_ppbCancel = button(this, "pbCancel");
    m_ppbApply = button(this, "pbApply");
    buttons->addWidget(m_ppbReady);
    buttons->addWidget(gap(this));
    buttons->addWidget(m_ppbCancel);
    buttons->addWidget(gap(this));
    buttons->addWidget(m_ppbApply);
    outer->addLayout(buttons);
    // Needs the three buttons to exist; changeEvent() calls it again when the language changes.
    retranslate();
    QMetaObject::connectSlotsByName(this);
}

void ZMSettingsDialog::retranslate()
{
    setWindowTitle(tr("Program settings"));
    m_ppbReady->setText(tr("Ready"));
    m_ppbCancel->setText(tr("Cancel"));
    m_ppbApply->setText(tr("Apply"));
}

void ZMSettingsDialog::Init(const QString& category)
{
    QTreeWidgetItem* current = nullptr;
    for (const Category& entry : kCategories) {
        auto* item = new QTreeWidgetItem(m_ptwCategoryTree);
        item->setText(0, tr(entry.text));
        item->setIcon(0, QIcon(QLatin1String(entry.icon)));
        item->setData(0, Qt::UserRole, QLatin1String(entry.key));
        if (!current && category == QLatin1String(entry.key))
            current = item;
    }
    // Selected before the connect below, so that the first page is not built a second time through
    // OnCategoryChanged(). A category that matches no key selects the first row.
    m_ptwCategoryTree->setCurrentItem(current ? current : m_ptwCategoryTree->topLevelItem(0));
    ShowSubordinateForm();
    connect(m_ptwCategoryTree, &QTreeWidget::currentItemChanged, this,
            &ZMSettingsDialog::OnCategoryChanged);
    SetUpdateTimer();
    OnUpdateTimer();
}

// Needs a current item, so it may be called only after Init() has filled the tree and selected a
// row.
QString ZMSettingsDialog::GetCurrentCategory() const
{
    return m_ptwCategoryTree->currentItem()->data(0, Qt::UserRole).toString();
}

void ZMSettingsDialog::ShowSubordinateForm()
{
    const QString key = GetCurrentCategory();
    ClearAll(m_pLayoutDataView);
    QWidget* widget = nullptr;
    ISettingsDialogInterface* page = nullptr;
    // Converts to both base pointers while the concrete type is still known. The two may hold
    // different addresses, so neither can be had from the other by a plain cast.
    auto make = [&](auto* made) {
        widget = made;
        page = made;
    };
    if (key == QLatin1String("EDITORSCREEN"))
        make(new ZMSettingsDialog_Screen(m_Settings));
    else if (key == QLatin1String("EDITORST"))
        make(new ZMSettingsDialog_EditorST(m_Settings));
    else if (key == QLatin1String("EDITORFBD"))
        make(new ZMSettingsDialog_EditorFBD(m_Settings));
    else if (key == QLatin1String("MOUSE"))
        make(new ZMSettingsDialog_Mouse(m_Settings));
    else
        make(new ZMSettingsDialog_Common(m_Settings));
    // The page is created without a parent; this gives it to the dialog, which then owns it, and
    // Qt::Widget keeps it embedded instead of a window of its own.
    widget->setParent(this, Qt::Widget);
    // Runs before the page's Init(), so it finds just the number fields that the page's
    // constructor created.
    watchNumbers(widget);
    page->Init();
    m_pLayoutDataView->addWidget(widget);
    widget->show();
    m_pCurrentPage = page;
    m_pCurrentWidget = widget;
}

// Each number field of page that refuses a text when its edit ends says so below the page.
void ZMSettingsDialog::watchNumbers(QWidget* page)
{
    // A refusal belongs to the page it was told on. ClearAll() has hidden the old page by now, so
    // nothing from it carries over to the new one.
    m_plbRefusal->hide();
    m_bRefusalUnseen = false;
    for (ZMSpinBox* box : page->findChildren<ZMSpinBox*>()) {
        connect(box, &QAbstractSpinBox::editingFinished, this, [this, box] {
            const QString why = box->Refusal();
            if (why.isEmpty())
                return;
            // The two-argument arg() fills both places in one pass, so a "%2" inside the reason
            // would stay as text.
            m_plbRefusal->setText(tr("Not taken: %1; the field keeps %2.").arg(why, box->text()));
            m_plbRefusal->show();
            m_bRefusalUnseen = true;
        });
        // textEdited fires for the user's typing but not for setText(), so a field that puts its
        // old value back by itself does not hide the message.
        connect(box->findChild<QLineEdit*>(), &QLineEdit::textEdited, m_plbRefusal, &QWidget::hide);
    }
}

// Whether a refusal was told since "Ready" or "Apply" was last clicked: the click that ended
// the refused edit leaves the dialog as it is, and the next one does what it says.
bool ZMSettingsDialog::refusalUnseen()
{
    // Reading clears the flag, so call this once per click. When pressing Apply takes the focus
    // from a field with a refused text, editingFinished sets the flag before the click arrives:
    // that click gets true and saves nothing, the next gets false and saves.
    const bool unseen = m_bRefusalUnseen;
    m_bRefusalUnseen = false;
    return unseen;
}

void ZMSettingsDialog::OnCategoryChanged(QTreeWidgetItem*, QTreeWidgetItem*)
{
    // Lives until the method returns and so spans the whole page build.
    WaitCursor cursor;
    ShowSubordinateForm();
}

// Empties the layout, nested layouts included. Deleting an item frees the layout's entry but not
// the widget in it, which is why a page is hidden here; it remains a child of the dialog and is
// destroyed with it at the latest.
void ZMSettingsDialog::ClearAll(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* nested = item->layout())
            ClearAll(nested);
        else if (QWidget* widget = item->widget())
            widget->hide();
        delete item;
    }
}

void ZMSettingsDialog::SetUpdateTimer()
{
    // A running timer is kept, so repeated calls do not stack up ticks.
    if (m_pTimer)
        return;
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMSettingsDialog::OnUpdateTimer);
    m_pTimer->start(200);
    OnUpdateTimer();
}

void ZMSettingsDialog::KillUpdateTimer()
{
    // Buttons, closeEvent() and the destructor may all come here in turn; the null pointer makes a
    // repeated call harmless and lets SetUpdateTimer() start afresh.
    delete m_pTimer;
    m_pTimer = nullptr;
}

void ZMSettingsDialog::OnUpdateTimer()
{
    // The comparison is with the stored settings, not with those at opening, so after Apply the
    // next tick finds no difference and disables both buttons.
    const bool changed = !m_Settings.SameFields(zm_ide::Settings::instance()->m_ProgramSettings);
    m_ppbReady->setEnabled(changed);
    m_ppbApply->setEnabled(changed);
    if (m_pCurrentPage)
        m_pCurrentPage->OnUpdateTimer();
}

void ZMSettingsDialog::SaveSettings()
{
    zm_ide::Settings::instance()->m_ProgramSettings = m_Settings;
}

void ZMSettingsDialog::on_pbApply_clicked()
{
    if (refusalUnseen())
        return;
    // Stored before the signal, so that receivers reading the shared settings get the new values.
    // The dialog stays open and its timer keeps running.
    SaveSettings();
    emit onSettingsApply();
}

void ZMSettingsDialog::on_pbReady_clicked()
{
    if (refusalUnseen())
        return;
    // This path emits no onSettingsApply(); accept() is what reports the change.
    SaveSettings();
    KillUpdateTimer();
    Save();
    accept();
}

void ZMSettingsDialog::on_pbCancel_clicked()
{
    // Edits since the last Apply are dropped with m_Settings; what Apply has already stored is not
    // rolled back.
    KillUpdateTimer();
    Save();
    reject();
}

void ZMSettingsDialog::closeEvent(QCloseEvent* event)
{
    KillUpdateTimer();
    Save();
    // Accepts the event directly instead of calling QDialog::closeEvent(), so reject() is not run
    // from here.
    event->accept();
}

void ZMSettingsDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
