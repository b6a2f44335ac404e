#pragma once

// The application's busy cursor for the length of a command. Every command holds one guard and
// passes it by reference to the operations it calls; an operation that opens a dialog takes the
// busy cursor away first (Restore) and, when the command goes on afterwards, puts it back (Else).
//
// WaitCursor::Count is the process-wide state of the busy cursor: 1 while it is shown, 0 otherwise.
// Only the first guard of a nest pushes the override cursor; every Restore() and every destructor
// leaves the count at 0 (popping the busy cursor if it was shown), so the first inner guard that
// ends takes the busy cursor away for the outer ones too. The count stays between 0 and 1.
//
// Thread: GUI thread only; Count is a plain integer.

#include <QObject>

class WaitCursor : public QObject
{
    Q_OBJECT

public:
    WaitCursor();
    ~WaitCursor() override;

    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    // Takes the busy cursor away, before a dialog or message box runs.
    void Restore();
    // Puts the busy cursor back after such a dialog, unless it is shown already.
    void Else();

    static int Count;
};
