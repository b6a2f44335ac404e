// The value archive on the tables a station may find, against the private PostgreSQL server of
// the zm_db_pg fixture: the one it makes itself, and the table spread over parts by tag that the
// manual gives a plant of many stations. On each, every sample is stored once under its station, a
// trend reads a tag's rows back by its index, and the size limit exports every row and empties the
// table.

#include "core/base/zm_core_value_archive.h"

#include "core/base/zm_core_value_archive_reader.h"
#include "tests/core/base/zm_value_archive_test_support.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <map>
#include <memory>
#include <vector>

namespace {

using namespace zm_archive_test;

// The archive's writer and the SQL drivers need an application object.
void application()
{
    static int argc = 1;
    static char name[] = "tst_zm_core_value_archive_table";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* instance =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)instance;
}

constexpr int kTags = 200;
constexpr int kSamplesPerTag = 3;

// The statements of the manual's sample of that id, as a reader copies them.
QString manualSample(const QString& id)
{
    QFile page(QStringLiteral(ZM_SOURCE_DIR "/docs/manual/html/archive.html"));
    EXPECT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
    const QRegularExpression pre(QStringLiteral("<pre[^>]*id=\"%1\"[^>]*>(.*?)</pre>").arg(id),
                                 QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression markup(QStringLiteral("<[^>]*>"));
    const QString sample = pre.match(QString::fromUtf8(page.readAll())).captured(1).remove(markup);
    EXPECT_FALSE(sample.isEmpty()) << "the manual has no sample " << id.toStdString();
    return sample;
}

int lineCount(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().count('\n');
}

struct Case
{
    const char* what;
    QString before; // run in the new database before the station starts
    int parts;      // the table's parts (0: one table)
};

void feed(ZMCoreValueArchive& archive, Zm::int64_t startMs)
{
    for (int sample = 0; sample < kSamplesPerTag; ++sample)
        for (int tag = 0; tag < kTags; ++tag)
            archive.SaveToArchive(tag, QStringLiteral("tag %1").arg(tag), -1.0,
                                  sample * 1000.0 + tag, startMs + sample * 1000);
}

TEST(ValueArchiveTable, EveryTableAStationMayFindIsWrittenReadByTagAndExportedAtItsLimit)
{
    application();
    const QString port = ServerPort();
    ASSERT_FALSE(port.isEmpty()) << "the test server is started by the zm_db_pg fixture";
    const Case cases[] = {
        {"the table the archive makes", QString(), 0},
        {"the manual's table spread over parts", manualSample(QStringLiteral("spread-table")), 16},
    };
    constexpr Zm::uint32_t kSmallestLimit = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString database = FreshDatabaseName();
        {
            Peer server(port, QStringLiteral("postgres"), QStringLiteral("server"));
            ASSERT_TRUE(server.Run(QStringLiteral("CREATE DATABASE ") + database));
        }
        Peer peer(port, database);
        if (!c.before.isEmpty()) {
            ASSERT_TRUE(peer.Run(c.before));
        }

        QTemporaryDir exports;
        ZMCoreValueArchive::Options options;
        options.reconnectDelayMs = 100;
        options.connectTimeoutSeconds = 2;
        options.exportFolder = exports.path();
        options.station = QStringLiteral("control-room:/plant/pumps.rtm");
        const ZMARMSettings settings = ArchiveSettings(port, database, 0, kSmallestLimit);
        auto station = std::make_unique<ZMCoreValueArchive>(settings, options);
        const Zm::int64_t startMs = QDateTime::currentMSecsSinceEpoch() - 60000;
        feed(*station, startMs);
        const Zm::uint64_t samples = kTags * kSamplesPerTag;
        ASSERT_TRUE(WaitFor([&] { return station->WrittenSamples() >= samples; }, 20000))
            << ZMCoreValueArchive::Describe(station->Status()).toStdString();
        ASSERT_EQ(peer.Number(QStringLiteral("SELECT count(*) FROM pg_inherits WHERE inhparent = "
                                             "'archive'::regclass")),
                  c.parts);

        // Every sample once, a tag's rows in one part, and every part in use.
        EXPECT_EQ(peer.Number(QStringLiteral("SELECT count(*) FROM archive")), qlonglong(samples));
        EXPECT_EQ(peer.Number(QStringLiteral(
                      "SELECT count(*) FROM (SELECT elem_id FROM archive GROUP BY elem_id "
                      "HAVING count(DISTINCT tableoid) > 1) t")),
                  0);
        EXPECT_EQ(peer.Number(QStringLiteral("SELECT count(DISTINCT tableoid) FROM archive")),
                  std::max(c.parts, 1));
        // The read of one tag scans one relation, by its index.
        const QString plan = TrendReadPlan(peer);
        EXPECT_TRUE(plan.contains(QStringLiteral("Index Scan")) &&
                    plan.count(QStringLiteral("Scan")) == 1)
            << plan.toStdString();

        // The station's rows, as its trend reads them.
        EXPECT_EQ(peer.Number(QStringLiteral("SELECT count(*) FROM archive WHERE station = "
                                             "'control-room:/plant/pumps.rtm'")),
                  qlonglong(samples));
        const ZMValueArchiveReader reader = station->Reader();
        const long lastTag = kTags - 1;
        const ZMArchiveRows read =
            reader.Read({0, lastTag}, startMs, startMs + kSamplesPerTag * 1000, 100);
        EXPECT_EQ(read.error.toStdString(), "");
        std::map<long, std::vector<double>> values;
        for (const ZMArchiveSample& row : read.rows)
            values[row.id].push_back(row.value);
        const double last = double(kTags - 1);
        EXPECT_EQ(values, (std::map<long, std::vector<double>>{
                              {0, {0.0, 1000.0, 2000.0}},
                              {lastTag, {last, 1000.0 + last, 2000.0 + last}}}));

        // Past the size limit every row goes to the file and the table is empty.
        const QString file = station->SaveArchiveToFile();
        ASSERT_FALSE(file.isEmpty()) << "nothing was exported";
        EXPECT_EQ(lineCount(file), int(samples));
        EXPECT_EQ(peer.Number(QStringLiteral("SELECT count(*) FROM archive")), 0);
    }
}

} // namespace
