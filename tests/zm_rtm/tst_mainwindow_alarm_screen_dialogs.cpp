// A fire that opens its detector's screen in the place of the screen with the event log, while the
// operator has the log's save or print window open, in the runtime's real main window. The
// project: a Modbus TCP driver "PLC" on a libmodbus device of the test's own, whose holding
// register feeds the smoke detector on the screen "Alarms"; the start screen "Main" holds the event
// log. The password system is off.
//
// The fire comes while the window the operator opened from the log's button waits: the screen
// "Alarms" takes the place of "Main" at once, the runtime goes on running, and the save or the
// print the operator then finishes is done as asked (the file holds the rows the table showed, the
// printed file is a whole PDF), with no window left over. Where the cycle brings "Main" back
// before the operator ends, that screen is built anew, whole, with its event log.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "protocol/zm_graphics_protocol_widget.h"
#include "tests/zm_rtm/zm_device_window_test_support.h"
#include "tests/zm_rtm/zm_fire_alarm_screen_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/demo/zm_demo_project.h"
#include "zm_rtm/widgets/zm_main_widget.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

namespace {

using T = ZMElementType;

const int kBoundMs = zm_test::Scaled(20000);
using zm_test::kDetectorAddress;
using zm_test::kFire;
constexpr char kEventLog[] = "EventLog";
const QSize kScreenSize(700, 500);

QString write(const QTemporaryDir& dir, int port)
{
    zm_test::RuntimeProjectBuilder keepsHashingCheap;
    zm_test::RuntimeProjectTree tree;
    const zm_test::DetectorStation station = zm_test::AddDetectorStation(tree, port);
    ZMCoreScreenElement* main = zm_test::AddScreen(tree, station.graphics, "Main", kScreenSize);
    main->GetSettings().setSetAsStart(true);
    zm_demo::AddEventLogItem(main, QRectF(10, 10, 680, 400))->SetName(QLatin1String(kEventLog));
    zm_test::AddSmokeDetector(zm_test::AddScreen(tree, station.graphics, "Alarms", kScreenSize),
                              "Smoke", station.reg, "Value");
    zm_test::AddNobody(tree, tree.Add(station.arm, T::Users));
    const QString path = dir.filePath(QStringLiteral("alarm_screen_dialogs.rtm"));
    return tree.Write(path) ? path : QString();
}

} // namespace

class AlarmScreenDialogsTest : public zm_test::DeviceWindowTest
{
    Q_OBJECT

    bool m_bMainBackMeanwhile = false;

    QString shownScreen() const { return hands().shownScreen(); }
    // Answers the window the log's button opened once the fire has put "Alarms" in the place of
    // "Main" (and, where the case has it, the cycle has brought "Main" back meanwhile): the first
    // look at it sets the fire off, the answer comes once the screens are so.
    std::function<bool(QWidget*)> onceTheAlarmIsShown(std::function<bool(QWidget*)> answer)
    {
        return [this, answer, fired = false, back = false](QWidget* modal) mutable {
            if (!fired) {
                m_pDevice->setHolding(kDetectorAddress, kFire);
                fired = true;
            }
            if (!back && shownScreen() == QLatin1String("Alarms") && m_bMainBackMeanwhile) {
                ZMCoreRTMCommandContainer::instance()->OpenScreen(
                    zm_test::CoreElementNamed(m_pWindow->Core(), QStringLiteral("Main")), 0,
                    QString(), QString());
                back = true;
            }
            const QString wanted =
                m_bMainBackMeanwhile ? QStringLiteral("Main") : QStringLiteral("Alarms");
            return (back || !m_bMainBackMeanwhile) && shownScreen() == wanted && answer(modal);
        };
    }
    // The operator types the path into the line edit of that name and presses Return.
    static bool typeInto(QWidget* dialog, const char* editName, const QString& path)
    {
        auto* edit = dialog->findChild<QLineEdit*>(QLatin1String(editName));
        if (!edit || !edit->isVisible())
            return false;
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, path);
        return true;
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The log's save: the file named, the fire comes, Return saves; "Ok" closes the window.
    void saveThroughTheFire(ZMGraphicsProtocolWidget* log)
    {
        const QString file = m_pDir->filePath(QStringLiteral("events.csv"));
        QPointer<ZMGraphicsProtocolWidget> alive(log);
        QStringList shownRows;
        zm_test::ModalAnswer name(onceTheAlarmIsShown([&](QWidget* modal) {
            if (!qobject_cast<QFileDialog*>(modal) || !typeInto(modal, "fileNameEdit", file))
                return false;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            return true;
        }));
        zm_test::ModalAnswer ok([&](QWidget* modal) {
            if (modal->objectName() != QLatin1String("savingWindow") || !alive)
                return false;
            shownRows = zm_test::ScreenHands::tableLines(*alive->currentModel());
            return zm_test::PressOkOfTheSavingWindow(modal);
        });
        hands().click(hands().onView(QLatin1String(kEventLog), log->button("tbSave")));
        QTRY_VERIFY_WITH_TIMEOUT(name.answered() && ok.answered(), kBoundMs);
        QVERIFY(!shownRows.isEmpty());
        QCOMPARE(zm_test::ScreenHands::fileLines(file), shownRows);
    }

    // The log's print: the preview shows, the fire comes, its Print asks for the file, which is
    // typed, and the print dialog's Print prints.
    void printThroughTheFire(ZMGraphicsProtocolWidget* log)
    {
        const QString file = m_pDir->filePath(QStringLiteral("events.pdf"));
        zm_test::ModalAnswer preview(onceTheAlarmIsShown([](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
            if (!dialog || dialog->findChild<QPrintPreviewWidget*>()->pageCount() == 0)
                return false;
            for (QToolButton* button : dialog->findChildren<QToolButton*>()) {
                if (button->defaultAction() &&
                    button->defaultAction()->text() == QLatin1String("Print")) {
                    QTimer::singleShot(0, button,
                                       [button] { QTest::mouseClick(button, Qt::LeftButton); });
                    return true;
                }
            }
            return false;
        }));
        zm_test::ModalAnswer print([&](QWidget* modal) {
            if (!qobject_cast<QPrintDialog*>(modal) || !typeInto(modal, "filename", file))
                return false;
            for (QPushButton* button : modal->findChildren<QPushButton*>()) {
                if (button->text() == QLatin1String("&Print")) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return true;
                }
            }
            return false;
        });
        hands().click(hands().onView(QLatin1String(kEventLog), log->button("tbPrint")));
        QTRY_VERIFY_WITH_TIMEOUT(preview.answered() && print.answered(), kBoundMs);
        const QByteArray pdf = fileBytes(file);
        QVERIFY2(pdf.startsWith("%PDF") && pdf.trimmed().endsWith("%%EOF"),
                 qPrintable(QString::number(pdf.size())));
    }

private slots:
    void init()
    {
        setUpDeviceWindow([](ZMModbusTestSlave& device) { device.setHolding(kDetectorAddress, 0); },
                          [](const QTemporaryDir& dir, int port) { return write(dir, port); }, 900,
                          700);
    }
    void cleanup() { tearDownDeviceWindow(); }

    void aFireWhileTheLogsWindowIsOpenLeavesTheSaveOrPrintDone_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("mainBackMeanwhile");
        QTest::newRow("save") << true << false;
        QTest::newRow("print") << false << false;
        QTest::newRow("save, the start screen back before it ends") << true << true;
        QTest::newRow("print, the start screen back before it ends") << false << true;
    }
    void aFireWhileTheLogsWindowIsOpenLeavesTheSaveOrPrintDone()
    {
        QFETCH(bool, save);
        QFETCH(bool, mainBackMeanwhile);
        m_bMainBackMeanwhile = mainBackMeanwhile;
        m_pWindow->DoProjectOpen(m_sProject);
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(hands().eventLog(QLatin1String(kEventLog)), kBoundMs);
        ZMGraphicsProtocolWidget* log = hands().eventLog(QLatin1String(kEventLog));
        QTRY_VERIFY_WITH_TIMEOUT(log->currentModel()->rowCount() > 0, kBoundMs);

        if (save)
            saveThroughTheFire(log);
        else
            printThroughTheFire(log);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shownScreen(),
                 mainBackMeanwhile ? QStringLiteral("Main") : QStringLiteral("Alarms"));
        QCOMPARE(state(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kBoundMs);
        // The start screen brought back is a screen of its own, whole, with its event log.
        ZMGraphicsProtocolWidget* shown = hands().eventLog(QLatin1String(kEventLog));
        QCOMPARE(shown != nullptr, mainBackMeanwhile);
        if (shown) {
            QTest::qWait(0);
            QVERIFY(view() && view()->isVisible() && shown->isVisible());
            QVERIFY(shown->currentModel()->rowCount() > 0);
        }
    }
};

QTEST_MAIN(AlarmScreenDialogsTest)
#include "tst_mainwindow_alarm_screen_dialogs.moc"
