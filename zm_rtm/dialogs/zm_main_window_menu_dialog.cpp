/*
 * Shows the main window's own actions in a small separate menu window and keeps that window in
 * place on the main window's screen. Its place is either the top right corner or an offset kept in
 * the settings. A show reads the place and starts following; moves, resizes and a timer then
 * correct the position as the window manager adds its frame. A move the window did not ask for
 * ends the following and becomes the new place, which a hide or the destructor stores.
 */
#include "zm_rtm/dialogs/zm_main_window_menu_dialog.h"

#include "zm_common/files/zm_settings_store.h"

#include "kit/zm_dialog.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widget_controls/zm_main_menu_widget.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace {

// The runtime's settings store, where the program has named one.
std::unique_ptr<QSettings> placeStore()
{
    if (ZMDialog::SettingsOrganization().isEmpty())
        return nullptr;
    return std::make_unique<QSettings>(ZMDialog::SettingsOrganization(),
                                       ZMDialog::SettingsApplication());
}

// How often and how long after a show the window looks for the frame a window manager puts
// around it, which no event announces.
constexpr int kFrameLookMs = 50;
// 100 looks, 50 ms apart, end the watch after about 5 seconds.
constexpr int kFrameLooks = 100;

// value moved the least into [low, high] (low where high is below it).
int bound(qint64 value, int low, int high)
{
    // std::clamp is undefined when low exceeds high, hence the max. The 64-bit value lets callers
    // add a stored offset to a screen edge without overflow.
    return int(std::clamp<qint64>(value, low, std::max(low, high)));
}

// Adds the main window's actions of these names; nullptr stands for a separator.
void addShared(QMenu* menu, QMainWindow* mainWindow, std::initializer_list<const char*> names)
{
    // A command greyed out by a right names it in its tooltip.
    menu->setToolTipsVisible(true);
    for (const char* name : names) {
        if (!name) {
            menu->addSeparator();
            continue;
        }
        // The action itself is shared, not copied, so its enabled state, text and trigger stay
        // those of the main window. A name without an action is passed over.
        if (auto* action = mainWindow->findChild<QAction*>(QString::fromLatin1(name)))
            menu->addAction(action);
    }
}

} // namespace

ZMMainWindowMenuDialog::ZMMainWindowMenuDialog(QMainWindow* mainWindow, QWidget* parent)
    : QMainWindow(parent), m_pMainWindow(mainWindow)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::Dialog, true);
    setMinimumSize(0, 0);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setDockOptions(QMainWindow::DockOptions());
    setWindowTitle(zm_rtm::Settings::instance()->GetProgramTitle());

    m_pHideMenu = new QAction(tr("Hide menu panel"), this);
    m_pHideMenu->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_T));
    connect(m_pHideMenu, &QAction::triggered, this, &QWidget::close);

    m_pFullScreen = new QAction(this);
    m_pFullScreen->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_F));
    connect(m_pFullScreen, &QAction::triggered, this,
            &ZMMainWindowMenuDialog::OnFullScreenTriggered);
    // This action stands in no menu, and a shortcut works only through a widget that holds its
    // action, so the window takes it directly.
    addAction(m_pFullScreen);

    if (mainWindow)
        buildMenus(mainWindow);

    m_FrameWatch.setInterval(kFrameLookMs);
    connect(&m_FrameWatch, &QTimer::timeout, this, [this] {
        followFrame();
        // Equal geometries mean that no frame has been seen yet. The watch ends once the framed
        // window stands where wanted, once following has ended, or when the looks run out.
        const bool framed = frameGeometry() != geometry();
        if (!m_bFollowing || ++m_iFrameLooks >= kFrameLooks ||
            (framed && frameGeometry().topLeft() == wantedPlace(frameGeometry().size())))
            m_FrameWatch.stop();
    });

    statusBar()->hide();
    m_pMenuWidget = new ZMMainMenuWidget(this);
    m_pMenuWidget->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setCentralWidget(m_pMenuWidget);
}

ZMMainWindowMenuDialog::~ZMMainWindowMenuDialog()
{
    // Deleted while shown (the main window leaves full screen or closes): no hide comes.
    if (isVisible())
        rememberPlace();
}

void ZMMainWindowMenuDialog::buildMenus(QMainWindow* mainWindow)
{
    QMenuBar* bar = menuBar();
    addShared(bar->addMenu(tr("File")), mainWindow,
              {"actionOpen", "actionStart_Stop", "actionClose", nullptr, "actionExit"});
    QMenu* view = bar->addMenu(tr("View"));
    addShared(view, mainWindow, {"actionFull_Screen"});
    view->addAction(m_pHideMenu);
    addShared(view, mainWindow, {nullptr, "actionDebug"});
    addShared(bar->addMenu(tr("Actions")), mainWindow,
              {"actionChange_user", "actionChange_Password", "actionSound_Off"});
    addShared(bar->addMenu(tr("Help")), mainWindow, {"actionHelp", "actionAbout"});
}

// The fixed width replaces whatever the menu bar would ask for; showEvent fixes the window to this
// size.
QSize ZMMainWindowMenuDialog::minimumSizeHint() const
{
    QSize hint = QMainWindow::minimumSizeHint();
    hint.setWidth(kWidth);
    return hint;
}

void ZMMainWindowMenuDialog::OnFullScreenTriggered()
{
    emit onCancelFullScreen();
}

QPoint ZMMainWindowMenuDialog::CornerPlace(const QRect& area, const QSize& frame)
{
    // On an area from 0, 1920 wide, a frame 300 wide goes to x = 1620. A frame wider than the area
    // starts at its left edge, so the overhang is on the right.
    return QPoint(std::max(area.left(), area.left() + area.width() - frame.width()), area.top());
}

QPoint ZMMainWindowMenuDialog::KeptPlace(const QPoint& offset, const QSize& frame,
                                         const QRect& area)
{
    // Keeps the whole frame on the screen even if that is now smaller: offset (1800, 40) with a
    // frame 300 wide on a 1920 x 1080 area at the origin gives (1620, 40).
    return QPoint(bound(qint64(area.left()) + offset.x(), area.left(),
                        area.left() + area.width() - frame.width()),
                  bound(qint64(area.top()) + offset.y(), area.top(),
                        area.top() + area.height() - frame.height()));
}

QString ZMMainWindowMenuDialog::PlaceKey()
{
    return QStringLiteral("ZMRTMMenuWindowPlace");
}

QRect ZMMainWindowMenuDialog::screenArea() const
{
    QScreen* screen = m_pMainWindow ? m_pMainWindow->screen() : this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QPoint ZMMainWindowMenuDialog::wantedPlace(const QSize& frame) const
{
    const QRect area = screenArea();
    return m_bInCorner ? CornerPlace(area, frame) : KeptPlace(m_Offset, frame, area);
}

void ZMMainWindowMenuDialog::putAt(const QPoint& at)
{
    // Noted before the move, because move() may deliver moveEvent at once, and followFrame would
    // take an unlisted place for somebody else's move.
    if (!m_lOwnPlaces.contains(at))
        m_lOwnPlaces << at;
    move(at);
}

void ZMMainWindowMenuDialog::followFrame()
{
    if (!m_bFollowing || !isVisible())
        return;
    const QRect frame = frameGeometry();
    // Framed, the window keeps the client position asked for while its frame moves out.
    if (!m_lOwnPlaces.contains(frame.topLeft()) && !m_lOwnPlaces.contains(geometry().topLeft())) {
        // The window stands where it never put itself, so somebody else moved it. From here on it
        // is left alone, and rememberPlace stores an offset instead of the corner.
        m_bFollowing = false;
        m_bInCorner = false;
        return;
    }
    const QPoint wanted = wantedPlace(frame.size());
    // Moving only on a difference ends the round of putAt, moveEvent and followFrame.
    if (wanted != frame.topLeft())
        putAt(wanted);
}

void ZMMainWindowMenuDialog::rememberPlace()
{
    // Before the first show the stored place has not been read, and saving now would remove it.
    if (!m_bPlaced)
        return;
    // Measured from the screen's corner: a frame at (2020, 50) on a screen starting at (1920, 0)
    // gives (100, 50), which also fits another screen.
    if (!m_bInCorner)
        m_Offset = frameGeometry().topLeft() - screenArea().topLeft();
    if (const std::unique_ptr<QSettings> store = placeStore()) {
        // The corner is stored as a missing key, which the next first show reads back as the
        // corner.
        if (m_bInCorner)
            store->remove(PlaceKey());
        else
            store->setValue(PlaceKey(), m_Offset);
        zm_settings_store::Written(*store);
    }
}

void ZMMainWindowMenuDialog::showEvent(QShowEvent* event)
{
    // Whatever the menus would need, the window keeps the strip's height and a fixed width.
    adjustSize();
    const QSize size = minimumSizeHint();
    resize(size);
    setFixedSize(size);
    // The store is read at the first show only; later shows go by the members that following and
    // hiding have kept up to date.
    if (!m_bPlaced) {
        m_bPlaced = true;
        const std::unique_ptr<QSettings> store = placeStore();
        const QVariant kept = store ? store->value(PlaceKey()) : QVariant();
        // A missing value, or one that is not a point, means the corner, where the offset goes
        // unused.
        m_bInCorner = kept.userType() != QMetaType::QPoint;
        m_Offset = kept.toPoint();
    }
    // Places from an earlier show would make a later move by the user to one of them look like the
    // window's own.
    m_lOwnPlaces.clear();
    m_bFollowing = true;
    putAt(wantedPlace(frameGeometry().size()));
    m_iFrameLooks = 0;
    m_FrameWatch.start();
    QMainWindow::showEvent(event);
}

void ZMMainWindowMenuDialog::hideEvent(QHideEvent* event)
{
    QMainWindow::hideEvent(event);
    m_FrameWatch.stop();
    rememberPlace();
}

void ZMMainWindowMenuDialog::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    followFrame();
}

void ZMMainWindowMenuDialog::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The frame's size enters the wanted place: in the corner, a wider frame has to start further
    // left.
    followFrame();
}
