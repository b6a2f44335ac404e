// What the runtime's real main window shows of data that is not current.
//
// The notices: a Modbus TCP driver "PLC" reads the level from a libmodbus device of the test's
// own over connection 1, while connection 2 leads to a port where nothing listens, and the value
// archive writes to the PostgreSQL server of the test fixture, so the status bar holds a long
// notice (connection 2 has no data) beside "Archive: connected". The device is switched off and on
// again: from its first good answer the notice of connection 1 says that the data is back and
// since when, in the very pass of the event loop in which the level looks current, and never says
// "has no data" while it does; it goes once the connection has been good for the hold. Meanwhile
// the window, the screen area and the screen do not move, the archive's state stays in view and
// the notice is cut short. A Modbus RTU driver "RTU1" on a pseudo-terminal line, a libmodbus RTU
// slave at its far end, is told the same way when the device goes silent and answers again.
//
// The first paint: before Start, and after it until the device first answers, a value text and a
// progress bar fed by a register draw "---" in the not-current look, never a 0 or a design value,
// while a heading that takes no value keeps its look; the first good read brings the level.
//
// The stop: the demo project's generators feed its value texts; after Stop the saw's value text
// shows its last value marked ("[57]"), dimmed and hatched, not as current, while the heading
// that takes no value keeps its look, and the next start brings the normal look back.

#include "zm_rtm/demo/zm_demo_project.h"
#include "zm_rtm/mainwindow.h"

#include "core/base/zm_main_thread.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/settings/zm_project_settings.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/graphics_items/zm_text_graphics_items_rtm.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_progressbar_settings.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/screens/base/zm_text_recording_test_support.h"
#include "tests/drivers/modbus/zm_modbus_rtu_slave_test_support.h"
#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "tests/zm_machine_sleep.h"
#include "tests/zm_rtm/zm_pg_fixture_port.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_rtm/zm_runtime_screen_values.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_health.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widgets/zm_elided_label.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QElapsedTimer>
#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using T = ZMElementType;

const int kBoundMs = zm_test::Scaled(20000);
// The driver tries a lost device again this often, and tells its return after this hold: long
// enough that the notice's text of the hold is seen on a machine loaded three times over.
constexpr int kReconnectMs = 300;
constexpr int kHoldMs = 4000;
constexpr int kLevelAddress = 0;
constexpr char kLevelText[] = "LevelText";
// A progress bar of the level and a heading that takes no value.
constexpr char kLevelBar[] = "LevelBar";
constexpr char kTitle[] = "Title";
// The archive's password, set by the fixture's server script.
constexpr char kArchivePassword[] = "zm-test-Secret-7";

// The project of the notices: the level text and bar and a heading on the start screen, the two
// fed by the holding register at kLevelAddress of the driver that addDriver adds; the value archive
// on the fixture's server at archivePort, or none when that is empty.
struct NoticeProject
{
    QString archivePort;
    std::function<ZMCoreBaseElement*(zm_test::RuntimeProjectTree&)> addDriver;

    QString Write(const QTemporaryDir& dir) const
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        zm_test::RuntimeProjectTree tree;
        ZMCoreARMElement* arm = zm_test::AddStation(tree, false);
        ZMARMSettings& settings = arm->GetSettings();
        settings.setUseArchive(!archivePort.isEmpty());
        if (!archivePort.isEmpty()) {
            settings.setArchiveConnectionString(QStringLiteral("QPSQL"));
            settings.setArchiveDatabaseName(
                QStringLiteral("zm_notices_%1").arg(QCoreApplication::applicationPid()));
            settings.setArchiveUserName(QStringLiteral("postgres"));
            settings.setArchivePassword(QLatin1String(kArchivePassword));
            settings.setArchiveServer(QStringLiteral("127.0.0.1"));
            settings.setArchivePort(archivePort);
        }
        auto* level = dynamic_cast<ZMCoreVariableElement*>(
            tree.Add(tree.Add(arm, T::Channels), T::Channel, QStringLiteral("Level")));
        level->GetSettings().setDimension(dtLREAL);

        auto* main = dynamic_cast<ZMCoreScreenElement*>(
            tree.Add(tree.Add(arm, T::Graphic_Objects), T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(600, 400));
        auto* text = zm_test::AddScreenItemOf<ZMTextSettings_Heading2>(main, 11, kLevelText,
                                                                       {20, 20, 200, 60});
        zm_test::BindField(text->GetSettings().m_Value, text, "Value | Value", dtLREAL, level,
                           zm_test::AsIsParams(dtLREAL));
        auto* bar = zm_test::AddScreenItemOf<ZMProgressBarSettings>(main, 2905, kLevelBar,
                                                                    {20, 100, 240, 50});
        zm_test::BindField(bar->GetSettings().m_CurrentValue, bar, "Progress bar | Current value",
                           dtINT, level, zm_test::AsIsParams(dtINT));
        zm_test::AddScreenItemOf<ZMTextSettings_Heading1>(main, 10, kTitle, {20, 180, 200, 50})
            ->GetSettings()
            .SetText(QStringLiteral("Tank 1"));

        ZMCoreBaseElement* driver = addDriver(tree);
        zm_test::LinkIn(
            level, zm_test::AddHoldingRegister(tree, driver, "Level register", kLevelAddress, 0));

        zm_test::AddNobody(tree, tree.Add(arm, T::Users));
        const QString path = dir.filePath(QStringLiteral("notices.rtm"));
        return tree.Write(path) ? path : QString();
    }
};

// Where the window, its screen area and the shown screen stand.
struct Placement
{
    QRect window;
    QRect area;
    QPoint screen;
    bool operator==(const Placement& other) const
    {
        return window == other.window && area == other.area && screen == other.screen;
    }
};

} // namespace

class CurrentDataTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    void* m_pModbusLibrary = nullptr;
    void* m_pModbusRtuLibrary = nullptr;

    ZMCoreBaseElement* find(const QString& name) const
    {
        return zm_test::CoreElementNamed(m_pWindow->Core(), name);
    }
    ZMScreenBaseGraphicsRectItem* item(const char* name) const
    {
        auto* element = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(find(QLatin1String(name)));
        return element ? dynamic_cast<ZMScreenBaseGraphicsRectItem*>(element->GetGraphicsItem())
                       : nullptr;
    }
    // Whether the value text draws a current value.
    bool current(const char* name) const
    {
        ZMScreenBaseGraphicsRectItem* text = item(name);
        return text && !text->ShownValueTrust().unreliable;
    }
    // The texts the window's scene paints over the named item, its effects included.
    QStringList painted(const char* name) const
    {
        ZMScreenBaseGraphicsRectItem* shown = item(name);
        if (!shown || !shown->scene())
            return {QStringLiteral("<no item>")};
        const QRectF area = shown->sceneBoundingRect();
        zm_test::TextRecording recording(area.size().toSize() + QSize(1, 1));
        {
            QPainter painter(&recording);
            shown->scene()->render(&painter, QRectF(), area);
        }
        return zm_test::textsOf(recording.texts());
    }
    // Whether the named item draws its value as never read: the not-current look and "---", and
    // no number at all.
    bool showsNoValue(const char* name) const
    {
        ZMScreenBaseGraphicsRectItem* shown = item(name);
        const QStringList texts = painted(name);
        return shown && shown->ShownValueTrust().unreliable &&
               shown->ShownValueTrust().neverDelivered && shown->graphicsEffect() &&
               texts.contains(QStringLiteral("---")) &&
               !texts.join(QLatin1Char('|')).contains(QRegularExpression(QStringLiteral("\\d")));
    }
    // Whether it draws number as a current value, with nothing of the look.
    bool showsCurrent(const char* name, int number) const
    {
        ZMScreenBaseGraphicsRectItem* shown = item(name);
        const QStringList texts = painted(name);
        const QRegularExpression value(QStringLiteral("^%1(\\.0+)?$").arg(number));
        return current(name) && !shown->graphicsEffect() &&
               std::any_of(texts.begin(), texts.end(),
                           [&](const QString& text) { return value.match(text).hasMatch(); });
    }
    QString seen(const char* name) const
    {
        return QLatin1String(name) + QStringLiteral(": ") + painted(name).join(QLatin1Char('|')) +
               (current(name) ? QStringLiteral(", current") : QStringLiteral(", not current"));
    }
    Placement placement() const
    {
        ZMMainWidget* area = m_pWindow->MainWidget();
        ZMScreenEditorScreenWidget* screen =
            area && area->CurrentScreen() ? area->GetScreen(area->CurrentScreen()) : nullptr;
        return {m_pWindow->geometry(), m_pWindow->centralWidget()->geometry(),
                screen ? screen->mapTo(m_pWindow.get(), QPoint(0, 0)) : QPoint(-1, -1)};
    }
    ZMElidedLabel* healthLabel() const
    {
        return m_pWindow->statusBar()->findChild<ZMElidedLabel*>(QStringLiteral("healthLabel"));
    }
    QLabel* archiveLabel() const
    {
        return m_pWindow->statusBar()->findChild<QLabel*>(QStringLiteral("archiveStatusLabel"));
    }
    // The status bar's notice of one connection of "PLC", as the operator reads it.
    QString noticeOf(int connection) const
    {
        return noticeOf(QStringLiteral("PLC, connection %1").arg(connection));
    }
    // ... and of any driver's connection, named as the status bar names it ("RTU1, port ...").
    QString noticeOf(const QString& connection) const
    {
        ZMElidedLabel* label = healthLabel();
        const QString part = connection + QStringLiteral(": ");
        if (!label || !label->isVisible())
            return QString();
        for (const QString& line : label->text().split(QStringLiteral("; ")))
            if (line.startsWith(part))
                return line.mid(part.size());
        return QString();
    }
    // The archive's state is in view, whole, beside the notice.
    bool archiveInView() const
    {
        QLabel* archive = archiveLabel();
        ZMElidedLabel* health = healthLabel();
        const QRect bar = m_pWindow->statusBar()->rect();
        return archive && archive->isVisible() && archive->text() == "Archive: connected" &&
               bar.contains(archive->geometry()) && health &&
               (!health->isVisible() || health->geometry().right() < archive->geometry().left());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        // The driver objects made from now on try a lost device or port again soon; the
        // notices' hold stays long enough to be seen. The runtime loads the same libraries.
        const auto open = [](const char* name) {
            return dlopen((std::string(ZM_PROGRAM_DIR) + "/" + name).c_str(), RTLD_NOW);
        };
        m_pModbusLibrary = open("libzm_modbus_clnt.so");
        QVERIFY2(m_pModbusLibrary, dlerror());
        using SetIntervals = void(int reconnectMs, int refusedRetryMs, int troubleHoldMs);
        auto* setIntervals =
            reinterpret_cast<SetIntervals*>(dlsym(m_pModbusLibrary, "SetIntervals"));
        QVERIFY(setIntervals);
        setIntervals(kReconnectMs, 10000, kHoldMs);
        m_pModbusRtuLibrary = open("libzm_modbus_rtu_clnt.so");
        QVERIFY2(m_pModbusRtuLibrary, dlerror());
        using SetRtuIntervals =
            void(int deviceRetryMs, int reopenMs, int refusedWriteRetryMs, int troubleHoldMs);
        auto* setRtuIntervals =
            reinterpret_cast<SetRtuIntervals*>(dlsym(m_pModbusRtuLibrary, "SetIntervals"));
        QVERIFY(setRtuIntervals);
        setRtuIntervals(kReconnectMs, kReconnectMs, 10000, kHoldMs);
        openWindow(900, 700);
    }

    void cleanupTestCase()
    {
        closeWindow();
        for (void* library : {m_pModbusLibrary, m_pModbusRtuLibrary})
            if (library)
                dlclose(library);
    }

    void theNoticeSaysTheDataIsBackWithTheFirstGoodAnswerAndNeverMovesTheScreen()
    {
        const int devicePort = zm_test::FreeLoopbackPort();
        const int deadPort = zm_test::FreeLoopbackPort();
        const NoticeProject shape{zm_test::PgFixturePort(), [=](zm_test::RuntimeProjectTree& tree) {
                                      return zm_test::AddModbusTcp(tree, devicePort, deadPort);
                                  }};
        QVERIFY2(!shape.archivePort.isEmpty(), "the PostgreSQL fixture is not running");
        auto device = std::make_unique<ZMModbusTestSlave>(devicePort);
        device->setHolding(kLevelAddress, 41);
        m_pWindow->DoProjectOpen(shape.Write(m_Dir));
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(current(kLevelText), kBoundMs);
        // Connection 2 never reaches a device: a long notice from the start.
        const QString dead =
            QStringLiteral("Modbus TCP connection 2 (127.0.0.1:%1) has no data").arg(deadPort);
        QTRY_VERIFY_WITH_TIMEOUT(noticeOf(2).startsWith(dead), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(archiveInView(), kBoundMs);
        const Placement before = placement();
        QVERIFY(before.screen != QPoint(-1, -1));

        device.reset(); // switched off: listener and connections closed
        const QString lost =
            QStringLiteral("Modbus TCP connection 1 (127.0.0.1:%1) has no data").arg(devicePort);
        QTRY_VERIFY_WITH_TIMEOUT(noticeOf(1).startsWith(lost), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!current(kLevelText), kBoundMs);
        // Both notices are more than the bar holds: cut short, and nothing moves for them.
        QVERIFY(m_pWindow->statusBar()->isVisible());
        QVERIFY2(healthLabel()->ShownText().endsWith(QChar(0x2026)),
                 qPrintable(healthLabel()->ShownText()));
        QVERIFY(archiveInView());
        QVERIFY(placement() == before);

        device = std::make_unique<ZMModbusTestSlave>(devicePort);
        device->setHolding(kLevelAddress, 42);
        // Looked at in every pass of the event loop until the notice goes.
        const QRegularExpression back(
            QStringLiteral("^Modbus TCP connection 1 \\(127\\.0\\.0\\.1:%1\\) delivers data again "
                           "since \\d\\d:\\d\\d:\\d\\d$")
                .arg(devicePort));
        QString told;
        QElapsedTimer clock;
        clock.start();
        while (!noticeOf(1).isEmpty() && clock.elapsed() < kBoundMs + kHoldMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const QString notice = noticeOf(1);
            QVERIFY2(!(current(kLevelText) && notice.startsWith(lost)),
                     "the level looks current while the notice says it has no data");
            if (back.match(notice).hasMatch())
                told = notice;
            QVERIFY(placement() == before);
            QVERIFY(archiveInView());
        }
        QVERIFY2(noticeOf(1).isEmpty(), qPrintable(noticeOf(1)));
        QVERIFY2(!told.isEmpty(), "the notice never said that the data is back");
        QVERIFY(current(kLevelText));
        QVERIFY(noticeOf(2).startsWith(dead));

        m_pWindow->DoStartStop();
        m_pWindow->OnProjectClose();
    }

    void anRtuDevicesNoticeSaysItAnswersAgainWithTheFirstGoodAnswer()
    {
        zm_rtu_test::PtyPair line(m_Dir.path().toStdString());
        zm_rtu_test::RtuSlave device(line.slave(), {1});
        device.setHolding(1, kLevelAddress, 41);
        const QString port = QString::fromStdString(line.master());
        const NoticeProject shape{QString(), [&](zm_test::RuntimeProjectTree& tree) {
                                      return zm_test::AddModbusRtu(tree, port);
                                  }};
        m_pWindow->DoProjectOpen(shape.Write(m_Dir));
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(current(kLevelText), kBoundMs);
        const QString connection = QStringLiteral("RTU1, port ") + port;
        QVERIFY2(noticeOf(connection).isEmpty(), qPrintable(noticeOf(connection)));

        device.setSilent(1, true); // switched off: it hears its requests and answers none
        const QString silent = QStringLiteral("Device 1 does not answer on %1: ").arg(port);
        QTRY_VERIFY_WITH_TIMEOUT(noticeOf(connection).startsWith(silent), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!current(kLevelText), kBoundMs);

        device.setSilent(1, false);
        // Looked at in every pass of the event loop until the notice goes.
        const QRegularExpression back(
            QStringLiteral("^Device 1 answers again on %1 since \\d\\d:\\d\\d:\\d\\d$")
                .arg(QRegularExpression::escape(port)));
        QString told;
        QElapsedTimer clock;
        clock.start();
        while (!noticeOf(connection).isEmpty() && clock.elapsed() < kBoundMs + kHoldMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            const QString notice = noticeOf(connection);
            QVERIFY2(!(current(kLevelText) && notice.startsWith(silent)),
                     "the level looks current while the notice says the device does not answer");
            if (back.match(notice).hasMatch())
                told = notice;
        }
        QVERIFY2(noticeOf(connection).isEmpty(), qPrintable(noticeOf(connection)));
        QVERIFY2(!told.isEmpty(), "the notice never said that the device answers again");
        QVERIFY(current(kLevelText));

        m_pWindow->DoStartStop();
        m_pWindow->OnProjectClose();
    }

    // Before Start, and after it until the device first answers, the level's text and bar show
    // that nothing was read ("---" with the not-current look, no 0 and no design value) from the
    // first paint on; the heading that takes no value keeps its look. The first good read brings
    // the device's level in the normal look.
    void aValueNeverReadLooksNotCurrentFromTheFirstPaintUntilItsFirstGoodRead()
    {
        const int devicePort = zm_test::FreeLoopbackPort(); // the device is not switched on yet
        const NoticeProject shape{QString(), [=](zm_test::RuntimeProjectTree& tree) {
                                      return zm_test::AddModbusTcp(tree, devicePort, devicePort);
                                  }};
        m_pWindow->DoProjectOpen(shape.Write(m_Dir));
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        // Looked at before the event loop has run: as the first paint finds them, and after it.
        for (int pass = 0; pass < 2; ++pass) {
            for (const char* name : {kLevelText, kLevelBar})
                QVERIFY2(showsNoValue(name), qPrintable(seen(name)));
            QVERIFY2(current(kTitle) && !item(kTitle)->graphicsEffect() &&
                         painted(kTitle).contains(QStringLiteral("Tank 1")),
                     qPrintable(seen(kTitle)));
            QCoreApplication::processEvents();
        }

        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        const QString noData =
            QStringLiteral("Modbus TCP connection 1 (127.0.0.1:%1) has no data").arg(devicePort);
        QTRY_VERIFY_WITH_TIMEOUT(noticeOf(1).startsWith(noData), kBoundMs);
        for (const char* name : {kLevelText, kLevelBar})
            QVERIFY2(showsNoValue(name), qPrintable(seen(name)));
        QVERIFY(current(kTitle));

        ZMModbusTestSlave device(devicePort);
        device.setHolding(kLevelAddress, 41);
        for (const char* name : {kLevelText, kLevelBar})
            QTRY_VERIFY2_WITH_TIMEOUT(showsCurrent(name, 41), qPrintable(seen(name)), kBoundMs);
        QVERIFY(current(kTitle));

        m_pWindow->DoStartStop();
        m_pWindow->OnProjectClose();
    }

    void aStoppedProjectsValueTextShowsItsLastValueMarked()
    {
        const QString path = m_Dir.filePath(QStringLiteral("zm_demo.rtm"));
        QString error;
        QVERIFY2(zm_demo::WriteDemoProject(path, &error), qPrintable(error));
        m_pWindow->DoProjectOpen(path);
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        auto* element =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_HeadingAndValue>*>(
                find(QLatin1String(zm_demo::kSawValueItem)));
        QVERIFY(element);
        const auto settings = [element] {
            const auto lock = element->SettingsReadLock();
            return element->GetSettings();
        };
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(current(zm_demo::kSawValueItem) && settings().Value() >= 1,
                                 kBoundMs);

        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        QTRY_VERIFY_WITH_TIMEOUT(!current(zm_demo::kSawValueItem), kBoundMs);
        // A heading that takes no value is as current as ever.
        QVERIFY(current("Heading"));
        ZMScreenBaseGraphicsRectItem* text = item(zm_demo::kSawValueItem);
        QVERIFY(!text->ShownValueTrust().neverDelivered);
        QVERIFY2(text->toolTip().startsWith(QStringLiteral("Not current since")),
                 qPrintable(text->toolTip()));
        // What it draws: the last value in brackets, as a lost source's value is drawn.
        const ZMTextSettings_HeadingAndValue last = settings();
        const QString number = zm_text_runtime::HeadingAndValueText(last);
        const auto painted = [&](const std::function<void(QPainter&)>& paint) {
            QImage image(text->boundingRect().size().toSize() + QSize(2, 2), QImage::Format_ARGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            painter.translate(-text->boundingRect().topLeft());
            paint(painter);
            return image;
        };
        const auto drawn = [&](const QString& shown) {
            return painted([&](QPainter& painter) {
                zm_text_paint::PaintHeadingAndText(&painter, last, {text->boundingRect()}, shown);
            });
        };
        const QImage shown =
            painted([&](QPainter& painter) { text->paint(&painter, nullptr, nullptr); });
        QVERIFY(drawn(QLatin1Char('[') + number + QLatin1Char(']')) != drawn(number));
        QVERIFY2(shown == drawn(QLatin1Char('[') + number + QLatin1Char(']')), qPrintable(number));

        // The next run's values are current again.
        m_pWindow->DoStartStop();
        QTRY_VERIFY_WITH_TIMEOUT(current(zm_demo::kSawValueItem), kBoundMs);
        m_pWindow->DoStartStop();
        m_pWindow->OnProjectClose();
    }

    // The worker stands still in its pause (its station starved of the processor, or held up)
    // for longer than the period and a second, while the window runs on: the saw's value text no
    // longer looks current, the heading keeps its look, and the next read pass brings the normal
    // look back.
    void aValueLooksNotCurrentWhileTheCycleStandsStill()
    {
        std::mutex holdMutex;
        std::condition_variable holdEnd;
        bool hold = false;
        ZMMainThread::SetClock({[] { return std::chrono::steady_clock::now(); },
                                [&](ZMMainThread::TimePoint deadline) {
                                    std::unique_lock<std::mutex> lock(holdMutex);
                                    holdEnd.wait(lock, [&] { return !hold; });
                                    lock.unlock();
                                    std::this_thread::sleep_until(deadline);
                                }});
        const auto release = [&] {
            {
                std::lock_guard<std::mutex> lock(holdMutex);
                hold = false;
            }
            holdEnd.notify_all();
        };
        // A failed check leaves the slot at once: the worker is let go and stopped all the same.
        struct Ending
        {
            std::function<void()> end;
            ~Ending() { end(); }
        } ending{[&] {
            release();
            if (zm_rtm::Settings::instance()->GetLoadState() == zm_rtm::ProjectRunning)
                m_pWindow->DoStartStop();
            if (zm_rtm::Settings::instance()->GetLoadState() == zm_rtm::ProjectLoaded)
                m_pWindow->OnProjectClose();
            ZMMainThread::SetClock({});
        }};
        const QString path = m_Dir.filePath(QStringLiteral("zm_demo_still.rtm"));
        QString error;
        QVERIFY2(zm_demo::WriteDemoProject(path, &error), qPrintable(error));
        m_pWindow->DoProjectOpen(path);
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        m_pWindow->DoStartStop();
        QTRY_VERIFY_WITH_TIMEOUT(current(zm_demo::kSawValueItem), kBoundMs);
        {
            std::lock_guard<std::mutex> lock(holdMutex);
            hold = true;
        }
        QElapsedTimer held;
        held.start();
        QTRY_VERIFY_WITH_TIMEOUT(!current(zm_demo::kSawValueItem), kBoundMs);
        // Not before the period (200 ms) and a second have passed without a read pass.
        QVERIFY2(held.elapsed() >= 1000, qPrintable(QString::number(held.elapsed())));
        QVERIFY(current("Heading"));
        QVERIFY2(item(zm_demo::kSawValueItem)->toolTip().startsWith(QStringLiteral("Not current")),
                 qPrintable(item(zm_demo::kSawValueItem)->toolTip()));
        release();
        QTRY_VERIFY_WITH_TIMEOUT(current(zm_demo::kSawValueItem), kBoundMs);
    }

    // The machine sleeps an hour between two cycles a minute apart: on waking, the monotonic
    // clock has not moved, but what the screens show was read an hour ago, and the saw's value
    // text no longer looks current at the window's next refresh, not a minute later.
    void aValueLooksNotCurrentAfterTheMachineSlept()
    {
        ZMMachineSleep machine;
        const QString path = m_Dir.filePath(QStringLiteral("zm_demo_slept.rtm"));
        QString error;
        const QString picture = m_Dir.filePath(QLatin1String(zm_demo::kPictureFile));
        QVERIFY2(zm_demo::WriteDemoPicture(picture, &error), qPrintable(error));
        {
            ChildElements_sp_t top = zm_demo::BuildDemoProject(picture);
            for (const QSharedPointer<ZMCoreBaseElement>& element : top)
                for (ZMCoreBaseElement* inner : element->GetThisAndChildElements())
                    if (auto* station = dynamic_cast<ZMCoreARMElement*>(inner))
                        station->GetSettings().setRecalculationPeriod(60000);
            QVERIFY2(ZMRuntimeProjectWriter::Export(top, ZMProjectSettings(), path, &error),
                     qPrintable(error));
        }
        ZMCoreIDContainer::releaseInstance();
        ZMIDCountContainer::releaseInstance();
        ZMCoreArmSettingsContainer::releaseInstance();
        m_pWindow->DoProjectOpen(path);
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        m_pWindow->DoStartStop();
        QTRY_VERIFY_WITH_TIMEOUT(current(zm_demo::kSawValueItem), kBoundMs);
        // The machine sleeps in the pause after the first cycle, not within it.
        QTRY_VERIFY_WITH_TIMEOUT(ZMCoreArmSettingsContainer::getInstance() &&
                                     ZMCoreArmSettingsContainer::getInstance()->GetCycleCount() >=
                                         1,
                                 kBoundMs);
        machine.Sleep(std::chrono::hours(1));
        QTRY_VERIFY_WITH_TIMEOUT(!current(zm_demo::kSawValueItem), kBoundMs);
        QVERIFY(current("Heading"));
        m_pWindow->DoStartStop();
        m_pWindow->OnProjectClose();
    }
};

QTEST_MAIN(CurrentDataTest)
#include "tst_mainwindow_current_data.moc"
