#pragma once

// The base of a test of the runtime's real main window on a project of the test's own that polls
// one libmodbus device of the test's (ZMModbusTestSlave) over Modbus TCP on 127.0.0.1: a fresh
// folder (the runtime's state goes in it too), the device and the project file, made before each
// test function and removed after it, and what such tests ask of the device and the window.

#include "zm_rtm/mainwindow.h"

#include "tests/drivers/modbus/zm_modbus_slave_test_support.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_free_port.h"
#include "tests/zm_rtm/zm_runtime_screen_hands.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QGraphicsView>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zm_test {

class DeviceWindowTest : public zm_e2e::RuntimeWindowTest
{
protected:
    // A wait for the runtime, far beyond what it takes on a machine loaded three times over.
    static inline const int kDeviceBoundMs = zm_test::Scaled(20000);

    using DevicePreparation = std::function<void(ZMModbusTestSlave&)>;
    // The project file written into the folder for the device's port; empty when not written.
    using ProjectWriter = std::function<QString(const QTemporaryDir&, int port)>;

    std::unique_ptr<QTemporaryDir> m_pDir;
    std::unique_ptr<ZMModbusTestSlave> m_pDevice;
    QString m_sProject;

    static zm_rtm::LoadState state() { return zm_rtm::Settings::instance()->GetLoadState(); }
    ScreenHands hands() const { return ScreenHands(m_pWindow.get()); }
    QGraphicsView* view() const { return hands().view(); }

    // The folder, the device made ready by prepare, the project and the window of that size.
    void setUpDeviceWindow(const DevicePreparation& prepare, const ProjectWriter& write, int width,
                           int height)
    {
        m_pDir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_pDir->isValid());
        qputenv("XDG_STATE_HOME", m_pDir->filePath(QStringLiteral("state")).toUtf8());
        m_pDevice = std::make_unique<ZMModbusTestSlave>(FreeLoopbackPort());
        prepare(*m_pDevice);
        m_sProject = write(*m_pDir, m_pDevice->port());
        QVERIFY(!m_sProject.isEmpty());
        openWindow(width, height);
    }
    void tearDownDeviceWindow()
    {
        closeWindow();
        m_pDevice.reset();
        m_pDir.reset();
    }

    // The project opened with the login and started; the caller waits for what its screen shows.
    void openAndStart(const char* login, const char* password)
    {
        zm_e2e::LoginAnswers answers({{QLatin1String(login), QLatin1String(password)}});
        m_pWindow->DoProjectOpen(m_sProject);
        QCOMPARE(answers.left(), 0);
        QCOMPARE(state(), zm_rtm::ProjectLoaded);
        m_pWindow->DoStartStop();
        QCOMPARE(state(), zm_rtm::ProjectRunning);
    }

    // Lets the driver poll the device count more times, so that a write still pending would
    // have gone out.
    void letDevicePoll(std::size_t count)
    {
        const std::size_t seen = m_pDevice->requests().size();
        QTRY_VERIFY_WITH_TIMEOUT(m_pDevice->requests().size() >= seen + count, kDeviceBoundMs);
    }
    // The values the device was given at address from the request numbered from on, in order.
    std::vector<std::uint16_t> writesTo(int address, std::size_t from = 0) const
    {
        std::vector<std::uint16_t> values;
        const std::vector<ZMModbusTestSlave::Request> requests = m_pDevice->requests();
        for (std::size_t i = from; i < requests.size(); ++i) {
            const ZMModbusTestSlave::Request& r = requests[i];
            if (isWrite(r) && r.address <= address && address < r.address + r.count &&
                std::size_t(address - r.address) < r.values.size())
                values.push_back(r.values[std::size_t(address - r.address)]);
        }
        return values;
    }
    static bool isWrite(const ZMModbusTestSlave::Request& r)
    {
        return r.function == kWriteRegister || r.function == kWriteRegisters;
    }

private:
    static constexpr int kWriteRegister = 6;
    static constexpr int kWriteRegisters = 16;
};

} // namespace zm_test
