/*
 * Installs a process-wide assertion reporter that turns each report into one event-log message
 * sent through the driver services.
 */
#include "zm_rtm/zm_rtm_application.h"

#include "zm_common/process/zm_assert.h"
#include "zm_rtm/drivers/zm_driver_services.h"

#include <string>

namespace {

constexpr char kRecordCategory[] = "system";
constexpr char kRecordSender[] = "RTM";

} // namespace

ZMRuntimeApplication::ZMRuntimeApplication(int& argc, char** argv) : ZMApplication(argc, argv) {}

void zm_rtm::InstallAssertionReporting()
{
    Zm::SetAssertionReporter([](const std::string& text, const std::string& skipped) {
        // Looked up at each report, not captured at installation, so a callback set or cleared
        // later counts; an empty one drops the report.
        const auto& show = GetDriverServices().showCustomMessage;
        if (!show)
            return;
        QString message = QString::fromStdString(text) + QLatin1Char('.');
        if (!skipped.empty())
            message +=
                QLatin1Char(' ') +
                ZMRuntimeApplication::tr("Skipped: %1.").arg(QString::fromStdString(skipped));
        show(QLatin1String(kRecordCategory), 0, message, QLatin1String(kRecordSender));
    });
}
