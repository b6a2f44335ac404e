#pragma once

#include <QString>
#include <QThread>

namespace zm_thread_limit {

// Where to mend a thread the system refused: the account's limit of processes (a service's
// LimitNPROC=, many stations under one account) or of memory. Ends without a full stop, so that
// a caller may go on.
inline QString Mend()
{
    return QStringLiteral("Raise the station's limit of processes or memory (LimitNPROC= or "
                          "MemoryMax= of its service, ulimit -u or -v in its script)");
}

// Starts thread; false when the system made none for it (Qt then only warns "QThread::start").
inline bool Started(QThread& thread)
{
    thread.start(QThread::InheritPriority);
    return thread.isRunning() || thread.isFinished();
}

} // namespace zm_thread_limit
