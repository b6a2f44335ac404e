#include "zm_ide/widget_controls/zm_drop_refusal.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QString>

namespace zm_drops {

namespace {

// How long a refusal stays in the status bar once the drag has left.
constexpr int kRefusalShownMs = 8000;

QStatusBar* statusBarOf(QWidget* target)
{
    auto* main = target ? qobject_cast<QMainWindow*>(target->window()) : nullptr;
    return main ? main->statusBar() : nullptr;
}

// The refusal on the status bar, whichever drop target showed it: a drag passes over several
// targets (both tree panes, the property sheet), and one that takes it makes them all stale.
QString& shownRefusal()
{
    static QString text;
    return text;
}

RefusalWatch*& innermostWatch()
{
    static RefusalWatch* watch = nullptr;
    return watch;
}

} // namespace

RefusalWatch::RefusalWatch() : m_pOuter(innermostWatch())
{
    innermostWatch() = this;
}

RefusalWatch::~RefusalWatch()
{
    innermostWatch() = m_pOuter;
}

void ShowRefusal(QWidget* target, const QString& why)
{
    if (!why.isEmpty())
        for (RefusalWatch* watch = innermostWatch(); watch; watch = watch->m_pOuter)
            watch->m_lSeen << why;
    if (QStatusBar* bar = statusBarOf(target); bar && !why.isEmpty()) {
        bar->showMessage(why, kRefusalShownMs);
        shownRefusal() = why;
    }
}

void ClearRefusal(QWidget* target)
{
    if (QStatusBar* bar = statusBarOf(target);
        bar && !shownRefusal().isEmpty() && bar->currentMessage() == shownRefusal())
        bar->clearMessage();
    shownRefusal().clear();
}

} // namespace zm_drops
