#include "zm_ide/widget_controls/zm_drop_refusal.h"

#include "kit/zm_message_box.h"
#include "kit/zm_refusal_note.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QString>

#include <algorithm>
#include <vector>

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

std::vector<RefusalWatch*>& watches()
{
    static std::vector<RefusalWatch*> alive;
    return alive;
}

} // namespace

RefusalWatch::RefusalWatch()
{
    watches().push_back(this);
}

RefusalWatch::~RefusalWatch()
{
    std::vector<RefusalWatch*>& alive = watches();
    alive.erase(std::find(alive.begin(), alive.end(), this));
}

void ShowRefusal(QWidget* target, const QString& why)
{
    if (!why.isEmpty())
        for (RefusalWatch* watch : watches())
            watch->m_lSeen << why;
    if (why.isEmpty())
        return;
    if (QStatusBar* bar = statusBarOf(target)) {
        bar->showMessage(why, kRefusalShownMs);
        shownRefusal() = why;
        return;
    }
    // A dialog, or a table in a window of its own, has no status bar: the refusal is said beside
    // the field, in words that stay while the keyboard moves on.
    zm_kit::ShowRefusalNote(target, why);
}

void ClearRefusal(QWidget* target)
{
    if (QStatusBar* bar = statusBarOf(target);
        bar && !shownRefusal().isEmpty() && bar->currentMessage() == shownRefusal())
        bar->clearMessage();
    shownRefusal().clear();
}

bool StopForRefusals(QWidget* parent, const QString& title, const QStringList& seen,
                     WaitCursor& cursor)
{
    if (seen.isEmpty())
        return false;
    zm_kit::MessageBoxRequest request;
    request.title = title;
    request.text = seen.join(QLatin1Char('\n')) + QLatin1Char('\n') +
                   QCoreApplication::translate(
                       "MainWindow", "Nothing is closed: correct the field, then try again.");
    request.icon = QMessageBox::Warning;
    zm_kit::ShowCenteredMessageBox(parent, request, cursor);
    return true;
}

} // namespace zm_drops
