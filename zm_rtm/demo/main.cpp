// Writes the demo project: zm_rtm_demo_project <file.rtm>. The build runs it to make the demo
// that scripts/run starts.

#include "zm_rtm/demo/zm_demo_project.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: zm_rtm_demo_project <file.rtm>\n");
        return 2;
    }
    // A build tool: nothing is shown, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QString error;
    if (!zm_demo::WriteDemoProject(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
