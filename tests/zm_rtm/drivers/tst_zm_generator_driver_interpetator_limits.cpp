// A generator's limits as the operator meets them: the real generator plug-in's saw, stepped
// through the stage clock, writes the event log's records of a border-crossings dictionary with
// the standard rows, with its hysteresis, exactly as a read/write tag of the template library
// does for the same readings sent under manual control. A generator whose borders are off or
// that has no dictionary writes none. A generator whose settings the plug-in refuses says why and
// is unreliable.

#include "zm_rtm/drivers/zm_generator_driver_interpetator.h"

#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/settings/zm_message_dictionary_settings.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"
#include "tests/zm_rtm/drivers/zm_program_plugins_test_support.h"
#include "tests/zm_rtm/event_log/zm_event_log_test_support.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace zm_test;

namespace {

constexpr long kBorderDictionary = 7;
// A saw from 0 to 100 over 10 000 s: the reading is the elapsed time in units of 100 s.
constexpr int kPeriodMs = 10000000;
constexpr double kAmplitude = 100.0;

// Limits of a tank level, as the manual's chapter gives them.
void setTankLimits(ZMProcessingDataSettings& s, bool bordersUsed, long dictionary)
{
    s.setProcessingUsed(true);
    s.setBordersUsed(bordersUsed);
    s.setBordersMessageLog(dictionary);
    s.setHyst(3.0);
    s.setLL(0);
    s.setLA(10);
    s.setLW(20);
    s.setHW(80);
    s.setHA(90);
    s.setHL(100);
}

class GeneratorLimitsTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        harness.AddBorder(kBorderDictionary, "Level alarms",
                          ZMMessageDictionaryBorderCrossingSettings(true).GetMessagesList());
        harness.Open();
        zm_rtm::InstallEventLog();
        ZMCoreDateTimeKeeper::SetClock([this] { return now; });
    }
    void TearDown() override
    {
        if (started)
            runStage(ZMStageStop);
        ZMCoreDateTimeKeeper::SetClock(nullptr);
        DriverTest::TearDown();
        plugins.CloseAll();
    }

    ZMCoreGeneratorElement* addSaw(long id, const char* name)
    {
        auto* saw = addRoot(new ZMCoreGeneratorElement_SawSignal(nullptr, ZMElementType::Generator,
                                                                 id, QString::fromUtf8(name)));
        saw->m_hModuleDll = plugins.Open("libzm_generators.so");
        ZMGeneratorSettings& s = saw->GetSettings();
        s.SetPeriodMS(kPeriodMs);
        s.setAmplitude(kAmplitude);
        s.SetPhase(0);
        s.setFormat(2);
        return saw;
    }

    ZMCoreDriverRWTagElement* addReadWriteTag(long id, const char* name)
    {
        auto* driver = addRoot(new ZMCoreDriverRWElement(nullptr, ZMElementType::Read_Write_Driver,
                                                         id, QStringLiteral("Custom")));
        driver->m_hModuleDll = plugins.Open("libzm_rw.so");
        auto* tag = addTag<ZMCoreDriverRWTagElement>(driver, ZMElementType::Read_Write_Driver_Tag,
                                                     id + 1, QString::fromUtf8(name), 0, 2);
        tag->setManualControl(true);
        return tag;
    }

    void start()
    {
        now = QDateTime::currentMSecsSinceEpoch();
        startRun();
        started = true;
    }

    // The plug-in counts the saw's time from its start on the system clock. One read of saw with
    // its borders off tells how far the stage clock is past that start, so that from then on the
    // stage clock stands at the start plus the elapsed times the steps name.
    void alignClockTo(ZMCoreGeneratorElement* saw)
    {
        ZMProcessingDataSettings& s = saw->GetSettings();
        const bool used = s.IsBordersUsed();
        s.setBordersUsed(false);
        now += 1000;
        runStage(ZMStageDriversRead);
        s.setBordersUsed(used);
        const double step = static_cast<double>(float(kAmplitude) / float(kPeriodMs));
        sawStart = now - std::llround(valueOf(saw) / step);
    }

    void stepTo(qint64 elapsedMs)
    {
        now = sawStart + elapsedMs;
        runStage(ZMStageDriversRead);
    }

    // The event log's records from index on, as "sender|category|message".
    static std::vector<std::string> recordsFrom(std::size_t index)
    {
        std::vector<std::string> texts;
        const QList<ZMProtocolMessageItem> all =
            ZMProtocolSystem::instance()->GetListSnapshot().records;
        for (int i = int(index); i < all.size(); ++i)
            texts.push_back(
                QStringList{all[i].getSender(), all[i].getCategory(), all[i].getMessage()}
                    .join('|')
                    .toStdString());
        return texts;
    }

    ZMEventLogHarness harness;
    qint64 now = 0;
    qint64 sawStart = 0;
    bool started = false;
    ProgramPlugins plugins;
};

// The saw's readings cross the upper warning and alarm limits, then, in its next period, rise
// from the lower warning band into the normal one. The read/write tag gets the same readings by
// hand; both tell each band they enter, however near the last reading taken, and both leave out
// a reading in that reading's band within the hysteresis of it.
TEST_F(GeneratorLimitsTest, GeneratorLimitsTellTheBandsAsAReadWriteTagsDo)
{
    auto* saw = addSaw(1, "Saw");
    setTankLimits(saw->GetSettings(), true, kBorderDictionary);
    auto* tag = addReadWriteTag(10, "Level");
    start();
    alignClockTo(saw);
    // The tag's limits once the clock is aligned, so that both first readings are the first step's.
    setTankLimits(tag->GetSettings(), true, kBorderDictionary);
    const struct
    {
        qint64 elapsedMs;
        double reading;
        double held; // the generator's value after the step
        const char* category;
        const char* message;
    } steps[] = {
        {5000000, 50, 50, "normal", "50"},
        {7900000, 79, 79, nullptr, nullptr},
        {8100000, 81, 81, "warning1", "More warning border: 81"},
        {8300000, 83, 81, nullptr, nullptr},
        {9500000, 95, 95, "alarm1", "More emergency border: 95"},
        {11500000, 15, 15, "warning1", "Less warning border: 15"},
        {12500000, 25, 25, "normal", "25"},
    };
    for (const auto& step : steps) {
        const std::size_t before = recordsFrom(0).size();
        tag->setTestData(CZMData(dtLREAL, zmdtValue, step.reading));
        stepTo(step.elapsedMs);
        EXPECT_NEAR(valueOf(saw), step.held, 1e-3) << "reading " << step.reading;
        std::vector<std::string> expected;
        if (step.category) {
            const std::string record = std::string("|") + step.category + "|" + step.message;
            expected = {"Saw" + record, "Level" + record};
        }
        EXPECT_EQ(recordsFrom(before), expected) << "reading " << step.reading;
    }
}

// Only borders switched on with a dictionary chosen make records; the other generators' values
// follow the saw, no hysteresis holding them back.
TEST_F(GeneratorLimitsTest, OnlyAGeneratorWithBordersAndADictionaryMakesRecords)
{
    const struct
    {
        const char* name;
        bool bordersUsed;
        long dictionary;
    } cases[] = {
        {"On", true, kBorderDictionary}, {"Off", false, kBorderDictionary}, {"None", true, -1}};
    std::vector<ZMCoreGeneratorElement*> saws;
    long id = 1;
    for (const auto& c : cases) {
        saws.push_back(addSaw(id++, c.name));
        setTankLimits(saws.back()->GetSettings(), c.bordersUsed, c.dictionary);
    }
    start();
    alignClockTo(saws.front());
    for (const qint64 elapsed : {5000000, 8100000, 8200000})
        stepTo(elapsed);
    // 82 is within the hysteresis of 81 for the one that checks; each other plug-in started on
    // its own reading of the system clock, near the aligned one.
    EXPECT_NEAR(valueOf(saws[0]), 81.0, 1e-3);
    for (std::size_t i = 1; i < saws.size(); ++i)
        EXPECT_NEAR(valueOf(saws[i]), 82.0, 0.5) << cases[i].name;
    stepTo(9500000);
    EXPECT_EQ(recordsFrom(0),
              (std::vector<std::string>{"On|normal|50", "On|warning1|More warning border: 81",
                                        "On|alarm1|More emergency border: 95"}));
}

// The station's clock set back after the start (by hand, or by a time server) keeps a running saw
// within its range, stage after stage, and the saw climbs on from where the earlier period stood.
TEST_F(GeneratorLimitsTest, ASawStaysWithinItsRangeWhenTheClockIsSetBack)
{
    auto* saw = addSaw(1, "Saw");
    start();
    alignClockTo(saw);
    for (const qint64 elapsed : {-1000, -3600000, -3599000, -7200000})
        stepTo(elapsed);
    const double back = valueOf(saw);
    EXPECT_GE(back, 0.0);
    EXPECT_LE(back, kAmplitude);
    EXPECT_NEAR(back, kAmplitude - 72.0, 1e-3); // 7200 s before the start: 2800 s into a period
    stepTo(-7100000);
    EXPECT_NEAR(valueOf(saw), back + 1.0, 1e-3);
}

// A generator the plug-in refuses (a kind text edited by hand, settings set past the editor's
// ranges) tells the operator why in the event log, under its own name, and its value, never
// generated, is unreliable however many stages read it; a sound one beside it runs on.
TEST_F(GeneratorLimitsTest, AGeneratorThePlugInRefusesSaysWhyAndIsUnreliable)
{
    const struct
    {
        const char* name;
        const char* kind;
        int periodMs;
        double amplitude;
        const char* reason;
    } cases[] = {
        {"Lower", "sine", 1000, 10.0, "(can't parse generator type)"},
        {"NoKind", "", 1000, 10.0, "(can't parse generator type)"},
        {"Fast", "Sine", 0, 10.0, "(generator period must be grather 0)"},
        {"Huge", "Sine", 1000, 1e308, "amplitude holds \"1e+308\""},
    };
    std::vector<ZMCoreGeneratorElement*> refused;
    long id = 1;
    for (const auto& c : cases) {
        refused.push_back(addSaw(id++, c.name));
        ZMGeneratorSettings& s = refused.back()->GetSettings();
        s.SetGeneratorType(QString::fromUtf8(c.kind));
        s.SetPeriodMS(c.periodMs);
        s.setAmplitude(c.amplitude);
    }
    auto* sound = addSaw(id, "Sound");
    start();
    for (int stage = 0; stage < 3; ++stage) {
        now += 1000;
        runStage(ZMStageDriversRead);
    }
    const std::vector<std::string> records = recordsFrom(0);
    for (std::size_t i = 0; i < refused.size(); ++i) {
        EXPECT_TRUE(refused[i]->valueUnreliable()) << cases[i].name;
        const std::string told = std::string(cases[i].name) + "|malfunction|";
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const auto& r) { return r.rfind(told, 0) == 0; });
        ASSERT_NE(record, records.end()) << cases[i].name;
        EXPECT_NE(record->find(cases[i].reason), std::string::npos) << *record;
        EXPECT_NE(record->find("Mend them on the generator's page"), std::string::npos) << *record;
    }
    EXPECT_FALSE(sound->valueUnreliable());
    EXPECT_GT(valueOf(sound), 0.0);
}

} // namespace
