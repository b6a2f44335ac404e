/*
 * Keeps one main screen in a layout and two lists of pop-ups above it, and carries the main
 * screen's place and scale over to the panels. InsertScreen sorts a screen by its settings into
 * insertMainScreen or insertPopupScreen; a new main screen first empties everything through Clear.
 * Pop-ups leave by a deferred step, by group or by their own close signal, and in each case the
 * screen widget is destroyed before the list entry goes. Scrolls and resizes end in
 * ScrollContents, which measures the main screen again and refits the panels. The private helpers
 * expect their public callers to hold m_ListLock where it is needed.
 */
#include "zm_rtm/widgets/zm_main_widget.h"

#include "core/elements/zm_core_screen_element.h"
#include "zm_common/process/zm_assert.h"
#include "kit/zm_wait_cursor.h"
#include "zm_rtm/widgets/zm_main_popup_dialog.h"
#include "zm_rtm/widgets/zm_main_popup_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The busy cursor of one list operation, ending in a short pause, so that a screen command
// from the cycle never follows the last at once.
class BusyCursor : public WaitCursor
{
public:
    // usleep counts microseconds. This destructor runs before the base class's, so the pause falls
    // while the busy cursor still stands.
    ~BusyCursor() override { QThread::usleep(10); }
};

// Pop-ups are freed through the event loop: a dialog may be handling its own close event. One
// that left its list is hidden and no longer reports its closing.
template <class Popup> QSharedPointer<Popup> makePopup(Popup* popup)
{
    // Runs when the last shared pointer goes. Disconnecting comes first, so that nothing done to
    // the pop-up afterwards can call back into the area for an entry its list no longer has.
    return QSharedPointer<Popup>(popup, [](Popup* p) {
        QObject::disconnect(p, &Popup::onDestroy, nullptr, nullptr);
        p->hide();
        p->deleteLater();
    });
}

ZMScreenEditorScreenWidget* asScreenWidget(QWidget* widget)
{
    return qobject_cast<ZMScreenEditorScreenWidget*>(widget);
}

void destroyScreenWidget(QWidget* widget)
{
    // The cast gives null for a plain widget and for a null pointer, so both pass through
    // untouched.
    if (ZMScreenEditorScreenWidget* screen = asScreenWidget(widget))
        screen->Destroy();
}

int popupGroup(ZMCoreScreenElement* screen)
{
    return screen ? screen->GetSettings().getPopupGroup() : 0;
}

QSize storedSize(ZMCoreScreenElement* screen)
{
    const QSize size = screen->GetSettings().getSize();
    // Each side is at least 1 because updateMainScreenData divides by it: a stored 0 by 600
    // becomes 1 by 600.
    return QSize(size.width() > 0 ? size.width() : 1, size.height() > 0 ? size.height() : 1);
}

template <class Popup> int indexOf(const QList<QSharedPointer<Popup>>& list, const Popup* popup)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).data() == popup)
            return i;
    }
    return -1;
}

} // namespace

ZMMainWidget::ZMMainWidget(QWidget* parent) : QWidget(parent)
{
    // The inner layout holds nothing but the main screen's widget, which is why mainWidget() can
    // simply take item 0.
    m_pOuterLayout = new QVBoxLayout(this);
    m_pOuterLayout->setSpacing(0);
    m_pOuterLayout->setContentsMargins(0, 0, 0, 0);
    m_pInnerLayout = new QVBoxLayout;
    m_pInnerLayout->setSpacing(0);
    m_pInnerLayout->setContentsMargins(0, 0, 0, 0);
    m_pOuterLayout->addLayout(m_pInnerLayout);
}

ZMMainWidget::~ZMMainWidget()
{
    // Done here, while the lists and the layout still exist, and before QWidget's destructor
    // deletes the child widgets.
    Clear();
}

// --- Showing.

void ZMMainWidget::InsertScreen(QWidget* widget, ZMCore* core, ZMCoreBaseElement* screen,
                                const QString& title, bool)
{
    ZM_ASSERT(widget && screen);
    auto* element = dynamic_cast<ZMCoreScreenElement*>(screen);
    ZM_ASSERT(element);
    BusyCursor busy;
    {
        // The lock ends with this block, before processEvents: an event delivered there may open
        // or close a screen, and taking this non-recursive mutex again on the same thread would
        // deadlock.
        QMutexLocker lock(&m_ListLock);
        if (element->GetSettings().getPopupWindow())
            insertPopupScreen(widget, core, element, title);
        else
            insertMainScreen(widget, core, element);
    }
    QCoreApplication::processEvents();
}

void ZMMainWidget::insertMainScreen(QWidget* widget, ZMCore* core, ZMCoreScreenElement* screen)
{
    // Must come before addWidget: it empties the layout, so the new widget becomes item 0, and it
    // takes the old screen's pop-ups away.
    Clear();
    m_pInnerLayout->addWidget(widget);
    widget->show();
    m_pMainScreen = screen;
    ZMScreenEditorScreenWidget* screenWidget = asScreenWidget(widget);
    if (screenWidget) {
        screenWidget->setCore(core);
        screenWidget->setElement(screen, {}, QPointF(0, 0));
        // UniqueConnection keeps a widget that is shown again from being connected twice, which
        // would refit the panels twice for each scroll.
        connect(screenWidget, &ZMScreenEditorScreenWidget::onScreenScrollContents, this,
                &ZMMainWidget::OnScreenScrollContents, Qt::UniqueConnection);
    }
    m_bScaleContent = screen->GetSettings().getScaleContent();
    // Once the layout placed the screen: its scaling and where it lies on the desktop.
    QTimer::singleShot(0, this, [this] {
        if (ZMScreenEditorScreenWidget* shown = asScreenWidget(mainWidget())) {
            shown->setScaleContent(m_bScaleContent);
            m_MainScreenRect = shown->getSceneGlobalRect();
        }
    });
}

bool ZMMainWidget::insertPopupScreen(QWidget* widget, ZMCore* core, ZMCoreScreenElement* screen,
                                     const QString& title)
{
    const ZMScreenSettings& settings = screen->GetSettings();
    const int group = settings.getPopupGroup();
    if (group != 0) {
        // Everything in the same non-zero group goes first, dialogs and panels alike: opening a
        // screen of group 3 closes the group 3 pop-ups and leaves those of groups 0 and 5.
        removeGroup(group, false);
    } else {
        for (const DialogPtr& dialog : qAsConst(m_lDialogs)) {
            if (dialog->getPlainWidget() == widget) {
                dialog->show();
                return false;
            }
        }
        for (const PanelPtr& panel : qAsConst(m_lPanels)) {
            if (panel->getPlainWidget() == widget) {
                panel->show();
                return false;
            }
        }
    }
    const QSize size = storedSize(screen);
    // Equal minimum and maximum fix the widget at its stored size; for a panel, scalePanel may
    // replace this with a scaled size below.
    widget->setMinimumSize(size);
    widget->setMaximumSize(size);
    // Refreshes the rectangle and the factors before the options copy them; they may be out of
    // date since the last scroll or resize.
    updateMainScreenData();

    PopupScreenOptions options;
    options.screenName = screen->GetName();
    options.panel = settings.getPanel();
    options.x = settings.getPopupPosX();
    options.y = settings.getPopupPosY();
    // A panel is a child widget and needs the rectangle in local coordinates, while a dialog is a
    // window of its own and takes the global one.
    options.mainScreenRect = options.panel ? mainScreenRectHere() : m_MainScreenRect;
    options.globalCoordinates = settings.getGlobalCoordinates();
    options.scaleContent = m_bScaleContent;
    options.title = title.isEmpty() ? settings.getPopupTitle() : title;
    options.nearCursor = settings.getNearTheCursor();
    options.xScale = m_dXScale;
    options.yScale = m_dYScale;

    ZMScreenEditorScreenWidget* screenWidget = asScreenWidget(widget);
    if (options.panel) {
        // The view is preferred as parent so that the panel lies over the scene and is clipped to
        // it. A plain main widget comes next, and with no main screen the area itself serves.
        QWidget* parent = this;
        if (ZMScreenEditorScreenWidget* main = asScreenWidget(mainWidget()))
            parent = main->getView();
        else if (QWidget* plain = mainWidget())
            parent = plain;
        PanelPtr panel = makePopup(new ZMMainPopupWidget(widget, screen, options, parent));
        // A direct connection removes the panel from its list while closeEvent is still running,
        // so no later request finds a closed panel there.
        connect(panel.data(), &ZMMainPopupWidget::onDestroy, this, &ZMMainWidget::onPanelDestroyed,
                Qt::DirectConnection);
        if (screenWidget) {
            screenWidget->setCore(core);
            screenWidget->setElement(screen, {}, QPointF(0, 0));
            screenWidget->hideScrollBars(true);
        }
        m_lPanels.append(panel);
        // Scaling precedes show(), because the panel's showEvent takes its size from the screen
        // widget.
        scalePanel(*panel);
        panel->show();
    } else {
        DialogPtr dialog = makePopup(new ZMMainPopupDialog(widget, screen, options, this));
        connect(dialog.data(), &ZMMainPopupDialog::onDestroy, this,
                &ZMMainWidget::onDialogDestroyed, Qt::DirectConnection);
        if (screenWidget) {
            screenWidget->setCore(core);
            screenWidget->setElement(screen, {}, QPointF(0, 0));
        }
        m_lDialogs.append(dialog);
        dialog->show();
    }
    return true;
}

// --- Removing.

void ZMMainWidget::RemoveScreen(ZMCoreBaseElement* screen)
{
    auto* element = dynamic_cast<ZMCoreScreenElement*>(screen);
    ZM_ASSERT(element);
    BusyCursor busy;
    QMutexLocker lock(&m_ListLock);
    if (!element->GetSettings().getPopupWindow()) {
        // Only the main screen shown leaves the area empty.
        if (element == m_pMainScreen)
            Clear();
        return;
    }
    // Deferred, so that a pop-up can close itself from one of its own items. A second request
    // for the same pop-up, queued before the first step ran, finds it gone and does nothing.
    for (const DialogPtr& dialog : qAsConst(m_lDialogs)) {
        if (dialog->getScreenElement() == element) {
            // The captured copy keeps the dialog alive until the step runs, so its address can't
            // be reused by a newer pop-up and the search in the list stays reliable. The lock is
            // taken afresh, as the one held by RemoveScreen is released by then.
            QTimer::singleShot(0, this, [this, dialog] {
                QMutexLocker deferred(&m_ListLock);
                const int index = indexOf(m_lDialogs, dialog.data());
                if (index < 0)
                    return;
                destroyScreenWidget(dialog->getPlainWidget());
                m_lDialogs.removeAt(index);
            });
            return;
        }
    }
    for (const PanelPtr& panel : qAsConst(m_lPanels)) {
        if (panel->getScreenElement() == element) {
            QTimer::singleShot(0, this, [this, panel] {
                QMutexLocker deferred(&m_ListLock);
                const int index = indexOf(m_lPanels, panel.data());
                if (index < 0)
                    return;
                destroyScreenWidget(panel->getPlainWidget());
                m_lPanels.removeAt(index);
            });
            return;
        }
    }
}

void ZMMainWidget::RemoveAllPopupScreens()
{
    BusyCursor busy;
    QMutexLocker lock(&m_ListLock);
    // With allGroups set, the group number is ignored.
    removeGroup(0, true);
}

void ZMMainWidget::RemoveAllPopupScreens(int group)
{
    BusyCursor busy;
    QMutexLocker lock(&m_ListLock);
    removeGroup(group, false);
}

// Called with m_ListLock held. Group 0 without allGroups removes just the ungrouped pop-ups.
void ZMMainWidget::removeGroup(int group, bool allGroups)
{
    // Counting down keeps the indices valid: in a list of three, removing index 1 moves the last
    // entry from 2 to 1, and 2 has already been visited.
    for (int i = m_lDialogs.size() - 1; i >= 0; --i) {
        // A copy, not a reference into the list, so that the pop-up outlives removeAt and is
        // released at the end of the pass.
        const DialogPtr dialog = m_lDialogs.at(i);
        if (allGroups || popupGroup(dialog->getScreenElement()) == group) {
            destroyScreenWidget(dialog->getPlainWidget());
            m_lDialogs.removeAt(i);
        }
    }
    for (int i = m_lPanels.size() - 1; i >= 0; --i) {
        const PanelPtr panel = m_lPanels.at(i);
        if (allGroups || popupGroup(panel->getScreenElement()) == group) {
            destroyScreenWidget(panel->getPlainWidget());
            m_lPanels.removeAt(i);
        }
    }
}

void ZMMainWidget::onPanelDestroyed(ZMMainPopupWidget* panel)
{
    const int index = indexOf(m_lPanels, panel);
    ZM_ASSERT(index >= 0);
    // Keeps the panel alive until its own close handling is over.
    const PanelPtr keep = m_lPanels.at(index);
    destroyScreenWidget(panel->getPlainWidget());
    m_lPanels.removeAt(index);
}

void ZMMainWidget::onDialogDestroyed(ZMMainPopupDialog* dialog)
{
    const int index = indexOf(m_lDialogs, dialog);
    ZM_ASSERT(index >= 0);
    // This holds the last reference once the entry is removed. When it goes, the deleter merely
    // schedules the deletion, so the closeEvent that emitted the signal returns into a living
    // object.
    const DialogPtr keep = m_lDialogs.at(index);
    destroyScreenWidget(dialog->getPlainWidget());
    m_lDialogs.removeAt(index);
}

// Takes no lock itself, since InsertScreen and RemoveScreen reach it with m_ListLock held. It also
// works on an area that is already empty.
void ZMMainWidget::Clear()
{
    const auto releaseAndDestroy = [](QWidget* widget) {
        if (ZMScreenEditorScreenWidget* screen = asScreenWidget(widget)) {
            screen->ReleaseAll();
            screen->Destroy();
        }
    };
    for (const DialogPtr& dialog : qAsConst(m_lDialogs))
        releaseAndDestroy(dialog->getPlainWidget());
    for (const PanelPtr& panel : qAsConst(m_lPanels))
        releaseAndDestroy(panel->getPlainWidget());
    // The lists are emptied while the main screen still stands. Panels are children of its view
    // and would be deleted along with it, leaving the deleters to work on dead objects.
    m_lDialogs.clear();
    m_lPanels.clear();
    while (QLayoutItem* item = m_pInnerLayout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Cuts the scroll signal before the screen is taken down, so that its last movements
            // don't refit panels for a screen that is leaving.
            if (ZMScreenEditorScreenWidget* screen = asScreenWidget(widget))
                disconnect(screen, nullptr, this, nullptr);
            releaseAndDestroy(widget);
            widget->hide();
        }
        // takeAt hands the layout item over to the caller. Deleting it frees the item alone; the
        // widget is left to its screen element.
        delete item;
    }
    m_pMainScreen = nullptr;
    m_MainScreenRect = QRect();
}

// --- Queries.

ZMScreenEditorScreenWidget* ZMMainWidget::GetScreen(ZMCoreScreenElement* screen) const
{
    // The main screen is matched by the element stored at insertion, pop-ups by the element their
    // widget reports. A plain widget as main screen gives null here, without a search of the
    // pop-ups.
    if (screen && screen == m_pMainScreen)
        return asScreenWidget(mainWidget());
    for (const DialogPtr& dialog : m_lDialogs) {
        ZMScreenEditorScreenWidget* widget = dialog->getWidget();
        if (widget && widget->getElement() == screen)
            return widget;
    }
    for (const PanelPtr& panel : m_lPanels) {
        ZMScreenEditorScreenWidget* widget = panel->getWidget();
        if (widget && widget->getElement() == screen)
            return widget;
    }
    return nullptr;
}

bool ZMMainWidget::IsSuchMainScreen(ZMCoreBaseElement* screen) const
{
    return screen && screen == m_pMainScreen;
}

QWidget* ZMMainWidget::mainWidget() const
{
    QLayoutItem* item = m_pInnerLayout->itemAt(0);
    return item ? item->widget() : nullptr;
}

// --- Following the main screen.

void ZMMainWidget::updateMainScreenData()
{
    QWidget* widget = mainWidget();
    if (!widget) {
        m_MainScreenRect = QRect();
        return;
    }
    if (ZMScreenEditorScreenWidget* screen = asScreenWidget(widget)) {
        // Scaling is applied before the rectangle is read, because it changes the scene's extent
        // on the desktop.
        screen->setScaleContent(m_bScaleContent);
        m_MainScreenRect = screen->getSceneGlobalRect();
    } else {
        m_MainScreenRect = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    }
    if (m_pMainScreen && m_bScaleContent) {
        const QSize stored = storedSize(m_pMainScreen);
        // A screen stored as 800 by 600 and shown at 1200 by 900 gives 1.5 for both factors. The
        // two are computed separately, so a stretched screen has different ones.
        m_dXScale = double(m_MainScreenRect.width()) / stored.width();
        m_dYScale = double(m_MainScreenRect.height()) / stored.height();
    }
}

QRect ZMMainWidget::mainScreenRectHere() const
{
    if (m_MainScreenRect.isNull())
        return QRect();
    // Mapping both corners keeps the size: 800 by 600 at (100, 50) ends at (899, 649), and for an
    // area whose origin is (100, 50) that becomes (0, 0) to (799, 599).
    return QRect(mapFromGlobal(m_MainScreenRect.topLeft()),
                 mapFromGlobal(m_MainScreenRect.bottomRight()));
}

void ZMMainWidget::scalePanel(ZMMainPopupWidget& panel) const
{
    if (!m_bScaleContent)
        return;
    QWidget* widget = panel.getPlainWidget();
    ZMCoreScreenElement* screen = panel.getScreenElement();
    if (!widget || !screen)
        return;
    const QSize stored = storedSize(screen);
    // Starts from the stored size rather than the current one, so rounding doesn't add up over
    // repeated scrolls.
    widget->setFixedSize(zm_popup_placement::Scaled(stored.width(), m_dXScale),
                         zm_popup_placement::Scaled(stored.height(), m_dYScale));
    if (ZMScreenEditorScreenWidget* screenWidget = asScreenWidget(widget))
        screenWidget->setScaleContent(true);
}

void ZMMainWidget::ScrollContents()
{
    // Comes first even when no main screen is shown, as it then resets the rectangle; the panels
    // below read the values it sets.
    updateMainScreenData();
    if (!m_pMainScreen)
        return;
    for (const PanelPtr& panel : qAsConst(m_lPanels)) {
        // Each panel gets its own copy, because updatePosition takes a non-const reference.
        QRect rect = mainScreenRectHere();
        scalePanel(*panel);
        panel->updatePosition(rect, m_dXScale, m_dYScale);
    }
}

void ZMMainWidget::OnScreenScrollContents(Zm::int32_t, Zm::int32_t)
{
    // The scroll distances aren't needed: the panels are placed from the newly measured rectangle,
    // so a missed or merged signal leaves no lasting offset.
    ScrollContents();
}

void ZMMainWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    ScrollContents();
}
