// What the operator sees around the screens: menus, shortcuts and icons, the status bar and the
// messages told to the operator, the refresh that enables the commands by load state and rights,
// full-screen mode with its floating menu window and its strip of notices, the colour themes, the
// translations, the recent projects and help.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/settings/zm_arm_settings.h"
#include "kit/zm_help_client.h"
#include "kit/zm_wait_cursor.h"
#include "kit/splash/zm_splash_form.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/widgets/zm_elided_label.h"
#include "zm_rtm/widgets/zm_status_notices.h"
#include "zm_rtm/widgets/zm_operator_strip.h"
#include "kit/zm_caps_lock.h"
#include "zm_rtm/zm_rtm_message_box.h"
#include "zm_rtm/zm_rtm_startup.h"
#include "zm_rtm/widget_controls/zm_work_icon.h"
#include "zm_common/files/zm_guarded_file.h"

#include "ui_mainwindow.h"

#include <QApplication>
#include <QBitmap>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QWindow>

#include <utility>

namespace {

constexpr int kUpdateIntervalMs = 200;

zm_rtm::Settings* settings()
{
    return zm_rtm::Settings::instance();
}

// Why File > Start is greyed out while a loaded project cannot be started (an empty reason hides
// the note): otherwise the operator sees a grey menu entry and nothing else. The label is made
// the first time there is a reason.
void showStartReason(QStatusBar* bar, const QString& reason)
{
    auto* label = bar->findChild<QLabel*>(QStringLiteral("startReasonLabel"));
    if (!label && reason.isEmpty())
        return;
    if (!label) {
        label = new QLabel(bar);
        label->setObjectName(QStringLiteral("startReasonLabel"));
        label->setStyleSheet(QStringLiteral("padding-right: 10px;"));
        bar->addWidget(label);
    }
    label->setText(reason);
    label->setVisible(!reason.isEmpty());
}

// The picture with its white pixels transparent.
QIcon maskedIcon(const QString& resource)
{
    QPixmap pixmap(resource);
    if (pixmap.isNull())
        return QIcon();
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
    return QIcon(pixmap);
}

// A command greyed out says in its tooltip why (the menus show tooltips); an enabled one has none.
// The property of a greyed command that holds why (what its tooltip says).
constexpr char kWhyNot[] = "zmWhyNot";

void enableOrSayWhy(QAction* action, bool enabled, const QString& whyNot)
{
    // Before the changes, which its key's twin follows.
    action->setProperty(kWhyNot, enabled ? QString() : whyNot);
    action->setEnabled(enabled);
    action->setToolTip(enabled ? QString() : whyNot);
}

QString readStyleSheet(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

void MainWindow::InitUI()
{
    connect(m_pUi->menuFile, &QMenu::aboutToShow, this, &MainWindow::OnNeedUpdateRecentList);
    connect(m_pUi->actionOpen, &QAction::triggered, this, &MainWindow::OnProjectOpen);
    connect(m_pUi->actionClose, &QAction::triggered, this, &MainWindow::OnProjectClose);
    connect(m_pUi->actionStart_Stop, &QAction::triggered, this, &MainWindow::OnStartStop);
    connect(m_pUi->actionFull_Screen, &QAction::triggered, this, &MainWindow::OnFullScreen);
    connect(m_pUi->actionExit, &QAction::triggered, this, &MainWindow::OnExit);
    connect(m_pUi->actionDebug, &QAction::triggered, this, &MainWindow::OnDebug);
    connect(m_pUi->actionHelp, &QAction::triggered, this, &MainWindow::OnHelp);
    connect(m_pUi->actionAbout, &QAction::triggered, this, &MainWindow::OnAbout);
    for (QMenu* menu : {m_pUi->menuFile, m_pUi->menuView, m_pUi->menuActions, m_pUi->menuHelp})
        menu->setToolTipsVisible(true);
    connectUsersContainer();
    InitCommands();
}

void MainWindow::SetMainWidget()
{
    QWidget* central = createMainWidget();
    central->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setCentralWidget(central);
}

void MainWindow::SetMainMenuShortcuts()
{
    m_pUi->actionOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_pUi->actionStart_Stop->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_pUi->actionDebug->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    // A key reaches an action only through a visible widget that holds it, and in full screen
    // the menu bar is hidden: the window holds the menus' commands that have a key as well, so
    // the keys work in full screen as they do windowed.
    for (QAction* entry : m_pUi->menubar->actions()) {
        if (!entry->menu())
            continue;
        for (QAction* command : entry->menu()->actions()) {
            if (command->shortcut().isEmpty())
                continue;
            addAction(command);
            addRefusalKey(command);
        }
    }
    // Full screen and the floating menu window answer their keys with the menu bar hidden, so
    // they belong to the window and not to a menu.
    auto* fullScreen = new QAction(this);
    fullScreen->setObjectName(QStringLiteral("actionFullScreenKey"));
    fullScreen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(fullScreen, &QAction::triggered, this, &MainWindow::OnFullScreen);
    addAction(fullScreen);
    auto* smallWindow = new QAction(this);
    smallWindow->setObjectName(QStringLiteral("actionSmallWindowKey"));
    smallWindow->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(smallWindow, &QAction::triggered, this, &MainWindow::OnShowSmallWindow);
    addAction(smallWindow);
}

void MainWindow::addRefusalKey(QAction* command)
{
    // Qt lets the key of a greyed command pass as if no command had it: its twin holds the key
    // while the command is greyed for a reason, and tells that reason, as the tooltip does.
    auto* twin = new QAction(this);
    twin->setObjectName(command->objectName() + QStringLiteral("Refusal"));
    twin->setShortcut(command->shortcut());
    twin->setEnabled(false);
    addAction(twin);
    connect(twin, &QAction::triggered, this, [this, command] {
        TellOperator(tr("%1: %2").arg(command->text().remove(QLatin1Char('&')),
                                      command->property(kWhyNot).toString()));
    });
    connect(command, &QAction::changed, twin, [command, twin] {
        twin->setEnabled(!command->isEnabled() && !command->property(kWhyNot).toString().isEmpty());
    });
}

void MainWindow::SetMainMenuIcons()
{
    m_pUi->actionOpen->setIcon(maskedIcon(QStringLiteral(":/Icons/fileOpen.png")));
    m_pUi->actionStart_Stop->setIcon(maskedIcon(QStringLiteral(":/Icons/run.png")));
    m_pUi->actionFull_Screen->setIcon(maskedIcon(QStringLiteral(":/Icons/fullscreen.png")));
}

void MainWindow::SetStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: 0px;}"));
    m_pWorkIcon = createWorkIcon();
    m_pWorkIcon->SetVisible(false);
    bar->addWidget(m_pWorkIcon);
    m_pStartedLabel = new QLabel(QStringLiteral(" ") + tr("Started") + QStringLiteral(" "), bar);
    m_pStartedLabel->setFrameStyle(QFrame::NoFrame);
    m_pStartedLabel->hide();
    bar->addWidget(m_pStartedLabel);
    // The last refusal told to the operator (a change, the close button), for a while, whole;
    // then the runtime's own faults (event-log file, archive, ...), in view until mended, a long
    // one cut short (the tooltip holds it whole), so neither moves the screens or pushes the
    // labels after them out of the bar.
    m_pNotices = new ZMStatusNotices(bar);
    bar->addWidget(m_pNotices, 10);
    m_pMessageLabel = m_pNotices->Refusal();
    m_pMessageLabel->setObjectName(QStringLiteral("operatorMessageLabel"));
    m_pMessageLabel->setStyleSheet(QStringLiteral("color: #c00000; padding-right: 10px;"));
    m_pHealthLabel = m_pNotices->Notices();
    m_pHealthLabel->setObjectName(QStringLiteral("healthLabel"));
    m_pHealthLabel->setStyleSheet(QStringLiteral("color: #c00000; padding-right: 10px;"));
    connect(&ZMRuntimeHealth::instance(), &ZMRuntimeHealth::changed, this,
            &MainWindow::OnHealthChanged);
    OnHealthChanged();
    m_pMessageTimer = new QTimer(this);
    m_pMessageTimer->setSingleShot(true);
    m_pMessageTimer->setInterval(kOperatorMessageMs);
    connect(m_pMessageTimer, &QTimer::timeout, this, [this] { TellOperator(QString()); });
    // In full screen the status bar is hidden: the strip over the screens says the same.
    m_pStrip = new ZMOperatorStrip(centralWidget(), this);
    m_pArchiveLabel = new QLabel(bar);
    m_pArchiveLabel->setObjectName(QStringLiteral("archiveStatusLabel"));
    m_pArchiveLabel->hide();
    bar->addWidget(m_pArchiveLabel);
    SetSoundOff(bar);
    m_pOperatorLabel = new QLabel(bar);
    m_pOperatorLabel->setStyleSheet(QStringLiteral("padding-right: 10px;"));
    bar->addWidget(m_pOperatorLabel);
    m_pCapsLabel = new QLabel(QStringLiteral("CAPS"), bar);
    m_pCapsLabel->setFrameStyle(QFrame::NoFrame);
    m_pCapsLabel->setMinimumWidth(40);
    m_pCapsLabel->setAlignment(Qt::AlignCenter);
    m_pCapsLabel->hide();
    bar->addWidget(m_pCapsLabel);
}

void MainWindow::SetSoundOff(QStatusBar* bar)
{
    // Silences every sound, whoever asked for it (an alarm's horn, a screen's "Sound On"); while a
    // sound holds the sound system the status bar offers it too, in full screen the menu window.
    m_pSoundOff = new QAction(tr("Sound Off"), this);
    m_pSoundOff->setObjectName(QStringLiteral("actionSound_Off"));
    m_pSoundOff->setEnabled(false);
    m_pUi->menuActions->addSeparator();
    m_pUi->menuActions->addAction(m_pSoundOff);
    connect(m_pSoundOff, &QAction::triggered, this, [this] {
        switchSoundsOff();
        OnUpdateTimer();
    });
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("soundOffButton"));
    button->setDefaultAction(m_pSoundOff);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->hide();
    bar->addWidget(button);
    m_pSoundOffButton = button;
}

void MainWindow::OnHealthChanged()
{
    if (!m_pHealthLabel)
        return;
    const QString summary = ZMRuntimeHealth::instance().Summary();
    m_pHealthLabel->setText(summary);
    m_pHealthLabel->setToolTip(summary);
    m_pHealthLabel->setVisible(!summary.isEmpty());
    m_pNotices->Arrange();
}

void MainWindow::TellOperator(const QString& text)
{
    if (!m_pMessageLabel)
        return;
    m_pMessageLabel->setText(text);
    m_pMessageLabel->setToolTip(text);
    m_pMessageLabel->setVisible(!text.isEmpty());
    m_pNotices->Arrange();
    m_pStrip->SetMessage(text);
    if (text.isEmpty())
        m_pMessageTimer->stop();
    else
        m_pMessageTimer->start();
}

QString MainWindow::closeRefusal() const
{
    if (currentUserHas(Right::Stop))
        return tr("The program cannot be closed while the project runs: stop it first (File > "
                  "Stop).");
    if (passwordSystemDisabled())
        return tr("The program cannot be closed while the project runs, and the default user's "
                  "group has no right \"%1\" to stop it (set it in the project's users and "
                  "export it again).")
            .arg(rightName(Right::Stop));
    return tr("The program cannot be closed while the project runs, and the user logged in has "
              "no right \"%1\" to stop it: Actions > Change user logs in a user who has it.")
        .arg(rightName(Right::Stop));
}

void MainWindow::SetUpdateTimer()
{
    if (m_pUpdateTimer)
        return;
    m_pUpdateTimer = new QTimer(this);
    connect(m_pUpdateTimer, &QTimer::timeout, this, &MainWindow::OnUpdateTimer);
    m_pUpdateTimer->start(kUpdateIntervalMs);
    OnUpdateTimer();
}

void MainWindow::KillUpdateTimer()
{
    if (!m_pUpdateTimer)
        return;
    m_pUpdateTimer->stop();
    delete m_pUpdateTimer;
    m_pUpdateTimer = nullptr;
}

void MainWindow::OnUpdateTimer()
{
    ShowWindowTitle();
    const zm_rtm::LoadState state = settings()->GetLoadState();
    const bool running = state == zm_rtm::ProjectRunning;
    const bool mayStartStop = currentUserHas(running ? Right::Stop : Right::Start);

    m_pUi->actionOpen->setEnabled(!running);
    m_pUi->actionRecent_projects->setEnabled(!running);
    const QString needs = tr("Needs the right \"%1\".");
    enableOrSayWhy(m_pUi->actionStart_Stop, state != zm_rtm::NoProject && mayStartStop,
                   mayStartStop ? QString()
                                : needs.arg(rightName(running ? Right::Stop : Right::Start)));
    m_pUi->actionStart_Stop->setText(running ? tr("Stop") : tr("Start"));
    QString startReason;
    if (state == zm_rtm::ProjectLoaded && !mayStartStop) {
        if (passwordSystemDisabled() && !ZMUsersContainer::instance()->GetCurrent())
            startReason = tr("Start is disabled: the project has no default user (add one to "
                             "\"Default Users\" in the project's users and export it again).");
        else if (passwordSystemDisabled())
            startReason = tr("Start is disabled: the default user's group has no right \"Start "
                             "EM\" (set it in the project's users and export it again).");
        else if (!ZMUsersContainer::instance()->GetCurrent())
            startReason = tr("Start is disabled: nobody is logged in; open the project again to "
                             "log in.");
        else
            startReason = tr("Start is disabled: the user logged in has no right \"Start EM\" "
                             "(set in the project's users); open the project again to log in "
                             "as another user.");
    }
    showStartReason(statusBar(), startReason);
    m_pUi->actionClose->setEnabled(state == zm_rtm::ProjectLoaded);
    enableOrSayWhy(m_pUi->actionExit, !running,
                   mayStartStop ? tr("Stop the project first.")
                                : tr("Stop the project first; stopping needs the right \"%1\".")
                                      .arg(rightName(Right::Stop)));
    m_pUi->actionChange_Name->setEnabled(running);
    if (running) {
        enableOrSayWhy(m_pUi->actionDebug, currentUserHas(Right::Debug),
                       needs.arg(rightName(Right::Debug)));
        if (passwordSystemDisabled()) {
            m_pUi->actionChange_user->setEnabled(false);
            m_pUi->actionChange_Password->setEnabled(false);
        } else {
            m_pUi->actionChange_user->setEnabled(true);
            enableOrSayWhy(
                m_pUi->actionChange_Password, currentUserHas(Right::ResetPassword),
                tr("Needs the user's right \"%1\".").arg(rightName(Right::ResetPassword)));
        }
        // Shown through the lamp's own call, which starts its blinking.
        m_pWorkIcon->SetVisible(true);
        m_pStartedLabel->show();
        m_pOperatorLabel->setText(currentOperatorName());
        // A cycle that stands still leaves the screens showing what it read before.
        if (ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::getInstance();
            container && Core())
            Core()->ShowScreenValuesIfStandingStill(container->RecalculationPeriodMs());
    } else {
        enableOrSayWhy(m_pUi->actionDebug, false, QString());
        m_pUi->actionChange_user->setEnabled(false);
        enableOrSayWhy(m_pUi->actionChange_Password, false, QString());
        m_pWorkIcon->SetVisible(false);
        m_pStartedLabel->hide();
        // Cleared only when it shows something: a clear repaints the label even when empty.
        if (!m_pOperatorLabel->text().isEmpty())
            m_pOperatorLabel->clear();
    }
    m_pCapsLabel->setText(zm_kit::CapsLockText());
    m_pCapsLabel->show();
    showArchiveStatus();
    if (m_pSoundOff) {
        const bool sounding = soundHeld();
        enableOrSayWhy(m_pSoundOff, sounding, tr("No sound plays."));
        m_pSoundOffButton->setVisible(sounding);
    }
}

// --- Full screen

void MainWindow::OnFullScreen()
{
    WaitCursor cursor;
    if (!centralWidget())
        return;
    if (m_pUi->menubar->isHidden()) {
        // The request may come from a menu of that window itself: it goes once it has returned.
        if (m_pMenuWindow) {
            m_pMenuWindow->hide();
            m_pMenuWindow->deleteLater();
            m_pMenuWindow = nullptr;
        }
        m_pUi->menubar->show();
        statusBar()->show();
        m_pStrip->SetActive(false);
        QCoreApplication::processEvents();
        showNormal();
        QCoreApplication::processEvents();
        // The rectangle it had goes back first, a maximised window's as it was before it was
        // maximised: without a window manager nothing lays a window that is maximised again
        // anywhere, and it would keep the whole display. Under one, maximising then gives the
        // rectangle the window manager gives.
        if (m_rectBeforeFullScreen.isValid())
            setGeometry(m_rectBeforeFullScreen);
        if (m_bWasMaximized)
            showMaximized();
        return;
    }
    m_pUi->menubar->hide();
    statusBar()->hide();
    m_bWasMaximized = isMaximized();
    m_rectBeforeFullScreen = m_bWasMaximized ? normalGeometry() : geometry();
    showFullScreen();
    // A window manager lays a full-screen window over the whole display; without one (a station
    // that starts the runtime straight from its X session) the window would keep its rectangle,
    // the display's edges showing what lies behind it. Under a window manager this asks for the
    // rectangle it gives.
    if (QScreen* shown = windowHandle() ? windowHandle()->screen() : nullptr) {
        setGeometry(shown->geometry());
        // Nor does anything there follow the display when it takes another size (a monitor
        // swapped, the resolution changed): the screens would lie beyond its edges.
        disconnect(m_FollowedDisplay);
        m_FollowedDisplay =
            connect(shown, &QScreen::geometryChanged, this, [this](const QRect& display) {
                if (m_pUi->menubar->isHidden())
                    setGeometry(display);
            });
    }
    m_pStrip->SetActive(true);
    if (!m_pMenuWindow) {
        m_pMenuWindow = createMenuWindow();
        if (m_pMenuWindow && !std::exchange(m_bMenuWindowHidden, false))
            m_pMenuWindow->show();
    }
}

void MainWindow::OnShowSmallWindow()
{
    WaitCursor cursor;
    if (!m_pMenuWindow)
        return;
    m_pMenuWindow->setVisible(m_pMenuWindow->isHidden());
}

void MainWindow::ReleaseAll()
{
    delete m_pMenuWindow.data();
}

// --- Styles and translations

void MainWindow::SetProgramStyleSheet()
{
    zm_rtm::ProgramSettings& options = settings()->GetProgramSettings();
    QColor first(0x23, 0x1D, 0x1E);
    QString sheet;
    if (options.GetThemeInTheProgram() == 1) {
        first = Qt::white;
        sheet = readStyleSheet(QStringLiteral(":/Styles/light.qss"));
    } else {
        sheet = readStyleSheet(QStringLiteral(":/Styles/dark.qss"));
    }
    options.SetFirstColor(first);
    qApp->setStyleSheet(sheet);
}

void MainWindow::SetLanguage()
{
    QString folder = settings()->GetLanguageDirPath();
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::NoSort);
    for (const QString& file : files) {
        auto* translator = new QTranslator(qApp);
        if (translator->load(dir.filePath(file)))
            QCoreApplication::installTranslator(translator);
        else
            delete translator;
    }
}

// --- Recent projects

void MainWindow::OnNeedUpdateRecentList()
{
    QMenu* menu = m_pUi->actionRecent_projects->menu();
    if (!menu) {
        menu = new QMenu(this);
        m_pUi->actionRecent_projects->setMenu(menu);
    } else {
        menu->clear();
    }
    const QStringList& recent = settings()->GetRecentFilesList();
    const int shown =
        std::min(recent.size(), int(settings()->GetProgramSettings().RecentMaximum()));
    for (int i = 0; i < shown; ++i) {
        QAction* entry = menu->addAction(recent.at(i));
        connect(entry, &QAction::triggered, this,
                [this, path = recent.at(i)] { OnPressRecentItem(path); });
    }
    if (!recent.isEmpty()) {
        menu->addSeparator();
        QAction* clear = menu->addAction(tr("Clear all"));
        clear->setEnabled(true);
        connect(clear, &QAction::triggered, this, &MainWindow::OnPressRecentClearAllItem);
    }
    m_pUi->actionRecent_projects->setEnabled(!recent.isEmpty());
    OnUpdateTimer();
}

void MainWindow::OnPressRecentItem(const QString& path)
{
    WaitCursor cursor;
    if (QFileInfo::exists(path)) {
        DoProjectOpen(path, cursor);
        return;
    }
    cursor.Restore();
    // A link that leads nowhere or a folder barred on the way is named after the text, with its
    // mend.
    QString text = tr("File opening error: \"%1\". File not exists.").arg(path);
    const std::string why = zm_guarded_file::WhyNotReached(QFile::encodeName(path).toStdString());
    if (!why.empty())
        text += QLatin1Char(' ') + QFile::decodeName(why.c_str()) + QLatin1Char('.');
    zm_rtm::ShowCritical(this, settings()->GetProgramTitle(), text);
    settings()->RemoveRecentFile(path);
    settings()->SaveRecentFiles();
}

void MainWindow::OnPressRecentClearAllItem()
{
    if (!zm_rtm::AskYesCancel(this, settings()->GetProgramTitle(), tr("Clear all?")))
        return;
    WaitCursor cursor;
    settings()->ClearRecentFiles();
    settings()->SaveRecentFiles();
}

// --- Help

void MainWindow::OnHelp()
{
    ZMHelpClient::instance(this)->startHelpClient();
}

void MainWindow::OnAbout()
{
    ZMSplashForm about(1, 0, zm_rtm::kVersionWord, this);
    about.exec();
}
