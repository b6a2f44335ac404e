// The generator settings: the stored keys in order with their defaults, the reading rules (the
// library name and the direction are never read), the amplitude's exact round trip and the
// period computed from a frequency, 0 ms above 2000 Hz.

#include "core/settings/zm_generator_settings.h"

#include "tests/core/settings/zm_processing_data_test_support.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace zm_test;

class GeneratorSettingsTest : public CoreTest
{
};

TEST_F(GeneratorSettingsTest, NewSettingsSaveProcessingKeysThenOwnKeysWithOnlyNameAndValue)
{
    ZMGeneratorSettings settings;
    ptree stored;
    settings.Save(stored);
    // The list is compared in order: the default processing keys come first, then the six keys of
    // the generator. The library is written although it is never read back.
    EXPECT_EQ(properties(stored), withDefaultProcessing({{"library", "zm_generators"},
                                                         {"generator_type", "Sine"},
                                                         {"amplitude", "10"},
                                                         {"period_ms", "1000"},
                                                         {"phase", "0"},
                                                         {"format", "0"}}));
    for (const auto& child : stored) {
        EXPECT_EQ(child.first, "property") << "no link child without links";
        std::vector<std::string> attributes;
        // The names are collected in order and compared as a whole, so an additional attribute,
        // such as a title, would fail.
        for (const auto& attribute : child.second.get_child("<xmlattr>"))
            attributes.push_back(attribute.first);
        EXPECT_EQ(attributes, std::vector<std::string>({"name", "value"}));
    }
    EXPECT_EQ(settings.Library(), QStringLiteral("zm_generators"));
    EXPECT_EQ(settings.Direction(), 0);
    EXPECT_EQ(settings.Execute(), 1);
}

TEST_F(GeneratorSettingsTest, StoredValuesReadBackAndTheFixedOnesStayFixed)
{
    ZMGeneratorSettings source;
    // The values set from here on differ from the defaults, so a field that Load skips shows up
    // below.
    source.SetGeneratorType(QStringLiteral("Random number"));
    source.setAmplitude(2.5);
    source.SetPeriodMS(10000000); // the longest the editor offers
    source.SetPhase(360);
    source.setFormat(2);
    // Set on the source only to show that it does not travel: the loaded settings still report 0.
    source.setDirection(1);
    source.setHL(100.0);
    ptree stored;
    source.Save(stored);

    ZMGeneratorSettings loaded;
    loaded.Load(stored);
    EXPECT_EQ(loaded.GeneratorType(), QStringLiteral("Random number"));
    EXPECT_EQ(loaded.Amplitude(), 2.5);
    EXPECT_EQ(loaded.PeriodMS(), 10000000);
    EXPECT_EQ(loaded.Phase(), 360);
    EXPECT_EQ(loaded.Format(), 2);
    EXPECT_EQ(loaded.GetHL(), 100.0);
    EXPECT_EQ(loaded.Direction(), 0) << "the direction is neither stored nor read";

    // A hand-edited node: another library, a direction, a write mode; none of them is taken.
    ZMGeneratorSettings edited;
    // The three keys hold readable values, so they are passed over because of their names. Load
    // still returns true.
    EXPECT_TRUE(edited.Load(propertiesNode({{"library", std::string("other")},
                                            {"direction", std::string("2")},
                                            {"execute", std::string("0")}})));
    EXPECT_EQ(edited.Library(), QStringLiteral("zm_generators"));
    EXPECT_EQ(edited.Direction(), 0);
    EXPECT_EQ(edited.Execute(), 1);
}

TEST_F(GeneratorSettingsTest, UnreadableOrMissingValuesKeepThePresentOnesAndLaterDuplicatesWin)
{
    ZMGeneratorSettings settings;
    // A decimal comma, a number with a unit behind it and a number too large for a 32-bit int are
    // all refused whole: "12ms" does not give 12. The last key differs from the real one only in
    // its capital letter and is not matched.
    settings.Load(propertiesNode({{"amplitude", std::string("1,5")},
                                  {"period_ms", std::string("12ms")},
                                  {"phase", std::nullopt},
                                  {"format", std::string("99999999999")},
                                  {"generator_type", std::nullopt},
                                  {"Amplitude", std::string("3")}}));
    EXPECT_EQ(settings.Amplitude(), 10.0);
    EXPECT_EQ(settings.PeriodMS(), 1000);
    EXPECT_EQ(settings.Phase(), 0);
    EXPECT_EQ(settings.Format(), 0);
    EXPECT_EQ(settings.GeneratorType(), QStringLiteral("Sine"));

    // Loads into the same object again. The later phase wins over the 10 before it, with its
    // blanks allowed, and the non-Latin text must come through unchanged.
    settings.Load(propertiesNode({{"phase", std::string("10")},
                                  {"phase", std::string(" 20 ")},
                                  {"generator_type", std::string("Пила")}}));
    EXPECT_EQ(settings.Phase(), 20);
    EXPECT_EQ(settings.GeneratorType(), QStringLiteral("Пила"));
}

TEST_F(GeneratorSettingsTest, AmplitudeIsWrittenWithSeventeenDigitsAndReadsBackExactly)
{
    // Seventeen significant digits are enough to tell any two doubles apart, so reading gives the
    // very same number. Numbers that need fewer digits stay short: 2.5 is written as "2.5",
    // without trailing zeros.
    const struct
    {
        double amplitude;
        const char* text;
    } cases[] = {
        {0.1, "0.10000000000000001"}, {2.5, "2.5"}, {10.0, "10"}, {1e-5, "1.0000000000000001e-05"}};
    for (const auto& c : cases) {
        ZMGeneratorSettings settings;
        settings.setAmplitude(c.amplitude);
        ptree stored;
        settings.Save(stored);
        const Properties list = properties(stored);
        // The own keys follow the processing keys: library at +0, generator_type at +1, amplitude
        // at +2.
        EXPECT_EQ(list[kDefaultProcessing.size() + 2],
                  (std::pair<std::string, std::string>("amplitude", c.text)));
        ZMGeneratorSettings loaded;
        loaded.Load(stored);
        EXPECT_EQ(loaded.Amplitude(), c.amplitude) << c.text;
    }
}

// A frequency above 2000 Hz has no whole period but 0 ms: that is stored (the plug-in refuses it
// at run time, saying why), not 1 ms, a 1000 Hz generator the engineer never typed.
TEST_F(GeneratorSettingsTest, FrequencySetsTheNearestWholePeriodZeroAbove2000Hz)
{
    // The period is 1000 divided by the frequency, rounded to the nearest whole number: 1.5 Hz
    // gives 666.67, so 667. At 2000 Hz the result is 0.5, which rounds up to 1, and at 2500 Hz it
    // is 0.4, which gives 0. 1e-30 Hz would need far more than an int holds, so the period stops
    // at the largest int.
    const struct
    {
        float frequency;
        int period;
    } cases[] = {{3.0f, 333},
                 {1.5f, 667},
                 {1.0f, 1000},
                 {0.0001f, 10000000},
                 {667.0f, 1},
                 {2000.0f, 1},
                 {2500.0f, 0},
                 {16777215.0f, 0},
                 {std::numeric_limits<float>::infinity(), 0},
                 {1e-30f, std::numeric_limits<int>::max()}};
    for (const auto& c : cases) {
        ZMGeneratorSettings settings;
        settings.SetFrequency(c.frequency);
        EXPECT_EQ(settings.PeriodMS(), c.period) << c.frequency << " Hz";
        // The frequency is worked out from the stored period, so it is infinite exactly where the
        // period is 0.
        EXPECT_EQ(std::isinf(settings.Frequency()), c.period == 0) << c.frequency << " Hz";
        // Saved and loaded as it is.
        ptree stored;
        settings.Save(stored);
        ZMGeneratorSettings loaded;
        loaded.Load(stored);
        EXPECT_EQ(loaded.PeriodMS(), c.period) << c.frequency << " Hz";
    }
    // Not a frequency: the period stays.
    for (float frequency : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        ZMGeneratorSettings settings;
        // 250 is not the default, so a period that was reset to 1000 would not pass for one that
        // stayed.
        settings.SetPeriodMS(250);
        settings.SetFrequency(frequency);
        EXPECT_EQ(settings.PeriodMS(), 250) << frequency;
    }
}

TEST_F(GeneratorSettingsTest, FrequencyIsDerivedFromThePeriod)
{
    ZMGeneratorSettings settings;
    EXPECT_EQ(settings.Frequency(), 1.0f);
    settings.SetPeriodMS(3);
    // 1000 / 3 as the nearest float. As the period is whole, a frequency that is set need not read
    // back the same: 1.5 Hz becomes 667 ms, which is about 1.4993 Hz.
    EXPECT_EQ(settings.Frequency(), 333.33334f);
    settings.SetPeriodMS(0);
    EXPECT_TRUE(std::isinf(settings.Frequency()));
}

} // namespace
