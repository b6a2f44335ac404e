// The value archive's writer thread under a failed assertion (the runtime's Throw mode): the
// failure costs one pass of the writer, told once for its place, and the writer goes on (it still
// sees the queue overflow and tells it); an uncaught failure there would end the process.

#include "core/base/zm_core_value_archive.h"

#include "tests/core/base/zm_closed_port_test_support.h"
#include "tests/core/base/zm_value_archive_test_support.h"
#include "zm_common/zm_assert.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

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

} // namespace
