// Mouse events go through the window system's path (QWindow), as a hand's do.
#define QTEST_QPA_MOUSE_HANDLING

// The development environment's keys on the desks engineers have, in its real main window on an
// X server of its own with a copy of the pump station example open; as root, as a made-up user
// with a fresh home (zm_e2e_fresh_account.h). Every key and click that matters is the X
// server's own (xdotool), sent to whichever window has the keyboard. A table of desks: without
// a window manager and under one (jwm), with the US layout and with the Russian one active,
// where the letter keys give Cyrillic letters and the shortcuts must still answer to the Latin
// letters printed on them. What must hold on each: the window takes the keys as it opens;
// Ctrl+N opens the new-project dialog, and once Escape has closed it the keys come back to the
// window; text typed into a new ST program's body is stored as typed, Ctrl+Z takes the last
// step back and Ctrl+Y gives it again; Ctrl+S saves the project; and Shift+V, with the screen
// clicked, opens the screen's variables panel and folds it again.

#include "core/base/zm_core.h"
#include "tests/e2e/zm_e2e_desk.h"
#include "tests/e2e/zm_e2e_fresh_account.h"
#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include <QProcess>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <iterator>

namespace {

using T = ZMElementType;
using zm_e2e::firstOfType;

const int kBoundMs = zm_e2e::kDeskBoundMs;

bool xdo(const QStringList& args)
{
    return zm_e2e::runTool(QStringLiteral("xdotool"), args);
}

// The pointer moved onto the widget's centre and clicked there.
bool clickOn(QWidget* widget, QPoint at = QPoint())
{
    if (!widget)
        return false;
    const QPoint global = widget->mapToGlobal(at.isNull() ? widget->rect().center() : at);
    return xdo({QStringLiteral("mousemove"), QString::number(global.x()),
                QString::number(global.y())}) &&
           xdo({QStringLiteral("click"), QStringLiteral("1")});
}

// Text as typed, to the window that has the keyboard.
bool typeKeys(const QString& text)
{
    return zm_e2e::runTool(QStringLiteral("xdotool"),
                           {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                            QStringLiteral("--file"), QStringLiteral("-")},
                           text.toUtf8());
}

struct Desk
{
    const char* name;
    bool windowManager;
    // The keyboard layouts, the first one active: xdotool sends each key in the layout that has
    // its symbol, so the layout of the letters is put first.
    const char* layouts;
    // What the keys marked N, S, Z, Y and V give there.
    const char* n;
    const char* s;
    const char* z;
    const char* y;
    const char* v;
    // A comment as an engineer at that desk writes it.
    const char* comment;
};

const Desk kDesks[] = {
    {"no window manager, US layout", false, "us", "n", "s", "z", "y", "V", "(* pump 2 *)"},
    {"no window manager, Russian layout", false, "ru,us", "Cyrillic_te", "Cyrillic_yeru",
     "Cyrillic_ya", "Cyrillic_en", "Cyrillic_EM", "(* Насос, ёмкость *)"},
    {"jwm, Russian layout", true, "ru,us", "Cyrillic_te", "Cyrillic_yeru", "Cyrillic_ya",
     "Cyrillic_en", "Cyrillic_EM", "(* Насос, ёмкость *)"},
};

} // namespace

class DesksIdeTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    QProcess m_Manager;
    QTemporaryDir m_Dir;

    bool hasTheKeyboard(QWidget* window) const
    {
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; },
                               kBoundMs);
    }

private slots:
    void initTestCase() { QVERIFY(QDir().mkpath(zm_e2e::outputDir())); }

    void cleanup()
    {
        closePumpStationCopy();
        zm_e2e::stopWindowManager(m_Manager);
        zm_e2e::setLayouts(QStringLiteral("us"));
    }

    void theManualsKeysWorkOnEachDesk_data()
    {
        QTest::addColumn<int>("desk");
        for (int desk = 0; desk < int(std::size(kDesks)); ++desk)
            QTest::newRow(kDesks[desk].name) << desk;
    }

    void theManualsKeysWorkOnEachDesk()
    {
        QFETCH(int, desk);
        const Desk& on = kDesks[desk];
        const auto ctrl = [](const char* key) { return QStringLiteral("ctrl+") + key; };
        QVERIFY(zm_e2e::setLayouts(QLatin1String(on.layouts)));
        if (on.windowManager) {
            QVERIFY2(zm_e2e::startWindowManager(m_Manager),
                     "jwm did not start: scripts/setup installs it (apt jwm)");
        }
        const QString folder = m_Dir.filePath(QString::number(desk));
        QVERIFY(QDir().mkpath(folder));
        openPumpStationCopy(folder);
        QVERIFY2(hasTheKeyboard(m_pWindow.get()), "the window opened without the keyboard");

        // The dialog runs its own loop inside the key's handling: it is watched from a timer.
        QString opened;
        bool hadTheKeyboard = false;
        QElapsedTimer shown;
        QTimer watch;
        connect(&watch, &QTimer::timeout, &watch, [&] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || !opened.isNull())
                return;
            if (!shown.isValid())
                shown.start();
            if (QApplication::activeWindow() == dialog) {
                opened = dialog->windowTitle();
                hadTheKeyboard = true;
                zm_e2e::pressKey(QStringLiteral("Escape"));
            } else if (shown.elapsed() > kBoundMs) {
                opened = dialog->windowTitle();
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
            }
        });
        watch.start(20);
        QVERIFY(zm_e2e::pressKey(ctrl(on.n)));
        QTRY_VERIFY_WITH_TIMEOUT(!opened.isNull() && !QApplication::activeModalWidget(),
                                 2 * kBoundMs);
        watch.stop();
        QCOMPARE(opened, QStringLiteral("New project"));
        QVERIFY2(hadTheKeyboard, "the dialog opened without the keyboard");
        QVERIFY2(hasTheKeyboard(m_pWindow.get()), "the closed dialog left the keyboard to nobody");

        ZMCoreBaseElement* programs =
            firstOfType(m_pWindow->Core()->GetCoreElements(), T::Programs);
        QVERIFY(programs);
        ZMCoreBaseElement* program = addThroughTheMenu(programs, {QStringLiteral("Program ST")});
        QVERIFY(program);
        openPage(program);
        QProgramSTEditorCtrl* text = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((text = visible<QProgramSTEditorCtrl>()) != nullptr, kBoundMs);
        QVERIFY(clickOn(text));
        QTRY_VERIFY_WITH_TIMEOUT(text->isAncestorOf(QApplication::focusWidget()) ||
                                     QApplication::focusWidget() == text,
                                 kBoundMs);
        // The body line between the program's read-only header and its end.
        QVERIFY(zm_e2e::pressKey(QStringLiteral("ctrl+Home")) &&
                zm_e2e::pressKey(QStringLiteral("Down")) &&
                zm_e2e::pressKey(QStringLiteral("End")));
        const QString line = QStringLiteral("x := 2.5; ") + QString::fromUtf8(on.comment);
        QVERIFY(typeKeys(line));
        QTRY_VERIFY_WITH_TIMEOUT(text->GetText().split(QLatin1Char('\n')).contains(line), kBoundMs);
        const QString typed = text->GetText();
        QVERIFY(zm_e2e::pressKey(ctrl(on.z)));
        QTRY_VERIFY2_WITH_TIMEOUT(text->GetText() != typed, "Ctrl+Z took nothing back", kBoundMs);
        QVERIFY(zm_e2e::pressKey(ctrl(on.y)));
        QTRY_COMPARE_WITH_TIMEOUT(text->GetText(), typed, kBoundMs);
        QVERIFY(m_pWindow->Core()->IsModified());
        QVERIFY(zm_e2e::pressKey(ctrl(on.s)));
        QTRY_VERIFY2_WITH_TIMEOUT(!m_pWindow->Core()->IsModified(), "Ctrl+S saved nothing",
                                  kBoundMs);

        ZMCoreBaseElement* screen = firstOfType(m_pWindow->Core()->GetCoreElements(), T::Screen);
        QVERIFY(screen);
        openPage(screen);
        ZMScreenEditorGraphicsView* view = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((view = screenView()) != nullptr, kBoundMs);
        QVERIFY(!visible<ZMScreenEditorVariablesWidget>());
        // An empty corner of the screen, clicked.
        QVERIFY(clickOn(view->viewport(), QPoint(5, 5)));
        QTRY_VERIFY_WITH_TIMEOUT(view->window() == QApplication::activeWindow() &&
                                     QApplication::focusWidget() &&
                                     QApplication::focusWidget() != view->viewport() &&
                                     QApplication::focusWidget()->isAncestorOf(view),
                                 kBoundMs);
        const QString shiftV = QStringLiteral("shift+") + on.v;
        QVERIFY(zm_e2e::pressKey(shiftV));
        QTRY_VERIFY2_WITH_TIMEOUT(visible<ZMScreenEditorVariablesWidget>(),
                                  "Shift+V opened no variables panel", kBoundMs);
        screenshot(qPrintable(QStringLiteral("desk_ide%1").arg(desk)));
        QVERIFY(zm_e2e::pressKey(shiftV));
        QTRY_VERIFY2_WITH_TIMEOUT(!visible<ZMScreenEditorVariablesWidget>(),
                                  "Shift+V did not fold the panel", kBoundMs);
    }
};

namespace {

int runTest(int argc, char** argv)
{
    QApplication app(argc, argv);
    DesksIdeTest test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    return zm_e2e::RunWhereTheUserMeetsIt(argc, argv, runTest, ZM_E2E_DIR);
}
#include "tst_e2e_desks_ide.moc"
