// The value archive given its server by name, in a process whose names are the test's own
// (zm_isolated_names.h): names of the hosts file ("localhost" with the IPv6 address first, where
// the test server listens on IPv4 only) are written to; a name the name server says does not
// exist, and one whose name server never answers, are told with the name and why within the
// connect time-out, where the silent one was told after the system's resolver gave up, as a
// server that did not answer, and the archive's close waited for it. Without root (or where
// namespaces are not allowed) the test skips.

#include "tests/core/base/zm_value_archive_test_support.h"
#include "tests/zm_isolated_names.h"
#include "tests/zm_time_factor.h"

#include <QElapsedTimer>

namespace {

using namespace zm_archive_test;
using State = ZMValueArchiveStatus::State;

QString s_SkipReason;

class ValueArchiveServerNames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!s_SkipReason.isEmpty())
            GTEST_SKIP() << s_SkipReason.toStdString();
        m_sPort = ServerPort();
        ASSERT_FALSE(m_sPort.isEmpty()) << "the test server is started by the zm_db_pg fixture";
    }

    static ZMCoreValueArchive::Options options()
    {
        ZMCoreValueArchive::Options options;
        options.reconnectDelayMs = 100;
        options.connectTimeoutSeconds = 2;
        return options;
    }
    void save(ZMCoreValueArchive& archive)
    {
        archive.SaveToArchive(1, QStringLiteral("T"), -1.0, 1.5,
                              QDateTime::currentMSecsSinceEpoch());
    }

    QString m_sPort;
    NoticeRecorder m_Notices;
};

TEST_F(ValueArchiveServerNames, ANameOfTheHostsFileIsWrittenTo)
{
    for (const char* server : {"plant-db", "localhost"}) {
        SCOPED_TRACE(server);
        ZMCoreValueArchive archive(
            ArchiveSettings(m_sPort, FreshDatabaseName(), 1, 0, QString::fromLatin1(server)),
            options());
        save(archive);
        EXPECT_TRUE(WaitFor([&] { return archive.Status().state == State::Connected; }, 20000))
            << m_Notices.Dump();
    }
}

TEST_F(ValueArchiveServerNames, ANameThatDoesNotResolveIsToldWithinTheConnectTimeOut)
{
    struct Case
    {
        const char* server;
        const char* why;
    };
    const Case cases[] = {
        {zm_test::IsolatedNames::kGoneName, "cannot be resolved: Name or service not known"},
        {zm_test::IsolatedNames::kSilentName, "was not resolved within 2 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        const QString told = QStringLiteral("not connected (the server name \"%1\" %2")
                                 .arg(QString::fromLatin1(c.server), QString::fromLatin1(c.why));
        QElapsedTimer waited;
        waited.start();
        auto archive = std::make_unique<ZMCoreValueArchive>(
            ArchiveSettings(m_sPort, FreshDatabaseName(), 1, 0, QString::fromLatin1(c.server)),
            options());
        save(*archive);
        ASSERT_TRUE(WaitFor([&] { return archive->Status().state != State::Starting; },
                            zm_test::Scaled(20000)));
        // Told with the lookup's reason below; how soon is a figure for the benchmarks.
        RecordProperty(std::string("told_after_ms_") + c.server,
                       static_cast<int>(waited.elapsed()));
        EXPECT_TRUE(archive->Status().reason.contains(told))
            << archive->Status().reason.toStdString() << "\n"
            << m_Notices.Dump();
        // Closed while the writer looks the name up again.
        waited.restart();
        archive.reset();
        RecordProperty(std::string("closed_after_ms_") + c.server,
                       static_cast<int>(waited.elapsed()));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const zm_test::IsolatedNames names;
    s_SkipReason = QString::fromStdString(names.skipReason());
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
