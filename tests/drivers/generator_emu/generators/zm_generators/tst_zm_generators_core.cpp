// The signal generator plug-in, loaded from the program directory and driven through its entry
// points as the runtime drives it.

#include "tests/drivers/zm_plugin_test_support.h"
#include "zm_common/plugins/zm_driver_generator_interface.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <set>
#include <vector>

namespace {

using zmgenerators::IZMGenerators;

// Loads the signal generator plug-in once and tests it through its exported Create function and
// the generator objects that gives. A typical test passes an XML parameter text to Init, starts
// the period clock and reads values at times it picks itself, so a waveform is checked without
// waiting for it. Generator owns the plug-in object, and expected values count from the start time
// that startAtKnownTime returns. The plug-in moves its own start as reads pass a period, so reads
// on one generator build on each other. The last tests look at the log file instead, which exists
// only when Create was given a folder.
ZMPluginLibrary& library()
{
    static ZMPluginLibrary plugin("libzm_generators.so");
    return plugin;
}

// The values go into the XML as text, unchecked, so a test can also build a configuration to be
// rejected, such as a period of "12abc".
std::string parameters(const std::string& type, const std::string& period,
                       const std::string& amplitude, const std::string& phase)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Parameters generatorType=\"" + type +
           "\" frequency=\"1\" period=\"" + period + "\" amplitude=\"" + amplitude + "\" phase=\"" +
           phase + "\"/>\n";
}

class RecordingCallback : public zmgenerators::CallbackData
{
public:
    void onMessage(std::string text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// One generator object, released through its own destroy().
class Generator
{
public:
    // The directory is where the plug-in writes its log; the empty default means no log file.
    explicit Generator(const std::string& directory = "")
    {
        const auto create = library().symbol<zmgenerators::CreateFunction>("Create");
        // Without an exported Create the pointer stays null, which operator bool reports and the
        // destructor skips.
        if (create)
            m_generator = create(directory);
    }
    ~Generator()
    {
        if (m_generator)
            m_generator->destroy();
    }
    IZMGenerators* operator->() const { return m_generator; }
    explicit operator bool() const { return m_generator != nullptr; }

    // Starts the period clock at a known millisecond: the start time is taken inside start(), so
    // a start that began and ended within one millisecond fixes it.
    QDateTime startAtKnownTime()
    {
        for (;;) {
            // A start while running keeps the old start time, so every try has to stop first.
            // Otherwise a second try would return a time the plug-in never took.
            m_generator->stop();
            const QDateTime before = QDateTime::currentDateTime();
            m_generator->start();
            const QDateTime after = QDateTime::currentDateTime();
            // If the clock went from .100 to .101 meanwhile, the start could be either. A saw
            // rising by 1 per millisecond would then be off by 1, far beyond the tolerances, so
            // the start is tried again.
            if (before == after)
                return before;
        }
    }

    double readAt(const QDateTime& time, bool* ok = nullptr)
    {
        // A value outside every range tested here: finding it afterwards shows that read() wrote
        // nothing.
        double value = -12345.0;
        // The waveform follows the first time of the pair, the one the test picks; the second is
        // simply the present.
        const bool result =
            m_generator->read("gen", {time, QDateTime::currentDateTime()}, value, 2);
        if (ok)
            *ok = result;
        return value;
    }

private:
    IZMGenerators* m_generator = nullptr;
};

TEST(ZMGenerators, PluginExportsCreateAndDestroy)
{
    ASSERT_TRUE(library().isLoaded()) << ZMPluginLibrary::lastError();
    ASSERT_NE(library().symbol<zmgenerators::CreateFunction>("Create"), nullptr);
    // The exported Destroy takes no object. Generators are released one by one through their own
    // destroy().
    const auto destroy = library().symbol<zmgenerators::DestroyFunction>("Destroy");
    ASSERT_NE(destroy, nullptr);
    destroy(); // does nothing
}

struct WaveformCase
{
    const char* kind;
    // In milliseconds; the plug-in rejects 0.
    int period;
    // Kept as text so that it reaches the XML exactly as written, for example "0.1".
    const char* amplitude;
    // In degrees, from 0 to 360; -1 and 361 are rejected.
    int phase;
    // Read in this order from one generator. A read past the period moves the start, so a later
    // pair also tests what the earlier ones left behind.
    std::vector<std::pair<qint64, double>> valuesAt; // elapsed ms after the start, value
};

class ZMGeneratorsWaveform : public testing::TestWithParam<WaveformCase>
{
};

TEST_P(ZMGeneratorsWaveform, GivesTheTableValues)
{
    const WaveformCase& c = GetParam();
    Generator generator;
    ASSERT_TRUE(generator);
    ASSERT_TRUE(generator->Init(
        parameters(c.kind, std::to_string(c.period), c.amplitude, std::to_string(c.phase))));
    const QDateTime start = generator.startAtKnownTime();
    for (const auto& [elapsed, expected] : c.valuesAt) {
        bool ok = false;
        const double value = generator.readAt(start.addMSecs(elapsed), &ok);
        EXPECT_TRUE(ok);
        // The tolerance covers steps rounded to single precision: 500 steps of 10/1000 give about
        // 4.9999999, not 5.
        EXPECT_NEAR(value, expected, 1e-5) << c.kind << " at " << elapsed << " ms";
    }
}

// Rise per millisecond, about 0.01. The division is done in single precision and only then
// widened, so the rounding error stays in the constant.
const double kTenThousandth = static_cast<double>(10.0f / 1000.0f);  // A = 10, P = 1000
// Fall per millisecond: 5 / 2 gives 2 ms of rise and leaves 3 ms of fall, so the values go 10,
// 6.67, 3.33, 0.
const double kFallOfOddTriangle = static_cast<double>(10.0f / 3.0f); // A = 10, P = 5

// A read exactly at the end of a period still belongs to it: the saw gives 1000 at 1000 ms and 1
// at 1001 ms. With a phase of 250 ms the same border comes at 750 ms. The sine swings around half
// the amplitude, so 10 gives 5 at the start, 10 at a quarter and 0 at three quarters. The meander
// is 0 in the first half and the amplitude from 500 ms on.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ZMGeneratorsWaveform,
    testing::Values(
        // Saw: a read past the period moves the start by one period.
        WaveformCase{"Saw signal",
                     1000,
                     "1000",
                     0,
                     {{0, 0}, {500, 500}, {1000, 1000}, {1001, 1}, {1500, 500}, {2000, 1000}}},
        WaveformCase{"Triangle", 1000, "10", 0, {{0, 0}, {250, 5}, {500, 10}, {750, 5}, {1000, 0}}},
        // Odd period: the rising half is 2 ms, the falling half 3 ms; it ends at 0, not -5.
        WaveformCase{"Triangle",
                     5,
                     "10",
                     0,
                     {{0, 0},
                      {1, 5},
                      {2, 10},
                      {3, 10 - kFallOfOddTriangle},
                      {4, 10 - 2 * kFallOfOddTriangle},
                      {5, 0}}},
        WaveformCase{"Sine", 1000, "10", 0, {{0, 5}, {250, 10}, {500, 5}, {750, 0}, {1000, 5}}},
        WaveformCase{"Meander", 1000, "1", 0, {{0, 0}, {499, 0}, {500, 1}, {1000, 1}}},
        // Phase: 90 degrees of 1000 ms is 250 ms ahead, 1 degree is 3 ms (2.78 rounded); 360
        // shifts nothing.
        WaveformCase{"Saw signal", 1000, "1000", 90, {{0, 250}, {750, 1000}, {751, 1}}},
        WaveformCase{"Saw signal", 1000, "1000", 1, {{0, 3}}},
        WaveformCase{"Saw signal", 1000, "1000", 360, {{0, 0}, {400, 400}}},
        // Amplitude 0 is accepted and gives 0 everywhere.
        WaveformCase{"Triangle", 1000, "0", 0, {{0, 0}, {500, 0}, {1000, 0}}},
        WaveformCase{"Sine", 1000, "0", 0, {{250, 0}}},
        WaveformCase{"Meander", 1000, "0", 0, {{700, 0}}},
        WaveformCase{"Random number", 1000, "0", 0, {{700, 0}}},
        // The amplitude is held in single precision.
        WaveformCase{"Saw signal", 1, "0.1", 0, {{1, static_cast<double>(0.1f)}}},
        // A time before the start (a clock set back) lies in the period before.
        WaveformCase{"Saw signal", 1000, "1000", 0, {{-100, 900}}}));

// However far the clock is set back after the start, every kind stays within 0 and its amplitude
// and gives the value of the same place in its period.
TEST(ZMGenerators, AClockSetBackKeepsEveryKindWithinItsRange)
{
    // Both sides of a period border, and a gap of hours that is no whole number of periods.
    const qint64 setBack[] = {-1, -100, -999, -1000, -1001, -3 * 3600 * 1000LL - 7};
    for (const char* kind : {"Saw signal", "Triangle", "Sine", "Meander", "Random number"}) {
        Generator generator;
        ASSERT_TRUE(generator->Init(parameters(kind, "1000", "10", "0")));
        const QDateTime start = generator.startAtKnownTime();
        // One generator takes all these times in turn, so a read that upset its period clock would
        // show in the next one.
        for (const qint64 back : setBack) {
            const double value = generator.readAt(start.addMSecs(back));
            EXPECT_GE(value, 0.0) << kind << " at " << back << " ms";
            EXPECT_LE(value, 10.0) << kind << " at " << back << " ms";
            // A random number is drawn anew at each read, so only its range can be checked.
            if (std::string(kind) != "Random number") {
                // The remainder keeps the sign in C++, so a period is added before the second one:
                // -1001 gives -1, then 999, and -1000 gives 0, the beginning of a period and not
                // its end.
                const qint64 place = (back % 1000 + 1000) % 1000;
                // A fresh generator read at that place gives the expected value, untouched by the
                // earlier reads.
                Generator twin;
                ASSERT_TRUE(twin->Init(parameters(kind, "1000", "10", "0")));
                const QDateTime twinStart = twin.startAtKnownTime();
                EXPECT_NEAR(value, twin.readAt(twinStart.addMSecs(place)), 1e-9)
                    << kind << " at " << back << " ms";
            }
        }
    }
}

TEST(ZMGenerators, TriangleStaysWithinZeroAndAmplitudeForEveryPeriod)
{
    // Odd periods have unequal halves. In a period of 1 ms the rising half is 0 ms long, so the
    // peak has to come at 0 ms and the 0 at 1 ms.
    for (const int period : {1, 2, 3, 5, 7, 999, 1001}) {
        Generator generator;
        ASSERT_TRUE(generator->Init(parameters("Triangle", std::to_string(period), "10", "0")));
        const QDateTime start = generator.startAtKnownTime();
        double peak = 0.0;
        for (int elapsed = 0; elapsed <= period; ++elapsed) {
            const double value = generator.readAt(start.addMSecs(elapsed));
            EXPECT_GE(value, 0.0) << "period " << period << " at " << elapsed;
            EXPECT_LE(value, 10.0) << "period " << period << " at " << elapsed;
            peak = std::max(peak, value);
        }
        // The rising half is a whole number of milliseconds (3 of 7), so one of the reads must
        // meet the peak itself.
        EXPECT_DOUBLE_EQ(peak, 10.0) << "period " << period;
        EXPECT_NEAR(generator.readAt(start.addMSecs(period)), 0.0, 1e-6) << "period " << period;
    }
}

TEST(ZMGenerators, StepsAreSinglePrecisionQuotients)
{
    Generator generator;
    ASSERT_TRUE(generator->Init(parameters("Saw signal", "1000", "10", "0")));
    const QDateTime start = generator.startAtKnownTime();
    const double value = generator.readAt(start.addMSecs(500));
    EXPECT_DOUBLE_EQ(value, 500 * kTenThousandth);
    // Computing the step in double precision would give exactly 5 and pass a looser check.
    EXPECT_NE(value, 5.0);
}

TEST(ZMGenerators, LongGapBetweenReadsKeepsThePhase)
{
    Generator generator;
    ASSERT_TRUE(generator->Init(parameters("Saw signal", "1000", "1000", "0")));
    const QDateTime start = generator.startAtKnownTime();
    // 30 days is more milliseconds than 32 bits hold.
    EXPECT_NEAR(generator.readAt(start.addDays(30).addMSecs(250)), 250.0, 1e-9);
    // 30 days are 2,592,000,000 ms, beyond a signed 32-bit number but a whole number of periods,
    // so only the 900 ms count. This second read starts from wherever the first one moved the
    // start.
    EXPECT_NEAR(generator.readAt(start.addDays(30).addMSecs(900)), 900.0, 1e-9);
}

TEST(ZMGenerators, RandomNumbersChangeAtEveryReadWithinZeroAndAmplitude)
{
    Generator generator;
    ASSERT_TRUE(generator->Init(parameters("Random number", "1000", "2", "0")));
    const QDateTime start = generator.startAtKnownTime();
    std::set<double> seen;
    for (int i = 0; i < 200; ++i) {
        // The time stays the same, so a change comes from the read and not from the clock.
        const double value = generator.readAt(start);
        EXPECT_GE(value, 0.0);
        EXPECT_LT(value, 2.0);
        seen.insert(value);
    }
    // Leaves room for a few equal draws among the 200.
    EXPECT_GT(seen.size(), 190u);
}

TEST(ZMGenerators, RejectedParametersMakeEveryReadFail)
{
    // The bounds are a period above 0, an amplitude of at least 0 and a phase from 0 to 360. The
    // kind is case-sensitive: "Sine" is accepted, "sine" is not.
    const std::vector<std::string> rejected = {
        parameters("Saw signal", "0", "1", "0"),
        parameters("Saw signal", "1000", "-1", "0"),
        parameters("Saw signal", "1000", "1", "361"),
        parameters("Saw signal", "1000", "1", "-1"),
        parameters("sine", "1000", "1", "0"),
        "not xml <",
        "<Other period=\"1\"/>",
        "<Parameters/>",
        // A missing or non-numeric attribute is a rejection too, not an exception.
        "<Parameters generatorType=\"Sine\" amplitude=\"1\" phase=\"0\"/>",
        parameters("Saw signal", "12abc", "1", "0"),
    };
    for (const std::string& text : rejected) {
        Generator generator;
        // Starts as true, so only an Init that returned false passes the check below.
        bool accepted = true;
        EXPECT_NO_THROW(accepted = generator->Init(text)) << text;
        EXPECT_FALSE(accepted) << text;
        generator->start();
        bool ok = true;
        // A failed read leaves the caller's value untouched.
        EXPECT_EQ(generator.readAt(QDateTime::currentDateTime(), &ok), -12345.0) << text;
        EXPECT_FALSE(ok) << text;
        // A later valid configuration does not clear the rejection.
        generator->Init(parameters("Saw signal", "1000", "1", "0"));
        generator.readAt(QDateTime::currentDateTime(), &ok);
        EXPECT_FALSE(ok) << text;
    }
}

TEST(ZMGenerators, FrequencyIsNotRead)
{
    Generator generator;
    EXPECT_TRUE(generator->Init(
        "<Parameters generatorType=\"Meander\" frequency=\"anything\" period=\"10\" "
        "amplitude=\"1\" phase=\"0\"/>"));
    Generator withoutFrequency;
    EXPECT_TRUE(withoutFrequency->Init(
        "<Parameters generatorType=\"Meander\" period=\"10\" amplitude=\"1\" phase=\"0\"/>"));
}

TEST(ZMGenerators, ReadsBeforeInitAndBeforeStart)
{
    Generator unconfigured;
    bool ok = false;
    // Unlike after a rejected configuration, a read with none at all succeeds and writes 0.
    EXPECT_EQ(unconfigured.readAt(QDateTime::currentDateTime(), &ok), 0.0);
    EXPECT_TRUE(ok);

    // Before the first start the elapsed time is 0.
    Generator sine;
    ASSERT_TRUE(sine->Init(parameters("Sine", "1000", "10", "0")));
    // The 7 seconds do not count without a start: the sine stands at its beginning, half the
    // amplitude.
    EXPECT_NEAR(sine.readAt(QDateTime::currentDateTime().addSecs(7)), 5.0, 1e-9);
}

TEST(ZMGenerators, AStartAfterStopBeginsANewPeriodClock)
{
    Generator generator;
    // Amplitude and period are equal, so the value is the elapsed milliseconds, and the period is
    // long enough that no read here wraps.
    ASSERT_TRUE(generator->Init(parameters("Saw signal", "100000", "100000", "0")));
    const QDateTime start = generator.startAtKnownTime();
    EXPECT_NEAR(generator.readAt(start.addMSecs(3000)), 3000.0, 1e-6);
    // A second start while running keeps the start time.
    generator->start();
    EXPECT_NEAR(generator.readAt(start.addMSecs(3000)), 3000.0, 1e-6);
    generator->stop();
    // Reads after stop still compute from the old start time.
    EXPECT_NEAR(generator.readAt(start.addMSecs(4000)), 4000.0, 1e-6);
    const QDateTime restart = generator.startAtKnownTime();
    EXPECT_NEAR(generator.readAt(restart.addMSecs(10)), 10.0, 1e-6);
}

TEST(ZMGenerators, InitPassesTheParametersToTheHostCallback)
{
    Generator generator;
    RecordingCallback callback;
    // Has to come before Init, which sends the message.
    generator->setCallback(&callback);
    const std::string text = parameters("Sine", "1000", "1", "0");
    generator->Init(text);
    // Init also logs a "generator: params" line when there is a log; the callback gets only the
    // one message.
    ASSERT_EQ(callback.texts.size(), 1u);
    EXPECT_EQ(callback.texts[0], "Init: params: \n" + text);
    EXPECT_TRUE(generator->write("gen", {}, 1.0, 2));
}

// A file that cannot be opened gives an empty string, so the caller's search for a text fails.
QString readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

TEST(ZMGenerators, LogsIntoTheGivenFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString logPath = folder.filePath("libzm_generators.so.log");
    {
        // Without a trailing separator the file still lands inside the folder.
        Generator generator(folder.path().toStdString());
        ASSERT_TRUE(generator);
        generator->Init(parameters("Saw signal", "0", "1", "0"));
    }
    // Read only after the generator is gone, because the end of session line is written when it
    // goes.
    const QString log = readFile(logPath);
    EXPECT_TRUE(log.contains("\tINFO:\t==========Initialization. LogLevel: DEBUG.==========\n"));
    EXPECT_TRUE(log.contains("\tINFO:\tgenerator: params: \n<?xml"));
    EXPECT_TRUE(log.contains("\tINFO:\tInit: params: \n<?xml"));
    // The text must match the plug-in's to the letter; only the source line number is left open,
    // as it moves with each edit there.
    EXPECT_TRUE(log.contains(QRegularExpression(
        "\tERROR:\tparseParams: generator period must be grather 0 \\(zm_generators_core.cpp at "
        "line [0-9]+\\)\n")));
    EXPECT_TRUE(log.contains("\tINFO:\tparseParams: can't be parsed\n"));
    EXPECT_TRUE(log.contains("\tINFO:\t==========End session==========\n\n"));
}

TEST(ZMGenerators, AGeneratorGoingAwayLeavesTheLogToTheOthers)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Generator logging(folder.path().toStdString() + "/");
    {
        // Created without a folder and destroyed at once; neither may redirect or close the log
        // the first generator still uses.
        Generator other;
    }
    logging->Init(parameters("Saw signal", "1000", "-5", "0"));
    // Read while the generator lives, so the line has to be in the file as soon as Init returns.
    EXPECT_TRUE(readFile(folder.filePath("libzm_generators.so.log"))
                    .contains("parseParams: generator amplitude must be grather 0"));
}

TEST(ZMGenerators, EmptyFolderWritesNoLog)
{
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    // A log name without a folder would be relative and land in the current directory, so that is
    // made an empty one to look into.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    {
        Generator generator;
        generator->Init(parameters("Saw signal", "0", "1", "0"));
    }
    // Moved back before the temporary folder is deleted, or later tests would run in a directory
    // that no longer exists.
    QDir::setCurrent(before);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
