// Mouse events go through the window system's path (QWindow), as a hand's do.
#define QTEST_QPA_MOUSE_HANDLING

// The development environment on a small screen, as an engineer on a VM console or an old
// monitor has it: its real main window on an X server of its own whose display is set to
// 800 x 600 (RandR, zm_e2e_display_size.py), without a window manager and under one (jwm), shown
// as the program shows it (maximised). What must hold: the whole window lies on the screen, on
// its start page, with a copy of the pump station example open, and with a page of each kind of
// element of that project open; and each dialog of the menus (New, Open, Save as, Settings,
// Save for EM, About) opens whole on the screen, with no minimum size larger than the screen.

#include "core/base/zm_core.h"
#include "tests/e2e/zm_e2e_desk.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/main_window/zm_ide_startup.h"

#include <QAction>
#include <QDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <iterator>
#include <set>

namespace {

const int kBoundMs = zm_e2e::kDeskBoundMs;
const QSize kSmallScreen(800, 600);

struct Desk
{
    const char* name;
    bool windowManager;
};

const Desk kDesks[] = {
    {"no window manager", false},
    {"jwm", true},
};

// The menu commands that open a dialog, by their actions' names: those that can be given.
const char* const kDialogActions[] = {"actionNew",         "actionOpen",         "actionSave_as",
                                      "actionPreferences", "actionSave_for_RTM", "actionAbout"};

bool setDisplaySize(const QSize& size)
{
    return zm_e2e::runTool(QStringLiteral("python3"),
                           {QStringLiteral(ZM_SOURCE_DIR "/tests/e2e/zm_e2e_display_size.py"),
                            QString::number(size.width()), QString::number(size.height())});
}

QString describe(const QRect& rect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height());
}

// Why window does not lie whole on its screen (its frame included) or could not be made to:
// its minimum size larger than the screen; empty when it fits.
QString misfit(const QWidget* window)
{
    const QRect screen = window->screen()->geometry();
    const QSize frame = window->frameGeometry().size() - window->size();
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (least.width() + frame.width() > screen.width() ||
        least.height() + frame.height() > screen.height())
        return QStringLiteral("its minimum size %1x%2 (frame %3x%4) exceeds the screen %5")
            .arg(least.width())
            .arg(least.height())
            .arg(frame.width())
            .arg(frame.height())
            .arg(describe(screen));
    if (!screen.contains(window->frameGeometry()))
        return QStringLiteral("it lies at %1 on the screen %2")
            .arg(describe(window->frameGeometry()), describe(screen));
    return QString();
}

} // namespace

class SmallScreenIdeTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    QProcess m_Manager;
    QTemporaryDir m_Dir;
    QSize m_DisplaySize;

    // Until the window fits, within the bound; why not when it does not.
    static QString fitsInTime(const QWidget* window)
    {
        if (QTest::qWaitFor([window] { return misfit(window).isEmpty(); }, kBoundMs))
            return QString();
        return misfit(window);
    }

    // Does what act does and, when a dialog opens (a top-level dialog shown over the window),
    // closes it again once it is exposed: why it did not fit; "no dialog opened" when one must
    // and none did.
    QString dialogFits(const std::function<void()>& act, bool mustOpen)
    {
        QString fault;
        bool seen = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &watch, [&] {
            for (QWidget* shown : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(shown);
                if (!dialog || !dialog->isVisible() || seen || !dialog->windowHandle() ||
                    !dialog->windowHandle()->isExposed())
                    continue;
                seen = true;
                watch.stop();
                fault = fitsInTime(dialog);
                if (!fault.isEmpty())
                    fault = QStringLiteral("\"%1\": %2").arg(dialog->windowTitle(), fault);
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
                return;
            }
        });
        watch.start(20);
        act();
        // A modal dialog has run its own loop inside act; one shown without it closes here.
        const bool closed = QTest::qWaitFor(
            [&] { return (seen || !mustOpen) && !QApplication::activeModalWidget(); },
            2 * kBoundMs);
        watch.stop();
        if (!closed)
            return seen ? QStringLiteral("the dialog did not close")
                        : QStringLiteral("no dialog opened");
        return fault;
    }

    // Each menu command that opens a dialog and can be given now.
    void checkDialogs()
    {
        for (const char* name : kDialogActions) {
            auto* action = m_pWindow->findChild<QAction*>(QLatin1String(name));
            QVERIFY2(action, name);
            if (!action->isEnabled())
                continue;
            const QString fault = dialogFits([action] { action->trigger(); }, true);
            QVERIFY2(fault.isEmpty(),
                     qPrintable(QLatin1String(name) + QStringLiteral(": ") + fault));
            const QString window = fitsInTime(m_pWindow.get());
            QVERIFY2(
                window.isEmpty(),
                qPrintable(
                    QStringLiteral("after %1, the window: %2").arg(QLatin1String(name), window)));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(zm_e2e::outputDir()));
        m_DisplaySize = QGuiApplication::primaryScreen()->size();
        QVERIFY(setDisplaySize(kSmallScreen));
        QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::primaryScreen()->size(), kSmallScreen, kBoundMs);
    }

    void cleanupTestCase() { QVERIFY(setDisplaySize(m_DisplaySize)); }

    void cleanup()
    {
        closePumpStationCopy();
        zm_e2e::stopWindowManager(m_Manager);
    }

    void theWindowAndItsDialogsFitTheScreen_data()
    {
        QTest::addColumn<int>("desk");
        for (int desk = 0; desk < int(std::size(kDesks)); ++desk)
            QTest::newRow(kDesks[desk].name) << desk;
    }

    void theWindowAndItsDialogsFitTheScreen()
    {
        QFETCH(int, desk);
        if (kDesks[desk].windowManager) {
            QVERIFY2(zm_e2e::startWindowManager(m_Manager),
                     "jwm did not start: scripts/setup installs it (apt jwm)");
        }
        MainWindow::SetRealUserIdForTests(int(::getuid()));
        m_pWindow = std::make_unique<MainWindow>(nullptr);
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        zm_ide::ShowMainWindow(*m_pWindow, {});
        QVERIFY(QTest::qWaitForWindowExposed(m_pWindow.get(), kBoundMs));
        QString fault = fitsInTime(m_pWindow.get());
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("the start page: ") + fault));
        checkDialogs();
        if (QTest::currentTestFailed())
            return;

        const QString folder = m_Dir.filePath(QString::number(desk));
        QVERIFY(QDir().mkpath(folder));
        const QString file = folder + QStringLiteral("/pump_station.zm_scada_prj");
        QVERIFY(QFile::copy(
            QStringLiteral(ZM_PROGRAM_DIR "/DEMO/pump_station/pump_station.zm_scada_prj"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        {
            WaitCursor guard;
            QVERIFY(m_pWindow->DoProjectOpen(file, guard, false));
        }
        fault = fitsInTime(m_pWindow.get());
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("the project open: ") + fault));
        screenshot(qPrintable(QStringLiteral("small_screen_ide%1").arg(desk)));

        // A page of each kind of element.
        std::set<int> kinds;
        std::function<void(const ChildElements_sp_t&)> visit = [&](const ChildElements_sp_t& list) {
            for (const auto& element : list) {
                if (QTest::currentTestFailed())
                    return;
                if (kinds.insert(int(element->GetType())).second) {
                    // Some kinds open a dialog in place of a page (a variable's).
                    QString page = dialogFits([&] { openPage(element.data()); }, false);
                    if (page.isEmpty())
                        page = fitsInTime(m_pWindow.get());
                    QVERIFY2(
                        page.isEmpty(),
                        qPrintable(QStringLiteral("the page of \"%1\": ").arg(element->GetName()) +
                                   page));
                }
                visit(element->GetChildren());
            }
        };
        visit(m_pWindow->Core()->GetCoreElements());
        if (QTest::currentTestFailed())
            return;
        checkDialogs();
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    SmallScreenIdeTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}
#include "tst_e2e_small_screen_ide.moc"
