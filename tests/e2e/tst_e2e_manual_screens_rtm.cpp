// The runtime's half of the manual's events chapter, in the runtime's real main window: the
// project the development environment's half (tst_e2e_manual_screens_ide) made and exported
// opens with the administrator's login and starts; a mouse press on the button "Setpoint 1"
// writes 1 into the variable "Setpoint", one on "Open Pump" opens the screen "Pump".

#include "zm_rtm/mainwindow.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_datable_element.h"
#include "core/base/zm_main_thread.h"
#include "core/base/zm_core_value_links.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "tests/e2e/zm_e2e_first_project.h"
#include "tests/e2e/zm_e2e_runtime_window.h"
#include "tests/zm_time_factor.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <QGraphicsView>
#include <QTest>

#include <functional>

namespace {

constexpr char kProject[] = ZM_E2E_DIR "/manual_screens.rtm";

} // namespace

class ManualScreensRtmTest : public zm_e2e::RuntimeWindowTest
{
    Q_OBJECT

private:
    ZMCoreScreenElement* currentScreen() const
    {
        ZMMainWidget* area = m_pWindow->MainWidget();
        return area ? area->CurrentScreen() : nullptr;
    }

    bool cycling() const
    {
        const ZMMainThread* thread = m_pWindow->MainThread();
        const int stage = thread ? thread->Stage() : ZMStageInit;
        return stage >= ZMStageDriversRead && stage <= ZMStageStatistics;
    }

    double setpoint() const
    {
        for (const auto& element : *m_pWindow->Core()->GetVariables()) {
            if (element->GetName() != QLatin1String("Setpoint"))
                continue;
            auto* datable = dynamic_cast<ZMCoreDatableElement*>(element.data());
            if (!datable)
                return -1;
            CZMData data;
            datable->getData(data, true);
            return zm_values::ToNumber(data);
        }
        return -1;
    }

    // The index-th "Simple Button" of the current screen, pressed and released with the mouse at
    // its centre; false when the screen does not show it.
    bool press(int index)
    {
        ZMCoreScreenElement* screen = currentScreen();
        ZMScreenEditorScreenWidget* widget =
            screen ? m_pWindow->MainWidget()->GetScreen(screen) : nullptr;
        if (!widget)
            return false;
        int found = 0;
        for (const auto& child : std::as_const(*screen).GetChildren()) {
            auto* button = dynamic_cast<ZMScreenBaseGraphicsItemElement*>(child.data());
            if (!button || button->GetName() != QLatin1String("Simple Button") || found++ != index)
                continue;
            QGraphicsView* view = widget->getView();
            const QPoint at =
                view->mapFromScene(QPointF(button->GetLeft() + button->GetWidth() / 2,
                                           button->GetTop() + button->GetHeight() / 2));
            // A hand presses what it sees: the view shown and the button's item under the point.
            if (!QTest::qWaitFor([view, at] { return view->isVisible() && view->itemAt(at); },
                                 zm_test::Scaled(20000)))
                return false;
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            return true;
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(kProject),
                 "the development environment's half has not exported the project");
        openWindow(1300, 950);
    }

    void cleanupTestCase() { closeWindow(); }

    void theButtonsWriteTheValueAndOpenTheScreen()
    {
        zm_e2e::LoginAnswers login({{QStringLiteral("admin"), QLatin1String(zm_e2e::kPassword)}});
        m_pWindow->DoProjectOpen(QLatin1String(kProject));
        QVERIFY2(m_pBoxes->Boxes().isEmpty(), qPrintable(m_pBoxes->Texts().join('|')));
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectLoaded);
        m_pWindow->DoStartStop();
        QCOMPARE(zm_rtm::Settings::instance()->GetLoadState(), zm_rtm::ProjectRunning);
        QTRY_VERIFY(currentScreen() && currentScreen()->GetName() == QLatin1String("Start screen"));
        // The operator's first press comes once the run has started the screen's items and its
        // cycle goes round, as it does long before a hand gets to the button.
        QTRY_VERIFY_WITH_TIMEOUT(cycling(), zm_test::Scaled(20000));
        QCOMPARE(setpoint(), 0.0);

        QVERIFY(press(1));
        QTRY_COMPARE_WITH_TIMEOUT(setpoint(), 1.0, zm_test::Scaled(20000));
        QVERIFY(press(0));
        QTRY_VERIFY_WITH_TIMEOUT(currentScreen() &&
                                     currentScreen()->GetName() == QLatin1String("Pump"),
                                 zm_test::Scaled(20000));
        QVERIFY(m_pWindow->grab().save(ZM_E2E_DIR "/rtm_manual_pump_opened.png"));
        m_pWindow->DoStartStop();
    }
};

QTEST_MAIN(ManualScreensRtmTest)
#include "tst_e2e_manual_screens_rtm.moc"
