#include "core/base/zm_save_protocol_thread.h"

ZMSaveProtocolThread::ZMSaveProtocolThread(QObject* owner) : QThread(nullptr), m_pOwner(owner) {}

ZMSaveProtocolThread::~ZMSaveProtocolThread() = default;

void ZMSaveProtocolThread::run()
{
    m_bStop.store(false);
    m_bAbort.store(false);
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
