// The value archive against the private PostgreSQL server of the zm_db_pg fixture: the database
// and the table it makes, the samples it stores, the writer's queue and connection, cleaning by
// age and export by size; and, with the server stopped or silent, a cycle that keeps its period.

#include "core/base/zm_core_value_archive.h"

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_core_value_archive_reader.h"
#include "core/base/zm_core_value_archive_spill.h"
#include "core/elements/zm_core_arm_element.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/core/base/zm_closed_port_test_support.h"
#include "tests/core/zm_runtime_cycle_test_support.h"
#include "tests/zm_time_factor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

namespace {

using namespace zm_archive_test;

ZMCoreValueArchive::Options testOptions(const QString& exportFolder)
{
    ZMCoreValueArchive::Options options;
    options.reconnectDelayMs = 100;
    options.connectTimeoutSeconds = 2;
    options.exportFolder = exportFolder;
    return options;
}

QStringList fileLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.takeLast(), QString()) << "every line ends with a line feed";
    return lines;
}

// The table-driven rules of the settings' indexes, without a server.
TEST(ValueArchiveRules, DurationAndSizeIndexesGiveThePeriodTheAgeAndTheSizeLimit)
{
    struct Case
    {
        Zm::uint32_t index;
        int periodMs;
        const char* age;
        int size;
    };
    const Case cases[] = {
        {0, 86400000, "", 0},
        {1, 0, "", 128},
        {2, 3600000, "1 day", 256},
        {4, 3600000, "3 days", 1000},
        {5, 86400000, "3 days", 2000},
        {7, 86400000, "1 week", 8000},
        {12, 604800000, "3 months", 512000},
        {15, 864000000, "1 year", 4000000},
        {16, 864000000, "3 years", 32},
        {17, 20000, "15 minutes", 64},
        {18, 0, "", 0},
        {1000, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ZMCoreValueArchive::CleaningPeriodMs(c.index), c.periodMs);
        EXPECT_EQ(ZMCoreValueArchive::AgeLimit(c.index), QString::fromLatin1(c.age));
        EXPECT_EQ(ZMCoreValueArchive::SizeLimit(c.index), c.size);
    }
}

TEST(ValueArchiveRules, CsvFieldsWithTheSeparatorQuotesOrLineEndsAreQuoted)
{
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZMCoreValueArchive::CsvField(QString::fromUtf8(c.first)),
                  QString::fromUtf8(c.second));
}

TEST(ValueArchiveRules, NamesAreCutToOneHundredCharactersNeverInsideASurrogatePair)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    EXPECT_EQ(ZMCoreValueArchive::CutElementName(QString(150, 'x')), QString(100, 'x'));
    EXPECT_EQ(ZMCoreValueArchive::CutElementName(QString(100, 'x')), QString(100, 'x'));
    EXPECT_EQ(ZMCoreValueArchive::CutElementName(QString(99, 'a') + emoji + "bc"),
              QString(99, 'a') + emoji);
    EXPECT_EQ(ZMCoreValueArchive::CutElementName(QString(100, 'a') + emoji), QString(100, 'a'));
}

class ValueArchivePostgres : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZMRuntimeCycleHarness::Application();
        m_sPort = ServerPort();
        ASSERT_FALSE(m_sPort.isEmpty()) << "the test server is started by the zm_db_pg fixture";
        m_sDatabase = FreshDatabaseName();
        ASSERT_TRUE(m_Exports.isValid());
    }
    void TearDown() override
    {
        m_pPeer.reset();
        m_pArchive.reset();
    }

    ZMCoreValueArchive& open(Zm::uint32_t duration = 1, Zm::uint32_t size = 0,
                             std::size_t capacity = 100000)
    {
        ZMCoreValueArchive::Options options = testOptions(m_Exports.path());
        options.queueCapacity = capacity;
        m_pArchive = std::make_unique<ZMCoreValueArchive>(
            ArchiveSettings(m_sPort, m_sDatabase, duration, size), options);
        return *m_pArchive;
    }
    // The test's connection, once the archive has made its database.
    Peer& peer()
    {
        if (!m_pPeer) {
            m_pPeer = std::make_unique<Peer>(m_sPort, m_sDatabase);
            EXPECT_TRUE(m_pPeer->IsOpen()) << m_pPeer->LastError().toStdString();
        }
        return *m_pPeer;
    }
    void save(long id, const QString& name, double previous, double current,
              const QDateTime& time = QDateTime::currentDateTimeUtc())
    {
        m_pArchive->SaveToArchive(id, name, previous, current, time.toMSecsSinceEpoch());
    }
    bool waitWritten(Zm::uint64_t count)
    {
        return WaitFor([&] { return m_pArchive->WrittenSamples() >= count; });
    }
    qlonglong rowCount() { return peer().Number(QStringLiteral("SELECT count(*) FROM archive")); }

    // A role that may read and write an archive table of an earlier version (five columns, with
    // or without the trends' index) but does not own it, so it may not change the table.
    QString writerOfATableItDoesNotOwn(bool indexed)
    {
        const QString role = QStringLiteral("writer_") + m_sDatabase;
        {
            Peer server(m_sPort, QStringLiteral("postgres"), QStringLiteral("server"));
            EXPECT_TRUE(server.Run(QStringLiteral("CREATE DATABASE ") + m_sDatabase));
            EXPECT_TRUE(server.Run(QStringLiteral("CREATE ROLE ") + role +
                                   QStringLiteral(" LOGIN PASSWORD '") +
                                   QString::fromLatin1(kPassword) + QLatin1Char('\'')));
        }
        EXPECT_TRUE(peer().Run(QStringLiteral(
            "CREATE TABLE archive (record_time TIMESTAMPTZ, time_tz TIMESTAMPTZ, "
            "elem_id INT, elem_name VARCHAR(100), current_value double precision)")));
        if (indexed) {
            EXPECT_TRUE(peer().Run(QStringLiteral("CREATE INDEX ON archive (elem_id, time_tz)")));
        }
        EXPECT_TRUE(peer().Run(QStringLiteral("GRANT SELECT, INSERT ON archive TO ") + role));
        return role;
    }

    QString m_sPort;
    QString m_sDatabase;
    QTemporaryDir m_Exports;
    std::unique_ptr<ZMCoreValueArchive> m_pArchive;
    std::unique_ptr<Peer> m_pPeer;
};

TEST_F(ValueArchivePostgres, TheDatabaseIsMadeAtOpeningAndTheTableWithTheFirstSample)
{
    open();
    Peer server(m_sPort, QStringLiteral("postgres"), QStringLiteral("server"));
    ASSERT_TRUE(WaitFor([&] {
        return server.Number(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '") +
                             m_sDatabase + "'") == 1;
    }));
    EXPECT_EQ(peer().Number(QStringLiteral(
                  "SELECT count(*) FROM information_schema.tables WHERE table_name = 'archive'")),
              0);

    const QDateTime sampleTime = QDateTime::currentDateTimeUtc().addSecs(-30);
    save(17, QStringLiteral("Tank level"), 1.0, 2.5, sampleTime);
    ASSERT_TRUE(waitWritten(1));

    const auto columns = peer().Rows(QStringLiteral(
        "SELECT column_name, data_type, character_maximum_length FROM information_schema.columns "
        "WHERE table_schema = 'public' AND table_name = 'archive' ORDER BY ordinal_position"));
    const std::vector<std::vector<QString>> expected = {
        {"record_time", "timestamp with time zone", ""},
        {"time_tz", "timestamp with time zone", ""},
        {"elem_id", "integer", ""},
        {"elem_name", "character varying", "100"},
        {"current_value", "double precision", ""},
        {"station", "text", ""},
    };
    ASSERT_EQ(columns.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(columns[i][0].toString(), expected[i][0]);
        EXPECT_EQ(columns[i][1].toString(), expected[i][1]);
        EXPECT_EQ(columns[i][2].isNull() ? QString() : columns[i][2].toString(), expected[i][2]);
    }

    const auto rows = peer().Rows(QStringLiteral(
        "SELECT record_time, time_tz, elem_id, elem_name, current_value FROM archive"));
    ASSERT_EQ(rows.size(), 1u);
    const Zm::int64_t written = rows[0][0].toDateTime().toMSecsSinceEpoch();
    EXPECT_LE(std::llabs(written - QDateTime::currentMSecsSinceEpoch()), 10000);
    EXPECT_EQ(rows[0][1].toDateTime().toMSecsSinceEpoch(), sampleTime.toMSecsSinceEpoch());
    EXPECT_EQ(rows[0][2].toInt(), 17);
    EXPECT_EQ(rows[0][3].toString(), QStringLiteral("Tank level"));
    EXPECT_EQ(rows[0][4].toDouble(), 2.5);
}

TEST_F(ValueArchivePostgres, OnlyChangedValuesAreStoredAndANaNCountsAsAChange)
{
    open();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    save(1, QStringLiteral("T"), 4.0, 4.0); // unchanged: not stored
    save(1, QStringLiteral("T"), 4.0, 5.0);
    save(1, QStringLiteral("T"), 5.0, nan);
    save(1, QStringLiteral("T"), nan, nan);
    save(1, QStringLiteral("T"), nan, 6.0);
    ASSERT_TRUE(waitWritten(4));
    const auto rows = peer().Rows(QStringLiteral(
        "SELECT current_value::text FROM archive ORDER BY record_time, current_value"));
    QStringList values;
    for (const auto& row : rows)
        values << row[0].toString();
    values.sort();
    EXPECT_EQ(values, (QStringList{"5", "6", "NaN", "NaN"}));
}

TEST_F(ValueArchivePostgres, ANameLongerThanTheColumnIsStoredCutToOneHundredCharacters)
{
    open();
    MessageRecorder messages;
    save(3, QString(150, 'n'), 0.0, 1.0);
    save(4, QStringLiteral("short"), 0.0, 1.0);
    ASSERT_TRUE(waitWritten(2));
    const auto rows =
        peer().Rows(QStringLiteral("SELECT elem_id, elem_name FROM archive ORDER BY elem_id"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][1].toString(), QString(100, 'n'));
    EXPECT_EQ(rows[1][1].toString(), QStringLiteral("short"));
    EXPECT_FALSE(messages.Contains(QStringLiteral("could not store")));
}

// Samples queued while the writer is held in a batch of one (the table locked by the test) make
// the writer's next batch together: the first written sample opens the table, the held one is id
// first - 1, the rest follow once the lock is released.
class HeldBatch
{
public:
    HeldBatch(const QString& port, const QString& database) : m_Server(port, "postgres", "server")
    {
        m_Holder = std::make_unique<Peer>(port, database, QStringLiteral("holder"));
        m_Holder->Run(QStringLiteral("BEGIN"));
        m_Holder->Run(QStringLiteral("LOCK TABLE archive IN ACCESS EXCLUSIVE MODE"));
        m_sWaiting = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name "
                                    "= 'zm_rtm_archive' AND datname = '") +
                     database + "' AND wait_event_type = 'Lock'";
    }
    bool WriterWaits()
    {
        return WaitFor([&] { return m_Server.Number(m_sWaiting) == 1; });
    }
    void Release()
    {
        m_Holder->Run(QStringLiteral("COMMIT"));
        m_Holder.reset();
    }

private:
    Peer m_Server;
    std::unique_ptr<Peer> m_Holder;
    QString m_sWaiting;
};

struct QueuedSample
{
    long id;
    QString name;
    double value;
    Zm::int64_t timeMs;
};

// count samples of ids 10, 11, ...; the awkward ones of the table replace those at their places,
// which lie at the start, across the boundaries and at the end of the batch's statements.
std::vector<QueuedSample> batchOfSamples(int count)
{
    const double inf = std::numeric_limits<double>::infinity();
    const Zm::int64_t base =
        QDateTime(QDate(2026, 3, 29), QTime(0, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch();
    std::vector<QueuedSample> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back({10 + i, QStringLiteral("Tag %1").arg(i), i + 0.25, base + i});
    const struct
    {
        int at;
        QString name;
        double value;
    } awkward[] = {
        {0, QStringLiteral("it's \\ a \"tag\""), std::numeric_limits<double>::quiet_NaN()},
        {511, QStringLiteral("'); DROP TABLE archive; --"), inf},
        {512, QStringLiteral("$1 :val ? %1"), -inf},
        {513, QStringLiteral("Насос №2 — 🌡"), 5e-324},
        {1023, QString(), -0.0},
        {1024, QStringLiteral("line\nbreak\ttab"), 1.7976931348623157e308},
        {count - 1, QString(120, QLatin1Char('x')), -123456.789},
    };
    for (const auto& a : awkward) {
        samples[std::size_t(a.at)].name = a.name;
        samples[std::size_t(a.at)].value = a.value;
    }
    return samples;
}

TEST_F(ValueArchivePostgres, ABatchOfManyStatementsStoresEverySampleExactlyAsQueued)
{
    open();
    save(1, QStringLiteral("first"), 0.0, 1.0);
    ASSERT_TRUE(waitWritten(1));
    const std::vector<QueuedSample> samples = batchOfSamples(1300);
    HeldBatch held(m_sPort, m_sDatabase);
    save(2, QStringLiteral("held"), 0.0, 2.0);
    ASSERT_TRUE(held.WriterWaits());
    for (const QueuedSample& s : samples)
        save(s.id, s.name, 1e9, s.value, QDateTime::fromMSecsSinceEpoch(s.timeMs, Qt::UTC));
    held.Release();
    ASSERT_TRUE(waitWritten(2 + samples.size()));

    const auto rows = peer().Rows(QStringLiteral(
        "SELECT elem_id, elem_name, current_value, time_tz FROM archive WHERE elem_id >= 10 "
        "ORDER BY elem_id"));
    ASSERT_EQ(rows.size(), samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const QueuedSample& s = samples[i];
        SCOPED_TRACE("sample " + std::to_string(i));
        EXPECT_EQ(rows[i][0].toLongLong(), s.id);
        // The name column keeps 100 characters; of the batch's names only the long one is cut.
        EXPECT_EQ(rows[i][1].toString(), s.name.left(100));
        const double stored = rows[i][2].toDouble();
        if (std::isnan(s.value))
            EXPECT_TRUE(std::isnan(stored));
        else
            EXPECT_EQ(stored, s.value);
        EXPECT_EQ(rows[i][3].toDateTime().toMSecsSinceEpoch(), s.timeMs);
    }
    EXPECT_EQ(peer().Number(QStringLiteral("SELECT count(DISTINCT record_time) FROM archive WHERE "
                                           "elem_id >= 10")),
              1)
        << "the 1,300 samples went in as one batch";
    EXPECT_EQ(rowCount(), qlonglong(samples.size()) + 2);
}

// Names that would shift a column or end the data if a field went unescaped, and numbers at the
// ends of their range, in one batch on a server whose sessions keep another time zone: each is
// read back as it was queued, by the batch itself (one record time), not row by row.
TEST_F(ValueArchivePostgres, AwkwardNamesAndValuesInABatchAreStoredExactlyInAnyTimeZone)
{
    {
        Peer server(m_sPort, QStringLiteral("postgres"), QStringLiteral("server"));
        ASSERT_TRUE(server.Run(QStringLiteral("CREATE DATABASE ") + m_sDatabase));
        ASSERT_TRUE(server.Run(QStringLiteral("ALTER DATABASE %1 SET timezone TO "
                                              "'Asia/Kathmandu'")
                                   .arg(m_sDatabase)));
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8C\xA1");
    const struct
    {
        QString name;
        double value;
    } awkward[] = {
        {QStringLiteral("tab\there"), 1.5},
        {QStringLiteral("line\nend"), -1.5},
        {QStringLiteral("carriage\rreturn"), 2.5},
        {QStringLiteral("back\\slash\\"), 3.5},
        {QStringLiteral("\\."), 4.5},
        {QStringLiteral("\\.\n"), 5.5},
        {QStringLiteral("\\N"), 6.5},
        {QStringLiteral("\\\t\\\n\\\\"), 7.5},
        {QStringLiteral("a,b;\"c\"|'d'"), 8.5},
        {QStringLiteral("Насос №2 — ") + emoji, 9.5},
        {QString(99, QChar(0x0416)) + emoji, 10.5},
        {QString(150, QChar(0x00E9)), 11.5},
        {QStringLiteral(""), nan},
        {QString(), -0.0},
        {QStringLiteral(" lead and trail "), inf},
        {QStringLiteral("\x01\x1F\x7F"), -inf},
        {QStringLiteral("denormal"), 5e-324},
        {QStringLiteral("largest"), -1.7976931348623157e308},
    };
    open();
    save(1, QStringLiteral("first"), 0.0, 1.0);
    ASSERT_TRUE(waitWritten(1));
    // Around midnight and a change of summer time elsewhere, with milliseconds.
    const Zm::int64_t base =
        QDateTime(QDate(2026, 3, 29), QTime(0, 59, 59, 987), Qt::UTC).toMSecsSinceEpoch();
    HeldBatch held(m_sPort, m_sDatabase);
    save(2, QStringLiteral("held"), 0.0, 2.0);
    ASSERT_TRUE(held.WriterWaits());
    const int count = int(std::size(awkward));
    for (int i = 0; i < count; ++i)
        save(100 + i, awkward[i].name, 1e9, awkward[i].value,
             QDateTime::fromMSecsSinceEpoch(base + i * 3600 * 1000 + i, Qt::UTC));
    held.Release();
    ASSERT_TRUE(waitWritten(2 + count));

    const auto rows = peer().Rows(QStringLiteral(
        "SELECT elem_id, elem_name, elem_name IS NULL, current_value, "
        "(extract(epoch FROM time_tz) * 1000)::bigint FROM archive WHERE elem_id >= 100 "
        "ORDER BY elem_id"));
    ASSERT_EQ(rows.size(), std::size_t(count));
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE("sample " + std::to_string(i));
        EXPECT_EQ(rows[i][0].toInt(), 100 + i);
        EXPECT_EQ(rows[i][1].toString(), ZMCoreValueArchive::CutElementName(awkward[i].name));
        EXPECT_EQ(rows[i][2].toBool(), awkward[i].name.isNull()) << "NULL only for no name";
        const double stored = rows[i][3].toDouble();
        if (std::isnan(awkward[i].value)) {
            EXPECT_TRUE(std::isnan(stored));
        } else {
            EXPECT_EQ(stored, awkward[i].value);
            EXPECT_EQ(std::signbit(stored), std::signbit(awkward[i].value));
        }
        EXPECT_EQ(rows[i][4].toLongLong(), base + i * 3600 * 1000 + i);
    }
    EXPECT_EQ(peer().Number(QStringLiteral("SELECT count(DISTINCT record_time) FROM archive WHERE "
                                           "elem_id >= 100")),
              1)
        << "stored by the batch, not one by one";
    EXPECT_EQ(m_pArchive->Status().setAside, 0u);
    EXPECT_EQ(rowCount(), 2 + count);
}

// What a trend draws beside the table's rows: the batch the writer is held in and the samples
// queued behind it, of the tags and the span asked, until they are written.
TEST_F(ValueArchivePostgres, TheSamplesNotWrittenYetAreTheBatchBeingWrittenAndTheQueue)
{
    open();
    const QDateTime base = QDateTime::currentDateTimeUtc();
    save(1, QStringLiteral("first"), 0.0, 1.0, base);
    ASSERT_TRUE(waitWritten(1));
    const std::vector<long> asked{1, 2, 3};
    const Zm::int64_t from = base.toMSecsSinceEpoch();
    const Zm::int64_t to = from + 3000;
    EXPECT_TRUE(m_pArchive->Unwritten(asked, from, to).empty());

    HeldBatch held(m_sPort, m_sDatabase);
    save(2, QStringLiteral("held"), 0.0, 2.0, base.addSecs(1));
    ASSERT_TRUE(held.WriterWaits());
    save(3, QStringLiteral("queued"), 0.0, 3.0, base.addSecs(2));
    save(4, QStringLiteral("not asked"), 0.0, 4.0, base.addSecs(2));
    save(3, QStringLiteral("queued"), 3.0, 5.0, base.addSecs(4)); // after the span
    const std::vector<ZMArchiveSample> unwritten = m_pArchive->Unwritten(asked, from, to);
    ASSERT_EQ(unwritten.size(), 2u);
    EXPECT_EQ(unwritten[0].id, 2);
    EXPECT_EQ(unwritten[0].value, 2.0);
    EXPECT_EQ(unwritten[0].timeMs, from + 1000);
    EXPECT_EQ(unwritten[1].id, 3);
    EXPECT_EQ(unwritten[1].value, 3.0);
    EXPECT_EQ(unwritten[1].timeMs, from + 2000);

    held.Release();
    ASSERT_TRUE(waitWritten(5));
    // The writer counts a batch written a moment before it lets go of it.
    EXPECT_TRUE(WaitFor([&] { return m_pArchive->Unwritten(asked, from, to).empty(); }));
}

TEST_F(ValueArchivePostgres, ARowRefusedInALaterStatementLeavesTheOthersStoredOnce)
{
    open();
    save(1, QStringLiteral("first"), 0.0, 1.0);
    ASSERT_TRUE(waitWritten(1));
    peer().Run(
        QStringLiteral("ALTER TABLE archive ADD CONSTRAINT no_devil CHECK (current_value <> 666)"));
    std::vector<QueuedSample> samples = batchOfSamples(1100);
    samples[700].value = 666;
    HeldBatch held(m_sPort, m_sDatabase);
    save(2, QStringLiteral("held"), 0.0, 2.0);
    ASSERT_TRUE(held.WriterWaits());
    for (const QueuedSample& s : samples)
        save(s.id, s.name, 1e9, s.value, QDateTime::fromMSecsSinceEpoch(s.timeMs, Qt::UTC));
    held.Release();
    ASSERT_TRUE(WaitFor([&] { return m_pArchive->Status().setAside == 1; }));
    ASSERT_TRUE(waitWritten(1 + samples.size()));

    // The first statement's rows went back with the refused transaction; one by one, each row
    // but the refused one is stored once.
    EXPECT_EQ(peer().Number(QStringLiteral("SELECT count(*) FROM archive WHERE elem_id >= 10")),
              qlonglong(samples.size()) - 1);
    EXPECT_EQ(peer().Number(QStringLiteral("SELECT count(DISTINCT elem_id) FROM archive WHERE "
                                           "elem_id >= 10")),
              qlonglong(samples.size()) - 1);
    EXPECT_EQ(
        peer().Number(
            QStringLiteral("SELECT count(*) FROM archive WHERE elem_id = %1").arg(samples[700].id)),
        0);
    EXPECT_EQ(m_pArchive->DroppedSamples(), 0u);
}

// A sample the table cannot hold, one kind per row, in a batch of samples it can: a time beyond
// the year 294276, or a name with a zero character. It is set aside with the server's reason,
// never stored as another time nor left to hold up the samples after it; the others are stored.
TEST_F(ValueArchivePostgres, ASampleTheTableCannotHoldIsSetAsideAndTheOthersAreStored)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct
    {
        const char* what;
        QDateTime time;
        QString name = QStringLiteral("beyond");
    } cases[] = {
        {"far in the future", QDateTime(QDate(300000, 1, 1), QTime(0, 0), Qt::UTC)},
        {"far in the past", QDateTime(QDate(-300000, 1, 1), QTime(0, 0), Qt::UTC)},
        {"a zero character in the name", now.addMSecs(3), QString::fromUtf16(u"zero\u0000in", 7)},
        // So far that its microseconds from 2000, taken modulo 2^64, would make a time in 2031.
        {"where a count would wrap round",
         QDateTime::fromMSecsSinceEpoch(18446744073709552 + 946684800000 + 1000000000000, Qt::UTC)},
    };
    open();
    save(1, QStringLiteral("first"), 0.0, 1.0);
    ASSERT_TRUE(waitWritten(1));
    long id = 10;
    Zm::uint64_t written = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.time.isValid());
        const long first = id;
        HeldBatch held(m_sPort, m_sDatabase);
        save(id++, QStringLiteral("held"), 0.0, 2.0, now);
        ASSERT_TRUE(held.WriterWaits());
        save(id++, QStringLiteral("before"), 0.0, 3.0, now.addMSecs(1));
        save(id++, c.name, 0.0, 4.0, c.time);
        save(id++, QStringLiteral("after"), 0.0, 5.0, now.addMSecs(2));
        held.Release();
        written += 3;
        const Zm::uint64_t setAside = Zm::uint64_t(&c - cases) + 1;
        ASSERT_TRUE(WaitFor([&] { return m_pArchive->Status().setAside == setAside; }))
            << m_pArchive->Status().setAside;
        ASSERT_TRUE(waitWritten(written));
        const auto rows = peer().Rows(
            QStringLiteral("SELECT elem_id, (extract(epoch FROM time_tz) * 1000)::bigint FROM "
                           "archive WHERE elem_id >= %1 ORDER BY elem_id")
                .arg(first));
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0][1].toLongLong(), now.toMSecsSinceEpoch());
        EXPECT_EQ(rows[1][1].toLongLong(), now.toMSecsSinceEpoch() + 1);
        EXPECT_EQ(rows[2][0].toInt(), first + 3);
        EXPECT_EQ(rows[2][1].toLongLong(), now.toMSecsSinceEpoch() + 2);
    }
    EXPECT_EQ(m_pArchive->DroppedSamples(), 0u);
}

TEST_F(ValueArchivePostgres, AConnectionLostByTheWriterIsOpenedAgainAndNoSampleIsLost)
{
    open();
    save(1, QStringLiteral("T"), 0.0, 1.0);
    ASSERT_TRUE(waitWritten(1));
    Peer server(m_sPort, QStringLiteral("postgres"), QStringLiteral("server"));
    // Only this test's database: other tests on the shared server run archives too.
    const QString ownWriter =
        QStringLiteral("application_name = 'zm_rtm_archive' AND datname = '") + m_sDatabase + "'";
    EXPECT_EQ(server.Number(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM "
                                           "pg_stat_activity WHERE ") +
                            ownWriter),
              1);
    for (int i = 2; i <= 6; ++i)
        save(i, QStringLiteral("T"), 0.0, i);
    ASSERT_TRUE(waitWritten(6));
    EXPECT_EQ(rowCount(), 6);
    EXPECT_EQ(
        server.Number(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE ") + ownWriter),
        1)
        << "one kept connection";
}

TEST_F(ValueArchivePostgres, AFullQueueDropsTheOldestSamplesAndTheLogCountsThem)
{
    MessageRecorder messages;
    open(1, 0, 10);
    save(0, QStringLiteral("T"), 0.0, 1.0);
    ASSERT_TRUE(waitWritten(1));
    // The test holds the table, so that the writer waits inside its next batch.
    Peer& holder = peer();
    holder.Run(QStringLiteral("BEGIN"));
    holder.Run(QStringLiteral("LOCK TABLE archive IN ACCESS EXCLUSIVE MODE"));
    save(1, QStringLiteral("T"), 0.0, 1.0);
    Peer server(m_sPort, QStringLiteral("postgres"), QStringLiteral("server"));
    // Only this test's writer: other tests on the shared server hold their own archives' tables.
    ASSERT_TRUE(WaitFor([&] {
        return server.Number(
                   QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = "
                                  "'zm_rtm_archive' AND wait_event_type = 'Lock' AND datname = '") +
                   m_sDatabase + "'") == 1;
    }));
    QElapsedTimer clock;
    clock.start();
    for (long id = 100; id < 125; ++id)
        save(id, QStringLiteral("T"), 0.0, double(id));
    // Queued while the table is held (a save that waited for the database would wait until the
    // COMMIT below); how long the 25 took is a figure.
    RecordProperty("queued_ms", static_cast<int>(clock.elapsed()));
    EXPECT_EQ(m_pArchive->DroppedSamples(), 15u);
    holder.Run(QStringLiteral("COMMIT"));

    ASSERT_TRUE(waitWritten(12));
    std::vector<long> ids;
    for (const auto& row : peer().Rows(QStringLiteral("SELECT elem_id FROM archive ORDER BY 1")))
        ids.push_back(row[0].toInt());
    std::vector<long> expected{0, 1};
    for (long id = 115; id < 125; ++id)
        expected.push_back(id);
    EXPECT_EQ(ids, expected);
    ASSERT_TRUE(WaitFor([&] { return messages.Contains(QStringLiteral("15 of the oldest")); }))
        << messages.Lines().join('\n').toStdString();
}

TEST_F(ValueArchivePostgres, AgeCleaningDeletesOnlyRowsOlderThanTheLimit)
{
    ZMCoreValueArchive& archive = open(2);
    EXPECT_TRUE(archive.CleaningTimer()->isActive());
    EXPECT_EQ(archive.CleaningTimer()->interval(), 3600000);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    save(1, QStringLiteral("old"), 0.0, 1.0, now.addDays(-2));
    save(2, QStringLiteral("recent"), 0.0, 2.0, now.addSecs(-3600));
    ASSERT_TRUE(waitWritten(2));
    archive.ClearArchiveRows();
    ASSERT_TRUE(archive.WaitForCleaning(20000));
    const auto rows = peer().Rows(QStringLiteral("SELECT elem_name FROM archive"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), QStringLiteral("recent"));
    EXPECT_TRUE(QDir(m_Exports.path()).isEmpty());
}

TEST_F(ValueArchivePostgres, NoCleaningTimerForIndexOneAndTwentySecondsForIndexSeventeen)
{
    EXPECT_FALSE(open(1).CleaningTimer()->isActive());
    m_pArchive.reset();
    ZMCoreValueArchive& quick = open(17);
    EXPECT_TRUE(quick.CleaningTimer()->isActive());
    EXPECT_EQ(quick.CleaningTimer()->interval(), 20000);
}

TEST_F(ValueArchivePostgres, EachExportIsANewFileAndOnlyExportedRowsAreDeleted)
{
    ZMCoreValueArchive& archive = open(0, 16);
    save(1, QStringLiteral("semi;colon"), 0.0, 1.5);
    save(2, QStringLiteral("say \"hi\""), 0.0, 2.5);
    ASSERT_TRUE(waitWritten(2));
    // Below the limit nothing is exported or deleted.
    EXPECT_EQ(archive.SaveArchiveToFile(), QString());
    EXPECT_EQ(rowCount(), 2);

    for (int i = 0; i < 600; ++i)
        save(10 + i, QStringLiteral("tag %1").arg(i), 0.0, i + 0.25);
    ASSERT_TRUE(waitWritten(602));
    ASSERT_GE(peer().Number(QStringLiteral("SELECT pg_relation_size('archive')")), 32000);
    const QString first = archive.SaveArchiveToFile();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith(QStringLiteral("ZM_archive_")));
    EXPECT_EQ(rowCount(), 0);
    const QStringList firstLines = fileLines(first);
    ASSERT_EQ(firstLines.size(), 602);
    // Five fields in table order; the names with the separator or quotes are quoted.
    const QStringList fields = firstLines[0].split(QLatin1Char(';'));
    ASSERT_EQ(fields.size(), 6) << firstLines[0].toStdString();
    EXPECT_EQ(fields[2], QStringLiteral("1"));
    EXPECT_EQ(fields[3] + ";" + fields[4], QStringLiteral("\"semi;colon\""));
    EXPECT_EQ(fields[5], QStringLiteral("1.5"));
    EXPECT_TRUE(firstLines[1].endsWith(QStringLiteral(";2;\"say \"\"hi\"\"\";2.5")))
        << firstLines[1].toStdString();

    for (int i = 0; i < 600; ++i)
        save(1000 + i, QStringLiteral("again %1").arg(i), 0.0, i + 0.5);
    ASSERT_TRUE(waitWritten(1202));
    ASSERT_GE(peer().Number(QStringLiteral("SELECT pg_relation_size('archive')")), 32000);
    const QString second = archive.SaveArchiveToFile();
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(second, first);
    EXPECT_EQ(fileLines(first), firstLines) << "an earlier export is never replaced";
    const QStringList secondLines = fileLines(second);
    ASSERT_EQ(secondLines.size(), 600);
    EXPECT_TRUE(secondLines[0].contains(QStringLiteral(";1000;again 0;0.5")));
}

TEST_F(ValueArchivePostgres, RowsWrittenDuringAnExportStayForTheNextOne)
{
    ZMCoreValueArchive& archive = open(0, 16);
    for (int i = 0; i < 600; ++i)
        save(i, QStringLiteral("before"), 0.0, i + 1.0);
    ASSERT_TRUE(waitWritten(600));
    // The writer goes on storing samples while the export reads, writes and deletes.
    std::atomic<bool> exporting{true};
    std::thread cycle([&] {
        for (long id = 10000; exporting.load() || id < 10200; ++id) {
            save(id, QStringLiteral("during"), 0.0, double(id));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const QString exported = archive.SaveArchiveToFile();
    exporting.store(false);
    cycle.join();
    ASSERT_FALSE(exported.isEmpty());
    const qlonglong exportedRows = fileLines(exported).size();
    EXPECT_GE(exportedRows, 600);
    // Every row stored is in the export or still in the table, once the writer has caught up.
    ASSERT_TRUE(WaitFor([&] {
        return m_pArchive->DroppedSamples() == 0 &&
               rowCount() + exportedRows == qlonglong(m_pArchive->WrittenSamples()) &&
               m_pArchive->WrittenSamples() >= 600 + 200;
    })) << rowCount()
        << " rows + " << exportedRows << " exported, " << m_pArchive->WrittenSamples()
        << " written";
}

TEST_F(ValueArchivePostgres, TheCleaningTimerRunExportsWhenTheSizeLimitIsReached)
{
    ZMCoreValueArchive& archive = open(0, 16);
    EXPECT_EQ(archive.CleaningTimer()->interval(), 86400000);
    for (int i = 0; i < 600; ++i)
        save(i, QStringLiteral("tag"), 0.0, i + 1.0);
    ASSERT_TRUE(waitWritten(600));
    archive.ClearArchiveRows();
    ASSERT_TRUE(archive.WaitForCleaning(20000));
    EXPECT_EQ(rowCount(), 0);
    const QStringList files = QDir(m_Exports.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(fileLines(m_Exports.filePath(files[0])).size(), 600);
}

// A table past the size limit: one cleaning exports it and brings it under, though the
// relation keeps its size (the plain VACUUM keeps the emptied pages for reuse, and a reader's lock
// keeps it from giving back even the last ones). The few rows that come after it stay in the
// table, and the periods that follow export nothing until the rows themselves reach the limit.
TEST_F(ValueArchivePostgres, OneCleaningBringsATablePastTheLimitUnderAndTheNextPeriodsExportNothing)
{
    ZMCoreValueArchive& archive = open(0, 16);
    for (int i = 0; i < 600; ++i)
        save(i, QStringLiteral("tag %1").arg(i), 0.0, i + 1.0);
    ASSERT_TRUE(waitWritten(600));
    const auto exports = [&] { return QDir(m_Exports.path()).entryList(QDir::Files); };
    {
        Peer reader(m_sPort, m_sDatabase, QStringLiteral("reader"));
        ASSERT_TRUE(reader.Run(QStringLiteral("BEGIN")));
        ASSERT_TRUE(reader.Run(QStringLiteral("LOCK TABLE archive IN ACCESS SHARE MODE")));
        archive.ClearArchiveRows();
        ASSERT_TRUE(archive.WaitForCleaning(60000));
        ASSERT_TRUE(reader.Run(QStringLiteral("COMMIT")));
    }
    ASSERT_EQ(exports().size(), 1);
    EXPECT_EQ(fileLines(m_Exports.filePath(exports().first())).size(), 600);
    EXPECT_EQ(rowCount(), 0);
    ASSERT_GE(peer().Number(QStringLiteral("SELECT pg_relation_size('archive')")), 32000)
        << "the relation alone still stands above the limit";

    for (int i = 0; i < 5; ++i)
        save(1000 + i, QStringLiteral("after"), 0.0, i + 1.0);
    ASSERT_TRUE(waitWritten(605));
    for (int period = 0; period < 2; ++period) {
        archive.ClearArchiveRows();
        ASSERT_TRUE(archive.WaitForCleaning(60000));
    }
    EXPECT_EQ(exports().size(), 1) << exports().join(' ').toStdString();
    EXPECT_EQ(rowCount(), 5);
}

// A table of many pages is measured by a sample of them, not read whole: one whose rows were
// mostly deleted (those left spread over every page, so that no VACUUM gives a page back) is far
// under the limit and is not exported; grown past the limit again, it is.
TEST_F(ValueArchivePostgres, ALargeTableIsMeasuredByWhatItsRowsTakeNotByItsPages)
{
    constexpr Zm::uint32_t k8000KB = 7;
    ZMCoreValueArchive& archive = open(0, k8000KB);
    save(0, QStringLiteral("first"), 0.0, 1.0);
    ASSERT_TRUE(waitWritten(1));
    const QString bulk =
        QStringLiteral("INSERT INTO archive SELECT now(), now(), g, 'tag ' || g, g "
                       "FROM generate_series(%1, %2) g");
    ASSERT_TRUE(peer().Run(bulk.arg(1).arg(150000)));
    ASSERT_TRUE(peer().Run(QStringLiteral("DELETE FROM archive WHERE elem_id % 15 <> 0")));
    ASSERT_TRUE(peer().Run(QStringLiteral("VACUUM archive")));
    ASSERT_GE(peer().Number(QStringLiteral("SELECT pg_relation_size('archive')")), 8000000)
        << "the relation alone stands above the limit";
    const auto exports = [&] { return QDir(m_Exports.path()).entryList(QDir::Files); };
    archive.ClearArchiveRows();
    ASSERT_TRUE(archive.WaitForCleaning(60000));
    EXPECT_TRUE(exports().isEmpty()) << exports().join(' ').toStdString();
    EXPECT_EQ(rowCount(), 10001);

    ASSERT_TRUE(peer().Run(bulk.arg(200001).arg(350000)));
    archive.ClearArchiveRows();
    ASSERT_TRUE(archive.WaitForCleaning(60000));
    ASSERT_EQ(exports().size(), 1);
    EXPECT_EQ(fileLines(m_Exports.filePath(exports().first())).size(), 160001);
    EXPECT_EQ(rowCount(), 0);
}

// A station killed while its cleaning exports the table: what the export folder holds then must
// not pass for an export, and the rows of the cut export go out once, with the next one.
TEST_F(ValueArchivePostgres, AnExportKilledOnTheWayLeavesNoFileThatPassesForOneAndNoRowTwice)
{
    ZMCoreValueArchive& archive = open(0, 16);
    for (int i = 0; i < 600; ++i)
        save(i, QStringLiteral("tag %1").arg(i), 0.0, i + 1.0);
    ASSERT_TRUE(waitWritten(600));
    ASSERT_GE(peer().Number(QStringLiteral("SELECT pg_relation_size('archive')")), 32000);
    const QRegularExpression exportName(QStringLiteral("^ZM_archive_.*\\.csv$"));
    // Before the first write of the rows, and with every row written but before the file is
    // complete under its name.
    for (const char* point : {"write:1", "rename:1"}) {
        SCOPED_TRACE(point);
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZM_KILL_FOLDERS"), m_Exports.path());
        environment.insert(QStringLiteral("ZM_KILL_AT"), QString::fromLatin1(point));
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(ZM_EXPORT_KILL_HELPER),
                     {m_sPort, m_sDatabase, m_Exports.path()});
        ASSERT_TRUE(helper.waitForFinished(zm_test::Scaled(120000)));
        ASSERT_EQ(helper.exitStatus(), QProcess::CrashExit)
            << "not killed: " << helper.readAllStandardOutput().toStdString()
            << helper.readAllStandardError().toStdString();
        EXPECT_TRUE(QDir(m_Exports.path()).entryList(QDir::Files).filter(exportName).isEmpty())
            << QDir(m_Exports.path()).entryList(QDir::Files).join(' ').toStdString();
        EXPECT_EQ(rowCount(), 600);
    }
    const QString exported = archive.SaveArchiveToFile();
    ASSERT_FALSE(exported.isEmpty());
    EXPECT_EQ(fileLines(exported).size(), 600);
    EXPECT_EQ(QDir(m_Exports.path()).entryList(QDir::Files),
              QStringList{QFileInfo(exported).fileName()})
        << "what the killed exports left is gone";
    EXPECT_EQ(rowCount(), 0);
}

// The server refuses to delete the exported rows (a rule of its own, a right taken away): the
// rows stay in the table and so must not stay in a file, or the next export holds them twice.
TEST_F(ValueArchivePostgres, AnExportWhoseRowsTheServerDoesNotDeleteKeepsNoFile)
{
    ZMCoreValueArchive& archive = open(0, 16);
    for (int i = 0; i < 600; ++i)
        save(i, QStringLiteral("tag %1").arg(i), 0.0, i + 1.0);
    ASSERT_TRUE(waitWritten(600));
    ASSERT_TRUE(peer().Run(
        QStringLiteral("CREATE FUNCTION keep_rows() RETURNS trigger AS "
                       "$$ BEGIN RAISE EXCEPTION 'rows are kept'; END $$ LANGUAGE plpgsql")));
    ASSERT_TRUE(peer().Run(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON archive "
                                          "FOR EACH STATEMENT EXECUTE FUNCTION keep_rows()")));
    EXPECT_EQ(archive.SaveArchiveToFile(), QString());
    EXPECT_EQ(rowCount(), 600);
    EXPECT_TRUE(QDir(m_Exports.path()).entryList(QDir::Files).isEmpty());

    ASSERT_TRUE(peer().Run(QStringLiteral("DROP TRIGGER keep ON archive")));
    const QString exported = archive.SaveArchiveToFile();
    ASSERT_FALSE(exported.isEmpty());
    EXPECT_EQ(QDir(m_Exports.path()).entryList(QDir::Files),
              QStringList{QFileInfo(exported).fileName()});
    EXPECT_EQ(fileLines(exported).size(), 600) << "each row in one file, once";
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(ValueArchivePostgres, AnExportThatCannotBeWrittenDeletesNoRow)
{
    // The export folder lies below a plain file, so no file can be made there.
    QFile blocker(m_Exports.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ZMCoreValueArchive::Options options = testOptions(blocker.fileName() + "/exports");
    m_pArchive =
        std::make_unique<ZMCoreValueArchive>(ArchiveSettings(m_sPort, m_sDatabase, 0, 16), options);
    for (int i = 0; i < 600; ++i)
        save(i, QStringLiteral("tag"), 0.0, i + 1.0);
    ASSERT_TRUE(waitWritten(600));
    EXPECT_EQ(m_pArchive->SaveArchiveToFile(), QString());
    EXPECT_EQ(rowCount(), 600);
}

TEST_F(ValueArchivePostgres, ASizeIndexBeyondTheListSetsNoLimitAndExportsNothing)
{
    ZMCoreValueArchive& archive = open(0, 18);
    EXPECT_EQ(archive.CheckSize(), 0);
    for (int i = 0; i < 600; ++i)
        save(i, QStringLiteral("tag"), 0.0, i + 1.0);
    ASSERT_TRUE(waitWritten(600));
    EXPECT_EQ(archive.SaveArchiveToFile(), QString());
    archive.ClearArchiveRows();
    ASSERT_TRUE(archive.WaitForCleaning(20000));
    EXPECT_EQ(rowCount(), 600);
    EXPECT_TRUE(QDir(m_Exports.path()).isEmpty());
}

// A workstation stored with archive indexes past the editor's lists (a hand edit, a later
// version): the runtime reads them as stored, runs no cleaning timer and deletes no row however
// old, where the last entry, the 15-minute test retention, would delete every row older than 15
// minutes; standard error says why and where to choose one.
TEST_F(ValueArchivePostgres, StoredIndexesPastTheListsLoadAsStoredAndCleanNothing)
{
    boost::property_tree::ptree node;
    ArchiveSettings(m_sPort, m_sDatabase).Save(node);
    for (auto& child : node) {
        const auto name = zm_ptree::Attribute(child.second, zm_ptree::kName);
        if (name && (*name == "a_duration" || *name == "a_size"))
            child.second.put("<xmlattr>.value", "25");
    }
    ZMARMSettings stored;
    stored.Load(node);
    MessageRecorder messages;
    m_pArchive = std::make_unique<ZMCoreValueArchive>(stored, testOptions(m_Exports.path()));
    ZMCoreValueArchive& archive = *m_pArchive;
    EXPECT_FALSE(archive.CleaningTimer()->isActive());
    EXPECT_EQ(archive.CheckSize(), 0);
    for (const char* told : {"archive duration 25 is none of its list (0 to 17)",
                             "archive size 25 is none of its list (0 to 17)"})
        EXPECT_TRUE(messages.Contains(QString::fromLatin1(told)))
            << messages.Lines().join('\n').toStdString();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    save(1, QStringLiteral("20 minutes old"), 0.0, 1.0, now.addSecs(-20 * 60));
    save(2, QStringLiteral("2 days old"), 0.0, 2.0, now.addDays(-2));
    ASSERT_TRUE(waitWritten(2));
    archive.ClearArchiveRows();
    ASSERT_TRUE(archive.WaitForCleaning(20000));
    EXPECT_EQ(rowCount(), 2);
    EXPECT_TRUE(QDir(m_Exports.path()).isEmpty());
}

TEST_F(ValueArchivePostgres, WithTheArchiveOffTheContainerMakesNoArchive)
{
    ZMARMSettings settings = ArchiveSettings(m_sPort, m_sDatabase);
    settings.setUseArchive(false);
    ZMCoreArmSettingsContainer* container = ZMCoreArmSettingsContainer::instance(settings);
    EXPECT_EQ(container->ValueArchive(), nullptr);
    EXPECT_EQ(container->CheckSize(), 0);
    container->SaveToArchive(1, QStringLiteral("T"), 0.0, 1.0, QDateTime::currentMSecsSinceEpoch());
    ZMCoreArmSettingsContainer::releaseInstance();
    Peer server(m_sPort, QStringLiteral("postgres"), QStringLiteral("server"));
    EXPECT_EQ(server.Number(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '") +
                            m_sDatabase + "'"),
              0);
}

// A role as `createuser --createdb` makes it, with the test server's password; false when the
// tool failed.
bool createDatabaseMaker(const QString& port, const QString& role)
{
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    if (versions.isEmpty())
        return false;
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), QString::fromLatin1(kPassword));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral("/usr/lib/postgresql/%1/bin/createuser").arg(versions.last()),
               {QStringLiteral("-h"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"), port,
                QStringLiteral("-U"), QStringLiteral("postgres"), QStringLiteral("--createdb"),
                role});
    const bool made = tool.waitForFinished(zm_test::Scaled(30000)) &&
                      tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    EXPECT_TRUE(made) << tool.readAllStandardError().toStdString();
    return made;
}

// A role that may create databases and has none of its own name: the archive makes its database,
// owned by that role, and with the first sample the table.
TEST_F(ValueArchivePostgres, ARoleThatMayCreateDatabasesGetsTheDatabaseAndTheTable)
{
    const QString role = QStringLiteral("maker_") + m_sDatabase;
    ASSERT_TRUE(createDatabaseMaker(m_sPort, role));
    Peer server(m_sPort, QStringLiteral("postgres"), QStringLiteral("server"));
    ASSERT_TRUE(server.Run(QStringLiteral("ALTER ROLE ") + role + QStringLiteral(" PASSWORD '") +
                           QString::fromLatin1(kPassword) + QLatin1Char('\'')));
    ASSERT_EQ(server.Number(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '") +
                            role + "'"),
              0);
    ZMARMSettings settings = ArchiveSettings(m_sPort, m_sDatabase);
    settings.setArchiveUserName(role);
    m_pArchive = std::make_unique<ZMCoreValueArchive>(settings, testOptions(m_Exports.path()));

    EXPECT_TRUE(WaitFor(
        [&] {
            return server.Number(
                       QStringLiteral("SELECT count(*) FROM pg_database d JOIN pg_roles r ON "
                                      "r.oid = d.datdba WHERE d.datname = '") +
                       m_sDatabase + QStringLiteral("' AND r.rolname = '") + role +
                       QLatin1Char('\'')) == 1;
        },
        30000))
        << "no database owned by the role";
    save(5, QStringLiteral("Pump"), 0.0, 4.0);
    ASSERT_TRUE(waitWritten(1));
    EXPECT_EQ(rowCount(), 1);
}

// --- The index a trend reads by.

const char kIndexMadeNotice[] = "had no index on (elem_id, time_tz)";

// Whatever the table was before the archive's first start, afterwards a trend's read goes by an
// index and every row is kept; a table without one gets it once, told once, and a second start
// finds it and says nothing.
TEST_F(ValueArchivePostgres, TheTableHasAnIndexForTheTrendAndAnOlderTableGetsItOnce)
{
    struct Case
    {
        const char* before; // statements run before the archive's first start
        int toldMade;       // notices that the index was made
        int indexes;        // the table's indexes afterwards
    };
    const Case cases[] = {
        {"", 0, 1},
        {"CREATE TABLE archive (record_time TIMESTAMPTZ, time_tz TIMESTAMPTZ, elem_id INT, "
         "elem_name VARCHAR(100), current_value double precision);"
         "INSERT INTO archive SELECT now(), now() - i * interval '1 minute', 17, 'Tank', i "
         "FROM generate_series(1, 3) i",
         1, 1},
        // An index of the operator's own that leads with the tag and the time serves as it is.
        {"CREATE TABLE archive (record_time TIMESTAMPTZ, time_tz TIMESTAMPTZ, elem_id INT, "
         "elem_name VARCHAR(100), current_value double precision);"
         "INSERT INTO archive SELECT now(), now() - i * interval '1 minute', 17, 'Tank', i "
         "FROM generate_series(1, 3) i;"
         "CREATE INDEX by_tag ON archive (elem_id, time_tz, current_value)",
         0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        m_pPeer.reset();
        m_sDatabase = FreshDatabaseName();
        const QStringList before = QString::fromLatin1(c.before).split(';', Qt::SkipEmptyParts);
        if (!before.isEmpty()) {
            Peer server(m_sPort, QStringLiteral("postgres"), QStringLiteral("server"));
            ASSERT_TRUE(server.Run(QStringLiteral("CREATE DATABASE ") + m_sDatabase));
            for (const QString& statement : before)
                ASSERT_TRUE(peer().Run(statement));
        }
        const qlonglong rowsBefore = before.isEmpty() ? 0 : rowCount();
        NoticeRecorder notices;
        for (int start = 0; start < 2; ++start) {
            open();
            save(17, QStringLiteral("Tank"), 0.0, 100.0 + start);
            ASSERT_TRUE(waitWritten(1));
            m_pArchive.reset();
        }
        EXPECT_EQ(notices.Count(QString::fromLatin1(kIndexMadeNotice)), c.toldMade)
            << notices.Dump();
        // Each open's sample and the end of its value, which its close writes.
        EXPECT_EQ(rowCount(), rowsBefore + 4);
        EXPECT_EQ(peer().Number(QStringLiteral(
                      "SELECT count(*) FROM pg_indexes WHERE tablename = 'archive'")),
                  c.indexes);
        const QString plan = TrendReadPlan(peer());
        const bool byIndex =
            plan.contains(QStringLiteral("Index")) && !plan.contains(QStringLiteral("Seq Scan"));
        EXPECT_TRUE(byIndex) << plan.toStdString();
    }
}

// A role that may write the table but does not own it cannot make the index: the samples are
// written all the same, and the operator is told why and how to mend it, in the notice and the
// log.
TEST_F(ValueArchivePostgres, AnIndexThatCannotBeMadeIsToldWithTheServersReason)
{
    const QString role = writerOfATableItDoesNotOwn(false);
    ASSERT_FALSE(HasFailure());
    NoticeRecorder notices;
    MessageRecorder log;
    ZMARMSettings settings = ArchiveSettings(m_sPort, m_sDatabase);
    settings.setArchiveUserName(role);
    m_pArchive = std::make_unique<ZMCoreValueArchive>(settings, testOptions(m_Exports.path()));
    save(5, QStringLiteral("Pump"), 0.0, 4.0);
    save(5, QStringLiteral("Pump"), 4.0, 5.0);
    ASSERT_TRUE(waitWritten(2));
    EXPECT_EQ(rowCount(), 2);

    int told = 0;
    for (const ZMValueArchiveNotice& notice : notices.All()) {
        if (!notice.text.contains(QStringLiteral("cannot be made")))
            continue;
        ++told;
        EXPECT_TRUE(notice.malfunction);
        EXPECT_TRUE(notice.text.contains(QStringLiteral("must be owner")))
            << notice.text.toStdString();
        EXPECT_TRUE(notice.text.contains(QStringLiteral("CREATE INDEX")))
            << notice.text.toStdString();
    }
    EXPECT_EQ(told, 1) << notices.Dump();
    EXPECT_TRUE(log.Contains(QStringLiteral("must be owner")))
        << log.Lines().join('\n').toStdString();
    EXPECT_EQ(peer().Number(
                  QStringLiteral("SELECT count(*) FROM pg_indexes WHERE tablename = 'archive'")),
              0);
}

// Two stations of one plant archive into one table, the second's project a copy of the first's,
// so their tags have the same ids. Each station's trend reads its own rows only: the row without a
// number that the second station's stop leaves does not break the first's line, nor do its values
// join it. Rows of an earlier version, which name no station, are read by every station.
TEST_F(ValueArchivePostgres, StationsSharingATableReadOnlyTheirOwnRowsOfATag)
{
    struct Case
    {
        const char* what;
        bool earlierTable; // the table and one row of an earlier version are there before
    };
    const Case cases[] = {{"the table the first station makes", false},
                          {"a table of an earlier version", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sDatabase = FreshDatabaseName();
        m_pPeer.reset();
        const qint64 t0 = QDateTime::currentMSecsSinceEpoch() - 60000;
        if (c.earlierTable) {
            Peer server(m_sPort, QStringLiteral("postgres"), QStringLiteral("server"));
            ASSERT_TRUE(server.Run(QStringLiteral("CREATE DATABASE ") + m_sDatabase));
            ASSERT_TRUE(peer().Run(QStringLiteral(
                "CREATE TABLE archive (record_time TIMESTAMPTZ, time_tz TIMESTAMPTZ, elem_id INT, "
                "elem_name VARCHAR(100), current_value double precision)")));
            ASSERT_TRUE(peer().Run(
                QStringLiteral(
                    "INSERT INTO archive VALUES (now(), to_timestamp(%1), 17, 'Level', 7)")
                    .arg(double(t0 - 1000) / 1000.0, 0, 'f', 3)));
        }
        // A process holds one archive: the stations take their turns, each closing before the
        // next opens, and their trends read afterwards.
        const auto station = [&](const char* name,
                                 const std::function<void(ZMCoreValueArchive&)>& feed,
                                 Zm::uint64_t samples) {
            ZMCoreValueArchive::Options options = testOptions(m_Exports.path());
            options.station = QString::fromLatin1(name);
            ZMCoreValueArchive archive(ArchiveSettings(m_sPort, m_sDatabase), options);
            feed(archive);
            EXPECT_TRUE(WaitFor([&] { return archive.WrittenSamples() >= samples; }))
                << name << ": " << ZMCoreValueArchive::Describe(archive.Status()).toStdString();
            return archive.Reader();
        };
        const QString level = QStringLiteral("Level");
        const ZMValueArchiveReader a = station(
            "plant-a:/plant/pumps.rtm",
            [&](ZMCoreValueArchive& archive) {
                archive.SaveToArchive(17, level, 0.0, 1.0, t0);
                archive.SaveToArchive(17, level, 1.0, 2.0, t0 + 1000);
                archive.SaveToArchive(17, level, 2.0, 3.0, t0 + 2000);
            },
            3);
        const ZMValueArchiveReader b = station(
            "plant-b:/plant/pumps.rtm",
            [&](ZMCoreValueArchive& archive) {
                archive.SaveToArchive(17, level, 0.0, 50.0, t0 + 500);
                // The second station stops: its level is not current from then on.
                archive.EndValues(QDateTime::fromMSecsSinceEpoch(t0 + 1500, Qt::UTC));
            },
            2);

        const auto read = [&](const ZMValueArchiveReader& reader) {
            const ZMArchiveRows rows = reader.Read({17}, t0 - 5000, t0 + 5000, 100);
            EXPECT_EQ(rows.error.toStdString(), "");
            std::vector<std::pair<qint64, double>> found;
            for (const ZMArchiveSample& row : rows.rows)
                found.emplace_back(row.timeMs - t0, std::isnan(row.value) ? -1.0 : row.value);
            return found;
        };
        using Rows = std::vector<std::pair<qint64, double>>;
        Rows ownOfA{{0, 1.0}, {1000, 2.0}, {2000, 3.0}};
        Rows ownOfB{{500, 50.0}, {1500, -1.0}}; // -1: the row without a number
        if (c.earlierTable) {
            ownOfA.insert(ownOfA.begin(), {-1000, 7.0});
            ownOfB.insert(ownOfB.begin(), {-1000, 7.0});
        }
        EXPECT_EQ(read(a), ownOfA);
        EXPECT_EQ(read(b), ownOfB);
        // Every sample is stored once, each under the station that took it: the first station's
        // three and the end its close wrote (a minute later, outside the span read).
        EXPECT_EQ(rowCount(), c.earlierTable ? 7 : 6);
        EXPECT_EQ(peer().Number(QStringLiteral(
                      "SELECT count(*) FROM archive WHERE station = 'plant-a:/plant/pumps.rtm'")),
                  4);
    }
}

// A run killed after the server had taken its last batch from the spill file, before it marked
// those samples stored there, and a file sent again whole (its header did not check) after all of
// it but its last samples had been stored: the next start sends the file's other samples, and
// every sample is in the table once. A row of another station that holds the same sample is no
// row of this one.
TEST_F(ValueArchivePostgres, ASpillFileWhoseFirstSamplesTheTableHoldsSendsEachSampleOnce)
{
    struct Case
    {
        const char* what;
        int samples; // in the file
        int stored;  // of them in the table before the start
    };
    const Case cases[] = {{"the last batch of a killed run", 10, 4},
                          {"a file sent again whole", 4100, 4098}};
    const QString own = QStringLiteral("plant-a:/plant/pumps.rtm");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sDatabase = FreshDatabaseName();
        m_pPeer.reset();
        {
            Peer server(m_sPort, QStringLiteral("postgres"), QStringLiteral("server"));
            ASSERT_TRUE(server.Run(QStringLiteral("CREATE DATABASE ") + m_sDatabase));
        }
        ASSERT_TRUE(peer().Run(QStringLiteral(
            "CREATE TABLE archive (record_time TIMESTAMPTZ, time_tz TIMESTAMPTZ, elem_id INT, "
            "elem_name VARCHAR(100), current_value double precision, station TEXT)")));
        // Sample i: its time t0 + 10 i ms, its value i, the third one without a number.
        const qint64 t0 = QDateTime::currentMSecsSinceEpoch() - 600000;
        std::vector<ZMArchiveSample> samples;
        for (int i = 0; i < c.samples; ++i)
            samples.push_back(
                {3, QStringLiteral("Level"), i == 2 ? qQNaN() : double(i), t0 + i * 10});
        const QString spillFile = m_Exports.filePath(QStringLiteral("pumps.zmspill"));
        {
            ZMValueArchiveSpill spill(spillFile, 64u * 1024u * 1024u);
            Zm::uint64_t dropped = 0;
            ASSERT_TRUE(spill.Append(samples, dropped)) << spill.Error().toStdString();
        }
        const auto insert = [&](int from, int to, const QString& station) {
            return peer().Run(
                QStringLiteral("INSERT INTO archive SELECT now(), timestamptz 'epoch' + (%1 + 10 * "
                               "g) * interval '1 millisecond', 3, 'Level', CASE WHEN g = 2 THEN "
                               "'NaN'::float8 ELSE g END, '%2' FROM generate_series(%3, %4) g")
                    .arg(t0)
                    .arg(station)
                    .arg(from)
                    .arg(to - 1));
        };
        ASSERT_TRUE(insert(0, c.stored, own));
        ASSERT_TRUE(insert(5, 6, QStringLiteral("plant-b:/plant/pumps.rtm")));

        ZMCoreValueArchive::Options options = testOptions(m_Exports.path());
        options.spillFile = spillFile;
        options.station = own;
        m_pArchive =
            std::make_unique<ZMCoreValueArchive>(ArchiveSettings(m_sPort, m_sDatabase), options);
        ASSERT_TRUE(WaitFor([&] { return !QFileInfo::exists(spillFile); }))
            << ZMCoreValueArchive::Describe(m_pArchive->Status()).toStdString();
        const QString ofOwn = QStringLiteral(" FROM archive WHERE station = '%1'").arg(own);
        EXPECT_EQ(peer().Number(QStringLiteral("SELECT count(*)") + ofOwn), c.samples);
        EXPECT_EQ(peer().Number(QStringLiteral("SELECT count(DISTINCT time_tz)") + ofOwn),
                  c.samples);
        EXPECT_EQ(rowCount(), c.samples + 1);
        m_pArchive.reset();
    }
}

// A role that may write the table but does not own it cannot add the column that names the
// station: the samples are written all the same, and the operator is told why and how to mend it.
TEST_F(ValueArchivePostgres, AStationColumnThatCannotBeAddedIsToldWithTheStatementToMendIt)
{
    const QString role = writerOfATableItDoesNotOwn(true);
    ASSERT_FALSE(HasFailure());
    NoticeRecorder notices;
    MessageRecorder log;
    ZMARMSettings settings = ArchiveSettings(m_sPort, m_sDatabase);
    settings.setArchiveUserName(role);
    ZMCoreValueArchive::Options options = testOptions(m_Exports.path());
    options.station = QStringLiteral("plant-a:/plant/pumps.rtm");
    m_pArchive = std::make_unique<ZMCoreValueArchive>(settings, options);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_pArchive->SaveToArchive(5, QStringLiteral("Pump"), 0.0, 4.0, now - 1000);
    m_pArchive->SaveToArchive(5, QStringLiteral("Pump"), 4.0, 5.0, now);
    ASSERT_TRUE(waitWritten(2)) << ZMCoreValueArchive::Describe(m_pArchive->Status()).toStdString();
    EXPECT_EQ(rowCount(), 2);
    // Its trend still draws what it wrote.
    EXPECT_EQ(m_pArchive->Reader().Read({5}, now - 5000, now, 100).rows.size(), 2u);

    int told = 0;
    for (const ZMValueArchiveNotice& notice : notices.All()) {
        if (!notice.text.contains(QStringLiteral("ADD COLUMN")))
            continue;
        ++told;
        EXPECT_TRUE(notice.malfunction);
        EXPECT_TRUE(notice.text.contains(QStringLiteral("must be owner")))
            << notice.text.toStdString();
    }
    EXPECT_EQ(told, 1) << notices.Dump();
    EXPECT_TRUE(log.Contains(QStringLiteral("ADD COLUMN"))) << log.Lines().join('\n').toStdString();
}

// A trend reads the archive before the writer made its table: nothing to draw, and no error; a
// read the server refuses says the server's own reason.
TEST_F(ValueArchivePostgres, AReadBeforeTheFirstSampleIsEmptyAndARefusedReadSaysWhy)
{
    Peer server(m_sPort, QStringLiteral("postgres"), QStringLiteral("server"));
    ASSERT_TRUE(server.Run(QStringLiteral("CREATE DATABASE ") + m_sDatabase));
    const ZMValueArchiveReader reader(ArchiveSettings(m_sPort, m_sDatabase), 2);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    const ZMArchiveRows beforeTheTable = reader.Read({17, 18}, now - 60000, now, 100);
    EXPECT_TRUE(beforeTheTable.rows.empty());
    EXPECT_EQ(beforeTheTable.error.toStdString(), "");

    // A table of the archive's name without its columns.
    ASSERT_TRUE(peer().Run(QStringLiteral("CREATE TABLE archive (elem_id integer)")));
    const ZMArchiveRows refused = reader.Read({17}, now - 60000, now, 100);
    EXPECT_TRUE(refused.rows.empty());
    EXPECT_TRUE(refused.error.contains(QStringLiteral("time_tz"))) << refused.error.toStdString();
}

// --- The cycle with the server gone.

// A TCP port that accepts connections into its backlog and never answers: a hung server.
class SilentServer
{
public:
    SilentServer()
    {
        m_iSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(m_iSocket, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_iSocket, 16);
        ::getsockname(m_iSocket, reinterpret_cast<sockaddr*>(&address), &length);
        m_iPort = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(m_iSocket); }
    QString Port() const { return QString::number(m_iPort); }

private:
    int m_iSocket = -1;
    int m_iPort = 0;
};

class ValueArchiveCycle : public ::testing::TestWithParam<bool>
{
};

TEST_P(ValueArchiveCycle, WithTheServerStoppedOrSilentTheCycleKeepsItsPeriod)
{
    const bool silent = GetParam();
    SilentServer hung;
    ZMRuntimeCycleHarness harness;
    ZMCoreValueArchive::SetDefaultOptions(testOptions(QString()));
    constexpr Zm::uint32_t kPeriodMs = 20;
    ZMCoreBaseElement* arm = harness.AddWorkstation(kPeriodMs);
    dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings() =
        ArchiveSettings(silent ? hung.Port() : zm_archive_test::PortWithoutServer(),
                        QStringLiteral("zm_archive_gone"), 1, 0);
    dynamic_cast<ZMCoreARMElement*>(arm)->GetSettings().setRecalculationPeriod(kPeriodMs);
    ASSERT_TRUE(harness.Open());
    ASSERT_NE(ZMCoreArmSettingsContainer::getInstance()->ValueArchive(), nullptr);

    // Every stage 2 archives 50 changed samples, as tags would; stage 10 notes the time.
    std::mutex seenMutex;
    std::vector<Zm::int64_t> cycleEndsMs;
    Zm::int64_t longestArchivingNs = 0;
    std::atomic<int> cycles{0};
    QElapsedTimer clock;
    clock.start();
    double value = 0.0;
    const auto observer = [&](ZMMainThreadStage stage, ZMMainThread*) {
        std::lock_guard<std::mutex> lock(seenMutex);
        if (stage == ZMStageDriversRead) {
            QElapsedTimer archiving;
            archiving.start();
            for (int i = 0; i < 50; ++i, value += 1.0)
                ZMCoreArmSettingsContainer::getInstance()->SaveToArchive(
                    i, QStringLiteral("tag"), value, value + 1.0,
                    QDateTime::currentMSecsSinceEpoch());
            longestArchivingNs =
                std::max<Zm::int64_t>(longestArchivingNs, archiving.nsecsElapsed());
        } else if (stage == ZMStageStatistics) {
            cycleEndsMs.push_back(clock.elapsed());
            ++cycles;
        }
    };
    // Long enough that a connection attempt per sample, or a time-out per cycle, would show.
    const auto outcome = harness.Run([&] { return cycles.load() >= 60; }, observer, 30000);
    ASSERT_TRUE(outcome.finished);
    EXPECT_TRUE(outcome.errors.isEmpty());

    std::lock_guard<std::mutex> lock(seenMutex);
    ASSERT_GE(cycleEndsMs.size(), 60u);
    const double average =
        double(cycleEndsMs.back() - cycleEndsMs.front()) / double(cycleEndsMs.size() - 1);
    // The faults this looks for wait on the server: a connection attempt per sample or a
    // time-out per cycle waits its 2-s time-out on the silent server, and 60 such cycles do not
    // fit in the run's limit (the count above). The cycles' times are figures for the
    // benchmarks: a loaded machine stretches them too.
    RecordProperty("average_cycle_ms", static_cast<int>(average));
    RecordProperty("longest_archiving_us", static_cast<int>(longestArchivingNs / 1000));
    EXPECT_EQ(ZMCoreArmSettingsContainer::getInstance()->ValueArchive()->WrittenSamples(), 0u);
    ZMCoreValueArchive::SetDefaultOptions(ZMCoreValueArchive::Options());
}

INSTANTIATE_TEST_SUITE_P(Server, ValueArchiveCycle, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Silent") : std::string("Stopped");
                         });

} // namespace
