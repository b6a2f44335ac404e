// The runtime's stage dispatch of a project element: which handler each stage number calls, with
// which numbers, under the element's mutex, and the time stamp the handler sees: the project
// core's, taken once at the start of each stage, local time, following a change of time zone at
// the next stage.

#include "core/base/zm_core_base_element.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_date_time_keeper.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <QStringList>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class RecordingElement : public ZMCoreBaseElement
{
public:
    explicit RecordingElement(long id = 1)
        : ZMCoreBaseElement(nullptr, ZMElementType::Channel, id, QStringLiteral("E"))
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

TEST_F(StageDispatchTest, AnElementsCallLeavesTheStageTimeStampAlone)
{
    const QDateTime stage(QDate(2001, 2, 3), QTime(4, 5, 6));
    ZMCoreDateTimeKeeper::instance()->setTime(stage);
    RecordingElement element;
    element.ExecuteThread(ZMStageDriversRead, nullptr, -1, -1);
    EXPECT_EQ(element.m_SeenTime, stage);
    EXPECT_EQ(element.m_SeenTime.time(), QTime(4, 5, 6));
}

// Two elements of one stage of the project core, and the time stamps they see.
class CoreStageTest : public StageDispatchTest
{
protected:
    void SetUp() override
    {
        StageDispatchTest::SetUp();
        core = std::make_unique<ZMCore>();
        for (long id : {11L, 12L}) {
            auto* element = new RecordingElement(id);
            elements.push_back(element);
            core->GetDrivers()->append(QSharedPointer<ZMCoreBaseElement>(element));
        }
    }
    void TearDown() override
    {
        core.reset();
        StageDispatchTest::TearDown();
    }
    void runStage() { core->ExecuteThread(ZMStageDriversRead, nullptr); }

    std::unique_ptr<ZMCore> core;
    std::vector<RecordingElement*> elements;
};

TEST_F(CoreStageTest, EveryElementOfAStageSeesTheLocalTimeOfTheStagesStart)
{
    ZMCoreDateTimeKeeper::instance()->setTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)));
    const QDateTime before = QDateTime::currentDateTime();
    runStage();
    const QDateTime after = QDateTime::currentDateTime();
    const QDateTime seen = elements[0]->m_SeenTime;
    EXPECT_EQ(elements[1]->m_SeenTime, seen);
    EXPECT_GE(seen, before);
    EXPECT_LE(seen, after);
    // Local time: the wall clock's date and time of day, not UTC's.
    EXPECT_EQ(seen.offsetFromUtc(), before.offsetFromUtc());
    EXPECT_GE(seen.time(), before.time());
    EXPECT_LE(seen.time(), after.time());
    EXPECT_EQ(seen.date(), before.date());
    // The present time runs on from the stamp at the stage's offset.
    const QDateTime now = ZMCoreDateTimeKeeper::instance()->Now();
    EXPECT_GE(now, seen);
    EXPECT_LE(now, QDateTime::currentDateTime());
    EXPECT_EQ(now.offsetFromUtc(), seen.offsetFromUtc());

    QThread::msleep(5);
    runStage();
    EXPECT_GT(elements[0]->m_SeenTime, seen);
}

// A clock a test sets gives the stamps and the present time, local at the stage's offset; without
// it the system clock does again.
TEST_F(CoreStageTest, AClockSetInPlaceOfTheSystemsGivesTheStampsUntilItIsTakenAway)
{
    const qint64 stepped =
        QDateTime(QDate(2030, 6, 7), QTime(8, 9, 10), Qt::UTC).toMSecsSinceEpoch();
    qint64 clock = stepped;
    ZMCoreDateTimeKeeper::SetClock([&clock] { return clock; });
    runStage();
    EXPECT_EQ(elements[0]->m_SeenTime.toMSecsSinceEpoch(), stepped);
    EXPECT_EQ(elements[0]->m_SeenTime.offsetFromUtc(),
              QDateTime::fromMSecsSinceEpoch(stepped).offsetFromUtc());
    clock += 1500;
    EXPECT_EQ(ZMCoreDateTimeKeeper::instance()->Now().toMSecsSinceEpoch(), stepped + 1500);
    runStage();
    EXPECT_EQ(elements[1]->m_SeenTime.toMSecsSinceEpoch(), stepped + 1500);

    ZMCoreDateTimeKeeper::SetClock({});
    const QDateTime before = QDateTime::currentDateTime();
    runStage();
    EXPECT_GE(elements[0]->m_SeenTime, before);
    EXPECT_LE(elements[0]->m_SeenTime, QDateTime::currentDateTime());
}

// A time zone's change (as daylight saving time's start is one) reaches the stamp and the present
// time at the next stage.
TEST_F(CoreStageTest, ATimeZoneChangeIsSeenAtTheNextStage)
{
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    auto setZone = [](const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    };
    setZone("UTC0");
    runStage();
    const QDateTime utc = elements[0]->m_SeenTime;
    EXPECT_EQ(utc.offsetFromUtc(), 0);

    setZone("ZMT-3");
    // Within the stage the offset stays the stage's.
    EXPECT_EQ(ZMCoreDateTimeKeeper::instance()->Now().offsetFromUtc(), 0);
    runStage();
    const QDateTime east = elements[0]->m_SeenTime;
    EXPECT_EQ(east.offsetFromUtc(), 3 * 3600);
    EXPECT_EQ(ZMCoreDateTimeKeeper::instance()->Now().offsetFromUtc(), 3 * 3600);
    // Three hours on in the wall clock, the same instant but for the time between the stages.
    const QDateTime eastWall(east.date(), east.time(), Qt::UTC);
    const QDateTime utcWall(utc.date(), utc.time(), Qt::UTC);
    EXPECT_NEAR(double(utcWall.msecsTo(eastWall)), 3 * 3600 * 1000.0, 1000.0);
    EXPECT_NEAR(double(utc.msecsTo(east)), 0.0, 1000.0);

    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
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

// Every stage leaves an element of a class without handlers as it was: its stored form, its
// name, its save flags and its children.
TEST_F(StageDispatchTest, TheBaseHandlersDoNothing)
{
    ZMCoreBaseElement element(nullptr, ZMElementType::Group, 1, QStringLiteral("G"));
    element.SetComment(QStringLiteral("comment"));
    element.SetDescription(QStringLiteral("description"));
    element.GetSaveFlags() = 0;
    const auto stored = [&element] {
        boost::property_tree::ptree node;
        element.Save(node, std::string());
        std::ostringstream text;
        boost::property_tree::write_xml(text, node);
        return text.str();
    };
    const std::string before = stored();
    const QString name = element.GetName();
    ASSERT_NE(before.find("description"), std::string::npos) << before;
    for (int stage = 0; stage <= 12; ++stage)
        element.ExecuteThread(ZMMainThreadStage(stage), nullptr, 3, 2);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(element.GetName(), name);
    EXPECT_EQ(element.GetComment(), QStringLiteral("comment"));
    EXPECT_EQ(element.GetSaveFlags(), 0);
    EXPECT_TRUE(element.GetChildren().empty());
}

} // namespace
