// The runtime half of the FBD program's end-to-end test, in the runtime's real main window: the
// project the development environment's half drew and exported (tst_e2e_fbd_program_ide) opens
// with the administrator's login and File > Start starts it. The program, run in every cycle by
// the real FBD interpreter plug-in, gives "Удвоенное" twice the value "Level" takes from the sine:
// each current value it shows is twice one of the sine's whole numbers, and it follows the sine
// through many of them.

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_core_value_links.h"
#include "tests/e2e/zm_e2e_fbd_program.h"
#include "tests/e2e/zm_e2e_first_project.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"

#include <QAction>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

QString runtimeFile()
{
    return QStringLiteral(ZM_E2E_DIR "/") + zm_e2e::fbd::kRuntimeFile;
}

} // namespace

class FbdProgramRtmTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

private:
    ZMCoreDatableElement* variable(const QString& name) const
    {
        std::function<ZMCoreBaseElement*(const ChildElements_sp_t&)> walk =
            [&](const ChildElements_sp_t& list) -> ZMCoreBaseElement* {
            for (const auto& element : list) {
                if (element->GetName() == name)
                    return element.data();
                if (ZMCoreBaseElement* found = walk(std::as_const(*element).GetChildren()))
                    return found;
            }
            return nullptr;
        };
        return dynamic_cast<ZMCoreDatableElement*>(walk(*m_pWindow->Core()->GetVariables()));
    }

    // A value with whether it is current, read in one step.
    static std::pair<double, bool> read(ZMCoreDatableElement* element)
    {
        CZMData data;
        bool unreliable = true;
        element->getDataAndTrust(data, unreliable);
        return {zm_values::ToNumber(data), !unreliable};
    }

    QTemporaryDir m_Station; // outlives the window, which closes the project in it

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(runtimeFile()),
                 "the development environment's half has not exported the project");
        openWindow(1300, 950);
    }

    void cleanupTestCase() { closeWindow(); }

    void theProgramDoublesTheLevelOnceStarted()
    {
        zm_e2e::LoginAnswers login({{QStringLiteral("admin"), QLatin1String(zm_e2e::kPassword)}});
        // A copy of its own: the event log goes beside it, and another run of the test opens
        // its own copy.
        QVERIFY(m_Station.isValid());
        const QString project = m_Station.filePath(QLatin1String(zm_e2e::fbd::kRuntimeFile));
        QVERIFY(QFile::copy(runtimeFile(), project));
        m_pWindow->DoProjectOpen(project);
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        ZMCoreDatableElement* level = variable(QLatin1String(zm_e2e::kVariable));
        ZMCoreDatableElement* doubled = variable(QString::fromUtf8(zm_e2e::fbd::kOutputVariable));
        QVERIFY(level && doubled);

        m_pWindow->OnUpdateTimer();
        QAction* start = m_pWindow->findChild<QAction*>(QStringLiteral("actionStart_Stop"));
        QVERIFY(start && start->isEnabled());
        start->trigger();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        // The cycle runs beside this thread and the sine moves several steps a cycle, so a pair
        // read here is seldom of one cycle: what the program gives is judged by itself. Every
        // current value of "Удвоенное" is twice a whole number the sine takes (0 to 10), and it
        // takes many of them, while "Level" shows odd ones too.
        QSet<double> levels, doubles;
        QStringList wrong;
        const auto seen = [&] {
            const auto [x, xCurrent] = read(level);
            const auto [y, yCurrent] = read(doubled);
            if (xCurrent)
                levels.insert(x);
            if (yCurrent) {
                doubles.insert(y);
                if (y < 0 || y > 20 || std::fmod(y, 2) != 0)
                    wrong << QString::number(y);
            }
            const bool odd = std::any_of(levels.begin(), levels.end(),
                                         [](double v) { return std::fmod(v, 2) == 1; });
            return !wrong.isEmpty() || (odd && doubles.size() >= 5);
        };
        QTRY_VERIFY_WITH_TIMEOUT(seen(), zm_test::Scaled(30000));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(' ')));
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_fbd_program_running.png"));
        start->trigger();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
    }
};

QTEST_MAIN(FbdProgramRtmTest)
#include "tst_e2e_fbd_program_rtm.moc"
