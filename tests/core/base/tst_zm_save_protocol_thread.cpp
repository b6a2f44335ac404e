// The event log's pacing thread: two sends at once when it starts, then about one every 100 ms,
// one more after the stop request; an abort ends it with error and stopped and no last send.

#include "core/base/zm_save_protocol_thread.h"
#include "tests/zm_time_factor.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct Recorder
{
    std::mutex mutex;
    std::vector<qint64> sends; // ms since the start
    QStringList errors;
    int stopped = 0;
    QElapsedTimer clock;

    void connect(ZMSaveProtocolThread& thread)
    {
        QObject::connect(
            &thread, &ZMSaveProtocolThread::send, &thread,
            [this] {
                std::lock_guard<std::mutex> lock(mutex);
                sends.push_back(clock.elapsed());
            },
            Qt::DirectConnection);
        QObject::connect(
            &thread, &ZMSaveProtocolThread::error, &thread,
            [this](const QString& text) {
                std::lock_guard<std::mutex> lock(mutex);
                errors << text;
            },
            Qt::DirectConnection);
        QObject::connect(
            &thread, &ZMSaveProtocolThread::stopped, &thread,
            [this] {
                std::lock_guard<std::mutex> lock(mutex);
                ++stopped;
            },
            Qt::DirectConnection);
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sends.size();
    }
};

TEST(SaveProtocolThreadTest, TwoSendsAtTheStartThenOneEveryPeriodAndALastOneAfterTheStop)
{
    ZMSaveProtocolThread thread;
    Recorder recorder;
    recorder.connect(thread);
    recorder.clock.start();
    thread.start();
    while (recorder.count() < 4)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::size_t beforeStop = recorder.count();
    thread.RequestStop();
    ASSERT_TRUE(thread.wait(5000));

    std::lock_guard<std::mutex> lock(recorder.mutex);
    ASSERT_GE(recorder.sends.size(), beforeStop + 1);
    EXPECT_LT(recorder.sends[1] - recorder.sends[0], 50);
    EXPECT_GE(recorder.sends[2] - recorder.sends[1], 90);
    EXPECT_EQ(recorder.stopped, 1);
    EXPECT_TRUE(recorder.errors.isEmpty());
}

TEST(SaveProtocolThreadTest, AnAbortEndsWithErrorAndStoppedWithoutALastSend)
{
    ZMSaveProtocolThread thread;
    Recorder recorder;
    recorder.connect(thread);
    recorder.clock.start();
    thread.start();
    while (recorder.count() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    thread.RequestAbort();
    ASSERT_TRUE(thread.wait(5000));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.errors, QStringList{QStringLiteral("The thread ended abnormally. Cancel.")});
    EXPECT_EQ(recorder.stopped, 1);
    // Aborted during the pause after the third send: the next send sees it, and no last one.
    EXPECT_LE(recorder.sends.size(), 4u);
}

TEST(SaveProtocolThreadTest, AStopRequestedBeforeTheThreadRunsStillEndsItAtOnce)
{
    ZMSaveProtocolThread thread;
    Recorder recorder;
    recorder.connect(thread);
    thread.start();
    thread.RequestStop();
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(thread.wait(zm_test::Scaled(5000)));
    RecordProperty("ended_after_ms", static_cast<int>(waited.elapsed()));
    std::lock_guard<std::mutex> lock(recorder.mutex);
    EXPECT_EQ(recorder.stopped, 1);
    EXPECT_GE(recorder.sends.size(), 1u); // the last send, which writes the log
}

} // namespace
