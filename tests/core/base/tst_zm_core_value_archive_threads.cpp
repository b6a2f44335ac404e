// The value archive's writer thread under a failed assertion (the runtime's Throw mode): the
// failure costs one pass of the writer, told once for its place, and the writer goes on (it still
// sees the queue overflow and tells it); an uncaught failure there would end the process. And
// the parts of the archive that run on threads they start or ask for, where the system gives no
// new thread: each says so and where to raise the limit, against the database plug-in tests'
// server (an account at its limit is no root, so the case runs itself as the other user). And the
// samples taken on several threads at once, as they are handed to the run's watch.

#include "core/base/zm_core_value_archive.h"
#include "core/base/zm_core_value_archive_reader.h"

#include "tests/core/base/zm_closed_port_test_support.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/zm_no_new_threads.h"
#include "zm_common/process/zm_assert.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace {

using namespace zm_archive_test;
using State = ZMValueArchiveStatus::State;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "tst_zm_core_value_archive_threads";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* made =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)made;
    return *QCoreApplication::instance();
}

class ValueArchiveThreads : public ::testing::Test
{
protected:
    void SetUp() override
    {
        application();
        Zm::SetAssertionMode(Zm::AssertionMode::Throw);
        Zm::ForgetAssertionPlaces();
        Zm::SetAssertionReporter([this](const std::string&, const std::string& skipped) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Skipped.push_back(skipped);
        });
        // The observer runs on the writer thread: while broken it breaks an invariant there.
        ZMCoreValueArchive::SetObserver([this](const ZMValueArchiveNotice& notice) {
            if (m_bBroken.load()) {
                ++m_iFailures;
                ZM_ASSERT(!m_bBroken.load());
            }
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_States.push_back(notice.status.state);
        });
    }
    void TearDown() override
    {
        ZMCoreValueArchive::SetObserver({});
        Zm::SetAssertionReporter(nullptr);
        Zm::SetAssertionMode(Zm::AssertionMode::Abort);
        Zm::ForgetAssertionPlaces();
    }

    bool told(State state)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return std::find(m_States.begin(), m_States.end(), state) != m_States.end();
    }
    std::vector<std::string> skipped()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Skipped;
    }

    std::atomic<bool> m_bBroken{true};
    std::atomic<int> m_iFailures{0};

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Skipped;
    std::vector<State> m_States;
};

TEST_F(ValueArchiveThreads, AFailedAssertionOnTheWriterCostsOnePassAndTheWriterGoesOn)
{
    ZMCoreValueArchive::Options options;
    options.queueCapacity = 5; // no spill file: an overflow drops the oldest
    options.reconnectDelayMs = 20;
    options.connectTimeoutSeconds = 1;
    ZMCoreValueArchive archive(ArchiveSettings(PortWithoutServer(), QStringLiteral("gone")),
                               options);
    // The first notice (the database is not there) breaks on the writer thread.
    ASSERT_TRUE(WaitFor([&] { return m_iFailures.load() > 0; }));
    ASSERT_TRUE(WaitFor([&] { return !skipped().empty(); }));
    EXPECT_EQ(skipped(), std::vector<std::string>{"a pass of the value archive's writer"});
    m_bBroken.store(false);
    // The writer still runs: it finds the queue overflowing and says so.
    for (long id = 0; id < 20; ++id)
        archive.SaveToArchive(id, QStringLiteral("T"), 0.0, double(id),
                              QDateTime::currentMSecsSinceEpoch());
    EXPECT_TRUE(WaitFor([&] { return told(State::Dropping); }));
}

// What a file written by a run's watch that keeps its input holds after the settings: the
// numbers of the samples handed, each with its tag and value, and the releases, in order.
struct HandedLines
{
    std::vector<std::pair<unsigned long long, std::pair<long, double>>> samples;
    std::vector<unsigned long long> releases;
    int commits = 0;
};

HandedLines readHanded(const QByteArray& input)
{
    HandedLines lines;
    const int settingsEnd = input.indexOf("\nend\n");
    if (settingsEnd < 0)
        return lines;
    for (QByteArray line : input.mid(settingsEnd + 5).split('\n')) {
        while (line.startsWith('.'))
            line.remove(0, 1);
        const QList<QByteArray> fields = line.split(' ');
        if (fields.front() == "s" && fields.size() >= 5) {
            const unsigned long long bits = fields.at(4).toULongLong(nullptr, 16);
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            lines.samples.push_back({fields.at(1).toULongLong(), {fields.at(2).toLong(), value}});
        } else if (fields.front() == "r" && fields.size() == 2) {
            lines.releases.push_back(fields.at(1).toULongLong());
        } else if (fields.front() == "t") {
            ++lines.commits;
        }
    }
    return lines;
}

// Samples taken on several threads at once, the writer moving them to the spill file meanwhile
// (no server to reach): every one is handed to the run's watch once, numbered in the order the
// queue holds them (each tag's values in the order they were taken), and once the archive
// closes the watch has been told that all of them are spilled.
TEST(ValueArchiveHandOver, SamplesTakenOnSeveralThreadsReachTheWatchEachOnceInTheQueuesOrder)
{
    application();
    QTemporaryDir dir;
    ZMARMSettings settings;
    settings.setUseArchive(true);
    settings.setMaximumArchiveDuration(1);
    ZMCoreValueArchive::Options options;
    options.spillFile = dir.filePath(QStringLiteral("station.zmspill"));
    options.spillWithinMs = 20;
    const QString kept = dir.filePath(QStringLiteral("watch-input"));
    options.runWatch = QStringList{QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                                   QStringLiteral("cat > '%1'").arg(kept)};
    constexpr int kThreads = 4;
    constexpr int kPerThread = 3000;
    {
        ZMCoreValueArchive archive(settings, options);
        std::vector<std::future<void>> takers;
        for (int t = 0; t < kThreads; ++t)
            takers.push_back(std::async(std::launch::async, [&archive, t] {
                for (int i = 1; i <= kPerThread; ++i)
                    archive.SaveToArchive(t, QStringLiteral("T%1").arg(t), double(i - 1), double(i),
                                          1700000000000 + i);
            }));
        for (std::future<void>& taker : takers)
            taker.get();
    }
    // Every sample and the end of each tag the close adds.
    const std::size_t handed = kThreads * kPerThread + kThreads;
    HandedLines lines;
    ASSERT_TRUE(WaitFor([&] {
        QFile file(kept);
        lines = file.open(QIODevice::ReadOnly) ? readHanded(file.readAll()) : HandedLines();
        return lines.samples.size() >= handed && !lines.releases.empty() &&
               lines.releases.back() == handed;
    })) << lines.samples.size()
        << " samples handed";
    EXPECT_EQ(lines.samples.size(), handed);
    std::vector<unsigned long long> numbers;
    std::map<long, double> lastOfTag;
    for (const auto& [number, sample] : lines.samples) {
        numbers.push_back(number);
        const auto last = lastOfTag.find(sample.first);
        if (last != lastOfTag.end() && !std::isnan(sample.second)) {
            EXPECT_GT(sample.second, last->second) << "tag " << sample.first;
        }
        lastOfTag[sample.first] = sample.second;
    }
    std::sort(numbers.begin(), numbers.end());
    for (std::size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], i + 1);
    EXPECT_TRUE(std::is_sorted(lines.releases.begin(), lines.releases.end()));
    EXPECT_EQ(lines.commits, 0);
}

// A trend's read asked without a thread for it waited for ever: the pool it went to never ran it
// and, counting it as busy, held the program's end for it. The read's bound on the server's
// answers threw the system's bare reason into the reading thread, which ended the station; so
// did the check for the database on the writer's thread. The lookup of the server's name, on
// the C library's own thread, was told as a bare "System error". Each now answers with what it
// lacks, what is lost and where to raise the limit, and works again once threads may start.
TEST(ValueArchiveWithoutNewThreads, EachPartSaysWhatItCouldNotStartAndWhereToRaiseTheLimit)
{
    application();
    const QString port = ServerPort();
    if (port.isEmpty())
        GTEST_SKIP() << "no database server (ZM_TEST_PG_STATE)";
    ZM_RUN_AS_OTHER_USER_WHEN_ROOT();
    const QString mend =
        QStringLiteral("Raise the station's limit of processes or memory (LimitNPROC= or "
                       "MemoryMax= of its service, ulimit -u or -v in its script)");
    std::mutex toldMutex;
    QStringList told;
    ZMCoreValueArchive::SetObserver([&](const ZMValueArchiveNotice& notice) {
        std::lock_guard<std::mutex> lock(toldMutex);
        told << notice.text;
    });
    const QString database = FreshDatabaseName();
    ZMCoreValueArchive::Options options;
    options.connectTimeoutSeconds = 5;
    ZMCoreValueArchive archive(ArchiveSettings(port, database), options);
    ASSERT_TRUE(WaitFor([&] { return archive.Status().state == State::Connected; }, 30000))
        << archive.Status().reason.toStdString();
    const ZMValueArchiveReader reader = archive.Reader();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const auto readLater = [&] {
        std::promise<ZMArchiveRows> answer;
        reader.ReadLater({1}, 0, now, 10, [&](ZMArchiveRows rows) { answer.set_value(rows); });
        std::future<ZMArchiveRows> rows = answer.get_future();
        EXPECT_EQ(rows.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        return rows.get();
    };
    const struct
    {
        const char* part;
        std::function<QString()> attempt; // what it answered
        QString answer;
    } cases[] = {
        {"a trend's read", [&] { return readLater().error; },
         QStringLiteral("no thread could be made to read the archive (Resource temporarily "
                        "unavailable). ") +
             mend},
        {"the bound of a read", [&] { return reader.Read({1}, 0, now, 10).error; },
         QStringLiteral("no thread could be made for the bound on the server's answers (Resource "
                        "temporarily unavailable), so the archive is not read. ") +
             mend},
        {"the lookup of the server's name",
         [&] {
             QString unresolved;
             {
                 QSqlDatabase db =
                     QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("named"));
                 unresolved = ZMValueArchiveReader::Configure(
                     db, ArchiveSettings(port, database, 1, 0, QStringLiteral("localhost")), 5,
                     true);
             }
             QSqlDatabase::removeDatabase(QStringLiteral("named"));
             return unresolved;
         },
         QStringLiteral("the server name \"localhost\" cannot be looked up: no thread could be "
                        "made for the lookup (Resource temporarily unavailable). ") +
             mend},
        {"the check for the database",
         [&] {
             const bool checked = archive.CheckDBExisting(database);
             std::lock_guard<std::mutex> lock(toldMutex);
             return (checked ? QStringLiteral("checked ") : QString()) + told.last();
         },
         QStringLiteral("the archive database is not checked for: no thread could be made for "
                        "the bound on the server's answers (Resource temporarily unavailable), "
                        "so a database \"%1\" that is not there is not made. ")
                 .arg(database) +
             mend},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.part);
        QString answer;
        {
            zm_test::NoNewThreads limit;
            ASSERT_TRUE(limit.held()) << std::strerror(errno);
            answer = each.attempt();
        }
        EXPECT_EQ(answer.toStdString(), each.answer.toStdString());
    }
    // With threads again, the archive is read (its table is not made yet: no rows, no error).
    EXPECT_EQ(readLater().error, QString());
    EXPECT_TRUE(archive.CheckDBExisting(database));
    ZMCoreValueArchive::SetObserver({});
}

} // namespace
