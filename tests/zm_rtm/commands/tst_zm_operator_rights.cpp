// The operator's right to change values through a runtime screen, in a running cycle headless:
// the worker thread, the runtime core, the main screen area with the runtime's own switch, radio
// buttons and slider, the users container and the command handlers together. A user whose group
// lists the screen changes the variables by clicking and dragging; a user whose group does not
// changes nothing (the radio button that the click switched off included), each refusal is a
// command record in the event log, and the items go back to what their variables say. So does a
// user who may operate the screen when the variables are fed by a link: the link would write its
// own value again in the next cycle, so the change is refused, naming the link.

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_core_value_links.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/link_fields/zm_link_fields.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/graphics_items/zm_switches_graphics_items_rtm.h"
#include "tests/core/zm_runtime_cycle_test_support.h"
#include "tests/zm_rtm/widgets/zm_screen_widget_test_support.h"
#include "tests/zm_rtm/zm_runtime_screen_project.h"
#include "tests/zm_singleton_reset.h"
#include "zm_common/values/zm_converters_helper.h"
#include "zm_rtm/commands/zm_main_window_commands.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>

#include <atomic>
#include <memory>

using namespace zm_test;
using T = ZMElementType;

namespace {

struct LogRecord
{
    QString category;
    QString message;
    QString sender;
};

class OperatorRightsTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreRTMCommandContainer, ZMCoreCategoriesContainer> m_singletons;
    void SetUp() override
    {
        widgetApplication();
        m_pWindow = std::make_unique<QWidget>();
        m_pHarness = std::make_unique<ZMRuntimeCycleHarness>();
        build();
        ASSERT_TRUE(m_pHarness->Open());
        m_pArea = new ZMMainWidget(m_pWindow.get());
        m_pWindow->resize(800, 600);
        m_pWindow->show();

        CommandServices services;
        services.core = [this] { return &m_pHarness->Core(); };
        services.mainWidget = [this] { return m_pArea; };
        services.writeLog = [this](const QString& category, int, const QString& message,
                                   const QString& sender) {
            m_lLog.push_back({category, message, sender});
        };
        // The operator answers a pass-value dialog with 42.
        services.askValue = [this](QWidget*, double& value, bool& addToJournal) {
            ++m_iAsked;
            value = 42;
            addToJournal = false;
            return true;
        };
        m_pCommands = new ZMMainWindowCommands(m_pWindow.get(), services);
        m_pCommands->ConnectBus();
        ZMScreenItemServices::SetRunningQuery([this] { return m_bRunning; });

        auto* main = dynamic_cast<ZMCoreScreenElement*>(m_pHarness->Core().GetMainScreen());
        ASSERT_NE(main, nullptr);
        m_pArea->InsertScreen(main->GetEditor(m_pWindow.get(), nullptr), &m_pHarness->Core(), main,
                              QString(), true);
        runQueued();
    }
    void TearDown() override
    {
        m_pArea->Clear();
        runQueued();
        delete m_pCommands;
        ZMScreenItemServices::SetRunningQuery({});
        // The users go with their groups while the harness's registries still live.
        ZMUsersContainer::releaseInstance();
        m_lGroups.clear();
        m_pHarness.reset();
        m_pWindow.reset();
    }

    static QString above(const char* limit)
    {
        return ZMConvertersHelper::GetDefaultParams(dtLREAL, dtBOOL, ZMProcessing::ValueMoreConst,
                                                    QLatin1String(limit), QStringLiteral("0"),
                                                    QStringLiteral("1=1,0=0"));
    }

    // The switch passes 1 when switched on; radio button B of group 1 passes 2 to "radio" when
    // switched on, and A, on at the start, passes 10 to "radioOff" when B's click switches it
    // off; the slider passes its position. The switch, B and the slider show their variables.
    void build()
    {
        ZMRuntimeCycleHarness& h = *m_pHarness;
        ZMCoreBaseElement* arm = h.AddWorkstation(20);
        ZMCoreBaseElement* channels = h.Add(arm, T::Channels);
        const auto variable = [&](const char* name) {
            auto* v = dynamic_cast<ZMCoreVariableElement*>(h.Add(channels, T::Channel));
            v->SetName(QString::fromLatin1(name));
            v->GetSettings().setDimension(dtLREAL);
            v->GetSettings().setInitialValue(QStringLiteral("0"));
            return v;
        };
        ZMCoreVariableElement* sw = variable("switch");
        ZMCoreVariableElement* radio = variable("radio");
        ZMCoreVariableElement* radioOff = variable("radioOff");
        ZMCoreVariableElement* slider = variable("slider");
        if (m_bFed) {
            ZMCoreVariableElement* feed = variable("feed");
            for (ZMCoreVariableElement* fed : {sw, radio, radioOff, slider}) {
                fed->GetSettings().GetLinks().LoadLink(fed->GetID(), feed->GetID(),
                                                       ZMLinkType::property, tdIN, dtLREAL, false,
                                                       QString(), QString(), QString());
                feed->GetSettings().GetLinks().LoadLink(feed->GetID(), fed->GetID(),
                                                        ZMLinkType::property, tdOUT, dtLREAL, false,
                                                        QString(), QString(), QString());
            }
        }
        ZMCoreBaseElement* graphics = h.Add(arm, T::Graphic_Objects);
        auto* screen = dynamic_cast<ZMCoreScreenElement*>(h.Add(graphics, T::Screen));
        screen->SetName(QStringLiteral("Main"));
        screen->GetSettings().setSetAsStart(true);
        h.Add(graphics, T::Screen)->SetName(QStringLiteral("Other"));

        auto* s = AddScreenItemOf<ZMSwitchesSettings_Switch1>(screen, 2901, "Switch",
                                                              QRectF(20, 20, 110, 40));
        BindField(s->GetSettings().m_Down, s, "Switch on", dtBOOL, sw, above("0.5"));
        ASSERT_TRUE(AddAction(*s->GetSettings().GetEventsContainer(), s, ZMEventID::SwitchOn,
                              ZMEventAction::PassValue, sw, {{ZMEventAction::Value, "1"}}));

        auto* a = AddScreenItemOf<ZMSwitchesSettings_RadioButton>(screen, 2904, "RadioA",
                                                                  QRectF(20, 100, 150, 40));
        auto* b = AddScreenItemOf<ZMSwitchesSettings_RadioButton>(screen, 2904, "RadioB",
                                                                  QRectF(20, 160, 150, 40));
        for (auto* r : {a, b}) {
            r->GetSettings().SetSize(30);
            r->GetSettings().SetUpGroup(1);
        }
        a->GetSettings().SetSwitchOnAtStart(true);
        ASSERT_TRUE(AddAction(*a->GetSettings().GetEventsContainer(), a, ZMEventID::SwitchOff,
                              ZMEventAction::PassValue, radioOff, {{ZMEventAction::Value, "10"}}));
        BindField(b->GetSettings().m_Down, b, "RadioButton on", dtBOOL, radio, above("1.5"));
        ASSERT_TRUE(AddAction(*b->GetSettings().GetEventsContainer(), b, ZMEventID::SwitchOn,
                              ZMEventAction::PassValue, radio, {{ZMEventAction::Value, "2"}}));

        // A switch whose one action calls a program.
        auto* program = h.Add(h.Add(arm, T::Programs), T::Program_ST);
        program->SetName(QStringLiteral("Prog"));
        auto* caller = AddScreenItemOf<ZMSwitchesSettings_Switch1>(screen, 2901, "Caller",
                                                                   QRectF(200, 20, 110, 40));
        ASSERT_TRUE(AddAction(*caller->GetSettings().GetEventsContainer(), caller,
                              ZMEventID::SwitchOn, ZMEventAction::CallProgram,
                              dynamic_cast<ZMCoreProgramSTElement*>(program)));

        if (m_bAsker) {
            // A timer whose period asks the operator for the value of "asked".
            ZMCoreVariableElement* asked = variable("asked");
            auto* timer =
                AddScreenItemOf<ZMTimerSettings>(screen, 600, "Asker", QRectF(400, 20, 50, 50));
            ASSERT_TRUE(AddAction(*timer->GetSettings().GetEventsContainer(), timer,
                                  ZMEventID::Timeout, ZMEventAction::PassValue, asked,
                                  {{ZMEventAction::PassType, "1"}}));
        }

        auto* bar = AddScreenItemOf<ZMProgressBarSettings_Slider>(screen, 2906, "Slider",
                                                                  QRectF(20, 220, 300, 60));
        bar->GetSettings().setCurrentValue(0);
        BindField(bar->GetSettings().m_CurrentValue, bar, "Slider | Current Value", dtINT, slider,
                  AsIsParams(dtINT));
        ASSERT_TRUE(AddAction(*bar->GetSettings().GetEventsContainer(), bar,
                              ZMEventID::ChangePosition, ZMEventAction::ChangePosition, slider));
    }

    // One user, current, in a standard group that may operate the screens of the list.
    void logIn(const QList<long>& screens)
    {
        auto* group = dynamic_cast<ZMCoreUsersStandardGroupElement*>(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, T::Group_Users, 0,
                                                             QString()));
        ASSERT_NE(group, nullptr);
        m_lGroups.append(QSharedPointer<ZMCoreBaseElement>(group));
        group->GetSettings()->setScreensID(screens);
        ZMCoreBaseElement* user =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(group, T::Standard_User, 0, QString());
        group->Add(user);
        ZMUsersContainer* users = ZMUsersContainer::instance(m_lGroups);
        users->SetUsers(m_lGroups);
        users->SetCurrent(user);
    }

    ZMCoreBaseElement* find(const char* name) const
    {
        ZMCore& core = m_pHarness->Core();
        for (ChildElements_sp_t* list : {core.GetScreens(), core.GetVariables()}) {
            for (const auto& element : *list)
                if (element->GetName() == QString::fromLatin1(name))
                    return element.data();
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    double value(const char* name) const
    {
        CZMData data;
        dynamic_cast<IZMCoreDatableElement*>(find(name))->getData(data, true);
        return zm_values::ToNumber(data);
    }
    QGraphicsScene* scene() const
    {
        return m_pArea->GetScreen(dynamic_cast<ZMCoreScreenElement*>(find("Main")))->getScene();
    }
    template <class Item> Item* shown(const char* name) const
    {
        for (QGraphicsItem* graphics : scene()->items()) {
            auto* typed = dynamic_cast<Item*>(graphics);
            if (typed && typed->getHolder() &&
                typed->getHolder()->GetName() == QString::fromLatin1(name))
                return typed;
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    void mouse(QEvent::Type type, QPointF at)
    {
        QGraphicsSceneMouseEvent event(type);
        event.setScenePos(at);
        event.setScreenPos(at.toPoint());
        event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        QApplication::sendEvent(scene(), &event);
    }
    // What the screen shows, painted as a visible window would (the offscreen window paints
    // nothing by itself).
    void paintAll()
    {
        QImage image(400, 300, QImage::Format_ARGB32);
        QPainter painter(&image);
        scene()->render(&painter);
    }
    void click(QPointF at)
    {
        mouse(QEvent::GraphicsSceneMousePress, at);
        mouse(QEvent::GraphicsSceneMouseRelease, at);
    }

    // Starts a run; once the start announcements are over (300 ms), clicks the switch and radio
    // button B, presses the slider in its middle and drags it over three quarters to its right
    // end; once the screens' binding has made two whole passes since, as a person's hold lasts
    // many cycles (so the binding has written the variable's value back when a change is
    // refused), the pointer rests there a moment and lets go; the run ends when settled() holds,
    // or after another second.
    void operate(const std::function<bool()>& settled)
    {
        paintAll();
        m_bRunning = true;
        std::atomic<int> bindingPasses{0};
        const auto observer = [&bindingPasses](ZMMainThreadStage stage, ZMMainThread*) {
            if (stage == ZMStageScreensRead)
                ++bindingPasses;
        };
        QElapsedTimer clock;
        clock.start();
        bool acted = false;
        int pressedAt = -1;
        QPointF sliderEnd;
        const auto outcome = m_pHarness->Run(
            [&] {
                paintAll();
                if (!acted) {
                    if (clock.elapsed() < 300)
                        return false;
                    acted = true;
                    auto* sw = shown<ZMSwitch1GraphicsItem>("Switch");
                    auto* b = shown<ZMRadioButtonGraphicsItem>("RadioB");
                    auto* slider = shown<ZMSliderGraphicsItem>("Slider");
                    if (!sw || !b || !slider)
                        return true;
                    click(sw->mapToScene(sw->boundingRect().center()));
                    const QRectF indicator =
                        zm_switches_paint::IndicatorSquare(30, {b->boundingRect(), false, false});
                    click(b->mapToScene(indicator.center()));
                    const QRectF track = slider->boundingRect();
                    const auto at = [&](double x) {
                        return slider->mapToScene(QPointF(x, track.center().y()));
                    };
                    sliderEnd = at(track.right() - 2);
                    pressedAt = bindingPasses;
                    mouse(QEvent::GraphicsSceneMousePress, at(track.center().x()));
                    mouse(QEvent::GraphicsSceneMouseMove, at(track.left() + track.width() * 0.75));
                    mouse(QEvent::GraphicsSceneMouseMove, sliderEnd);
                    m_iShownWhileDragged = shownValue(slider);
                    return false;
                }
                if (pressedAt >= 0) {
                    if (bindingPasses < pressedAt + 2)
                        return false;
                    pressedAt = -1;
                    mouse(QEvent::GraphicsSceneMouseMove, sliderEnd);
                    mouse(QEvent::GraphicsSceneMouseRelease, sliderEnd);
                    clock.restart();
                    return false;
                }
                return clock.elapsed() > 1000 || (clock.elapsed() > 200 && settled());
            },
            observer);
        m_bRunning = false;
        EXPECT_TRUE(acted);
        EXPECT_EQ(pressedAt, -1) << "the slider was never released";
        EXPECT_TRUE(outcome.errors.isEmpty());
    }
    // The value a slider shows (its own, until the binding writes the variable's back).
    static int shownValue(ZMSliderGraphicsItem* slider)
    {
        auto* element =
            dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMProgressBarSettings_Slider>*>(
                slider->getHolder());
        if (!element)
            return -1;
        const auto lock = element->SettingsReadLock();
        return int(element->GetSettings().CurrentValue());
    }
    std::vector<LogRecord> refusals() const
    {
        std::vector<LogRecord> out;
        for (const LogRecord& r : m_lLog)
            if (r.message.contains(QLatin1String("refused")))
                out.push_back(r);
        return out;
    }

    std::unique_ptr<QWidget> m_pWindow;
    std::unique_ptr<ZMRuntimeCycleHarness> m_pHarness;
    ZMMainWidget* m_pArea = nullptr;
    ZMMainWindowCommands* m_pCommands = nullptr;
    ChildElements_sp_t m_lGroups;
    std::vector<LogRecord> m_lLog;
    bool m_bRunning = false;
    // What the slider showed at once after the drag reached its right end.
    int m_iShownWhileDragged = -1;
    // The four variables take the value of a fifth, "feed" (0), through links.
    bool m_bFed = false;
    // The screen has the timer "Asker".
    bool m_bAsker = false;
    // How often a pass-value dialog asked the operator.
    int m_iAsked = 0;
};

class CycleAskedOperatorRightsTest : public OperatorRightsTest
{
protected:
    void SetUp() override
    {
        m_bAsker = true;
        OperatorRightsTest::SetUp();
    }
};

class LinkFedOperatorRightsTest : public OperatorRightsTest
{
protected:
    void SetUp() override
    {
        m_bFed = true;
        OperatorRightsTest::SetUp();
    }
};

TEST_F(OperatorRightsTest, AUserWhoseGroupListsTheScreenChangesTheVariables)
{
    logIn({find("Other")->GetID(), find("Main")->GetID()});
    operate([this] {
        return value("switch") == 1 && value("radio") == 2 && value("radioOff") == 10 &&
               value("slider") > 90;
    });
    EXPECT_EQ(value("switch"), 1);
    EXPECT_EQ(value("radio"), 2);
    EXPECT_EQ(value("radioOff"), 10);
    EXPECT_GT(value("slider"), 90);
    EXPECT_GT(m_iShownWhileDragged, 90);
    EXPECT_TRUE(refusals().empty());
}

TEST_F(OperatorRightsTest, AUserWhoseGroupDoesNotListTheScreenChangesNothingAndIsLogged)
{
    logIn({find("Other")->GetID()});
    operate([this] {
        auto* sw = shown<ZMSwitch1GraphicsItem>("Switch");
        auto* b = shown<ZMRadioButtonGraphicsItem>("RadioB");
        return sw && b && !sw->IsDown() && !b->IsDown();
    });
    EXPECT_EQ(value("switch"), 0);
    EXPECT_EQ(value("radio"), 0);
    EXPECT_EQ(value("radioOff"), 0);
    EXPECT_EQ(value("slider"), 0);
    // The slider refused never moved, not even until the binding wrote the variable's value back.
    EXPECT_EQ(m_iShownWhileDragged, 0);
    // The items went back to their variables.
    EXPECT_FALSE(shown<ZMSwitch1GraphicsItem>("Switch")->IsDown());
    EXPECT_FALSE(shown<ZMRadioButtonGraphicsItem>("RadioB")->IsDown());
    // One record for each refused change: the switch, the two radio buttons, and the slider's
    // one drag, however many values it passed and although the binding wrote the variable's
    // value back while the pointer rested.
    const std::vector<LogRecord> records = refusals();
    QStringList told;
    for (const LogRecord& r : records)
        told << r.message;
    ASSERT_EQ(records.size(), 4u) << told.join(QStringLiteral(" | ")).toStdString();
    const char* targets[] = {"switch", "radio", "radioOff", "slider"};
    for (const char* target : targets) {
        bool found = false;
        for (const LogRecord& r : records)
            found = found || r.message.contains(QStringLiteral("\"%1\"").arg(target));
        EXPECT_TRUE(found) << target;
    }
    for (const LogRecord& r : records) {
        EXPECT_EQ(r.category, QStringLiteral("command"));
        EXPECT_EQ(r.sender, QStringLiteral("Operator"));
        EXPECT_TRUE(r.message.contains(QLatin1String("\"Main\""))) << r.message.toStdString();
    }
}

// A switch that calls a program is the operator's change as one that passes a value: clicked by a
// user who may not operate its screen it stays off, calls nothing, and the refusal names the
// program once.
TEST_F(OperatorRightsTest, ASwitchCallingAProgramStaysOffForAUserWithoutTheRight)
{
    m_bRunning = true;
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "with the right" : "without the right");
        m_lLog.clear();
        logIn(right ? QList<long>{find("Main")->GetID()} : QList<long>{find("Other")->GetID()});
        paintAll();
        auto* caller = shown<ZMSwitch1GraphicsItem>("Caller");
        ASSERT_NE(caller, nullptr);
        // Past the start's announcement, as a person's first click is.
        QElapsedTimer start;
        start.start();
        while (start.elapsed() < 400)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        paintAll();
        click(caller->mapToScene(caller->boundingRect().center()));
        runQueued();
        paintAll();
        EXPECT_EQ(caller->IsDown(), right);
        QStringList told;
        for (const LogRecord& r : refusals())
            told << r.message;
        EXPECT_EQ(told, right ? QStringList()
                              : QStringList{QStringLiteral(
                                    "The call of the program \"Prog\" was refused: the user may "
                                    "not operate the screen \"Main\".")});
    }
    m_bRunning = false;
}

TEST_F(LinkFedOperatorRightsTest, AChangeOfAVariableFedByALinkIsRefusedNamingTheLink)
{
    logIn({find("Other")->GetID(), find("Main")->GetID()});
    operate([this] {
        auto* sw = shown<ZMSwitch1GraphicsItem>("Switch");
        auto* b = shown<ZMRadioButtonGraphicsItem>("RadioB");
        return sw && b && !sw->IsDown() && !b->IsDown() && refusals().size() >= 4;
    });
    for (const char* fed : {"switch", "radio", "radioOff", "slider"})
        EXPECT_EQ(value(fed), 0) << fed;
    EXPECT_EQ(m_iShownWhileDragged, 0);
    EXPECT_FALSE(shown<ZMSwitch1GraphicsItem>("Switch")->IsDown());
    EXPECT_FALSE(shown<ZMRadioButtonGraphicsItem>("RadioB")->IsDown());
    // One record for each refused change, as for a user without the right, naming the link.
    const std::vector<LogRecord> records = refusals();
    QStringList told;
    for (const LogRecord& r : records)
        told << r.message;
    ASSERT_EQ(records.size(), 4u) << told.join(QStringLiteral(" | ")).toStdString();
    const QString feed = QString::number(find("feed")->GetID());
    for (const char* target : {"switch", "radio", "radioOff", "slider"}) {
        const QString expected =
            QStringLiteral(
                "The change of \"%1\" was refused: a link from \"feed\" (id %2) sets its "
                "value.")
                .arg(QString::fromLatin1(target), feed);
        EXPECT_TRUE(told.contains(expected)) << expected.toStdString();
    }
    for (const LogRecord& r : records) {
        EXPECT_EQ(r.category, QStringLiteral("command"));
        EXPECT_EQ(r.sender, QStringLiteral("Operator"));
    }
}

} // namespace

namespace {

// A value the operator types into a dialog is the operator's change, also when the cycle (here a
// timer's period) opened the dialog and not a click: a user who may not operate the screen of the
// item that asks is not asked, the variable keeps its value and the refusal is a command record,
// one for the periods that ask again until the value is taken.
TEST_F(CycleAskedOperatorRightsTest, AValueTheCycleAsksTheOperatorForAnswersToTheOperatorsRight)
{
    m_bRunning = true;
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "with the right" : "without the right");
        m_lLog.clear();
        m_iAsked = 0;
        logIn(right ? QList<long>{find("Main")->GetID()} : QList<long>{find("Other")->GetID()});
        auto* timer = shown<ZMTimerGraphicsItem>("Asker");
        ASSERT_NE(timer, nullptr);
        timer->expire();
        timer->expire();
        runQueued();
        EXPECT_EQ(value("asked"), right ? 42 : 0);
        EXPECT_EQ(m_iAsked, right ? 2 : 0);
        QStringList told;
        for (const LogRecord& r : refusals()) {
            told << r.message;
            EXPECT_EQ(r.category, QStringLiteral("command"));
        }
        EXPECT_EQ(told.join(QStringLiteral(" | ")).toStdString(),
                  right ? std::string()
                        : std::string("The change of \"asked\" was refused: the user may not "
                                      "operate the screen \"Main\"."));
    }
    m_bRunning = false;
}

} // namespace
