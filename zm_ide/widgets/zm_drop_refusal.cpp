#include "zm_ide/widgets/zm_drop_refusal.h"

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

} // namespace

void ShowRefusal(QWidget* target, const QString& why)
{
    if (QStatusBar* bar = statusBarOf(target); bar && !why.isEmpty())
        bar->showMessage(why, kRefusalShownMs);
}

void ClearRefusal(QWidget* target, const QString& shown)
{
    if (QStatusBar* bar = statusBarOf(target);
        bar && !shown.isEmpty() && bar->currentMessage() == shown)
        bar->clearMessage();
}

} // namespace zm_drops
