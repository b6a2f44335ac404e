// Writes the project templates and example projects below a program directory:
// zm_project_assets <program directory>. The build runs it into its own program directory.

#include "zm_rtm/demo/zm_project_assets.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "Usage: zm_project_assets <program directory>\n");
        return 2;
    }
    // A build tool: nothing is shown, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QString error;
    if (!zm_assets::WriteProjectAssets(QString::fromLocal8Bit(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
