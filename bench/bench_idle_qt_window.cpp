// The yardstick of the idle measurement (bench/measure_idle_cpu.sh): a plain Qt window, maximised,
// with a label and a menu bar, doing nothing. What it costs is what the platform costs an idle Qt
// program; the runtime at rest is measured beside it.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("File"));
    window.setCentralWidget(new QLabel(QStringLiteral("Idle"), &window));
    window.setWindowState(Qt::WindowMaximized);
    window.show();
    return QApplication::exec();
}
