#include "zm_rtm/zm_rtm_application.h"

#include "zm_common/zm_assert.h"
#include "zm_rtm/drivers/zm_driver_services.h"

#include <QEvent>

#include <string>

namespace {

constexpr char kRecordCategory[] = "system";
constexpr char kRecordSender[] = "RTM";

} // namespace

ZMRuntimeApplication::ZMRuntimeApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ZMRuntimeApplication::notify(QObject* receiver, QEvent* event)
{
    // Taken before the dispatch: the handler may delete the receiver before it fails.
    const char* receiverClass = receiver ? receiver->metaObject()->className() : "none";
    const int eventType = event ? int(event->type()) : 0;
    try {
        return QApplication::notify(receiver, event);
    } catch (const Zm::AssertionFailure& failure) {
        Zm::ReportSkippedCall(
            failure,
            tr("event %1 to %2").arg(eventType).arg(QLatin1String(receiverClass)).toStdString());
        return false;
    }
}

void zm_rtm::SetBuildAssertionMode()
{
#if defined(NDEBUG)
    Zm::SetAssertionMode(Zm::AssertionMode::Throw);
#else
    Zm::SetAssertionMode(Zm::AssertionMode::Abort);
#endif
}

void zm_rtm::InstallAssertionReporting()
{
    Zm::SetAssertionReporter([](const std::string& text, const std::string& skipped) {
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
