// An operator's command given on a screen of the runtime's real main window for a tag of another
// station over R5: the start screen's plain button "Jog" passes 1 to the tag "Remote jog" at its
// press and 0 at its release, and the tag is written over the real R5 client plug-in to station B
// on 127.0.0.1. B is the real R5 server plug-in over a host of the test's own that keeps, as a
// station does, one value for each element until its cycle sends it to the device: a value that
// comes meanwhile takes the place of the one before. While B's cycle stands, B tells each write
// as waiting for its device.
//
// The press's 1 and the release's 0 both reach B's device, in their order: the release waits at
// this station until B has told that its device took the press, rather than taking its place at B;
// and a click given while this station's run starts (its start stages wait for B, which does not
// serve yet) is not lost under the tag's start value. A stop meanwhile tells what it leaves
// unheard of and unsent.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_main_thread.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/graphics_items_settings/zm_buttons_settings.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "tests/zm_printed_lines.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_time_factor.h"
#include "zm_common/plugins/zm_r5_server_interface.h"
#include "zm_rtm/drivers/zm_net_driver_interpetator.h"
#include "zm_rtm/event_log/zm_protocol_system.h"

#include <QGraphicsView>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using T = ZMElementType;
using ID = ZMEventID;

const int kBoundMs = zm_test::Scaled(20000);
constexpr long kRemoteJogId = 7001;
constexpr char kJog[] = "Jog";
constexpr char kChief[] = "chief";
constexpr char kChiefPassword[] = "chief-1";

// Station B: what its elements hold and what its device was given, with its cycle held at will.
class StationB : public zm_r5_server::CallbackData
{
public:
    // The values that came for an element, and those its device was given, in order, from the
    // one numbered from on.
    std::vector<double> arrived(long id, std::size_t from = 0) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return after(m_Arrived, id, from);
    }
    std::vector<double> device(long id, std::size_t from = 0) const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return after(m_Device, id, from);
    }
    int outcomesAsked() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_iOutcomesAsked;
    }
    void hold()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bHeld = true;
    }
    // The cycle runs: what each element holds goes to the device.
    void release()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_bHeld = false;
        for (const auto& [id, value] : m_Pending)
            m_Device[id].push_back(value);
        m_Pending.clear();
    }

    void onNetServerDataReceived(std::vector<unsigned char>&, double, std::string) override {}
    bool SaveDataOnServer(long, double& value, std::string, short) override
    {
        value = 0;
        return true;
    }
    bool FeedbackDataOnClient(long id, double value, short) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Arrived[id].push_back(value);
        if (m_bHeld)
            m_Pending[id] = value;
        else
            m_Device[id].push_back(value);
        return true;
    }
    void onServerConected(std::string, short, std::string) override {}
    void onServerDisconected(std::string, short, std::string) override {}
    void ShowMessage(QString, QString, bool, std::string) override {}
    bool IsWritableOnServer(long) override { return true; }
    void onServerWrite(std::string, std::string, long, double, bool) override {}
    void onServerPort(unsigned short, bool, std::string) override {}
    void onServerRefused(std::string) override {}
    void onServerRoomMade(std::string, unsigned, std::string) override {}
    WriteOutcome writeOutcome(long id, std::string, std::string&) override
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        ++m_iOutcomesAsked;
        return m_Pending.count(id) ? WriteOutcome::Pending : WriteOutcome::Taken;
    }

private:
    static std::vector<double> after(const std::map<long, std::vector<double>>& values, long id,
                                     std::size_t from)
    {
        const auto found = values.find(id);
        if (found == values.end() || found->second.size() <= from)
            return {};
        return std::vector<double>(found->second.begin() + long(from), found->second.end());
    }

    mutable std::mutex m_Mutex;
    bool m_bHeld = false;
    std::map<long, double> m_Pending;
    std::map<long, std::vector<double>> m_Arrived;
    std::map<long, std::vector<double>> m_Device;
    int m_iOutcomesAsked = 0;
};

QString listed(const std::vector<double>& values)
{
    QStringList texts;
    for (double v : values)
        texts << QString::number(v);
    return QLatin1Char('{') + texts.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

class CommandsToAStationTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

    // Whether this station still has a value of the tag of id to send, or to hear of.
    static bool pending(long id)
    {
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        ZMCoreBaseElement* tag = reading.Find(id);
        return !tag || !tag->AsDatable() || tag->AsDatable()->dataChanged() ||
               ZMNetDriverInterpetator::WriteAwaitsFarDevice(id);
    }
    zm_test::ScreenHands hands() const { return zm_test::ScreenHands(m_pWindow.get()); }
    QPoint middleOf(const char* name) const
    {
        auto* item = hands().graphicsItem<QGraphicsItem>(QLatin1String(name));
        return hands().view()->mapFromScene(item->mapToScene(item->boundingRect().center()));
    }

    QString writeProject(quint16 port)
    {
        zm_test::RuntimeProjectBuilder keepsHashingCheap;
        zm_test::RuntimeProjectTree tree;
        ZMCoreARMElement* arm = zm_test::AddStation(tree, true);
        ZMCoreBaseElement* sources = tree.Add(nullptr, T::Sources_Destinations);
        ZMCoreDriverRWTagElement* remote =
            zm_test::AddR5Tag(tree, zm_test::AddR5Driver(tree, sources, port),
                              QStringLiteral("Remote jog"), kRemoteJogId, 1);
        auto* main = dynamic_cast<ZMCoreScreenElement*>(
            tree.Add(tree.Add(arm, T::Graphic_Objects), T::Screen, "Main"));
        main->GetSettings().setSetAsStart(true);
        main->GetSettings().setSize(QSize(400, 200));
        auto* jog =
            zm_test::AddScreenItemOf<ZMPushButtonSettings>(main, 300, kJog, {20, 20, 200, 50});
        bool made = true;
        for (const auto& [trigger, value] :
             {std::pair{ID::MousePress, "1"}, {ID::MouseRelease, "0"}})
            made = zm_test::AddAction(*jog->GetSettings().GetEventsContainer(), jog, trigger,
                                      ZMEventAction::PassValue, remote,
                                      {{ZMEventAction::Value, value}}) &&
                   made;
        ZMCoreBaseElement* users = tree.Add(arm, T::Users);
        zm_test::AddNobody(tree, users);
        const zm_test::ScreenOperator chief =
            zm_test::AddOperator(tree, users, QLatin1String(kChief), QLatin1String(kChiefPassword),
                                 QLatin1String(kChief));
        chief.rights.setStartRTM(true);
        chief.rights.setStopRTM(true);
        chief.rights.setScreensID({main->GetID()});
        const QString path = m_pDir->filePath(QStringLiteral("station-a.rtm"));
        return made && tree.Write(path) ? path : QString();
    }

    // Station B serves from now on.
    void serve()
    {
        QVERIFY(m_pServer->init("<Parameters binding_ip=\"127.0.0.1\" port=\"" +
                                std::to_string(m_iPort) + "\" allowed_ips=\"127.0.0.1\"/>"));
        QVERIFY(m_pServer->start());
        m_bServing = true;
    }
    void start()
    {
        zm_e2e::LoginAnswers answers({{QLatin1String(kChief), QLatin1String(kChiefPassword)}});
        m_pWindow->DoProjectOpen(m_sProject);
        QCOMPARE(answers.left(), 0);
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY_WITH_TIMEOUT(hands().view() && hands().view()->isVisible() &&
                                     hands().graphicsItem<QGraphicsItem>(QLatin1String(kJog)),
                                 kBoundMs);
    }
    static std::vector<double> lastTwo(const std::vector<double>& values)
    {
        return values.size() < 2 ? values : std::vector<double>(values.end() - 2, values.end());
    }

    // B serves, the run is in its cycles and what the tag holds at the start has been taken
    // there; then B's cycle stands and the operator clicks "Jog", whose press B is given. The
    // values B had been given before the click.
    std::size_t clickWhileBStands()
    {
        serve();
        start();
        const auto cycling = [this] {
            return m_pWindow->MainThread() && m_pWindow->MainThread()->CyclesBegun() > 0;
        };
        if (!QTest::qWaitFor(cycling, kBoundMs) ||
            !QTest::qWaitFor([] { return !pending(kRemoteJogId); }, kBoundMs)) {
            QTest::qFail("the run did not begin its cycles and send its start value", __FILE__,
                         __LINE__);
            return 0;
        }
        const std::size_t before = m_pStationB->arrived(kRemoteJogId).size();
        m_pStationB->hold();
        hands().click(middleOf(kJog));
        if (!QTest::qWaitFor([&] { return m_pStationB->arrived(kRemoteJogId, before).size() == 1; },
                             kBoundMs))
            QTest::qFail("station B was not given the press", __FILE__, __LINE__);
        return before;
    }
private slots:
    void initTestCase()
    {
        m_hServer = dlopen(ZM_PROGRAM_DIR "/libzm_r5_srv.so", RTLD_NOW);
        QVERIFY2(m_hServer, dlerror());
    }
    void cleanupTestCase()
    {
        if (m_hServer)
            dlclose(m_hServer);
        m_hServer = nullptr;
    }
    void init()
    {
        m_pDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pDir->isValid());
        qputenv("XDG_STATE_HOME", m_pDir->filePath(QStringLiteral("state")).toUtf8());
        // A station B of its own for each test, on a port of its own, not serving yet.
        m_pStationB = std::make_unique<StationB>();
        auto* create = reinterpret_cast<ZMR5ServerCreate*>(dlsym(m_hServer, "CreateServer"));
        QVERIFY(create);
        m_pServer = create(std::string());
        QVERIFY(m_pServer);
        m_pServer->setCallback(m_pStationB.get());
        m_iPort = zm_test::FreeLoopbackPort();
        m_sProject = writeProject(m_iPort);
        QVERIFY(!m_sProject.isEmpty());
        openWindow(600, 400);
    }
    void cleanup()
    {
        closeWindow();
        if (m_bServing)
            m_pServer->stop();
        m_bServing = false;
        if (m_pServer)
            m_pServer->release();
        m_pServer = nullptr;
        m_pDir.reset();
    }

    // A press and release of the plain button while B's cycle stands: B is given the press's 1
    // and nothing after it until it has told that its device took it; then its device gets the
    // 1 and the 0, in that order, never the 0 alone.
    void aPressAndReleaseWhileTheOtherStationStandsBothReachItsDevice()
    {
        const std::size_t before = clickWhileBStands();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(listed(m_pStationB->arrived(kRemoteJogId, before)), listed({1}));
        // This station's cycle goes on asking what became of it, and sends nothing else meanwhile.
        const int asked = m_pStationB->outcomesAsked();
        QTRY_VERIFY_WITH_TIMEOUT(m_pStationB->outcomesAsked() >= asked + 5, kBoundMs);
        QCOMPARE(listed(m_pStationB->arrived(kRemoteJogId, before)), listed({1}));
        m_pStationB->release();
        QTRY_COMPARE_WITH_TIMEOUT(listed(m_pStationB->device(kRemoteJogId, before)), listed({1, 0}),
                                  kBoundMs);
        QCOMPARE(listed(m_pStationB->arrived(kRemoteJogId, before)), listed({1, 0}));
    }

    // A press and release while B's cycle stands, then a stop of this station's run: the press,
    // which B stored and has not told the end of, is told as maybe not at B's device, and the
    // release, which waited for it, as not sent; each naming the tag and the value, in the event
    // log and on standard error.
    void aStopWhileTheOtherStationStandsTellsWhatItDidNotHearTheEndOf()
    {
        const std::size_t before = clickWhileBStands();
        if (QTest::currentTestFailed())
            return;
        const std::unique_ptr<void, void (*)(void*)> printing(
            (zm_test::PrintedLines::Install(), zm_test::PrintedLines::Clear(), this),
            [](void*) { zm_test::PrintedLines::Uninstall(); });
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        const QString tag = QStringLiteral("\"Remote jog\" (id %1)").arg(kRemoteJogId);
        const QString notHeard =
            tag + QStringLiteral(", value 1, but the run ended before it told");
        const QString notSent = QStringLiteral("The value 0 given for ") + tag;
        const auto told = [&](const QStringList& texts) {
            return QStringList{QString::number(texts.filter(notHeard).size()),
                               QString::number(texts.filter(notSent).size())};
        };
        const auto logged = [&] {
            QStringList texts;
            for (const ZMProtocolMessageItem& record :
                 ZMProtocolSystem::instance()->GetListSnapshot().records)
                if (record.getCategory() == QLatin1String("malfunction"))
                    texts << record.getMessage();
            return told(texts);
        };
        const QStringList once{QStringLiteral("1"), QStringLiteral("1")};
        QTRY_COMPARE_WITH_TIMEOUT(logged(), once, kBoundMs);
        QCOMPARE(told(zm_test::PrintedLines::Lines()), once);
        QCOMPARE(listed(m_pStationB->arrived(kRemoteJogId, before)), listed({1}));
    }

    // A press and release given while this station's run starts (its start stages wait for B,
    // which does not serve yet): the start does not store its start value over the press, and
    // once B serves its device gets the 1 and then the 0, after what the tag holds at the start.
    void aPressAndReleaseWhileTheRunStartsBothReachTheOtherStationsDevice()
    {
        start();
        QVERIFY(m_pWindow->MainThread());
        QVERIFY(m_pWindow->MainThread()->CyclesBegun() == 0);
        hands().click(middleOf(kJog));
        QCoreApplication::processEvents();
        QVERIFY(m_pWindow->MainThread()->CyclesBegun() == 0);
        serve();
        QTRY_COMPARE_WITH_TIMEOUT(listed(lastTwo(m_pStationB->device(kRemoteJogId))),
                                  listed({1, 0}), kBoundMs);
        QTRY_VERIFY_WITH_TIMEOUT(!pending(kRemoteJogId), kBoundMs);
        const std::vector<double> got = m_pStationB->device(kRemoteJogId);
        QCOMPARE(std::count(got.begin(), got.end(), 1.0), 1);
        QCOMPARE(listed(lastTwo(got)), listed({1, 0}));
    }

private:
    std::unique_ptr<QTemporaryDir> m_pDir;
    QString m_sProject;
    std::unique_ptr<StationB> m_pStationB;
    bool m_bServing = false;
    void* m_hServer = nullptr;
    zm_r5_server::IZMServer* m_pServer = nullptr;
    quint16 m_iPort = 0;
};

QTEST_MAIN(CommandsToAStationTest)
#include "tst_mainwindow_commands_to_a_station.moc"
