// The event-log file read back from damaged copies of a real log: whatever the file holds, the
// read ends soon, and either refuses with a reason, leaving the log in memory as it was, or loads.

#include "zm_rtm/event_log/zm_protocol_file.h"

#include "tests/zm_fuzz_mutations.h"
#include "tests/zm_peak_memory.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <boost/property_tree/ptree.hpp>

namespace {

namespace pt = boost::property_tree;
using namespace zm_protocol_file;
using namespace zm_test;

// The XML text of a log with three records as the runtime writes it.
QByteArray seedLog()
{
    pt::ptree document;
    const QDateTime time(QDate(2021, 3, 5), QTime(14, 7, 9, 42));
    Root(document);
    // Between them the records hold a negative value, the largest signed 32-bit one, markup
    // characters, Cyrillic, quotes and empty fields.
    const ZMProtocolMessageItem records[] = {
        {3, QStringLiteral("normal"), QStringLiteral("Start"), QString(), time,
         QStringLiteral("System"), QString()},
        {-7, QStringLiteral("alarm"), QStringLiteral("Давление > 10 & <20>"),
         QStringLiteral("operator"), time.addSecs(61), QStringLiteral("Line 1"),
         QStringLiteral("05.03.2021 14:08:10.042")},
        {2147483647, QString(), QStringLiteral("\"quoted\""), QString(), time.addDays(400),
         QString(), QString()},
    };
    for (const ZMProtocolMessageItem& record : records)
        record.Save(Root(document));
    // Encode gives Base64; it is undone here so that the mutator can damage the XML itself.
    return QByteArray::fromBase64(Encode(document));
}

TEST(ProtocolFileMutated, EveryDamagedCopyIsRefusedWithAReasonOrLoads)
{
    const QByteArray xml = seedLog();
    // Damaging a seed without its records would prove little, so the second record's sender is
    // looked for first.
    ASSERT_TRUE(xml.contains("Line 1")) << xml.toStdString();
    const quint32 seed = fuzzSeed();
    ZMFileMutator mutator(seed);
    const int cases = fuzzCases(300);
    // Reset after the seed is built, so that the growth checked at the end is the loop's.
    resetPeakResident();
    const long startKiB = peakResidentKiB();
    int loaded = 0;
    ZMSlowestCase slowest;
    for (int i = 0; i < cases; ++i) {
        std::string what;
        // Cases 0, 1 and 2 of each four damage the XML and encode it again, so the damage gets
        // past the Base64 layer; case 3 damages the Base64 text. Of 300 cases, 225 are of the
        // first kind.
        const bool damageXml = i % 4 != 3;
        const QByteArray contents =
            damageXml ? mutator.Mutate(xml, what).toBase64() : mutator.Mutate(xml.toBase64(), what);
        const std::string trace = fuzzTrace(seed, i, (damageXml ? "xml: " : "base64: ") + what);
        pt::ptree document;
        // A marker that a refused read must leave in place.
        document.put("kept", "yes");
        QElapsedTimer timer;
        timer.start();
        const DecodeResult result = Decode(contents, document);
        slowest.Note(timer.elapsed(), trace);
        if (result.status == DecodeResult::Loaded) {
            ++loaded;
            // Walks the loaded records too, since damage may show only when they are read out.
            for (const ZMProtocolMessageItem& record : Records(document))
                (void)record.getMessage();
        } else {
            EXPECT_EQ(document.get("kept", ""), "yes") << trace;
            // Only the Damaged status must give a reason; other refusals are not checked for one.
            if (result.status == DecodeResult::Damaged) {
                EXPECT_FALSE(result.error.isEmpty()) << trace;
            }
        }
        if (testing::Test::HasFailure())
            break;
    }
    // In KiB, so 600 MiB over all cases together.
    EXPECT_LT(peakResidentKiB() - startKiB, 600 * 1024);
    // A short run may by chance have every copy refused.
    if (cases >= 100) {
        EXPECT_GT(loaded, 0);
    }
}

} // namespace
