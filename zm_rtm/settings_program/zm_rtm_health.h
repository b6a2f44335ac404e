#pragma once

// What the runtime tells the operator about its own health besides the event log: one short
// notice per part of the runtime (the event-log file, the value archive, ...) for as long as
// that part is not well, shown on the main window's status bar (in full
// screen on the strip over the screens). A part sets its notice when its
// state changes and clears it when it is well again; the event log keeps the history (each part
// writes its own records there).
//
// Ownership: a process-wide object that lives as long as the program.
// Thread: SetNotice and Notices from any thread (one mutex); changed() is delivered on the thread
// the object lives in (the GUI thread), queued when SetNotice runs elsewhere.
// Errors: none.

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <mutex>

class ZMRuntimeHealth : public QObject
{
    Q_OBJECT

public:
    static ZMRuntimeHealth& instance();

    // text empty: part is well. Emits changed() only when the notice of part differs.
    void SetNotice(const QString& part, const QString& text);
    QMap<QString, QString> Notices() const;
    // One "part: text" for each notice, in the parts' order; empty when all is well.
    QStringList Lines() const;
    // The lines joined for one status-bar line.
    QString Summary() const;

signals:
    void changed();

private:
    ZMRuntimeHealth() = default;

    mutable std::mutex m_Mutex;
    QMap<QString, QString> m_Notices;
};
