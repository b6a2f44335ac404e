// The main window's command handlers over an opened project: values passed and positions
// changed by the target's dimension and direction, the operator's changes refused on a screen
// the user may not operate, messages, the exit command, screens opened,
// closed and layered, programs called, and commands naming what is not in the project.

#include "zm_rtm/commands/zm_main_window_commands.h"

#include "core/base/zm_core_categories_container.h"
#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_core_value_links.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/core/zm_runtime_cycle_test_support.h"
#include "tests/zm_rtm/widgets/zm_screen_widget_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/widgets/zm_main_popup_dialog.h"
#include "zm_rtm/widgets/zm_main_widget.h"
#include "zm_rtm/widgets/zm_screen_editor_screen_widget.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QStringList>

#include <cfloat>
#include <functional>
#include <memory>
#include <vector>

using namespace zm_test;
using T = ZMElementType;

namespace {

struct LogRecord
{
    QString category;
    int priority;
    QString message;
    QString sender;
};

class CommandsTest : public ::testing::Test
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
        // Stage 0 gives the values their dimensions, as a start of the cycle does.
        m_pHarness->Core().ExecuteThread(ZMStageInit, nullptr);
        m_pArea = std::make_unique<ZMMainWidget>(m_pWindow.get());
        m_pWindow->resize(800, 600);
        m_pWindow->show();
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectLoaded);

        CommandServices services;
        services.core = [this] { return &m_pHarness->Core(); };
        services.mainWidget = [this] { return m_pArea.get(); };
        services.mainThread = [this] { return m_pThread.get(); };
        services.writeLog = [this](const QString& category, int priority, const QString& message,
                                   const QString& sender) {
            m_lLog.push_back({category, priority, message, sender});
        };
        services.askValue = [this](QWidget*, double& value, bool& addToJournal) {
            if (!m_bAccept)
                return false;
            value = m_dEntered;
            addToJournal = m_bAddToJournal;
            return true;
        };
        services.confirm = [this](QWidget*, const QString&, const QString&) {
            ++m_iQuestions;
            return m_bYes;
        };
        services.startStop = [this] {
            ++m_iStartStops;
            if (!m_bRefuseStop)
                zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectLoaded);
        };
        services.closeProject = [this] {
            ++m_iCloses;
            return true;
        };
        services.leaveProgram = [this] { ++m_iLeaves; };
        services.runProgram = [this](ZMCoreBaseElement* program) { m_lRun << program; };
        services.showLoginDialog = [this](int mode, const QString& caption) {
            m_lLogins << qMakePair(mode, caption);
            return m_bLoginAccepted;
        };
        services.changePasswordEnabled = [this] { return m_bChangePasswordEnabled; };
        services.changeUserEnabled = [this] { return m_bChangeUserEnabled; };
        services.runResetPasswordDialog = [this] { ++m_iPasswordDialogs; };
        services.mayOperateScreen = [this](long screenId) {
            m_lOperateAsked << screenId;
            return m_lOperable.contains(screenId);
        };
        services.tellOperator = [this](const QString& text) { m_lTold << text; };
        m_Services = services;
        m_pCommands = new ZMMainWindowCommands(m_pWindow.get(), services);
        m_pCommands->ConnectBus();
    }
    void TearDown() override
    {
        zm_rtm::SetMessageBoxRunner({});
        m_pArea->Clear();
        runQueued();
        m_pArea.reset();
        delete m_pCommands;
        zm_rtm::Settings::instance()->SetLoadState(zm_rtm::NoProject);
        m_pThread.reset();
        m_pHarness.reset();
        m_pWindow.reset();
    }

    void build()
    {
        ZMRuntimeCycleHarness& h = *m_pHarness;
        ZMCoreBaseElement* arm = h.AddWorkstation(100);
        dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings().setDisablePasswordSystem(false);
        ZMCoreBaseElement* graphics = h.Add(arm, T::Graphic_Objects);
        auto screen = [&](const char* name, bool popup, int group) {
            auto* s = dynamic_cast<ZMCoreScreenElement*>(h.Add(graphics, T::Screen));
            s->SetName(QString::fromLatin1(name));
            s->GetSettings().setSetAsStart(false);
            s->GetSettings().setPopupWindow(popup);
            s->GetSettings().setPopupGroup(group);
            return s;
        };
        screen("Main", false, 0)->GetSettings().setSetAsStart(true);
        screen("Other", false, 0);
        screen("A", true, 1);
        screen("B", true, 1);
        ZMCoreBaseElement* channels = h.Add(arm, T::Channels);
        for (auto [name, dimension] : {std::pair{"usint", dtUSINT},
                                       {"bit", dtBIT},
                                       {"real", dtREAL},
                                       {"sint", dtSINT},
                                       {"lreal", dtLREAL}}) {
            auto* v = dynamic_cast<ZMCoreVariableElement*>(h.Add(channels, T::Channel));
            v->SetName(QString::fromLatin1(name));
            v->GetSettings().setDimension(dimension);
        }
        h.Add(h.Add(arm, T::Programs), T::Program_ST)->SetName(QStringLiteral("Prog"));
        ZMCoreBaseElement* sources = h.Add(nullptr, T::Sources_Destinations);
        ZMCoreBaseElement* driver = h.Add(h.Add(sources, T::Custom_Drivers), T::Read_Write_Driver);
        auto* tag =
            dynamic_cast<ZMCoreDriverRWTagElement*>(h.Add(driver, T::Read_Write_Driver_Tag));
        tag->SetName(QStringLiteral("io"));
        tag->GetSettings().setDirection(2);
        tag->GetSettings().setFormat(2);
        // A 16-bit holding register and a coil of a Modbus device, both only written.
        ZMCoreBaseElement* plc = h.Add(h.Add(sources, T::Net_RS_Protocols), T::Modbus);
        for (auto [name, table] : {std::pair{"word", "HOLDING REGISTERS"}, {"coil", "COILS"}}) {
            auto* item =
                dynamic_cast<ZMCoreDriverModbusRegisterElement*>(h.Add(plc, T::Modbus_Register));
            item->SetName(QString::fromLatin1(name));
            item->GetSettings().setRegisterType(QString::fromLatin1(table));
            item->GetSettings().setDirection(1);
            item->GetSettings().setFormat(0);
            item->setData(CZMData(dtUINT, zmdtValue, 0.0), false, true, true);
        }
    }

    ZMCoreBaseElement* Find(const QString& name) const
    {
        ZMCore& core = m_pHarness->Core();
        for (ChildElements_sp_t* list :
             {core.GetScreens(), core.GetVariables(), core.GetPrograms(), core.GetDrivers()}) {
            for (const auto& element : *list) {
                if (element->GetName() == name)
                    return element.data();
                for (const auto& child : std::as_const(*element).GetChildren())
                    if (child->GetName() == name)
                        return child.data();
            }
        }
        ADD_FAILURE() << name.toStdString();
        return nullptr;
    }
    ZMCoreScreenElement* Screen(const char* name) const
    {
        return dynamic_cast<ZMCoreScreenElement*>(Find(QString::fromLatin1(name)));
    }
    static CZMData Value(ZMCoreBaseElement* element, bool valueSlot = true)
    {
        CZMData value;
        dynamic_cast<IZMCoreDatableElement*>(element)->getData(value, valueSlot);
        return value;
    }
    ZMCoreRTMCommandContainer* Bus() { return ZMCoreRTMCommandContainer::instance(); }

    std::unique_ptr<QWidget> m_pWindow;
    std::unique_ptr<ZMRuntimeCycleHarness> m_pHarness;
    std::unique_ptr<ZMMainWidget> m_pArea;
    ZMMainWindowCommands* m_pCommands = nullptr;
    std::unique_ptr<ZMMainThread> m_pThread;
    std::vector<LogRecord> m_lLog;
    QList<ZMCoreBaseElement*> m_lRun;
    bool m_bAccept = true;
    double m_dEntered = 0;
    bool m_bAddToJournal = false;
    bool m_bYes = true;
    bool m_bRefuseStop = false;
    QList<QPair<int, QString>> m_lLogins;
    bool m_bLoginAccepted = true;
    bool m_bChangePasswordEnabled = false;
    bool m_bChangeUserEnabled = false;
    int m_iPasswordDialogs = 0;
    CommandServices m_Services;
    int m_iQuestions = 0;
    int m_iStartStops = 0;
    int m_iCloses = 0;
    int m_iLeaves = 0;
    QList<long> m_lOperable;
    QList<long> m_lOperateAsked;
    QStringList m_lTold;
};

// --- Values.

TEST_F(CommandsTest, AChangedPositionIsStoredByTheTargetsDimension)
{
    struct Case
    {
        const char* target;
        double position;
        double stored;
    };
    const Case cases[] = {
        {"usint", 300.5, 44},    {"bit", 256, 0},    {"bit", 3, 1},
        {"real", 1e40, FLT_MAX}, {"sint", -1.7, -1}, {"lreal", 0.25, 0.25},
    };
    for (const Case& c : cases) {
        ZMCoreBaseElement* target = Find(QString::fromLatin1(c.target));
        Bus()->ChangePosition(target, 0, c.position, QString());
        EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(target)), c.stored) << c.target;
    }
    EXPECT_TRUE(m_lLog.empty());
    Bus()->ChangePosition(Find(QStringLiteral("usint")), 0, 1, QStringLiteral("  moved  "));
    ASSERT_EQ(m_lLog.size(), 1u);
    EXPECT_EQ(m_lLog[0].category, QStringLiteral("command"));
    EXPECT_EQ(m_lLog[0].message, QStringLiteral("  moved  "));
    EXPECT_EQ(m_lLog[0].sender, QStringLiteral("Operator"));
}

// A slider bound to a tag that is read and written: the value must go to the output slot, which
// the tag's write stage sends, as a passed value does.
TEST_F(CommandsTest, APositionForAReadAndWrittenTagGoesWhereTheTagSendsFrom)
{
    ZMCoreBaseElement* tag = Find(QStringLiteral("io"));
    dynamic_cast<IZMCoreDatableElement*>(tag)->setDataChanged(false);
    Bus()->ChangePosition(tag, 0, 42.5, QString());
    EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(tag, false)), 42.5);
    EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(tag, true)), 0);
    EXPECT_TRUE(dynamic_cast<IZMCoreDatableElement*>(tag)->dataChanged());

    Bus()->PassValue(tag, 0, 7, 0, QString(), false);
    EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(tag, false)), 7);
    EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(tag, true)), 0);
}

TEST_F(CommandsTest, APassedValueAskedForIsLoggedBeforeTheCommandAndACancelStoresNothing)
{
    ZMCoreBaseElement* target = Find(QStringLiteral("lreal"));
    m_dEntered = 12.5;
    m_bAddToJournal = true;
    Bus()->PassValue(target, 0, 3, 1, QStringLiteral("set"), false);
    EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(target)), 12.5);
    ASSERT_EQ(m_lLog.size(), 2u);
    EXPECT_EQ(m_lLog[0].category, QStringLiteral("normal"));
    EXPECT_EQ(m_lLog[0].priority, 0);
    EXPECT_EQ(m_lLog[0].message, QStringLiteral("Серийный номер: 12.5"));
    EXPECT_EQ(m_lLog[1].category, QStringLiteral("command"));
    EXPECT_EQ(m_lLog[1].message, QStringLiteral("set"));

    // Without the journal choice only the protocol flag writes the value record.
    m_lLog.clear();
    m_bAddToJournal = false;
    // The record names the number stored with all its digits.
    for (const auto& [entered, logged] : {std::pair<double, const char*>{1234567, "1234567"},
                                          {-2147483648.0, "-2147483648"},
                                          {1234567.25, "1234567.25"},
                                          {-0.5, "-0.5"}}) {
        m_lLog.clear();
        m_dEntered = entered;
        Bus()->PassValue(target, 0, 3, 1, QString(), true);
        ASSERT_EQ(m_lLog.size(), 1u);
        EXPECT_EQ(m_lLog[0].message.toStdString(), std::string("Серийный номер: ") + logged);
        EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(target)), entered);
    }
    m_dEntered = 1234567;
    Bus()->PassValue(target, 0, 3, 1, QString(), false);

    m_lLog.clear();
    m_bAccept = false;
    Bus()->PassValue(target, 0, 3, 1, QStringLiteral("set"), true);
    EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(target)), 1234567);
    EXPECT_TRUE(m_lLog.empty());

    // Type 0 stores the command's own value.
    Bus()->PassValue(target, 0, 3, 0, QString(), true);
    EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(target)), 3);
    EXPECT_TRUE(m_lLog.empty());
}

// A change the operator made on a screen goes on only where the user may operate that screen; a
// refusal stores nothing, asks for nothing and is one command record. What the operator did not
// do is not checked.
TEST_F(CommandsTest, AnOperatorsChangeIsCarriedOutOnlyOnAScreenTheUserMayOperate)
{
    using Input = ZMCoreRTMCommandContainer::OperatorInput;
    ZMCoreBaseElement* target = Find(QStringLiteral("lreal"));
    ZMCoreScreenElement* other = Screen("Other");
    const auto stored = [&] { return zm_values::ToNumber(Value(target)); };
    m_dEntered = 9;
    {
        const Input input(other);
        Bus()->PassValue(target, 0, 3, 1, QStringLiteral("set"), true);
        Bus()->ChangePosition(target, 0, 4, QStringLiteral("moved"));
    }
    EXPECT_DOUBLE_EQ(stored(), 0);
    EXPECT_EQ(m_lOperateAsked, (QList<long>{other->GetID(), other->GetID()}));
    ASSERT_EQ(m_lLog.size(), 2u);
    for (const LogRecord& r : m_lLog) {
        EXPECT_EQ(r.category, QStringLiteral("command"));
        EXPECT_EQ(r.sender, QStringLiteral("Operator"));
        EXPECT_EQ(r.message, QStringLiteral("The change of \"lreal\" was refused: the user may "
                                            "not operate the screen \"Other\"."));
    }

    m_lLog.clear();
    m_lOperable << other->GetID();
    {
        const Input input(other);
        Bus()->PassValue(target, 0, 3, 1, QString(), false);
        EXPECT_DOUBLE_EQ(stored(), 9);
        Bus()->ChangePosition(target, 0, 4, QString());
        EXPECT_DOUBLE_EQ(stored(), 4);
    }
    EXPECT_TRUE(m_lLog.empty());

    // Not the operator's, also inside an operator's input: not checked.
    m_lOperable.clear();
    m_lOperateAsked.clear();
    Bus()->PassValue(target, 0, 5, 0, QString(), false);
    EXPECT_DOUBLE_EQ(stored(), 5);
    {
        const Input outer(other);
        {
            const Input inner(nullptr);
            Bus()->ChangePosition(target, 0, 6, QString());
        }
        EXPECT_DOUBLE_EQ(stored(), 6);
        Bus()->ChangePosition(target, 0, 7, QString());
        EXPECT_DOUBLE_EQ(stored(), 6);
    }
    EXPECT_EQ(m_lOperateAsked, QList<long>{other->GetID()});

    // An origin that is no part of the project: dropped without a record.
    m_lLog.clear();
    ZMCoreVariableElement stranger(nullptr, T::Channel, 999998, QStringLiteral("gone"));
    {
        const Input input(&stranger);
        Bus()->PassValue(target, 0, 8, 0, QStringLiteral("m"), true);
    }
    EXPECT_DOUBLE_EQ(stored(), 6);
    EXPECT_TRUE(m_lLog.empty());
}

// While the pass-value dialog waits for the operator, the events it serves may change the user
// (a screen's or the cycle's change of user) or close the project (an exit command): the value
// entered is stored only where the user at the controls when it is entered may operate the
// screen, into an element still of the project, and the records tell what happened.
TEST_F(CommandsTest, AValueEnteredAfterTheUserChangedOrTheProjectClosedIsJudgedAnew)
{
    using Input = ZMCoreRTMCommandContainer::OperatorInput;
    const QString noRight = QStringLiteral(
        "The change of \"lreal\" was refused: the user may not operate the screen \"Other\".");
    const struct
    {
        const char* meanwhile;
        std::function<void()> happen;
        bool closes;
        QString told;
    } rows[] = {
        // A user who may not operate the screen logged in.
        {"another user", [this] { m_lOperable.clear(); }, false, noRight},
        // The screen the value was asked for on went (a pop-up of its group took its place).
        {"its screen closed",
         [this] {
             ChildElements_sp_t& screens = *m_pHarness->Core().GetScreens();
             for (int i = 0; i < screens.size(); ++i)
                 if (screens[i]->GetName() == QLatin1String("Other"))
                     screens.removeAt(i--);
         },
         false,
         QStringLiteral("The change of \"lreal\" was refused: the screen it was entered on "
                        "closed meanwhile.")},
        {"the project closed", [this] { m_pHarness.reset(); }, true, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.meanwhile);
        m_lLog.clear();
        // Each row in a project of its own: the one before may have lost a screen or closed.
        if (&row != rows) {
            m_pHarness.reset();
            m_pHarness = std::make_unique<ZMRuntimeCycleHarness>();
            build();
            ASSERT_TRUE(m_pHarness->Open());
            m_pHarness->Core().ExecuteThread(ZMStageInit, nullptr);
        }
        ZMCoreBaseElement* target = Find(QStringLiteral("lreal"));
        ZMCoreScreenElement* other = Screen("Other");
        m_lOperable = {other->GetID()};
        CommandServices services = m_Services;
        services.core = [this] { return m_pHarness ? &m_pHarness->Core() : nullptr; };
        services.askValue = [&row](QWidget*, double& value, bool& addToJournal) {
            row.happen();
            value = 9;
            addToJournal = true;
            return true;
        };
        delete m_pCommands;
        m_pCommands = new ZMMainWindowCommands(m_pWindow.get(), services);
        m_pCommands->ConnectBus();
        {
            const Input input(other);
            Bus()->PassValue(target, 0, 3, 1, QStringLiteral("set"), true);
        }
        QStringList told;
        for (const LogRecord& r : m_lLog)
            told << r.message;
        if (row.closes) {
            EXPECT_EQ(told, QStringList());
            continue;
        }
        EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(target)), 0);
        EXPECT_EQ(told, QStringList{row.told});
    }
}

// The operator's number for a Modbus item is judged as its master judges it: what the register
// cannot hold is refused with the master's reason before it is stored (70000 would be wrapped
// into the register's 4464, or refused by the master only later), whichever way it was given.
TEST_F(CommandsTest, ANumberTheDevicesRegisterCannotHoldIsRefusedWithTheMastersReason)
{
    using Input = ZMCoreRTMCommandContainer::OperatorInput;
    ZMCoreBaseElement* word = Find(QStringLiteral("word"));
    ZMCoreBaseElement* coil = Find(QStringLiteral("coil"));
    ASSERT_TRUE(word && coil);
    ZMCoreScreenElement* main = Screen("Main");
    m_lOperable << main->GetID();
    const auto stored = [](ZMCoreBaseElement* element) {
        return zm_values::ToNumber(Value(element));
    };
    const struct
    {
        ZMCoreBaseElement* target;
        double value;
        bool slider; // a position, else a passed value
        const char* why;
    } cases[] = {
        {word, 70000, true, "70000 is outside the 16-bit unsigned range 0 to 65535"},
        {word, -5, false, "-5 is outside the 16-bit unsigned range 0 to 65535"},
        {word, 65536, false, "65536 is outside the 16-bit unsigned range 0 to 65535"},
        // The master cuts a fraction: the device would hold 12 and 0, the operator told neither.
        {word, 12.7, false, "12.7 is no whole number of the 16-bit unsigned range 0 to 65535"},
        {word, -0.9, true, "-0.9 is no whole number of the 16-bit unsigned range 0 to 65535"},
        // The master sends a coil "on" for any number above 0: 70000 would reach it as 1.
        {coil, 70000, true, "70000 is neither 0 (off) nor 1 (on)"},
        {coil, 0.5, false, "0.5 is neither 0 (off) nor 1 (on)"},
    };
    for (const auto& c : cases) {
        m_lLog.clear();
        m_lTold.clear();
        {
            const Input input(main);
            if (c.slider)
                Bus()->ChangePosition(c.target, 0, c.value, QStringLiteral("moved"));
            else
                Bus()->PassValue(c.target, 0, c.value, 0, QStringLiteral("set"), true);
        }
        EXPECT_DOUBLE_EQ(stored(c.target), 0) << c.value;
        const QString text =
            QStringLiteral("The change of \"%1\" was refused: %2, which its "
                           "Modbus %3 cannot hold.")
                .arg(c.target->GetName(), QString::fromLatin1(c.why),
                     c.target == coil ? QStringLiteral("coil") : QStringLiteral("register"));
        ASSERT_EQ(m_lLog.size(), 1u) << c.value;
        EXPECT_EQ(m_lLog[0].message, text);
        EXPECT_EQ(m_lLog[0].category, QStringLiteral("command"));
        EXPECT_EQ(m_lTold, QStringList{text});
    }
    // What it holds is stored.
    {
        const Input input(main);
        Bus()->PassValue(word, 0, 65535, 0, QString(), false);
        Bus()->ChangePosition(coil, 0, 1, QString());
    }
    EXPECT_DOUBLE_EQ(stored(word), 65535);
    EXPECT_DOUBLE_EQ(stored(coil), 1);
    // A variable's own type judges the operator's number alike: stored, 1.5 became 1 and 300 in
    // a USINT 44, 1e-46 in a REAL 0, each as if given.
    const struct
    {
        const char* target;
        double value;
        const char* why;
    } typed[] = {
        {"usint", 1.5, "1.5 is not a whole number, and its type USINT holds whole numbers only"},
        {"sint", -0.9, "-0.9 is not a whole number, and its type SINT holds whole numbers only"},
        {"usint", 300, "300 is outside the range of its type USINT"},
        {"real", 1e-46, "1e-46 is too small for its type REAL, which would hold it as 0"},
    };
    for (const auto& c : typed) {
        ZMCoreBaseElement* target = Find(QString::fromLatin1(c.target));
        ASSERT_TRUE(target) << c.target;
        m_lLog.clear();
        {
            const Input input(main);
            Bus()->PassValue(target, 0, c.value, 0, QStringLiteral("set"), true);
        }
        EXPECT_DOUBLE_EQ(stored(target), 0) << c.target;
        ASSERT_EQ(m_lLog.size(), 1u) << c.target;
        EXPECT_EQ(m_lLog[0].message.toStdString(),
                  QStringLiteral("The change of \"%1\" was refused: %2.")
                      .arg(QString::fromLatin1(c.target), QString::fromLatin1(c.why))
                      .toStdString());
    }
    {
        const Input input(main);
        Bus()->PassValue(Find(QStringLiteral("real")), 0, 0.1, 0, QString(), false);
    }
    EXPECT_FLOAT_EQ(static_cast<float>(stored(Find(QStringLiteral("real")))), 0.1f);
}

// A tag under manual control in the debug window is neither read nor written: a number the
// operator gives it would be answered as taken and never reach the device, so it is refused with
// the reason, and taken again once manual control is off.
TEST_F(CommandsTest, ATagUnderManualControlTakesNoChangeOfTheOperators)
{
    using Input = ZMCoreRTMCommandContainer::OperatorInput;
    ZMCoreBaseElement* word = Find(QStringLiteral("word"));
    ASSERT_TRUE(word && word->AsManualControl());
    ZMCoreScreenElement* main = Screen("Main");
    m_lOperable << main->GetID();
    word->AsManualControl()->setManualControl(true);
    const QString text = QStringLiteral(
        "The change of \"word\" was refused: it is under manual control in the debug window, "
        "which keeps its device from being read or written.");
    for (const bool slider : {true, false}) {
        m_lLog.clear();
        m_lTold.clear();
        {
            const Input input(main);
            if (slider)
                Bus()->ChangePosition(word, 0, 12, QStringLiteral("moved"));
            else
                Bus()->PassValue(word, 0, 12, 0, QStringLiteral("set"), true);
        }
        EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(word)), 0) << slider;
        ASSERT_EQ(m_lLog.size(), 1u) << slider;
        EXPECT_EQ(m_lLog[0].message, text);
        EXPECT_EQ(m_lTold, QStringList{text});
    }
    word->AsManualControl()->setManualControl(false);
    {
        const Input input(main);
        Bus()->PassValue(word, 0, 12, 0, QString(), false);
    }
    EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(word)), 12);
}

// The values one press of the operator's passes (a slider's drag) are one gesture: its refusal is
// told once for each target, in the event log and to the operator, and the next press is told
// again.
TEST_F(CommandsTest, AGestureRefusedIsToldOnceForEachTarget)
{
    using Input = ZMCoreRTMCommandContainer::OperatorInput;
    ZMCoreBaseElement* lreal = Find(QStringLiteral("lreal"));
    ZMCoreBaseElement* usint = Find(QStringLiteral("usint"));
    ZMCoreScreenElement* other = Screen("Other");
    const auto refusalsOf = [this](const char* name) {
        int count = 0;
        for (const LogRecord& r : m_lLog)
            count += r.message.startsWith(QStringLiteral("The change of \"%1\"").arg(name)) ? 1 : 0;
        return count;
    };
    const auto drag = [&](Zm::uint64_t gesture, const std::vector<ZMCoreBaseElement*>& targets) {
        double v = 1;
        for (ZMCoreBaseElement* target : targets) {
            const Input input(other, gesture);
            Bus()->ChangePosition(target, 0, v++, QString());
        }
    };
    const Zm::uint64_t first = ZMCoreRTMCommandContainer::NewOperatorGesture();
    drag(first, {lreal, lreal, usint, lreal, usint});
    EXPECT_EQ(refusalsOf("lreal"), 1);
    EXPECT_EQ(refusalsOf("usint"), 1);
    const Zm::uint64_t second = ZMCoreRTMCommandContainer::NewOperatorGesture();
    EXPECT_NE(second, first);
    drag(second, {lreal, lreal});
    EXPECT_EQ(refusalsOf("lreal"), 2);
    // Inputs of their own are each told.
    drag(0, {usint, usint});
    EXPECT_EQ(refusalsOf("usint"), 3);
    EXPECT_EQ(m_lLog.size(), 5u);
    EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(lreal)), 0);
    const QString lrealRefused = QStringLiteral(
        "The change of \"lreal\" was refused: the user may not operate the screen \"Other\".");
    const QString usintRefused = QStringLiteral(
        "The change of \"usint\" was refused: the user may not operate the screen \"Other\".");
    EXPECT_EQ(m_lTold,
              (QStringList{lrealRefused, usintRefused, lrealRefused, usintRefused, usintRefused}));
}

TEST_F(CommandsTest, CommandsNamingWhatIsNoPartOfTheProjectDoNothing)
{
    ZMCoreVariableElement stranger(nullptr, T::Channel, 999999, QStringLiteral("x"));
    Bus()->PassValue(&stranger, 0, 5, 0, QStringLiteral("m"), true);
    Bus()->ChangePosition(&stranger, 0, 5, QStringLiteral("m"));
    Bus()->ChangePosition(nullptr, 0, 5, QStringLiteral("m"));
    Bus()->OpenScreen(Find(QStringLiteral("usint")), 0, QStringLiteral("m"), QString());
    EXPECT_DOUBLE_EQ(zm_values::ToNumber(Value(&stranger)), 0);
    EXPECT_TRUE(m_lLog.empty());
    EXPECT_EQ(m_pArea->CurrentScreen(), nullptr);
}

// --- Messages.

TEST_F(CommandsTest, AMessageBoxTakesItsCaptionFromTheCategoryAndReplacesTheOneOpen)
{
    struct Case
    {
        const char* category;
        const char* caption;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {"plant alarm", "Error", QMessageBox::Critical},
        {"warning", "Warning", QMessageBox::Warning},
        {"Alarm", "Information", QMessageBox::Information},
    };
    QPointer<QMessageBox> previous;
    for (const Case& c : cases) {
        Bus()->ShowMessage(0, QStringLiteral("text"), QString::fromLatin1(c.category), 3, false,
                           true);
        QMessageBox* box = m_pCommands->MessageBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->text(), QStringLiteral("text"));
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::NonModal);
        runQueued();
        EXPECT_TRUE(previous.isNull());
        previous = box;
    }
    EXPECT_TRUE(m_lLog.empty());
    Bus()->ShowMessage(0, QString(), QStringLiteral("warning"), 3, true, false);
    ASSERT_EQ(m_lLog.size(), 1u);
    EXPECT_EQ(m_lLog[0].category, QStringLiteral("warning"));
    EXPECT_EQ(m_lLog[0].priority, 3);
}

// A test's runner sees every box the handlers show: the message that does not wait, and the exit
// command's question when the window asks none itself.
TEST_F(CommandsTest, TheHandlersBoxesGoThroughTheRuntimesRunner)
{
    std::vector<zm_rtm::MessageBoxRequest> shown;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    zm_rtm::SetMessageBoxRunner([&](const zm_rtm::MessageBoxRequest& request) {
        shown.push_back(request);
        return answer;
    });
    Bus()->ShowMessage(0, QStringLiteral("Pump 2 stopped"), QStringLiteral("plant alarm"), 3, false,
                       true);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(shown[0].title, QStringLiteral("Error"));
    EXPECT_EQ(shown[0].text, QStringLiteral("Pump 2 stopped"));
    EXPECT_EQ(shown[0].parent, m_pWindow.get());
    EXPECT_EQ(m_pCommands->MessageBox(), nullptr);

    delete m_pCommands;
    m_Services.confirm = nullptr;
    m_pCommands = new ZMMainWindowCommands(m_pWindow.get(), m_Services);
    m_pCommands->ConnectBus();
    const auto exitAndWait = [&] {
        Bus()->ExitProgram(0, QStringLiteral("Leave?"), true);
        spinUntil([] { return false; }, 250);
    };
    exitAndWait();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].icon, QMessageBox::Question);
    EXPECT_EQ(shown[1].text, QStringLiteral("Leave?"));
    EXPECT_EQ(shown[1].buttons, QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_EQ(m_iCloses, 0);
    answer = QMessageBox::Yes;
    exitAndWait();
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(m_iCloses, 1);
    EXPECT_EQ(m_iQuestions, 0);
}

// --- Leaving.

TEST_F(CommandsTest, TheExitCommandStopsClosesAndLeavesUnlessCancelledOrRefused)
{
    const auto exitAndWait = [&](bool question) {
        Bus()->ExitProgram(0, QStringLiteral("Leave?"), question);
        spinUntil([] { return false; }, 250);
    };
    m_bYes = false;
    exitAndWait(true);
    EXPECT_EQ(m_iQuestions, 1);
    EXPECT_EQ(m_iCloses, 0);

    zm_rtm::Settings::instance()->SetLoadState(zm_rtm::NoProject);
    exitAndWait(false);
    EXPECT_EQ(m_iCloses, 0);

    zm_rtm::Settings::instance()->SetLoadState(zm_rtm::ProjectRunning);
    m_bRefuseStop = true;
    exitAndWait(false);
    EXPECT_EQ(m_iStartStops, 1);
    EXPECT_EQ(m_iCloses, 0);

    m_bRefuseStop = false;
    m_bYes = true;
    exitAndWait(true);
    EXPECT_EQ(m_iStartStops, 2);
    EXPECT_EQ(m_iCloses, 1);
    EXPECT_EQ(m_iLeaves, 1);
}

// --- Screens.

TEST_F(CommandsTest, APopupOpenedTwiceLeavesOneAndTheMainScreenAgainOnlyLogs)
{
    ZMCoreScreenElement* main = Screen("Main");
    Bus()->OpenScreen(main, 0, QString(), QString());
    ASSERT_EQ(m_pArea->CurrentScreen(), main);
    ZMScreenEditorScreenWidget* shown = m_pArea->GetScreen(main);
    Bus()->OpenScreen(main, 0, QStringLiteral("again"), QString());
    EXPECT_EQ(m_pArea->GetScreen(main), shown);
    EXPECT_EQ(m_lLog.size(), 1u);

    Bus()->OpenScreen(Screen("A"), 0, QString(), QStringLiteral("Title"));
    Bus()->OpenScreen(Screen("A"), 0, QString(), QStringLiteral("Title"));
    ASSERT_EQ(m_pArea->PopupDialogCount(), 1);
    EXPECT_EQ(m_pArea->PopupDialog(0)->windowTitle(), QStringLiteral("Title"));
    Bus()->OpenScreen(Screen("B"), 0, QString(), QString());
    ASSERT_EQ(m_pArea->PopupDialogCount(), 1);
    EXPECT_EQ(m_pArea->PopupDialog(0)->getScreenElement(), Screen("B"));
    runQueued();
    EXPECT_EQ(Screen("A")->GetScreenWidget(), nullptr);

    // Closing a main screen that is not shown leaves the area alone.
    Bus()->CloseScreen(Screen("Other"), 0, QString());
    EXPECT_EQ(m_pArea->CurrentScreen(), main);
    Bus()->CloseScreen(Screen("B"), 0, QString());
    runQueued();
    EXPECT_EQ(m_pArea->PopupDialogCount(), 0);
    Bus()->CloseScreen(main, 0, QString());
    EXPECT_EQ(m_pArea->CurrentScreen(), nullptr);
}

TEST_F(CommandsTest, LayerCommandsShowHideOrToggleAndRepaintOnlyOnAChange)
{
    ZMCoreScreenElement* main = Screen("Main");
    Bus()->OpenScreen(main, 0, QString(), QString());
    ZMScreenSettings& settings = main->GetSettings();
    settings.SetLayerVisible(4, true);
    // A repaint rebuilds the screen, which takes its stored size anew.
    const QRectF before = m_pArea->GetScreen(main)->getSceneRect();
    settings.setSize(QSize(640, 480));

    Bus()->ScreenLayer(main, 0, 4, 3, QString());
    EXPECT_TRUE(settings.IsLayerVisible(4));
    EXPECT_EQ(m_pArea->GetScreen(main)->getSceneRect(), before);
    Bus()->ScreenLayer(main, 0, 4, 1, QString());
    EXPECT_EQ(m_pArea->GetScreen(main)->getSceneRect(), before);

    Bus()->ScreenLayer(main, 0, 4, 2, QString());
    EXPECT_FALSE(settings.IsLayerVisible(4));
    EXPECT_EQ(m_pArea->GetScreen(main)->getSceneRect(), QRectF(0, 0, 640, 480));
    Bus()->ScreenLayer(main, 0, 4, 2, QString());
    EXPECT_TRUE(settings.IsLayerVisible(4));
    Bus()->ScreenLayer(main, 0, 4, 0, QStringLiteral("hide"));
    EXPECT_FALSE(settings.IsLayerVisible(4));
    EXPECT_EQ(m_lLog.size(), 1u);
}

// --- Users.

TEST_F(CommandsTest, UserCommandsOfScreensAskTheCurrentUserOnlyWhereTheMenuWould)
{
    Bus()->ChangeUser(0, QStringLiteral("m"));
    Bus()->ChangePassword(0, QStringLiteral("m"));
    EXPECT_TRUE(m_lLogins.isEmpty());

    m_bChangePasswordEnabled = true;
    Bus()->ChangePassword(0, QStringLiteral("m"));
    ASSERT_EQ(m_lLogins.size(), 1);
    EXPECT_EQ(m_lLogins[0].first, 2);
    EXPECT_EQ(m_iPasswordDialogs, 1);

    // A screen's change of user, where the menu's is enabled: the current user, then the new one.
    m_lLogins.clear();
    m_bChangeUserEnabled = true;
    Bus()->ChangeUser(0, QStringLiteral("m"));
    ASSERT_EQ(m_lLogins.size(), 2);
    EXPECT_EQ(m_lLogins[0].first, 2);
    EXPECT_EQ(m_lLogins[1].first, 3);
    m_bChangeUserEnabled = false;

    // The menu's change of user: the current user, then the new one.
    m_lLogins.clear();
    m_pCommands->OnChangeUser();
    ASSERT_EQ(m_lLogins.size(), 2);
    EXPECT_EQ(m_lLogins[0],
              qMakePair(2, QStringLiteral("Enter the login password of the current user")));
    EXPECT_EQ(m_lLogins[1],
              qMakePair(3, QStringLiteral("Enter the login password of the new user")));
    m_lLogins.clear();
    m_bLoginAccepted = false;
    m_pCommands->OnChangeUser();
    m_pCommands->OnChangePassword();
    EXPECT_EQ(m_lLogins.size(), 2);
    EXPECT_EQ(m_iPasswordDialogs, 1);
}

// --- Programs.

TEST_F(CommandsTest, AProgramIsCalledOnlyWhileTheCycleRunsAndIsNotStopping)
{
    ZMCoreBaseElement* program = Find(QStringLiteral("Prog"));
    Bus()->CallProgram(program, 0, QStringLiteral("run"));
    EXPECT_TRUE(m_lRun.isEmpty());

    m_pThread = std::make_unique<ZMMainThread>();
    Bus()->CallProgram(program, 0, QStringLiteral("run"));
    Bus()->CallProgram(Find(QStringLiteral("usint")), 0, QStringLiteral("run"));
    EXPECT_EQ(m_lRun, QList<ZMCoreBaseElement*>{program});
    EXPECT_EQ(m_lLog.size(), 1u);

    // Queued before a stop: the interpreter goes in stage 11, so the call is dropped.
    m_pThread->RequestStop();
    Bus()->CallProgram(program, 0, QStringLiteral("run"));
    EXPECT_EQ(m_lRun.size(), 1);
    EXPECT_EQ(m_lLog.size(), 1u);
}

// A program the operator calls through a screen item changes values as the operator's own
// changes do: it runs only where the user may operate the item's screen, and a refusal is one
// command record told to the operator. A call of the cycle's is not checked.
TEST_F(CommandsTest, AProgramTheOperatorCallsRunsOnlyOnAScreenTheUserMayOperate)
{
    using Input = ZMCoreRTMCommandContainer::OperatorInput;
    ZMCoreBaseElement* program = Find(QStringLiteral("Prog"));
    ZMCoreScreenElement* other = Screen("Other");
    m_pThread = std::make_unique<ZMMainThread>();
    {
        const Input input(other);
        Bus()->CallProgram(program, 0, QStringLiteral("run"));
    }
    EXPECT_TRUE(m_lRun.isEmpty());
    const QString refused = QStringLiteral(
        "The call of the program \"Prog\" was refused: the user may not operate the screen "
        "\"Other\".");
    QStringList told;
    for (const LogRecord& r : m_lLog) {
        told << r.message;
        EXPECT_EQ(r.category, QStringLiteral("command"));
        EXPECT_EQ(r.sender, QStringLiteral("Operator"));
    }
    EXPECT_EQ(told, QStringList{refused});
    EXPECT_EQ(m_lTold, QStringList{refused});

    m_lLog.clear();
    m_lOperable << other->GetID();
    {
        const Input input(other);
        Bus()->CallProgram(program, 0, QStringLiteral("run"));
    }
    Bus()->CallProgram(program, 0, QString());
    EXPECT_EQ(m_lRun, (QList<ZMCoreBaseElement*>{program, program}));
    ASSERT_EQ(m_lLog.size(), 1u);
    EXPECT_EQ(m_lLog[0].message, QStringLiteral("run"));
}

} // namespace
