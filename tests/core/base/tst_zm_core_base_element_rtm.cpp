// The runtime's stage dispatch of a project element: which handler each stage number calls, with
// which numbers, under the element's mutex, and the time stamp the handler sees.

#include "core/base/zm_core_base_element.h"

#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <stdexcept>

namespace {

class RecordingElement : public ZMCoreBaseElement
{
public:
    RecordingElement() : ZMCoreBaseElement(nullptr, ZMElementType::Channel, 1, QStringLiteral("E"))
    {
    }

    QStringList m_lCalls;
    QDateTime m_SeenTime;
    bool m_bThrowOnRead = false;

protected:
    void OnThreadInit(ZMMainThread*, int count, int index) override
    {
        record(QStringLiteral("init %1 %2").arg(count).arg(index));
    }
    void OnThreadStart(ZMMainThread*, int count, int index) override
    {
        record(QStringLiteral("start %1 %2").arg(count).arg(index));
    }
    void OnThreadRead(ZMMainThread*) override
    {
        record(QStringLiteral("read"));
        if (m_bThrowOnRead)
            throw std::runtime_error("read failed");
    }
    void OnThreadWrite(ZMMainThread*) override { record(QStringLiteral("write")); }
    void OnThreadStop(ZMMainThread*, int count, int index) override
    {
        record(QStringLiteral("stop %1 %2").arg(count).arg(index));
    }

private:
    void record(const QString& call)
    {
        m_lCalls << call;
        m_SeenTime = ZMCoreDateTimeKeeper::instance()->Time();
    }
};

class StageDispatchTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreDateTimeKeeper, ZMCoreIDContainer, ZMIDCountContainer> m_singletons;
};

TEST_F(StageDispatchTest, TheStageNumberAloneSelectsTheHandlers)
{
    const QStringList expected[] = {
        {"init 3 2"}, {"start 3 2"}, {"read"},  {"read"},  {"read"},          {"read"},
        {"write"},    {"write"},     {"write"}, {"write"}, {"read", "write"}, {"stop 3 2"},
    };
    for (int stage = 0; stage <= 11; ++stage) {
        SCOPED_TRACE(stage);
        RecordingElement element;
        element.ExecuteThread(ZMMainThreadStage(stage), nullptr, 3, 2);
        EXPECT_EQ(element.m_lCalls, expected[stage]);
    }
}

TEST_F(StageDispatchTest, AStageAboveElevenCallsNothingAndLeavesTheTimeStamp)
{
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6));
    ZMCoreDateTimeKeeper::instance()->setTime(old);
    RecordingElement element;
    element.ExecuteThread(ZMMainThreadStage(12), nullptr, -1, -1);
    EXPECT_TRUE(element.m_lCalls.isEmpty());
    EXPECT_EQ(ZMCoreDateTimeKeeper::instance()->Time(), old);
}

TEST_F(StageDispatchTest, TheHandlerSeesTheTimeOfItsOwnCall)
{
    ZMCoreDateTimeKeeper::instance()->setTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    RecordingElement element;
    const QDateTime before = QDateTime::currentDateTime();
    element.ExecuteThread(ZMStageDriversRead, nullptr, -1, -1);
    EXPECT_GE(element.m_SeenTime, before);
    EXPECT_LE(element.m_SeenTime, QDateTime::currentDateTime());
}

TEST_F(StageDispatchTest, AThrowingHandlerReleasesTheElementMutex)
{
    RecordingElement element;
    element.m_bThrowOnRead = true;
    EXPECT_THROW(element.ExecuteThread(ZMStageStatistics, nullptr, -1, -1), std::runtime_error);
    EXPECT_EQ(element.m_lCalls, QStringList{QStringLiteral("read")});
    // A mutex still held would block this call for ever.
    element.ExecuteThread(ZMStageDriversWrite, nullptr, -1, -1);
    EXPECT_EQ(element.m_lCalls.last(), QStringLiteral("write"));
}

TEST_F(StageDispatchTest, TheBaseHandlersDoNothing)
{
    ZMCoreBaseElement element(nullptr, ZMElementType::Group, 1, QStringLiteral("G"));
    for (int stage = 0; stage <= 12; ++stage)
        element.ExecuteThread(ZMMainThreadStage(stage), nullptr, -1, -1);
    SUCCEED();
}

} // namespace
