#pragma once

// Where a refused drop says why: the status bar of the main window the target lies in, for a
// while after the drag has left, so the engineer can read it after letting go. A target in a
// window without a status bar (a dialog, a table in a window of its own) says it in a note
// beside itself (kit/zm_refusal_note.h).
//
// A command that has a field hand its edit over (kit/zm_edit_in_progress.h) learns through a
// RefusalWatch whether the field refused it, to stop rather than close what shows the refusal.
//
// Thread: GUI thread only.
// Errors: none; a target without a window shows nothing.

#include <QStringList>

class QString;
class QWidget;
class WaitCursor;

namespace zm_drops {

// Shows why in the status bar of target's main window, or beside target where its window has
// none (an empty text shows nothing).
void ShowRefusal(QWidget* target, const QString& why);
// Clears the status bar of target's main window while it still shows the refusal last shown,
// whichever target showed it.
void ClearRefusal(QWidget* target);

// Gathers every refusal shown while it lives (also one no status bar shows), in order; every
// watch alive gathers each refusal, whatever order they end in.
class RefusalWatch
{
public:
    RefusalWatch();
    ~RefusalWatch();
    RefusalWatch(const RefusalWatch&) = delete;
    RefusalWatch& operator=(const RefusalWatch&) = delete;

    const QStringList& Seen() const { return m_lSeen; }

private:
    friend void ShowRefusal(QWidget* target, const QString& why);
    QStringList m_lSeen;
};

// A command that would close what showed the refusals seen stops: a warning box titled title
// lists them and says that nothing is closed. Returns whether it stopped (seen not empty).
bool StopForRefusals(QWidget* parent, const QString& title, const QStringList& seen,
                     WaitCursor& cursor);

} // namespace zm_drops
