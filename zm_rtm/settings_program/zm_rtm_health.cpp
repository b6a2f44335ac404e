#include "zm_rtm/settings_program/zm_rtm_health.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

ZMRuntimeHealth& ZMRuntimeHealth::instance()
{
    static ZMRuntimeHealth* health = [] {
        auto* made = new ZMRuntimeHealth;
        // Whichever thread asks first, changed() is delivered where the status bar lives.
        if (QCoreApplication::instance())
            made->moveToThread(QCoreApplication::instance()->thread());
        return made;
    }();
    return *health;
}

void ZMRuntimeHealth::SetNotice(const QString& part, const QString& text)
{
    {
        const std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Notices.value(part) == text)
            return;
        if (text.isEmpty())
            m_Notices.remove(part);
        else
            m_Notices.insert(part, text);
    }
    // Queued from other threads, so that the status bar is touched on its own thread only.
    QMetaObject::invokeMethod(
        this, [this] { emit changed(); }, Qt::AutoConnection);
}

QMap<QString, QString> ZMRuntimeHealth::Notices() const
{
    const std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Notices;
}

QStringList ZMRuntimeHealth::Lines() const
{
    QStringList lines;
    const QMap<QString, QString> notices = Notices();
    for (auto it = notices.cbegin(); it != notices.cend(); ++it)
        lines << it.key() + QStringLiteral(": ") + it.value();
    return lines;
}

QString ZMRuntimeHealth::Summary() const
{
    return Lines().join(QStringLiteral("; "));
}
