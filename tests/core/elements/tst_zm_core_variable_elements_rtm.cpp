// The value-holding elements in the runtime's cycle: the factory makes them with value slots,
// variables take their initial values and pull their incoming links, the message variable logs
// its changes, the system variables compute their parameters, and program and screen variables
// do the same work in the hooks their parents call.

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_operator_log.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/base/zm_core_value_links.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "core/elements/zm_core_screen_element_variable.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QScopeGuard>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using T = ZMElementType;

double number(IZMCoreDatableElement& element)
{
    CZMData value;
    element.getData(value, true);
    return zm_values::ToNumber(value);
}

CZMDataDimension dimension(IZMCoreDatableElement& element)
{
    CZMData value;
    element.getData(value, true);
    return value.dimension;
}

class RuntimeVariablesTest : public ::testing::Test
{
protected:
    void SetUp() override { release(); }
    void TearDown() override
    {
        m_Elements.clear();
        ZMCoreSystemMessageVariableElement::SetMessageLog({});
        release();
    }
    static void release()
    {
        ZMSingletonReset<ZMCoreArmSettingsContainer, ZMCoreIDContainer,
                         ZMIDCountContainer>::release();
    }

    template <class Element> Element* make(T type)
    {
        auto* element = dynamic_cast<Element*>(
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, type, -1, QString()));
        EXPECT_NE(element, nullptr);
        m_Elements.emplace_back(element);
        return element;
    }
    ZMCoreVariableElement* variable(CZMDataDimension type, const char* initial = "0")
    {
        auto* element = make<ZMCoreVariableElement>(T::Channel);
        element->GetSettings().setDimension(type);
        element->GetSettings().setInitialValue(QString::fromLatin1(initial));
        element->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        return element;
    }
    template <class Element>
    static void linkIn(Element* to, ZMCoreBaseElement* from, bool isEvent = false)
    {
        to->AddLink(from->GetID(), isEvent ? ZMLinkType::event_link : ZMLinkType::property, tdIN,
                    dtLREAL, isEvent, QString(), QString(), true);
    }

    std::vector<std::unique_ptr<ZMCoreBaseElement>> m_Elements;
};

TEST_F(RuntimeVariablesTest, TheFactoryMakesEveryValueKindWithValueSlots)
{
    const T valueKinds[] = {T::Channel,
                            T::Sys_Var_System,
                            T::Sys_Var_DateTime,
                            T::Sys_Var_Message,
                            T::Screen_Variable,
                            T::Program_ST_Variable,
                            T::Program_FBD_Variable,
                            T::Read_Write_Driver_Tag,
                            T::Modbus_Register,
                            T::Modbus_Error,
                            T::Modbus_Failure,
                            T::SQL_Database};
    for (const T type : valueKinds) {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, type, -1, QString());
        m_Elements.emplace_back(element);
        EXPECT_NE(dynamic_cast<IZMCoreDatableElement*>(element), nullptr) << int(type);
    }
    const T tagKinds[] = {T::Read_Write_Driver_Tag, T::Modbus_Register, T::SQL_Database};
    for (const T type : tagKinds) {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, type, -1, QString());
        m_Elements.emplace_back(element);
        EXPECT_NE(dynamic_cast<ZMCoreDriverTagElement*>(element), nullptr) << int(type);
    }
}

TEST_F(RuntimeVariablesTest, StageZeroSetsTheInitialValueWithoutMarkingAChange)
{
    ZMCoreVariableElement* element = variable(dtINT, "TRUE");
    EXPECT_EQ(dimension(*element), dtINT);
    EXPECT_EQ(number(*element), 1);
    EXPECT_FALSE(element->dataChanged());
    // A change waiting from the last run stays: stage 0 of a variable does not clear the flag.
    element->setDataChanged(true);
    element->ExecuteThread(ZMStageInit, nullptr, -1, -1);
    EXPECT_TRUE(element->dataChanged());
}

TEST_F(RuntimeVariablesTest, AVariableCopiesNumbersFromItsIncomingLinksIntoItsOwnType)
{
    ZMCoreVariableElement* source = variable(dtLREAL, "3.9");
    ZMCoreVariableElement* target = variable(dtINT);
    linkIn(target, source);
    target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    EXPECT_EQ(dimension(*target), dtINT);
    EXPECT_EQ(number(*target), 3);
    EXPECT_TRUE(target->dataChanged());

    // 3.2 differs from 3, but stores the same 3: no change.
    target->setDataChanged(false);
    source->setData(CZMData(dtLREAL, zmdtValue, 3.2), true, false, true);
    target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    EXPECT_EQ(number(*target), 3);
    EXPECT_FALSE(target->dataChanged());

    // An equal number is not stored at all.
    source->setData(CZMData(dtLREAL, zmdtValue, 3), true, false, true);
    target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    EXPECT_FALSE(target->dataChanged());
}

TEST_F(RuntimeVariablesTest, TheLastDifferingLinkWinsAndEventLinksAndGoneEndsAreSkipped)
{
    ZMCoreVariableElement* one = variable(dtINT, "1");
    ZMCoreVariableElement* two = variable(dtINT, "2");
    ZMCoreVariableElement* event = variable(dtINT, "7");
    ZMCoreVariableElement* target = variable(dtINT);
    linkIn(target, one);
    target->AddLink(9999, ZMLinkType::property, tdIN, dtINT, false, QString(), QString(), true);
    linkIn(target, two);
    linkIn(target, event, true);
    for (int cycle = 0; cycle < 3; ++cycle) {
        target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
        EXPECT_EQ(number(*target), 2);
    }
    EXPECT_TRUE(target->dataChanged());
    // The write stage sends nothing: values leave a variable only when others read it.
    target->setDataChanged(false);
    target->ExecuteThread(ZMStageVariablesWrite, nullptr, -1, -1);
    EXPECT_FALSE(target->dataChanged());
}

// A variable keeps the far elements of its links from cycle to cycle. One that goes, or one that
// comes under a linked id, is seen at the next cycle (a kept element that went would be used
// after its end); links changed between two runs are followed from the next run's stage 0.
TEST_F(RuntimeVariablesTest, FarElementsThatComeAndGoAndLinksChangedBetweenRunsAreFollowed)
{
    static constexpr long farId = 500;
    const auto farVariable = [](const char* initial) {
        auto far = std::make_unique<ZMCoreVariableElement>(nullptr, T::Channel, farId,
                                                           QStringLiteral("far"));
        far->GetSettings().setDimension(dtINT);
        far->GetSettings().setInitialValue(QString::fromLatin1(initial));
        far->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        return far;
    };
    ZMCoreVariableElement* other = variable(dtINT, "9");
    ZMCoreVariableElement* target = variable(dtINT);
    target->AddLink(farId, ZMLinkType::property, tdIN, dtINT, false, QString(), QString(), true);
    target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    EXPECT_EQ(number(*target), 0) << "nothing under the id yet";

    auto far = farVariable("4");
    target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    EXPECT_EQ(number(*target), 4) << "an element that came under the linked id";
    far.reset();
    target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    EXPECT_EQ(number(*target), 4) << "the far element went: the value stays";
    far = farVariable("6");
    target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    EXPECT_EQ(number(*target), 6) << "another element under the same id";

    // Between two runs the link is moved to another element; nothing is made or destroyed.
    target->GetSettings().GetLinks().Clear();
    linkIn(target, other);
    target->ExecuteThread(ZMStageInit, nullptr, -1, -1);
    target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    EXPECT_EQ(number(*target), 9);
}

TEST_F(RuntimeVariablesTest, AMessageVariableLogsItsChangesOnlyWithADictionary)
{
    struct Logged
    {
        long dictionary;
        double previous;
        double current;
        QString sender;
    };
    std::vector<Logged> logged;
    ZMCoreSystemMessageVariableElement::SetMessageLog(
        [&logged](const QDateTime& utc, long dictionary, double previous, double current,
                  const QString& sender, bool) {
            EXPECT_EQ(utc.timeSpec(), Qt::UTC);
            logged.push_back({dictionary, previous, current, sender});
        });
    ZMCoreVariableElement* source = variable(dtINT, "5");
    auto* message = make<ZMCoreSystemMessageVariableElement>(T::Sys_Var_Message);
    message->SetName(QStringLiteral("Pump state"));
    linkIn(message, source);
    message->ExecuteThread(ZMStageInit, nullptr, -1, -1);

    // No dictionary (id 0): the value follows, nothing is logged.
    message->GetSettings().setMessageLogIndex(0);
    message->ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
    EXPECT_EQ(number(*message), 5);
    EXPECT_TRUE(logged.empty());

    message->GetSettings().setMessageLogIndex(12);
    source->setData(CZMData(dtINT, zmdtValue, 6), true, false, true);
    message->ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].dictionary, 12);
    EXPECT_EQ(logged[0].previous, 5);
    EXPECT_EQ(logged[0].current, 6);
    EXPECT_EQ(logged[0].sender, QStringLiteral("Pump state"));
    // Unchanged: nothing more.
    message->ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
    EXPECT_EQ(logged.size(), 1u);
}

TEST_F(RuntimeVariablesTest, AMessageVariableMarksTheChangesToAnUnreliableValue)
{
    struct Logged
    {
        double current;
        bool unreliable;
    };
    std::vector<Logged> logged;
    ZMCoreSystemMessageVariableElement::SetMessageLog(
        [&logged](const QDateTime&, long, double, double current, const QString&, bool unreliable) {
            logged.push_back({current, unreliable});
        });
    ZMCoreVariableElement* source = variable(dtINT, "0");
    auto* message = make<ZMCoreSystemMessageVariableElement>(T::Sys_Var_Message);
    message->GetSettings().setMessageLogIndex(12);
    linkIn(message, source);
    message->ExecuteThread(ZMStageInit, nullptr, -1, -1);

    // The source's reliability at each change, in order: the record of every change is kept.
    const struct
    {
        int value;
        bool unreliable;
    } steps[] = {{1, false}, {2, true}, {3, true}, {4, false}};
    for (const auto& step : steps) {
        source->setValueUnreliable(step.unreliable);
        source->setData(CZMData(dtINT, zmdtValue, step.value), true, false, true);
        message->ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
    }
    ASSERT_EQ(logged.size(), 4u);
    EXPECT_EQ(logged[0].current, 1);
    EXPECT_FALSE(logged[0].unreliable);
    EXPECT_EQ(logged[1].current, 2);
    EXPECT_TRUE(logged[1].unreliable);
    EXPECT_EQ(logged[2].current, 3);
    EXPECT_TRUE(logged[2].unreliable);
    EXPECT_EQ(logged[3].current, 4);
    EXPECT_FALSE(logged[3].unreliable);
}

// Each run starts a device's tag at its default value, delivered by nobody yet. A message
// variable linked to it kept the number the run before left and, at a Stop and Start with the
// device silent (or before its first answer), told the message of that 0 and then the device's
// state again, as an alarm cleared and raised on a value the device never held. It keeps its
// number until the run's first delivered value, and tells a change from there.
TEST_F(RuntimeVariablesTest, AMessageVariableTellsNoStateItsSourceNeverGaveInTheRun)
{
    std::vector<std::pair<double, bool>> logged; // the current value, unreliable
    ZMCoreSystemMessageVariableElement::SetMessageLog(
        [&logged](const QDateTime&, long, double, double current, const QString&, bool unreliable) {
            logged.emplace_back(current, unreliable);
        });
    auto* tag = make<ZMCoreDriverModbusRegisterElement>(T::Modbus_Register);
    auto* message = make<ZMCoreSystemMessageVariableElement>(T::Sys_Var_Message);
    message->GetSettings().setMessageLogIndex(12);
    linkIn(message, tag);
    // A run's start as the driver makes it: its input tags hold nothing delivered.
    auto start = [&] {
        tag->restartValueTrust(true);
        tag->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        message->ExecuteThread(ZMStageInit, nullptr, -1, -1);
    };
    auto cycle = [&] { message->ExecuteThread(ZMStageStatistics, nullptr, -1, -1); };
    // A reading as the driver stores it; lost: the driver's read failed, the value stays.
    auto read = [&](int value) {
        double previous = 0;
        double stored = 0;
        tag->storeReading(value, previous, stored);
        tag->setValueUnreliable(false);
    };

    start();
    cycle();
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(message->valueUnreliable());
    read(5);
    cycle();
    ASSERT_EQ(logged, (std::vector<std::pair<double, bool>>{{5, false}}));

    // Stop and Start with the device silent: many cycles, nothing told, the 5 kept as unreliable.
    logged.clear();
    start();
    for (int i = 0; i < 3; ++i)
        cycle();
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(number(*message), 5);
    EXPECT_TRUE(message->valueUnreliable());
    // The device answers with the state it held: no change; then another state is told.
    read(5);
    cycle();
    EXPECT_TRUE(logged.empty());
    EXPECT_FALSE(message->valueUnreliable());
    read(0);
    cycle();
    EXPECT_EQ(logged, (std::vector<std::pair<double, bool>>{{0, false}}));
}

// A message variable holds the 64-bit number its source gives, so that a state word of 16 or 32
// bits reaches its dictionary whole; one change is one record, however often the source repeats a
// number the variable keeps only in part (a fraction). A number it cannot hold (NaN, beyond 64
// bits) is no change: the variable keeps its value, unreliable, and no message is logged.
TEST_F(RuntimeVariablesTest, AMessageVariableKeepsTheWholeStateAndLogsEachChangeOnce)
{
    std::vector<std::pair<double, double>> logged; // previous, current
    ZMCoreSystemMessageVariableElement::SetMessageLog(
        [&logged](const QDateTime&, long, double previous, double current, const QString&, bool) {
            logged.emplace_back(previous, current);
        });
    const struct
    {
        const char* source; // an LREAL's initial value
        double held;        // 0, the value before, for a number that is not taken
        bool taken;
    } cases[] = {
        {"300", 300, true},                // past 8 bits
        {"70000", 70000, true},            // past 16 bits
        {"4294967296", 4294967296., true}, // bit 32 of a 32-bit dictionary's neighbour
        {"-1", -1, true},
        {"2.5", 2, true}, // the fraction is not kept: no change in the cycles after
        {"nan", 0, false},
        {"1e19", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        logged.clear();
        ZMCoreVariableElement* source = variable(dtLREAL, c.source);
        auto* message = make<ZMCoreSystemMessageVariableElement>(T::Sys_Var_Message);
        message->GetSettings().setMessageLogIndex(12);
        linkIn(message, source);
        message->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        for (int cycle = 0; cycle < 3; ++cycle)
            message->ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
        EXPECT_EQ(dimension(*message), dtLINT);
        EXPECT_EQ(number(*message), c.held);
        EXPECT_EQ(message->valueUnreliable(), !c.taken);
        using Records = std::vector<std::pair<double, double>>;
        const Records expected = c.taken ? Records{{0, c.held}} : Records{};
        EXPECT_EQ(logged, expected);
    }
}

// Beside an event link, a change the variable's own link brings is still its own: one record,
// from the value before, whichever link comes first; a store by someone else is one more.
TEST_F(RuntimeVariablesTest, AMessageVariableLogsItsLinksChangeOnceBesideAnEventLink)
{
    std::vector<std::pair<double, double>> logged; // previous, current
    ZMCoreSystemMessageVariableElement::SetMessageLog(
        [&logged](const QDateTime&, long, double previous, double current, const QString&, bool) {
            logged.emplace_back(previous, current);
        });
    for (const bool eventLinkFirst : {false, true}) {
        SCOPED_TRACE(eventLinkFirst);
        logged.clear();
        ZMCoreVariableElement* source = variable(dtINT, "0");
        ZMCoreVariableElement* trigger = variable(dtINT, "0");
        auto* message = make<ZMCoreSystemMessageVariableElement>(T::Sys_Var_Message);
        message->GetSettings().setMessageLogIndex(12);
        if (eventLinkFirst)
            linkIn(message, trigger, true);
        linkIn(message, source);
        if (!eventLinkFirst)
            linkIn(message, trigger, true);
        message->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        source->setData(CZMData(dtINT, zmdtValue, 5), true, false, true);
        for (int cycle = 0; cycle < 3; ++cycle)
            message->ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
        EXPECT_EQ(logged, (std::vector<std::pair<double, double>>{{0, 5}}));
    }
}

TEST_F(RuntimeVariablesTest, AnEventLinkLogsAChangeSomeoneElseStored)
{
    int logged = 0;
    ZMCoreSystemMessageVariableElement::SetMessageLog(
        [&logged](const QDateTime&, long, double, double current, const QString&, bool) {
            EXPECT_EQ(current, 3);
            ++logged;
        });
    ZMCoreVariableElement* trigger = variable(dtINT);
    auto* message = make<ZMCoreSystemMessageVariableElement>(T::Sys_Var_Message);
    message->GetSettings().setMessageLogIndex(4);
    linkIn(message, trigger, true);
    message->ExecuteThread(ZMStageInit, nullptr, -1, -1);
    message->setData(CZMData(dtINT, zmdtValue, 3), true, true, true);
    message->ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
    EXPECT_EQ(logged, 1);
    EXPECT_FALSE(message->dataChanged());
    message->ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
    EXPECT_EQ(logged, 1);
}

TEST_F(RuntimeVariablesTest, SystemVariablesShowTheCycleStatisticsAndTheClock)
{
    ZMARMSettings settings;
    ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::instance(settings);
    container->Init();
    container->Recalc(150'000'000, 0);
    container->Recalc(120'000'000, 0);

    auto* counter = make<ZMCoreSystemVariableSystemElement>(T::Sys_Var_System);
    counter->Parameter() = 2;
    auto* cycleMs = make<ZMCoreSystemVariableSystemElement>(T::Sys_Var_System);
    cycleMs->Parameter() = 1;
    auto* unknown = make<ZMCoreSystemVariableSystemElement>(T::Sys_Var_System);
    unknown->Parameter() = 5;
    auto* weekday = make<ZMCoreSystemVariableDateTimeElement>(T::Sys_Var_DateTime);
    weekday->Parameter() = 6;
    auto* odd = make<ZMCoreSystemVariableDateTimeElement>(T::Sys_Var_DateTime);
    odd->Parameter() = 7;
    auto* seconds = make<ZMCoreSystemVariableDateTimeElement>(T::Sys_Var_DateTime);
    seconds->Parameter() = 2;

    for (ZMCoreSystemVariableElement* element :
         {static_cast<ZMCoreSystemVariableElement*>(counter),
          static_cast<ZMCoreSystemVariableElement*>(cycleMs),
          static_cast<ZMCoreSystemVariableElement*>(unknown),
          static_cast<ZMCoreSystemVariableElement*>(weekday),
          static_cast<ZMCoreSystemVariableElement*>(odd),
          static_cast<ZMCoreSystemVariableElement*>(seconds)}) {
        element->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        EXPECT_EQ(dimension(*element), dtLINT);
        element->ExecuteThread(ZMStageStatistics, nullptr, -1, -1);
    }
    EXPECT_EQ(number(*counter), 2);
    EXPECT_EQ(number(*cycleMs), 120);
    EXPECT_EQ(number(*unknown), 0);
    EXPECT_FALSE(unknown->dataChanged());
    EXPECT_EQ(number(*weekday), QDate::currentDate().dayOfWeek());
    EXPECT_EQ(number(*odd), 0);
    // Seconds since the start: 0 now, and an equal value stores nothing.
    EXPECT_EQ(number(*seconds), 0);
    EXPECT_FALSE(seconds->dataChanged());
}

TEST_F(RuntimeVariablesTest, ProgramAndScreenVariablesWorkInTheHooksTheirParentsCall)
{
    ZMCoreVariableElement* source = variable(dtLREAL, "7.5");

    auto* st = make<ZMCoreProgramSTElement_Variable>(T::Program_ST_Variable);
    st->GetSettings().setVariableText(QStringLiteral("x : INT := 2.5;"));
    auto* fbd = make<ZMCoreProgramFBDElement_Variable>(T::Program_FBD_Variable);
    fbd->GetSettings().setDimension(dtUSINT);
    fbd->GetSettings().setInitialValue(QStringLiteral("-1"));
    auto* screen = make<ZMCoreScreenElement_Variable>(T::Screen_Variable);
    screen->GetSettings().setDimension(dtBOOL);
    screen->GetSettings().setInitialValue(QStringLiteral("true"));

    // The cycle's own stage calls do no variable work.
    st->ExecuteThread(ZMStageInit, nullptr, -1, -1);
    EXPECT_EQ(dimension(*st), dtUSINT);

    st->DoThreadInit(nullptr);
    fbd->DoThreadInit(nullptr);
    screen->DoThreadInit(nullptr);
    EXPECT_EQ(dimension(*st), dtINT);
    EXPECT_EQ(number(*st), 2);
    EXPECT_EQ(number(*fbd), 255);
    EXPECT_EQ(number(*screen), 1);
    EXPECT_FALSE(st->dataChanged() || fbd->dataChanged() || screen->dataChanged());

    linkIn(st, source);
    linkIn(fbd, source);
    linkIn(screen, source);
    st->DoThreadRead(nullptr);
    fbd->DoThreadRead(nullptr);
    screen->DoThreadRead(nullptr);
    EXPECT_EQ(number(*st), 7);
    EXPECT_EQ(number(*fbd), 7);
    EXPECT_EQ(number(*screen), 1); // 7.5 is true: the same 1, no change
    EXPECT_TRUE(st->dataChanged() && fbd->dataChanged());
    EXPECT_FALSE(screen->dataChanged());
}

// A variable whose file holds a type no list has still holds its initial value and what its
// links bring, for the tags and screens it feeds: as that type it held 0 whatever it was given.
TEST_F(RuntimeVariablesTest, AStoredTypeNoListHasStillHoldsItsInitialAndLinkedValues)
{
    ZMCoreVariableElement* source = variable(dtLREAL, "7");
    for (const char* stored : {"14", "99", "-1", "2147483647"}) {
        SCOPED_TRACE(stored);
        boost::property_tree::ptree node;
        zm_ptree::AppendProperty(node, "dimension", stored);
        zm_ptree::AppendProperty(node, "init_v", "5");
        auto* project = make<ZMCoreVariableElement>(T::Channel);
        auto* screen = make<ZMCoreScreenElement_Variable>(T::Screen_Variable);
        auto* fbd = make<ZMCoreProgramFBDElement_Variable>(T::Program_FBD_Variable);
        project->GetSettings().Load(node);
        screen->GetSettings().Load(node);
        fbd->GetSettings().Load(node);
        project->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        screen->DoThreadInit(nullptr);
        fbd->DoThreadInit(nullptr);
        EXPECT_EQ(number(*project), 5);
        EXPECT_EQ(number(*screen), 5);
        EXPECT_EQ(number(*fbd), 5);
        linkIn(project, source);
        linkIn(screen, source);
        linkIn(fbd, source);
        project->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
        screen->DoThreadRead(nullptr);
        fbd->DoThreadRead(nullptr);
        EXPECT_EQ(number(*project), 7);
        EXPECT_EQ(number(*screen), 7);
        EXPECT_EQ(number(*fbd), 7);
    }
}

} // namespace

namespace {

// A far value and the type it is linked into, for a case's trace.
std::string farIntoOwn(const CZMData& far, CZMDataDimension own)
{
    return QStringLiteral("%1 (dimension %2) into %3")
        .arg(QString::fromStdString(far.toString(zmdcDec, true, false)))
        .arg(int(far.dimension))
        .arg(QString::fromStdString(GetDimensionStr(zmdtValue, own)))
        .toStdString();
}

// Every kind of variable follows its sources' reliability in the same way: unreliable from its
// stage 0 until its first pull, then exactly while one of its sources is; its value stays the
// last one the sources gave. A variable without links is this station's own and reliable.
TEST_F(RuntimeVariablesTest, AVariableIsUnreliableUntilItsSourcesDeliverAndWhileOneOfThemIsNot)
{
    struct Kind
    {
        const char* name;
        std::function<IZMCoreDatableElement*(ZMCoreBaseElement* from1, ZMCoreBaseElement* from2)>
            make; // linked from both, or from none when both are null
        std::function<void(ZMCoreBaseElement*)> init;
        std::function<void(ZMCoreBaseElement*)> pull;
    };
    const auto linked = [this](auto* element, ZMCoreBaseElement* from1, ZMCoreBaseElement* from2) {
        element->GetSettings().setDimension(dtINT);
        if (from1)
            linkIn(element, from1);
        if (from2)
            linkIn(element, from2);
        return element;
    };
    const Kind kinds[] = {
        {"project variable",
         [&](ZMCoreBaseElement* a, ZMCoreBaseElement* b) {
             return linked(make<ZMCoreVariableElement>(T::Channel), a, b);
         },
         [](ZMCoreBaseElement* e) { e->ExecuteThread(ZMStageInit, nullptr, -1, -1); },
         [](ZMCoreBaseElement* e) { e->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1); }},
        {"screen variable",
         [&](ZMCoreBaseElement* a, ZMCoreBaseElement* b) {
             return linked(make<ZMCoreScreenElement_Variable>(T::Screen_Variable), a, b);
         },
         [](ZMCoreBaseElement* e) {
             dynamic_cast<ZMCoreScreenElement_Variable*>(e)->DoThreadInit(nullptr);
         },
         [](ZMCoreBaseElement* e) {
             dynamic_cast<ZMCoreScreenElement_Variable*>(e)->DoThreadRead(nullptr);
         }},
        {"FBD program variable",
         [&](ZMCoreBaseElement* a, ZMCoreBaseElement* b) {
             return linked(make<ZMCoreProgramFBDElement_Variable>(T::Program_FBD_Variable), a, b);
         },
         [](ZMCoreBaseElement* e) {
             dynamic_cast<ZMCoreProgramFBDElement_Variable*>(e)->DoThreadInit(nullptr);
         },
         [](ZMCoreBaseElement* e) {
             dynamic_cast<ZMCoreProgramFBDElement_Variable*>(e)->DoThreadRead(nullptr);
         }},
        {"message variable",
         [&](ZMCoreBaseElement* a, ZMCoreBaseElement* b) {
             auto* message = make<ZMCoreSystemMessageVariableElement>(T::Sys_Var_Message);
             if (a)
                 linkIn(message, a);
             if (b)
                 linkIn(message, b);
             return message;
         },
         [](ZMCoreBaseElement* e) { e->ExecuteThread(ZMStageInit, nullptr, -1, -1); },
         [](ZMCoreBaseElement* e) { e->ExecuteThread(ZMStageStatistics, nullptr, -1, -1); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Driver tags hold no device value until their driver delivers one.
        auto* tag1 = make<ZMCoreDriverTagElement>(T::Read_Write_Driver_Tag);
        auto* tag2 = make<ZMCoreDriverTagElement>(T::Read_Write_Driver_Tag);
        EXPECT_TRUE(tag1->valueUnreliable() && tag2->valueUnreliable());
        IZMCoreDatableElement* target = kind.make(tag1, tag2);
        auto* element = dynamic_cast<ZMCoreBaseElement*>(target);
        IZMCoreDatableElement* own = kind.make(nullptr, nullptr);
        auto* ownElement = dynamic_cast<ZMCoreBaseElement*>(own);
        target->setValueUnreliable(false); // what a run that ended may have left
        kind.init(element);
        kind.init(ownElement);
        EXPECT_TRUE(target->valueUnreliable()) << "nothing delivered at the start";
        EXPECT_FALSE(own->valueUnreliable());

        tag1->setData(CZMData(dtLREAL, zmdtValue, 5.0), false, true, true);
        tag1->setValueUnreliable(false);
        kind.pull(element);
        EXPECT_TRUE(target->valueUnreliable()) << "one source has delivered nothing yet";
        tag2->setValueUnreliable(false);
        kind.pull(element);
        EXPECT_FALSE(target->valueUnreliable());

        // A source's read fails: its value stays, and so does the variable's, unreliable now.
        const double before = number(*target);
        tag2->setValueUnreliable(true);
        kind.pull(element);
        EXPECT_TRUE(target->valueUnreliable());
        EXPECT_EQ(number(*target), before);
        tag2->setValueUnreliable(false);
        kind.pull(element);
        kind.pull(ownElement);
        EXPECT_FALSE(target->valueUnreliable()) << "both sources deliver again";
        EXPECT_FALSE(own->valueUnreliable());
    }
}

// A far value the variable's type cannot hold as that number is not stored as another one: the
// variable keeps its last value, turns unreliable and is told once per cause, until a value it
// holds comes. A fraction in range is truncated, and a float takes NaN and infinities as they are.
TEST_F(RuntimeVariablesTest, AFarValueTheVariablesTypeCannotHoldIsNotTakenAndIsToldOnce)
{
    struct Record
    {
        QString category;
        QString text;
    };
    std::vector<Record> log;
    zm_core::SetOperatorLog([&log](const QString& category, const QString& text, const QString&) {
        log.push_back({category, text});
    });
    const auto unhook = qScopeGuard([] { zm_core::SetOperatorLog({}); });
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    CZMData text;
    text.init_from_string("12", zmdtString, dtSTRING, zmdcDec);
    const auto scalar = [](CZMDataDimension dimension, double value) {
        CZMData data(dimension, zmdtValue, 0);
        data.init_from_double(value);
        return data;
    };
    const struct
    {
        CZMData far;
        CZMDataDimension own;
        bool taken;
        double stored;    // when taken; otherwise the variable keeps its initial 7
        const char* told; // a part of the record's reason, when not taken
    } cases[] = {
        {scalar(dtLINT, 70000), dtINT, false, 0, "70000 is outside the range of its type INT"},
        {scalar(dtDINT, 70000), dtDINT, true, 70000, nullptr},
        {scalar(dtLINT, -1), dtUINT, false, 0, "-1 is outside the range of its type UINT"},
        {scalar(dtLINT, -1), dtINT, true, -1, nullptr},
        {scalar(dtUSINT, 200), dtSINT, false, 0, "200 is outside"},
        {scalar(dtLREAL, 2.7e10), dtDINT, false, 0, "27000000000 is outside"},
        {scalar(dtLREAL, 2.7e10), dtLINT, true, 2.7e10, nullptr},
        {scalar(dtLREAL, 65535.9), dtUINT, true, 65535, nullptr}, // truncated toward zero
        {scalar(dtLREAL, -0.9), dtUINT, true, 0, nullptr},
        {scalar(dtLREAL, 9223372036854775808.), dtLINT, false, 0, "outside"},
        {scalar(dtLREAL, 9223372036854775808.), dtULINT, true, 9223372036854775808., nullptr},
        {scalar(dtLREAL, 1e39), dtREAL, false, 0, "outside the range of its type REAL"},
        {scalar(dtLREAL, 1e39), dtLREAL, true, 1e39, nullptr},
        {scalar(dtLREAL, nan), dtINT, false, 0, "no finite number"},
        {scalar(dtLREAL, nan), dtLINT, false, 0, "no finite number"},
        {scalar(dtLREAL, -inf), dtDINT, false, 0, "no finite number"},
        {scalar(dtLREAL, nan), dtBOOL, false, 0, "no finite number"},
        {scalar(dtLREAL, nan), dtREAL, true, nan, nullptr},
        {scalar(dtLREAL, inf), dtREAL, true, inf, nullptr},
        {scalar(dtLREAL, -inf), dtLREAL, true, -inf, nullptr},
        {scalar(dtLREAL, 256), dtBOOL, true, 1, nullptr}, // a flag: not 0 is true
        // A bit takes a number's truth as a BOOL does, not the low byte's (256 was 0, 0.5 was 0).
        {scalar(dtLREAL, 256), dtBIT, true, 1, nullptr},
        {scalar(dtUINT, 256), dtBIT, true, 1, nullptr},
        {scalar(dtLREAL, 2), dtBIT, true, 1, nullptr},
        {scalar(dtLREAL, -1), dtBIT, true, 1, nullptr},
        {scalar(dtLREAL, 0.5), dtBIT, true, 1, nullptr},
        {scalar(dtLREAL, 0.5), dtBOOL, true, 1, nullptr},
        {scalar(dtLREAL, 0), dtBIT, true, 0, nullptr},
        {scalar(dtLREAL, nan), dtBIT, false, 0, "no finite number"},
        {text, dtINT, false, 0, "no number (a STRING)"},
        {text, dtLREAL, false, 0, "no number (a STRING)"},
        // A variable without numbers takes none and so refuses none: it stays as it is.
        {scalar(dtLREAL, 5), dtSTRING, true, 0, nullptr},
        {text, dtSTRING, true, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(farIntoOwn(c.far, c.own));
        log.clear();
        ZMCoreVariableElement* source = variable(dtLREAL);
        source->SetName(QStringLiteral("Far"));
        source->setData(c.far, true, true, true);
        // A flag starts at what the cases do not store, a bit at 0 and a BOOL at 1.
        const double initial = c.own == dtBOOL ? 1 : c.own == dtBIT ? 0 : 7;
        ZMCoreVariableElement* target = variable(c.own, c.own == dtBOOL  ? "1"
                                                        : c.own == dtBIT ? "0"
                                                                         : "7");
        target->SetName(QStringLiteral("Level"));
        linkIn(target, source);
        target->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        for (int cycle = 0; cycle < 3; ++cycle)
            target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
        EXPECT_EQ(dimension(*target), c.own);
        const double held = number(*target);
        const double expected = c.taken ? c.stored : initial;
        if (std::isnan(expected))
            EXPECT_TRUE(std::isnan(held)) << held;
        else
            EXPECT_EQ(held, c.own == dtREAL ? double(float(expected)) : expected);
        EXPECT_EQ(target->valueUnreliable(), !c.taken);
        if (c.taken) {
            EXPECT_TRUE(log.empty()) << log.front().text.toStdString();
            continue;
        }
        ASSERT_EQ(log.size(), 1u) << "told once, not in every cycle";
        EXPECT_EQ(log[0].category, QStringLiteral("malfunction"));
        const QString& said = log[0].text;
        EXPECT_TRUE(said.contains(QStringLiteral("\"Level\"")) &&
                    said.contains(QStringLiteral("\"Far\"")) &&
                    said.contains(QString::fromLatin1(c.told)) &&
                    said.contains(QStringLiteral("a type that holds the value")))
            << said.toStdString();

        // A value the type holds clears it, told once; a refusal after it is told again.
        source->setData(scalar(dtLREAL, 1), true, true, true);
        for (int cycle = 0; cycle < 2; ++cycle)
            target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
        EXPECT_EQ(number(*target), 1);
        EXPECT_FALSE(target->valueUnreliable());
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].category, QStringLiteral("normal"));
        source->setData(c.far, true, true, true);
        target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
        EXPECT_EQ(number(*target), 1) << "the last value stays";
        EXPECT_TRUE(target->valueUnreliable());
        EXPECT_EQ(log.size(), 3u);
    }
}

// A whole number goes whole along a link, to the ends of the 64-bit types, where a double held
// neither 2^53 + 1 (it became 2^53) nor 2^63 - 1 nor 2^64 - 1 (they became numbers beyond LINT and
// ULINT and were refused). A whole number beyond the variable's type is refused by its exact
// value, and a far REAL or LREAL keeps the rule of a fraction.
TEST_F(RuntimeVariablesTest, AWholeNumberGoesWholeAlongALinkToTheEndsOfItsType)
{
    std::vector<QString> told;
    zm_core::SetOperatorLog(
        [&told](const QString&, const QString& text, const QString&) { told.push_back(text); });
    const auto unhook = qScopeGuard([] { zm_core::SetOperatorLog({}); });
    constexpr Zm::int64_t kLintMax = std::numeric_limits<Zm::int64_t>::max();
    constexpr Zm::int64_t kLintMin = std::numeric_limits<Zm::int64_t>::min();
    constexpr Zm::uint64_t kUlintMax = std::numeric_limits<Zm::uint64_t>::max();
    constexpr Zm::int64_t kTwoTo53 = Zm::int64_t(1) << 53;
    const auto lint = [](Zm::int64_t number) {
        CZMData data(dtLINT, zmdtValue, 0);
        std::memcpy(data.data.bytes, &number, sizeof number);
        return data;
    };
    const auto ulint = [](Zm::uint64_t number) {
        CZMData data(dtULINT, zmdtValue, 0);
        std::memcpy(data.data.bytes, &number, sizeof number);
        return data;
    };
    const struct
    {
        CZMData far;
        CZMDataDimension own;
        const char* held;    // what the variable holds, in all its digits
        const char* refusal; // the reason told, when not taken (the variable keeps its 7)
    } cases[] = {
        {lint(kLintMax), dtLINT, "9223372036854775807", nullptr},
        {lint(kLintMin), dtLINT, "-9223372036854775808", nullptr},
        {lint(kLintMax - 1), dtLINT, "9223372036854775806", nullptr},
        {lint(kTwoTo53 + 1), dtLINT, "9007199254740993", nullptr},
        {lint(-kTwoTo53 - 1), dtLINT, "-9007199254740993", nullptr},
        {ulint(kUlintMax), dtULINT, "18446744073709551615", nullptr},
        {ulint(kUlintMax - 1), dtULINT, "18446744073709551614", nullptr},
        {lint(kLintMax), dtULINT, "9223372036854775807", nullptr},
        {ulint(Zm::uint64_t(kLintMax)), dtLINT, "9223372036854775807", nullptr},
        {ulint(Zm::uint64_t(kTwoTo53) + 1), dtULINT, "9007199254740993", nullptr},
        {ulint(Zm::uint64_t(kLintMax) + 1), dtLINT, nullptr,
         "9223372036854775808 is outside the range of its type LINT"},
        {ulint(kUlintMax), dtLINT, nullptr,
         "18446744073709551615 is outside the range of its type LINT"},
        {lint(kLintMin), dtULINT, nullptr,
         "-9223372036854775808 is outside the range of its type ULINT"},
        {lint(-1), dtULINT, nullptr, "-1 is outside the range of its type ULINT"},
        {lint(4294967296), dtUDINT, nullptr, "4294967296 is outside the range of its type UDINT"},
        {lint(4294967295), dtUDINT, "4294967295", nullptr},
        {lint(-2147483648), dtDINT, "-2147483648", nullptr},
        {lint(-2147483649), dtDINT, nullptr, "-2147483649 is outside the range of its type DINT"},
        // A far LREAL holds 2^63 as its nearest double to 2^63 - 1: beyond LINT, as before.
        {CZMData(dtLREAL, zmdtValue, 9223372036854775807.0), dtLINT, nullptr,
         "outside the range of its type LINT"},
        {CZMData(dtLREAL, zmdtValue, -9223372036854775808.0), dtLINT, "-9223372036854775808",
         nullptr},
        {CZMData(dtLREAL, zmdtValue, 9007199254740993.0), dtLINT, "9007199254740992", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(farIntoOwn(c.far, c.own));
        told.clear();
        ZMCoreVariableElement* source = variable(dtLREAL);
        source->setData(c.far, true, true, true);
        ZMCoreVariableElement* target = variable(c.own, "7");
        linkIn(target, source);
        target->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        for (int cycle = 0; cycle < 2; ++cycle)
            target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
        CZMData held;
        target->getData(held, true);
        EXPECT_EQ(held.dimension, c.own);
        const QString digits = IsSignedIntegerDimension(c.own)
                                   ? QString::number(qlonglong(held.to_int64()))
                                   : QString::number(qulonglong(held.to_ulonglong()));
        EXPECT_EQ(digits.toStdString(), c.held ? c.held : "7");
        EXPECT_EQ(target->valueUnreliable(), c.refusal != nullptr);
        if (!c.refusal) {
            EXPECT_TRUE(told.empty()) << told.front().toStdString();
            // Taken once: an equal number in the next cycles changes nothing.
            target->setDataChanged(false);
            target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
            EXPECT_FALSE(target->dataChanged());
            continue;
        }
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].contains(QString::fromLatin1(c.refusal))) << told[0].toStdString();
    }
}

// A far number one past the variable's own changes it, however near: a double took 2^53 + 1 for
// the 2^53 the variable held, and the variable kept the old number as current.
TEST_F(RuntimeVariablesTest, AWholeNumberNextToTheHeldOneIsTaken)
{
    ZMCoreVariableElement* source = variable(dtLINT, "9007199254740992");
    ZMCoreVariableElement* target = variable(dtLINT);
    linkIn(target, source);
    target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    CZMData far(dtLINT, zmdtValue, 0);
    const Zm::int64_t next = (Zm::int64_t(1) << 53) + 1;
    std::memcpy(far.data.bytes, &next, sizeof next);
    source->setData(far, true, false, true);
    target->setDataChanged(false);
    target->ExecuteThread(ZMStageVariablesRead, nullptr, -1, -1);
    CZMData held;
    target->getData(held, true);
    EXPECT_EQ(held.to_int64(), next);
    EXPECT_TRUE(target->dataChanged());
}

// Program and screen variables pull their links as project variables do, refusal included.
TEST_F(RuntimeVariablesTest, ProgramAndScreenVariablesRefuseAFarValueTheirTypeCannotHold)
{
    int told = 0;
    zm_core::SetOperatorLog([&told](const QString&, const QString&, const QString&) { ++told; });
    const auto unhook = qScopeGuard([] { zm_core::SetOperatorLog({}); });
    ZMCoreVariableElement* source = variable(dtDINT, "70000");
    const auto check = [&](auto* element, auto init, auto pull) {
        element->GetSettings().setDimension(dtINT);
        element->GetSettings().setInitialValue(QStringLiteral("3"));
        linkIn(element, source);
        told = 0;
        init(element);
        pull(element);
        pull(element);
        EXPECT_EQ(number(*element), 3);
        EXPECT_TRUE(element->valueUnreliable());
        EXPECT_EQ(told, 1);
    };
    check(
        make<ZMCoreScreenElement_Variable>(T::Screen_Variable),
        [](auto* e) { e->DoThreadInit(nullptr); }, [](auto* e) { e->DoThreadRead(nullptr); });
    check(
        make<ZMCoreProgramFBDElement_Variable>(T::Program_FBD_Variable),
        [](auto* e) { e->DoThreadInit(nullptr); }, [](auto* e) { e->DoThreadRead(nullptr); });
}

} // namespace
