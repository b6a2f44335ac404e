/*
 * Sends each record to standard error first and then to the hook, if one is installed.
 */
#include "core/base/zm_core_operator_log.h"

#include <QDebug>

namespace zm_core {

namespace {

OperatorLogHook& installedHook()
{
    // Built on first use, so a hook set during static initialisation finds its slot ready.
    static OperatorLogHook hook;
    return hook;
}

} // namespace

void SetOperatorLog(OperatorLogHook hook)
{
    installedHook() = std::move(hook);
}

void LogForOperator(const QString& category, const QString& text, const QString& sender)
{
    if (category == QLatin1String("normal"))
        qInfo().noquote() << text;
    else
        qWarning().noquote() << text;
    if (const OperatorLogHook& hook = installedHook())
        hook(category, text, sender);
}

} // namespace zm_core
