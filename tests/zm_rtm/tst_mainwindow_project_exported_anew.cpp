// A project exported anew over the file the runtime's real main window runs: the station's register
// "Level" of a libmodbus device of the test's own moves from holding register 3 to 7, and the
// station's R5 server from one port to another. While the project runs, the window goes on with
// what it loaded: the device is asked at 3 alone, the screen shows what 3 holds, the first port
// serves it and the second is closed. Closed and opened again, the project is the new file whole:
// the device is asked at 7 alone, the screen and the second port give what 7 holds, and the first
// port serves nothing. The same holds where the new export is another file that the operator opens
// (Ctrl+O) while the first one runs.

#include "zm_rtm/mainwindow.h"

#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"
#include "tests/zm_rtm/zm_device_window_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_time_factor.h"

#include <QFile>
#include <QTest>

#include <cstdio>

namespace {

using T = ZMElementType;

const int kBoundMs = zm_test::Scaled(20000);
constexpr int kReadHoldingRegisters = 3;

// Where one export of the project puts the level, and what the device holds there.
struct Export
{
    int address;
    std::uint16_t held;
};
const Export kFirst{3, 42};
const Export kSecond{7, 77};

// The project as one export writes it to path: the workstation without password system (its
// default group may start and stop) serving R5 on serverPort, the register "Level" at the
// export's address and the start screen "Main" with the number "Level" showing it. Both exports
// number the same elements in the same order from the same id, so the register has the same id in
// both; its id is put in *levelId.
bool writeExport(const QString& path, int devicePort, quint16 serverPort, const Export& at,
                 long* levelId)
{
    zm_test::RuntimeProjectTree tree{100};
    ZMCoreARMElement* arm = zm_test::AddStation(tree, false);
    // Without the password system the default user's group holds the rights: closing or opening
    // over the running project stops it.
    auto* defaults = dynamic_cast<ZMCoreUsersDefaultGroupElement*>(
        tree.Add(tree.Add(arm, T::Users, QString()), T::Default_Users, QString()));
    tree.Add(defaults, T::Default_User, QStringLiteral("operator"));
    defaults->GetSettings()->setStartRTM(true);
    defaults->GetSettings()->setStopRTM(true);
    arm->GetSettings().setUseServer(true);
    arm->GetSettings().setServerPort(serverPort);
    arm->GetSettings().setServerAllowedIPs(QStringLiteral("127.0.0.1"));
    ZMCoreDriverModbusTCPElement* driver = zm_test::AddModbusTcp(tree, devicePort, devicePort);
    auto* level = zm_test::AddHoldingRegister(tree, driver, "Level", at.address, 0);
    *levelId = level->GetID();
    auto* main = dynamic_cast<ZMCoreScreenElement*>(
        tree.Add(tree.Add(arm, T::Graphic_Objects), T::Screen, QStringLiteral("Main")));
    main->GetSettings().setSetAsStart(true);
    main->GetSettings().setSize(QSize(400, 200));
    auto* shown =
        zm_test::AddScreenItemOf<ZMTextSettings_Heading2>(main, 11, "Level", {20, 20, 200, 50});
    zm_test::BindField(shown->GetSettings().m_Value, shown, "Value | Value", dtLREAL, level,
                       zm_test::AsIsParams(dtLREAL));
    return tree.Write(path);
}

} // namespace

class MainWindowProjectExportedAnewTest : public zm_test::DeviceWindowTest
{
    Q_OBJECT

    double levelShown() const
    {
        auto* holder = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTextSettings_Heading2>*>(
            hands().element(QStringLiteral("Level")));
        if (!holder)
            return -1;
        const auto lock = holder->SettingsReadLock();
        return holder->GetSettings().m_Value.m_Value;
    }
    // The addresses of the reads the device was asked from the request numbered from on.
    QList<int> addressesRead(std::size_t from) const
    {
        QList<int> addresses;
        const std::vector<ZMModbusTestSlave::Request> requests = m_pDevice->requests();
        for (std::size_t i = from; i < requests.size(); ++i)
            if (requests[i].function == kReadHoldingRegisters &&
                !addresses.contains(requests[i].address))
                addresses << requests[i].address;
        return addresses;
    }
    void openAndRun(const QString& path)
    {
        m_pWindow->DoProjectOpen(path);
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
    }

    QString m_sSecondExport;
    long m_iLevelId = 0;
    quint16 m_iFirstPort = 0;
    quint16 m_iSecondPort = 0;
    zm_test::R5ClientLibrary m_ClientLibrary;

private slots:
    void initTestCase() { QVERIFY2(m_ClientLibrary.Open(), m_ClientLibrary.Error()); }
    void init()
    {
        // Both exports are written before the window opens: the project model's registries are
        // the process's, which the running window holds.
        setUpDeviceWindow(
            [](ZMModbusTestSlave& device) {
                device.setHolding(kFirst.address, kFirst.held);
                device.setHolding(kSecond.address, kSecond.held);
            },
            [this](const QTemporaryDir& dir, int port) {
                m_iFirstPort = zm_test::FreeLoopbackPort();
                m_iSecondPort = zm_test::FreeLoopbackPort();
                const QString path = dir.filePath(QStringLiteral("station.rtm"));
                m_sSecondExport = dir.filePath(QStringLiteral("second.rtm"));
                long secondId = 0;
                if (!m_iFirstPort || !m_iSecondPort || m_iFirstPort == m_iSecondPort ||
                    !writeExport(path, port, m_iFirstPort, kFirst, &m_iLevelId) ||
                    !writeExport(m_sSecondExport, port, m_iSecondPort, kSecond, &secondId) ||
                    secondId != m_iLevelId)
                    return QString();
                return path;
            },
            600, 300);
    }
    void cleanup() { tearDownDeviceWindow(); }

    void theRunGoesOnWithWhatItLoadedAndTheNextOpenTakesTheNewFileWhole_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("exported over the file, closed and opened again") << true;
        QTest::newRow("exported to another file, opened while the first runs") << false;
    }
    void theRunGoesOnWithWhatItLoadedAndTheNextOpenTakesTheNewFileWhole()
    {
        QFETCH(bool, replaced);
        openAndRun(m_sProject);
        zm_test::Observer atFirst(m_ClientLibrary, m_iFirstPort, {m_iLevelId});
        zm_test::Observer atSecond(m_ClientLibrary, m_iSecondPort, {m_iLevelId});
        QVERIFY(atFirst.valid() && atSecond.valid());
        double last = 0.0;
        QTRY_COMPARE_WITH_TIMEOUT(levelShown(), double(kFirst.held), kBoundMs);
        QVERIFY2(atFirst.waitFor(m_iLevelId, kFirst.held, &last),
                 qPrintable(QString::number(last)));

        std::size_t reopenedAt = 0;
        if (replaced) {
            // The export's replacement: the new file renamed into the old one's place.
            QVERIFY(std::rename(QFile::encodeName(m_sSecondExport).constData(),
                                QFile::encodeName(m_sProject).constData()) == 0);
            const std::size_t replacedAt = m_pDevice->requests().size();
            letDevicePoll(5);
            QCOMPARE(addressesRead(replacedAt), QList<int>{kFirst.address});
            QCOMPARE(levelShown(), double(kFirst.held));
            QVERIFY(atFirst.readValue(m_iLevelId, &last) && last == kFirst.held);
            QVERIFY(!atSecond.reads(m_iLevelId));
            // Closed and opened again: the new file, nothing of the old.
            m_pWindow->OnProjectClose();
            QCOMPARE(state(), zm_rtm::NoProject);
            reopenedAt = m_pDevice->requests().size();
            openAndRun(m_sProject);
        } else {
            // The open stops the run and closes the first project before it reads the other.
            m_pWindow->DoProjectOpen(m_sSecondExport);
            QCOMPARE(state(), zm_rtm::ProjectLoaded);
            reopenedAt = m_pDevice->requests().size();
            m_pWindow->DoStartStop();
            QCOMPARE(state(), zm_rtm::ProjectRunning);
        }
        QTRY_COMPARE_WITH_TIMEOUT(levelShown(), double(kSecond.held), kBoundMs);
        QVERIFY2(atSecond.waitFor(m_iLevelId, kSecond.held, &last),
                 qPrintable(QString::number(last)));
        QVERIFY(atFirst.waitForRefusal(m_iLevelId));
        letDevicePoll(5);
        QCOMPARE(addressesRead(reopenedAt), QList<int>{kSecond.address});
        QVERIFY(m_pBoxes->Boxes().isEmpty());
    }
};

QTEST_MAIN(MainWindowProjectExportedAnewTest)
#include "tst_mainwindow_project_exported_anew.moc"
