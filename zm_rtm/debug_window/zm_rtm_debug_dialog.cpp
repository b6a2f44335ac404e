/*
 * Builds the debug dialog and drives its tabs from one timer. The constructor makes the widgets,
 * restores the saved settings and starts the timer; the factory then hands over the project
 * through SetCore. The coding buttons hold the chosen number coding, which UpdateEncoding copies
 * to the tabs. Closing stops the timer, saves the settings and calls the closed handler, through
 * which the container releases the tabs and schedules the deletion.
 */
#include "zm_rtm/debug_window/zm_rtm_debug_dialog.h"

#include "zm_common/files/zm_settings_store.h"

#include "zm_common/process/zm_assert.h"
#include "zm_rtm/debug_window/zm_rtm_debug_tabs.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr char kKey[] = "ZMRTMDD";
constexpr int kRefreshMs = 50;

// Settings names are the prefix plus a short suffix: "S1" gives "ZMRTMDDS1".
QString key(const char* suffix)
{
    return QString::fromLatin1(kKey) + QString::fromLatin1(suffix);
}

QString joinSizes(const QList<int>& sizes)
{
    QStringList parts;
    for (int size : sizes)
        parts << QString::number(size);
    return parts.join(QLatin1Char(','));
}

// Reverses joinSizes: "120,80" gives 120 and 80. Empty parts are skipped, and a part that is not a
// number becomes 0.
QList<int> splitSizes(const QString& text)
{
    QList<int> sizes;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        sizes << part.toInt();
    return sizes;
}

// Takes over content, which is made without a parent, and adds it as a tab with an empty title
// that retranslate fills in. The order of the calls fixes the tab indexes, which must match the
// order of tabs().
QWidget* page(QTabWidget* tabs, const char* name, const char* layoutName, QWidget* content)
{
    auto* widget = new QWidget(tabs);
    widget->setObjectName(QString::fromLatin1(name));
    auto* layout = new QVBoxLayout(widget);
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(widget);
    layout->addWidget(content);
    tabs->addTab(widget, QString());
    return widget;
}

} // namespace

namespace zm_rtm {

void InstallDebugWindow()
{
    ZMRTMDebugContainer::SetWindowFactory([](QWidget* parent, ZMCore* core) {
        auto* dialog = new ZMRTMDebugDialog(parent);
        dialog->SetCore(core);
        return static_cast<IZMRTMDebugWindow*>(dialog);
    });
}

} // namespace zm_rtm

ZMRTMDebugDialog::ZMRTMDebugDialog(QWidget* parent)
    : QDialog(parent), ZMDialog(this, QString::fromLatin1(kKey))
{
    setObjectName(QStringLiteral("ZMRTMDebugDialog"));
    resize(399, 329);
    auto* outer = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout();
    // A button's position in this list is its CZMDataCoding value, so the order matters. The text
    // is the name without its first two letters: "tbHEX" shows HEX.
    for (const char* name : {"tbDEC", "tbHEX", "tbBIN"}) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(QString::fromLatin1(name + 2));
        button->setCheckable(true);
        button->setStyleSheet(ZMRTMDebugToolButtonStyle());
        connect(button, &QToolButton::clicked, this, &ZMRTMDebugDialog::OnEncodingButtonClicked);
        buttons->addWidget(button);
        m_lCodingButtons << button;
    }
    buttons->addStretch();
    outer->addLayout(buttons);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("tabWidget"));
    m_pDrivers = new ZMRTMDebugDriversWidget();
    m_pVariables = new ZMRTMDebugVariablesWidget();
    m_pScreens = new ZMRTMDebugScreensWidget();
    m_pPrograms = new ZMRTMDebugProgramsWidget();
    page(m_pTabs, "tabDrivers", "verticalLayout_3", m_pDrivers);
    page(m_pTabs, "tabVariables", "verticalLayout_5", m_pVariables);
    page(m_pTabs, "tabScreens", "verticalLayout_4", m_pScreens);
    page(m_pTabs, "tabPrograms", "verticalLayout_6", m_pPrograms);
    m_pTabs->setCurrentIndex(3);
    outer->addWidget(m_pTabs);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto* bottom = new QHBoxLayout();
    bottom->addStretch();
    m_pCancel = new QPushButton(this);
    m_pCancel->setObjectName(QStringLiteral("pbCancel"));
    m_pCancel->setAutoDefault(false);
    m_pCancel->setDefault(false);
    bottom->addWidget(m_pCancel);
    outer->addLayout(bottom);
    // Needs the four pages and the Close button to exist already.
    retranslate();
    // Connects pbCancel to on_pbCancel_clicked by object name, so it must follow the setObjectName
    // calls.
    QMetaObject::connectSlotsByName(this);
    m_lCodingButtons.first()->setChecked(true);

    auto* closeAction = new QAction(this);
    closeAction->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_D));
    connect(closeAction, &QAction::triggered, this, &QDialog::close);
    addAction(closeAction);
    // Both buttons belong to the drivers tab and are looked up by name; a pointer stays null when
    // none is found, which eventFilter checks for.
    m_pManualControl = m_pDrivers->findChild<QToolButton*>(QStringLiteral("tbManualControl"));
    m_pSend = m_pDrivers->findChild<QToolButton*>(QStringLiteral("tbSend"));
    installEventFilter(this);
    // Load writes to the tabs and coding buttons, so it comes after they are built. SetTimer then
    // refreshes at once, before SetCore has been called.
    Load();
    SetTimer();
}

ZMRTMDebugDialog::~ZMRTMDebugDialog() = default;

QList<ZMRTMDebugTab*> ZMRTMDebugDialog::tabs() const
{
    return {m_pDrivers, m_pVariables, m_pScreens, m_pPrograms};
}

void ZMRTMDebugDialog::retranslate()
{
    setWindowTitle(tr("Debug"));
    m_pTabs->setTabText(0, tr("Drivers"));
    m_pTabs->setTabText(1, tr("Variables"));
    m_pTabs->setTabText(2, tr("Screens"));
    m_pTabs->setTabText(3, tr("Programs"));
    m_pCancel->setText(tr("Close"));
}

void ZMRTMDebugDialog::SetCore(ZMCore* core)
{
    ZM_ASSERT(core);
    m_pZMCore = core;
    for (ZMRTMDebugTab* tab : tabs())
        tab->SetCore(core);
}

// A repeated call keeps the running timer and only refreshes the current tab immediately.
void ZMRTMDebugDialog::SetTimer()
{
    if (!m_pTimer) {
        m_pTimer = new QTimer(this);
        m_pTimer->setInterval(kRefreshMs);
        connect(m_pTimer, &QTimer::timeout, this, &ZMRTMDebugDialog::OnUpdateTimer);
        m_pTimer->start();
    }
    OnUpdateTimer();
}

void ZMRTMDebugDialog::KillTimer()
{
    // Deleting null does nothing, so repeated calls are harmless; the null pointer also lets
    // SetTimer make a new timer.
    delete m_pTimer;
    m_pTimer = nullptr;
}

void ZMRTMDebugDialog::OnUpdateTimer()
{
    if (zm_rtm::Settings::instance()->GetLoadState() != zm_rtm::ProjectRunning)
        return;
    const int current = m_pTabs->currentIndex();
    if (current >= 0 && current < tabs().size())
        tabs().at(current)->OnUpdateTimer();
}

// The index of the checked button is the coding; with none checked the answer is decimal.
CZMDataCoding ZMRTMDebugDialog::GetDataCoding() const
{
    for (int i = 0; i < m_lCodingButtons.size(); ++i)
        if (m_lCodingButtons.at(i)->isChecked())
            return static_cast<CZMDataCoding>(i);
    return zmdcDec;
}

// Changes only the buttons, with their signals blocked; UpdateEncoding has to follow for the tabs
// to take the coding.
void ZMRTMDebugDialog::SetDataCoding(const CZMDataCoding& coding)
{
    for (int i = 0; i < m_lCodingButtons.size(); ++i) {
        const QSignalBlocker block(m_lCodingButtons.at(i));
        m_lCodingButtons.at(i)->setChecked(i == static_cast<int>(coding));
    }
}

void ZMRTMDebugDialog::UpdateEncoding()
{
    const CZMDataCoding coding = GetDataCoding();
    for (ZMRTMDebugTab* tab : tabs())
        tab->SetDataCoding(coding);
}

void ZMRTMDebugDialog::OnEncodingButtonClicked()
{
    auto* sender = qobject_cast<QToolButton*>(QObject::sender());
    ZM_ASSERT(sender);
    // The buttons are made exclusive by hand. A click on the one already checked has just
    // unchecked it, and this loop checks it again, so one stays chosen.
    for (QToolButton* button : m_lCodingButtons) {
        const QSignalBlocker block(button);
        button->setChecked(button == sender);
    }
    UpdateEncoding();
}

void ZMRTMDebugDialog::ReleaseAll()
{
    // The timer goes first, so no tick refreshes a tab that has let go of the project.
    KillTimer();
    for (ZMRTMDebugTab* tab : tabs())
        tab->ReleaseAll();
}

void ZMRTMDebugDialog::SetClosedHandler(std::function<void()> handler)
{
    m_ClosedHandler = std::move(handler);
}

void ZMRTMDebugDialog::Save()
{
    ZMDialog::Save();
    QSettings settings(SettingsOrganization(), SettingsApplication());
    settings.setValue(key("T"), m_pTabs->currentIndex());
    // The suffixes follow the order of tabs(): S1 for drivers up to S4 for programs. Load uses the
    // same list, so the two must change together.
    const char* suffixes[] = {"S1", "S2", "S3", "S4"};
    const QList<ZMRTMDebugTab*> all = tabs();
    for (int i = 0; i < all.size(); ++i)
        settings.setValue(key(suffixes[i]), joinSizes(all.at(i)->GetHeaderSizes()));
    settings.setValue(key("E"), static_cast<int>(GetDataCoding()));
    zm_settings_store::Written(settings);
}

void ZMRTMDebugDialog::Load()
{
    ZMDialog::Load();
    QSettings settings(SettingsOrganization(), SettingsApplication());
    // With nothing saved the first tab is shown; an index beyond the last tab is ignored and the
    // current one stays.
    m_pTabs->setCurrentIndex(settings.value(key("T"), 0).toInt());
    const char* suffixes[] = {"S1", "S2", "S3", "S4"};
    const QList<ZMRTMDebugTab*> all = tabs();
    for (int i = 0; i < all.size(); ++i) {
        const QString text = settings.value(key(suffixes[i])).toString();
        // Without saved sizes the tab keeps the ones it has.
        if (!text.isEmpty())
            all.at(i)->SetHeaderSizes(splitSizes(text));
    }
    int coding = settings.value(key("E"), 0).toInt();
    // A stored value outside the three buttons, such as 7 or -1, falls back to 0, since it would
    // leave no button checked.
    if (coding < 0 || coding > 2)
        coding = 0;
    SetDataCoding(static_cast<CZMDataCoding>(coding));
    UpdateEncoding();
}

void ZMRTMDebugDialog::closeEvent(QCloseEvent* event)
{
    KillTimer();
    // Saved before the handler runs, so the header sizes are read while the tabs still hold the
    // project.
    Save();
    // The base closeEvent is not called: it would call reject(), which leads back to
    // on_pbCancel_clicked.
    event->accept();
    emit onDestroy();
    // The handler is called through a local copy, which stays valid even if the member is replaced
    // during the call.
    if (m_ClosedHandler) {
        // The handler releases the tabs and schedules this window's deletion.
        const auto handler = m_ClosedHandler;
        handler();
    }
}

void ZMRTMDebugDialog::on_pbCancel_clicked()
{
    Save();
    close();
}

void ZMRTMDebugDialog::reject()
{
    on_pbCancel_clicked();
}

bool ZMRTMDebugDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Enter sends the value while manual control is checked and otherwise closes the window.
    // Returning true ends the handling of the key, so QDialog does not act on it as well.
    if (watched == this && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_pManualControl && m_pManualControl->isChecked() && m_pSend)
                m_pSend->click();
            else
                on_pbCancel_clicked();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ZMRTMDebugDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
