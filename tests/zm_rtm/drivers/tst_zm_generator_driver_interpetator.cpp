// The generator interpreter against a test plug-in of libzm_generators' file name: the exact
// configuration text, the value's dimension by format, the stage time handed over and the store
// of what the plug-in serves, a value the station vouches for.

#include "zm_rtm/drivers/zm_generator_driver_interpetator.h"

#include "core/elements/zm_core_generator_elements.h"
#include "tests/zm_rtm/drivers/zm_driver_test_support.h"

#include <gmock/gmock.h>

using namespace zm_test;

namespace {

// Fixture in which each generator shares one plug-in handle, so a single record gathers the calls,
// configurations and reads of them all. A test adds its generators, calls startRun, sets what the
// plug-in will serve through the record, runs a stage, then checks the element's slot or the
// record.
class GeneratorTest : public DriverTest
{
protected:
    void SetUp() override
    {
        DriverTest::SetUp();
        record = &plugin("libzm_generators.so", &handle);
    }

    // The name is built from the id, and the record keys its served values and read results by it:
    // id 2 becomes "G2". Ids must therefore differ within a test.
    ZMCoreGeneratorElement* addGenerator(long id, int format)
    {
        auto* generator = addRoot(new ZMCoreGeneratorElement_Sine(
            nullptr, ZMElementType::Generator1, id, QStringLiteral("G%1").arg(id)));
        generator->m_hModuleDll = handle;
        generator->GetSettings().setFormat(format);
        return generator;
    }

    void* handle = nullptr;
    ZMTestPluginRecord* record = nullptr;
};

TEST_F(GeneratorTest, ConfigurationIsExactXml)
{
    auto* generator = addGenerator(1, 2);
    ZMGeneratorSettings& s = generator->GetSettings();
    s.SetPeriodMS(10000);
    s.setAmplitude(0.1);
    s.SetPhase(90);
    startRun();
    ASSERT_EQ(record->configurations.size(), 1u);
    // The frequency follows from the period: 1000 / 10000 ms = 0.1 Hz. It is written with the nine
    // digits of a float, the amplitude with the seventeen of a double, so the same 0.1 gives two
    // different texts.
    EXPECT_EQ(record->configurations[0],
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Parameters generatorType=\"Sine\" frequency=\"0.100000001\" period=\"10000\" "
              "amplitude=\"0.10000000000000001\" phase=\"90\"/>\n");
    // No log folder for generators.
    EXPECT_THAT(record->calls, ::testing::ElementsAre("create:", "setCallback", "start"));
    runStage(ZMStageStop);
    EXPECT_THAT(record->calls,
                ::testing::ElementsAre("create:", "setCallback", "start", "stop", "destroy"));
}

TEST_F(GeneratorTest, ValueStartsAtZeroOfTheFormatsDimension)
{
    const std::pair<int, CZMDataDimension> formats[] = {
        {0, dtUINT}, {1, dtUDINT}, {2, dtLREAL}, {3, dtLREAL}};
    long id = 1;
    std::vector<ZMCoreGeneratorElement*> generators;
    for (const auto& [format, dimension] : formats)
        generators.push_back(addGenerator(id++, format));
    // The seed differs from the expected result in both dimension and value, so a start that left
    // the slot untouched would fail the checks below.
    for (auto* generator : generators)
        generator->setData(CZMData(dtSINT, zmdtValue, -4), true, false, true);
    startRun();
    for (std::size_t i = 0; i < generators.size(); ++i) {
        CZMData value;
        generators[i]->getData(value, true);
        EXPECT_EQ(value.dimension, formats[i].second) << formats[i].first;
        EXPECT_DOUBLE_EQ(value.to_double(), 0.0);
        // Stage 0 leaves the changed flag alone.
        EXPECT_TRUE(generators[i]->dataChanged());
    }
}

TEST_F(GeneratorTest, ReadStoresTheServedValueInTheSlotsDimension)
{
    auto* discrete = addGenerator(1, 0);
    auto* analog = addGenerator(2, 2);
    startRun();
    EXPECT_FALSE(analog->valueUnreliable()) << "no device to wait for";
    // Clearing the flags first means that a set flag after the stage can only come from the read.
    discrete->setDataChanged(false);
    analog->setDataChanged(false);
    // Storing into the unsigned 16-bit slot cuts -1.7 to -1, which wraps to 65536 - 1 = 65535;
    // rounding to -2 would give 65534.
    record->values["G1"] = -1.7;
    record->values["G2"] = 3.25;
    runStage(ZMStageDriversRead);
    CZMData value;
    discrete->getData(value, true);
    EXPECT_EQ(value.dimension, dtUINT);
    EXPECT_DOUBLE_EQ(value.to_double(), 65535.0);
    analog->getData(value, true);
    EXPECT_DOUBLE_EQ(value.to_double(), 3.25);
    EXPECT_TRUE(analog->dataChanged());
    // The same value again: not stored, not marked.
    analog->setDataChanged(false);
    runStage(ZMStageDriversRead);
    EXPECT_FALSE(analog->dataChanged());
    // A failed read changes nothing.
    record->values["G2"] = 9.0;
    // The plug-in has a new value ready but reports failure, so a store that ignored the result
    // would show 9 instead of 3.25.
    record->readResults["G2"] = false;
    runStage(ZMStageDriversRead);
    analog->getData(value, true);
    EXPECT_DOUBLE_EQ(value.to_double(), 3.25);
    // What the station computes itself it vouches for, unlike what a device delivers.
    EXPECT_FALSE(discrete->valueUnreliable());
    EXPECT_FALSE(analog->valueUnreliable());
}

TEST_F(GeneratorTest, PluginGetsTheStageTimeAndTheFormat)
{
    addGenerator(1, 1);
    startRun();
    runStage(ZMStageDriversRead);
    ASSERT_EQ(record->reads.size(), 1u);
    // The text is built after the stage, so the match to the millisecond relies on the keeper
    // still holding the time that stage used.
    const std::string stage =
        ZMCoreDateTimeKeeper::instance()->Time().toString(Qt::ISODateWithMs).toStdString();
    EXPECT_EQ(record->reads[0], "G1|" + stage + "|1");
}

TEST_F(GeneratorTest, TestSlotIsNotOffered)
{
    auto* generator = addGenerator(1, 2);
    generator->setTestData(CZMData(dtLREAL, zmdtValue, 5.0));
    // The buffer differs from the test value in dimension and number, so any write to it by
    // getTestData would show.
    CZMData buffer(dtINT, zmdtValue, 12.0);
    generator->getTestData(buffer);
    EXPECT_EQ(buffer.dimension, dtINT);
    EXPECT_DOUBLE_EQ(buffer.to_double(), 12.0);
}

} // namespace
