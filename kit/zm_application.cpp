#include "kit/zm_application.h"

#include "zm_common/process/zm_assert.h"
#include "zm_common/process/zm_process_start.h"

#include <QEvent>

#include <csignal>

namespace {

// Runs before QApplication's constructor, while the environment is read by no other thread and
// before the first file is opened.
int& beforeQt(int& argc)
{
    Zm::PrepareProcessStart();
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    return argc;
}

} // namespace

ZMApplication::ZMApplication(int& argc, char** argv) : QApplication(beforeQt(argc), argv)
{
    // A write past the file size limit (ulimit -f, a service's LimitFSIZE) would end the process
    // with SIGXFSZ, unsaved work and all; ignored, the write fails with EFBIG ("File too large")
    // and is reported and kept as a full disk is.
    std::signal(SIGXFSZ, SIG_IGN);
}

bool ZMApplication::notify(QObject* receiver, QEvent* event)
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

void zm_kit::SetBuildAssertionMode()
{
#if defined(NDEBUG)
    Zm::SetAssertionMode(Zm::AssertionMode::Throw);
#else
    Zm::SetAssertionMode(Zm::AssertionMode::Abort);
#endif
}
