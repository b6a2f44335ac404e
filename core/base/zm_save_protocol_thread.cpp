#include "core/base/zm_save_protocol_thread.h"

ZMSaveProtocolThread::ZMSaveProtocolThread(QObject* owner) : QThread(nullptr), m_pOwner(owner) {}

ZMSaveProtocolThread::~ZMSaveProtocolThread() = default;

void ZMSaveProtocolThread::run()
{
    // The flags are not cleared here: a stop asked for before the thread got to run must still
    // end it (the event log stops the thread it has just started when the runtime stops at once).
    QThread::msleep(100);
    const QString text = tr("The thread ended abnormally. Cancel.");

    emit send();
    if (m_bAbort.load())
        return endWithError(text);
    do {
        emit send();
        if (m_bAbort.load())
            return endWithError(text);
        QThread::usleep(kPeriodMicroseconds);
    } while (!m_bStop.load());
    if (m_bAbort.load())
        return endWithError(text);
    emit send();
    emit stopped();
}

void ZMSaveProtocolThread::endWithError(const QString& text)
{
    emit error(text);
    emit stopped();
}
