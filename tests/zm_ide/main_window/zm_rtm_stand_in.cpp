// A stand-in for the runtime program in the window tests of the export and the start of the
// runtime: copied into a test program folder as "zm_rtm", it records what it was given (its
// argument, the hand-over file's mode and the path the runtime's reader takes from it) and opens
// that path with the runtime's project core, then writes its report and ends.
//
// Environment: ZM_STAND_IN_REPORT (the report file), ZM_STAND_IN_HAND_OVER (the hand-over file),
// ZM_STAND_IN_TEMPLATES (the templates folder of the system dictionary).

#include "core/base/zm_core.h"
#include "core/base/zm_core_program_files.h"
#include "zm_common/files/zm_hand_over_file.h"

#include <QApplication>
#include <QFile>
#include <QTextStream>

#include <sys/stat.h>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString handOver = qEnvironmentVariable("ZM_STAND_IN_HAND_OVER");
    QStringList report;
    report << QStringLiteral("argument=") +
                  (argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
    struct stat info;
    if (::lstat(QFile::encodeName(handOver).constData(), &info) == 0)
        report << QStringLiteral("mode=%1").arg(info.st_mode & 07777, 0, 8);
    QString project;
    zm_hand_over::Read(handOver, project);
    report << QStringLiteral("path=") + project;
    ZMCoreProgramFiles::SetTemplatesDirPath(qEnvironmentVariable("ZM_STAND_IN_TEMPLATES"));
    {
        ZMCore core;
        const bool opened = core.ZMOpen(project, false, nullptr);
        report << QStringLiteral("open=") + (opened ? QStringLiteral("ok") : core.GetLastSError());
        if (opened)
            report << QStringLiteral("variables=%1").arg(core.GetVariables()->size());
        core.ZMClose();
    }
    QFile file(qEnvironmentVariable("ZM_STAND_IN_REPORT"));
    if (!file.open(QIODevice::WriteOnly))
        return 2;
    QTextStream(&file) << report.join(QLatin1Char('\n')) << '\n';
    return 0;
}
