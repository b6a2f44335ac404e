// The read/write library interpreter against a test library of libzm_rw's file name: binding of
// the four entry points, Open and Close per run, the address words, start values, the limit
// check around the previous reading and anew in every run, manual control, the template
// library's behaviour and the reliability that keeps a value the library did not give from being
// served on.

#include "zm_rtm/drivers/zm_rw_driver_interpetator.h"

#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/base/zm_core_property_tree.h"
#include "core/elements/zm_core_variable_element.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"

#include <gmock/gmock.h>

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace zm_test;

namespace {

class ReadWriteTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        record = &plugin("libzm_rw.so", &handle);
        driver = addRoot(new ZMCoreDriverRWElement(nullptr, ZMElementType::Read_Write_Driver, 1,
                                                   QStringLiteral("Custom")));
        driver->m_hModuleDll = handle;
    }

    ZMCoreDriverRWTagElement* addTag(long id, const QString& name, int direction, int format = 2)
    {
        return DriverTest::addTag<ZMCoreDriverRWTagElement>(
            driver, ZMElementType::Read_Write_Driver_Tag, id, name, direction, format);
    }

    void* handle = nullptr;
    ZMTestPluginRecord* record = nullptr;
    ZMCoreDriverRWElement* driver = nullptr;
};

TEST_F(ReadWriteTest, OpenAfterInitAndCloseAtStopInEveryRun)
{
    startRun();
    EXPECT_THAT(record->calls, ::testing::ElementsAre("open"));
    runStage(ZMStageStop);
    startRun();
    runStage(ZMStageStop);
    EXPECT_THAT(record->calls, ::testing::ElementsAre("open", "close", "open", "close"));
}

TEST_F(ReadWriteTest, AddressWordsAndFormatReachTheLibrary)
{
    auto* tag = addTag(10, QStringLiteral("T"), 2, 1);
    tag->GetSettings().setW0(-1);
    tag->GetSettings().setW1(2);
    tag->GetSettings().setW2(300000);
    tag->GetSettings().setW3(4);
    tag->GetSettings().setExecute(1);
    startRun();
    record->values["T"] = 70000.0;
    cycle();
    EXPECT_THAT(record->reads, ::testing::ElementsAre("T|-1,2,300000,4|1"));
    EXPECT_THAT(record->writes, ::testing::ElementsAre("T|-1,2,300000,4|0|1"));
    EXPECT_DOUBLE_EQ(valueOf(tag), 70000.0);
}

// A number the library gives that a tag's whole-number type cannot hold is no reading: stored, it
// became another that looked current (70000 into a 16-bit tag as 4464, -5 as 65531). The tag
// keeps its last reading, is unreliable and is told once until a number it takes comes.
TEST_F(ReadWriteTest, ANumberTheTagsTypeCannotHoldIsNoReading)
{
    std::vector<std::pair<QString, QString>> told; // category, text
    zm_rtm::GetDriverServices().showConnectionMessage =
        [&told](const QString& category, int, const QString& message, const QString&,
                const QString& connection, const std::optional<QString>&) {
            if (connection.startsWith(QLatin1String("reading of")))
                told.emplace_back(category, message);
        };
    auto* narrow = addTag(10, QStringLiteral("Narrow"), 0, 0); // 16 bits
    auto* wide = addTag(11, QStringLiteral("Wide"), 0, 1);     // 32 bits
    startRun();
    const struct
    {
        ZMCoreDriverRWTagElement* tag;
        double given;
        const char* why;
    } refused[] = {
        {narrow, 70000, "70000 is outside the range of its type UINT"},
        {narrow, -5, "-5 is outside the range of its type UINT"},
        {narrow, 1e300, "1e+300 is outside the range of its type UINT"},
        {wide, 5e9, "5000000000 is outside the range of its type UDINT"},
        {wide, -1, "-1 is outside the range of its type UDINT"},
        {wide, std::numeric_limits<double>::quiet_NaN(), "no number (NaN)"},
    };
    for (const auto& row : refused) {
        const std::string name = row.tag->GetName().toStdString();
        SCOPED_TRACE(testing::Message() << name << " given " << row.given);
        record->values[name] = 7;
        cycle();
        ASSERT_FALSE(row.tag->valueUnreliable());
        told.clear();
        record->values[name] = row.given;
        for (int i = 0; i < 3; ++i)
            cycle();
        EXPECT_TRUE(row.tag->valueUnreliable());
        EXPECT_EQ(valueOf(row.tag), 7) << "the last reading is kept";
        ASSERT_EQ(told.size(), 1u) << "told once";
        EXPECT_EQ(told[0].first, QStringLiteral("unreliable"));
        EXPECT_TRUE(told[0].second.contains(QString::fromLatin1(row.why)))
            << told[0].second.toStdString();
        record->values[name] = 12.7; // a fraction is cut, as every whole-number tag cuts it
        cycle();
        EXPECT_FALSE(row.tag->valueUnreliable());
        EXPECT_EQ(valueOf(row.tag), 12);
        ASSERT_EQ(told.size(), 2u);
        EXPECT_EQ(told[1].first, QStringLiteral("normal"));
    }
}

// A LINT linked into an output tag of a floating type goes out as that number or not at all:
// 2^53 + 1 has no exact LREAL and went out as 2^53, answered as written; the refusal names it in
// all its digits.
TEST_F(ReadWriteTest, AWholeNumberAnOutputTagCannotHoldExactlyIsNotWritten)
{
    std::vector<QString> told; // to the operator
    zm_rtm::GetDriverServices().tellOperator = [&told](const QString& text) {
        told.push_back(text);
    };
    const auto unhook = qScopeGuard([] { zm_rtm::GetDriverServices().tellOperator = {}; });
    auto* far = addRoot(
        new ZMCoreVariableElement(nullptr, ZMElementType::Channel, 30, QStringLiteral("Count")));
    far->GetSettings().setDimension(dtLINT);
    auto* out = addTag(31, QStringLiteral("Out"), 1, 2); // LREAL
    out->GetSettings().GetLinks().AddLink(31, 30, ZMLinkType::property, tdIN, dtLREAL, false,
                                          QString(), QString(), QString(), true);
    startRun();
    constexpr Zm::int64_t kTwoTo53 = Zm::int64_t(1) << 53;
    const struct
    {
        Zm::int64_t given;
        const char* written; // null: refused
    } cases[] = {
        {kTwoTo53 - 1, "9007199254740991"},
        {-kTwoTo53, "-9007199254740992"},
        {kTwoTo53 + 1, nullptr},
        {std::numeric_limits<Zm::int64_t>::max(), nullptr},
        {kTwoTo53 + 2, "9007199254740994"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "given " << c.given);
        record->writes.clear();
        told.clear();
        CZMData value(dtLINT, zmdtValue, 0);
        std::memcpy(value.data.bytes, &c.given, sizeof c.given);
        far->setData(value, true, true, true);
        cycle();
        cycle();
        if (c.written) {
            EXPECT_THAT(record->writes,
                        ::testing::ElementsAre(std::string("Out|0,0,0,0|") + c.written + "|2"));
            EXPECT_TRUE(told.empty()) << told.front().toStdString();
            continue;
        }
        EXPECT_TRUE(record->writes.empty()) << record->writes.front();
        ASSERT_EQ(told.size(), 1u);
        const QString digits = QString::number(qlonglong(c.given));
        EXPECT_TRUE(
            told[0].contains(QStringLiteral("%1 has no exact value in its type LREAL").arg(digits)))
            << told[0].toStdString();
        EXPECT_TRUE(told[0].startsWith(QStringLiteral("The value %1 ").arg(digits)))
            << told[0].toStdString();
    }
}

// A direction stored past the list (a damaged or foreign file) makes the tag an input: it is read,
// and what its links bring never goes to the device, which nobody made it write.
TEST_F(ReadWriteTest, ATagOfAStoredDirectionNoListHasIsReadAndNeverWrittenToTheDevice)
{
    auto* far = addRoot(
        new ZMCoreVariableElement(nullptr, ZMElementType::Channel, 30, QStringLiteral("Set")));
    far->GetSettings().setDimension(dtLREAL);
    auto* tag = addTag(31, QStringLiteral("Odd"), 0, 2);
    tag->GetSettings().GetLinks().AddLink(31, 30, ZMLinkType::property, tdIN, dtLREAL, false,
                                          QString(), QString(), QString(), true);
    double given = 7.5;
    for (const char* stored : {"3", "-1", "2147483647"}) {
        SCOPED_TRACE(stored);
        boost::property_tree::ptree node;
        zm_ptree::AppendProperty(node, "direction", stored);
        tag->GetSettings().Load(node);
        record->writes.clear();
        record->reads.clear();
        startRun();
        given += 1;
        far->setData(CZMData(dtLREAL, zmdtValue, given), true, true, true);
        cycle();
        cycle();
        EXPECT_TRUE(record->writes.empty()) << record->writes.front();
        EXPECT_FALSE(record->reads.empty());
        runStage(ZMStageStop);
    }
}

// An execution code stored past the list is kept, and the station writes such a tag at every
// cycle, as it does for "Always" (1) and any code but "On change" (0).
TEST_F(ReadWriteTest, AStoredExecutionNoListHasWritesAtEveryCycleAsAlwaysDoes)
{
    std::vector<std::size_t> writes;
    long id = 40;
    for (const char* stored : {"0", "1", "2", "-1"}) {
        SCOPED_TRACE(stored);
        ++id;
        auto* out = addTag(id, QStringLiteral("Out%1").arg(id), 1, 2);
        boost::property_tree::ptree node;
        zm_ptree::AppendProperty(node, "execute", stored);
        out->GetSettings().Load(node);
        EXPECT_EQ(out->GetSettings().Execute(), std::stoi(stored));
        startRun();
        record->writes.clear();
        for (int i = 0; i < 3; ++i)
            cycle();
        writes.push_back(record->writes.size());
        runStage(ZMStageStop);
        out->GetSettings().setExecute(0);
    }
    EXPECT_EQ(writes[0], 0u);
    EXPECT_GE(writes[1], 3u);
    EXPECT_EQ(writes[2], writes[1]);
    EXPECT_EQ(writes[3], writes[1]);
}

TEST_F(ReadWriteTest, OnlyAnOutputWritesItsDefaultValueAtTheStart)
{
    auto* output = addTag(10, QStringLiteral("Out"), 1, 0);
    auto* both = addTag(11, QStringLiteral("Both"), 2, 0);
    for (auto* tag : {output, both}) {
        tag->GetSettings().setWorkAtStart(true);
        tag->GetSettings().setDefaultValue(QStringLiteral("21.9"));
    }
    startRun();
    EXPECT_DOUBLE_EQ(valueOf(output), 21.0);
    EXPECT_DOUBLE_EQ(valueOf(both), 21.0);
    EXPECT_FALSE(both->dataChanged());
    cycle();
    EXPECT_THAT(record->writes, ::testing::ElementsAre("Out|0,0,0,0|21|0"));
}

TEST_F(ReadWriteTest, TemplateLibraryKeepsTheValueAndArchivesEqualSamples)
{
    auto* tag = addTag(10, QStringLiteral("T"), 0);
    tag->GetSettings().setMessageLogIndex(4);
    tag->GetSettings().setToArchive(true);
    tag->GetSettings().setDefaultValue(QStringLiteral("6"));
    startRun();
    cycle();
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(tag), 6.0);
    EXPECT_TRUE(messages.empty());
    ASSERT_EQ(archive.size(), 2u);
    // The run's first value follows no value of the run: it is archived whatever it is.
    EXPECT_TRUE(std::isnan(archive[0].previous));
    EXPECT_DOUBLE_EQ(archive[0].current, 6.0);
    EXPECT_DOUBLE_EQ(archive[1].previous, 6.0);
    EXPECT_DOUBLE_EQ(archive[1].current, 6.0);
}

TEST_F(ReadWriteTest, LimitCheckComparesWithThePreviousReadingNotAZoneNumber)
{
    auto* tag = addTag(10, QStringLiteral("Temp"), 0);
    ZMDriverRWTagSettings& s = tag->GetSettings();
    s.setBordersUsed(true);
    s.setBordersMessageLog(3);
    s.setHyst(1.0);
    s.setLL(-10);
    s.setLA(-5);
    s.setLW(0);
    s.setHW(70);
    s.setHA(90);
    s.setHL(100);
    startRun();
    const struct
    {
        double read;
        double stored;
        int zoneMessages;
    } steps[] = {
        {50.0, 50.0, 1}, // first reading: its zone is reported
        {50.5, 50.0, 1}, // inside the band around 50: dropped
        {80.0, 80.0, 2}, // high warning
        {80.5, 80.0, 2}, // inside the band around 80: dropped
        {1.5, 1.5, 3},   // back to normal; near the zone number 1, yet far from 80
        {1.0, 1.5, 3},   // inside the band around 1.5
        {0.4, 0.4, 3},   // normal still: stored, no message
    };
    for (const auto& step : steps) {
        record->values["Temp"] = step.read;
        cycle();
        EXPECT_DOUBLE_EQ(valueOf(tag), step.stored) << step.read;
        EXPECT_EQ(static_cast<int>(borders.size()), step.zoneMessages) << step.read;
    }
    ASSERT_EQ(borders.size(), 3u);
    EXPECT_DOUBLE_EQ(borders[0].zone, 0.0);
    EXPECT_DOUBLE_EQ(borders[1].zone, 1.0);
    EXPECT_DOUBLE_EQ(borders[2].zone, 0.0);
    EXPECT_EQ(borders[2].sender, QStringLiteral("Temp"));
    EXPECT_DOUBLE_EQ(borders[2].value, 1.5);
}

// Each run begins with no band known: the first reading of a run is taken and its band told,
// also when it equals the last reading of the run before in one runtime (which the hysteresis
// would otherwise leave out), in the normal band and in a border band alike.
TEST_F(ReadWriteTest, EachRunTellsTheBandOfItsFirstReadingAgain)
{
    const struct
    {
        double read;
        double zone;
    } cases[] = {{50.0, 0.0}, {80.0, 1.0}, {95.0, 3.0}, {-1.0, 2.0}};
    auto* tag = addTag(10, QStringLiteral("Temp"), 0);
    ZMDriverRWTagSettings& s = tag->GetSettings();
    s.setBordersUsed(true);
    s.setBordersMessageLog(3);
    s.setHyst(1.0);
    s.setLL(-10);
    s.setLA(-5);
    s.setLW(0);
    s.setHW(70);
    s.setHA(90);
    s.setHL(100);
    for (const auto& c : cases) {
        for (int run = 0; run < 2; ++run) {
            borders.clear();
            startRun();
            record->values["Temp"] = c.read;
            cycle();
            runStage(ZMStageStop);
            ASSERT_EQ(borders.size(), 1u) << c.read << " in run " << run + 1;
            EXPECT_DOUBLE_EQ(borders[0].zone, c.zone) << c.read << " in run " << run + 1;
            EXPECT_DOUBLE_EQ(borders[0].value, c.read) << c.read << " in run " << run + 1;
        }
    }
}

TEST_F(ReadWriteTest, LimitZones)
{
    ZMDriverRWTagSettings s;
    s.setLL(-10);
    s.setLA(-5);
    s.setLW(0);
    s.setHW(70);
    s.setHA(90);
    s.setHL(100);
    const std::pair<double, int> zones[] = {{101, 5}, {95, 3}, {71, 1}, {-1, 2}, {-6, 4},
                                            {-11, 6}, {0, 0},  {70, 0}, {-5, 2}, {-10, 4}};
    for (const auto& [v, zone] : zones)
        EXPECT_EQ(ZMValuePathDriverInterpetator::LimitZone(s, v), zone) << v;
}

TEST_F(ReadWriteTest, ManualControlNeverCallsTheLibrary)
{
    auto* input = addTag(10, QStringLiteral("In"), 0);
    auto* output = addTag(11, QStringLiteral("Out"), 1);
    output->GetSettings().setWorkAtStart(true);
    input->setManualControl(true);
    output->setManualControl(true);
    startRun();
    input->setTestData(CZMData(dtLREAL, zmdtValue, 2.5));
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(input), 2.5);
    EXPECT_FALSE(output->dataChanged());
    EXPECT_TRUE(record->reads.empty());
    EXPECT_TRUE(record->writes.empty());
}

TEST_F(ReadWriteTest, FilterUseComesFromTheTagSettings)
{
    // Path C: the tag keeps the device value, only the converted value is reported.
    auto* tag = addTag(10, QStringLiteral("F"), 0);
    tag->GetSettings().setFilterParams(QStringLiteral("11;4;0;;;"));
    tag->GetSettings().setFilterUsage(1);
    tag->GetSettings().setMessageLogIndex(2);
    startRun();
    record->values["F"] = 7.8;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(tag), 7.8);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_DOUBLE_EQ(messages[0].current, 7.0);
}

TEST_F(ReadWriteTest, FilterTextWithoutSixPartsReadsAsWithoutFilter)
{
    auto* tag = addTag(10, QStringLiteral("F"), 0);
    tag->GetSettings().setFilterParams(QStringLiteral("11;4;0"));
    tag->GetSettings().setFilterUsage(1);
    tag->GetSettings().setMessageLogIndex(2);
    tag->GetSettings().setToArchive(true);
    startRun();
    record->values["F"] = 7.8;
    cycle();
    EXPECT_DOUBLE_EQ(valueOf(tag), 7.8);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_DOUBLE_EQ(messages[0].current, 7.8);
    EXPECT_EQ(archive.size(), 1u);
}

TEST_F(ReadWriteTest, TagOutsideAReadWriteDriverIsLeftOut)
{
    auto* folder = addRoot(new ZMCoreDriverRWTagElement(
        nullptr, ZMElementType::Read_Write_Driver_Tag, 20, QStringLiteral("Loose")));
    folder->GetSettings().setDirection(0);
    startRun();
    cycle();
    EXPECT_TRUE(record->reads.empty());
}

TEST(ReadWriteBinding, LibraryWithoutAllFourEntryPointsIsNeverCalled)
{
    void* handle = OpenTestPlugin("libzm_rw_incomplete.so");
    ASSERT_NE(handle, nullptr);
    ZMTestPluginRecord& record = RecordOf(handle);
    record.clear();
    {
        ZMCoreDriverRWElement driver(nullptr, ZMElementType::Read_Write_Driver, 1,
                                     QStringLiteral("Custom"));
        driver.m_hModuleDll = handle;
        auto* tag = new ZMCoreDriverRWTagElement(&driver, ZMElementType::Read_Write_Driver_Tag, 2,
                                                 QStringLiteral("T"));
        driver.Add(tag);
        driver.ExecuteThread(ZMStageInit, nullptr, 1, 1);
        tag->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        tag->ExecuteThread(ZMStageDriversRead, nullptr, -1, -1);
        driver.ExecuteThread(ZMStageStop, nullptr, 1, 1);
        EXPECT_EQ(driver.Interpreter(), nullptr);
    }
    EXPECT_TRUE(record.calls.empty());
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    dlclose(handle);
}

} // namespace

namespace {

// The value path decides for every path of a read: a failed read keeps the value and makes it
// unreliable, the next good read stores the fresh value and makes it reliable again.
TEST_F(ReadWriteTest, AFailedReadKeepsTheValueAndIsNotServedOnUntilAReadSucceedsOnEveryPath)
{
    const struct
    {
        const char* path;
        const char* filter;
        int usage;
    } paths[] = {{"A, no filter", "", 0},
                 {"B, filter everywhere", "11;4;0;;;", 0},
                 {"C, filter in messages", "11;4;0;;;", 1}};
    long id = 10;
    for (const auto& path : paths) {
        SCOPED_TRACE(path.path);
        const QString name = QStringLiteral("T%1").arg(id);
        auto* tag = addTag(id, name, 0);
        tag->GetSettings().setFilterParams(QString::fromLatin1(path.filter));
        tag->GetSettings().setFilterUsage(path.usage);
        tag->GetSettings().setToArchive(true);
        startRun();
        EXPECT_TRUE(unreliable(id)) << "nothing read yet";
        record->readResults[name.toStdString()] = true;
        record->values[name.toStdString()] = 5.0;
        cycle();
        EXPECT_FALSE(unreliable(id));
        record->readResults[name.toStdString()] = false;
        record->values[name.toStdString()] = 6.0;
        cycle();
        cycle();
        EXPECT_DOUBLE_EQ(valueOf(tag), 5.0);
        EXPECT_TRUE(unreliable(id));
        // The archive keeps the loss once, as a row without a number.
        EXPECT_EQ(std::count_if(archive.begin(), archive.end(),
                                [id](const ArchiveSample& sample) {
                                    return sample.id == id && std::isnan(sample.current);
                                }),
                  1);
        record->readResults[name.toStdString()] = true;
        cycle();
        EXPECT_DOUBLE_EQ(valueOf(tag), 6.0);
        EXPECT_FALSE(unreliable(id));
        runStage(ZMStageStop);
        EXPECT_TRUE(unreliable(id)) << "nothing reads it between runs";
        ++id;
    }
}

// A tag that reads is unreliable from the start of the run until its first good read, also under
// a library that cannot be bound; under manual control the test value is the station's own. An
// output holds what the station sets, or what its links give it, with their reliability.
TEST_F(ReadWriteTest, ReadsStartUnreliableAndOutputsFollowTheirLinks)
{
    auto* input = addTag(10, QStringLiteral("In"), 0);
    auto* manual = addTag(11, QStringLiteral("Manual"), 0);
    manual->setManualControl(true);
    addTag(12, QStringLiteral("Own"), 1);
    auto* linked = addTag(13, QStringLiteral("Linked"), 1);
    linked->GetSettings().GetLinks().AddLink(13, 10, ZMLinkType::property, tdIN, dtLREAL, false,
                                             QString(), QString(), QString(), true);
    input->setValueUnreliable(false); // what an earlier run may have left
    startRun();
    EXPECT_TRUE(unreliable(10));
    EXPECT_FALSE(unreliable(12)) << "an output without links";
    EXPECT_TRUE(unreliable(13)) << "its link delivered nothing yet";
    record->readResults["In"] = false;
    cycle();
    EXPECT_TRUE(unreliable(10));
    EXPECT_FALSE(unreliable(11)) << "manual control";
    EXPECT_TRUE(unreliable(13)) << "its source is unreliable";
    record->readResults["In"] = true;
    record->values["In"] = 4.0;
    cycle();
    EXPECT_FALSE(unreliable(10));
    EXPECT_FALSE(unreliable(13));
    EXPECT_DOUBLE_EQ(valueOf(linked), 4.0);
}

TEST(ReadWriteBinding, TheTagsOfALibraryThatCannotBeBoundAreNeverReliable)
{
    void* handle = OpenTestPlugin("libzm_rw_incomplete.so");
    ASSERT_NE(handle, nullptr);
    {
        ZMCoreDriverRWElement driver(nullptr, ZMElementType::Read_Write_Driver, 1,
                                     QStringLiteral("Custom"));
        driver.m_hModuleDll = handle;
        auto* tag = new ZMCoreDriverRWTagElement(&driver, ZMElementType::Read_Write_Driver_Tag, 2,
                                                 QStringLiteral("T"));
        driver.Add(tag);
        tag->setValueUnreliable(false);
        driver.ExecuteThread(ZMStageInit, nullptr, 1, 1);
        tag->ExecuteThread(ZMStageInit, nullptr, -1, -1);
        tag->ExecuteThread(ZMStageDriversRead, nullptr, -1, -1);
        EXPECT_EQ(driver.Interpreter(), nullptr);
        EXPECT_TRUE(tag->valueUnreliable());
        driver.ExecuteThread(ZMStageStop, nullptr, 1, 1);
    }
    ZMCoreIDContainer::releaseInstance();
    ZMIDCountContainer::releaseInstance();
    dlclose(handle);
}

} // namespace
