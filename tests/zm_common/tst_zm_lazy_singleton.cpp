// The process-wide object of ZMLazySingleton: made once on first use, published before its
// set-up runs, deleted by releaseInstance, and the test guard that releases them on both ends.

#include "tests/zm_singleton_reset.h"
#include "zm_common/zm_lazy_singleton.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string s_journal; // what the objects below did, in order

class Counter : public ZMLazySingleton<Counter>
{
public:
    int value = 0;

private:
    friend class ZMLazySingleton<Counter>;
    Counter() { s_journal += "+counter"; }
    ~Counter() { s_journal += "-counter"; }
};

// Its set-up asks for the object again, as a failure report's modal box may: it must find the
// object being set up, not make a second one.
class Loader : public ZMLazySingleton<Loader>
{
public:
    Loader* seenDuringSetUp = nullptr;

private:
    friend class ZMLazySingleton<Loader>;
    Loader() { s_journal += "+loader"; }
    ~Loader() { s_journal += "-loader"; }
    void instanceCreated() { seenDuringSetUp = instance(); }
};

} // namespace

template class ZMLazySingleton<Counter>;
template class ZMLazySingleton<Loader>;

namespace {

class ZMLazySingletonTest : public testing::Test
{
protected:
    void SetUp() override { s_journal.clear(); }
    void TearDown() override
    {
        Counter::releaseInstance();
        Loader::releaseInstance();
    }
};

TEST_F(ZMLazySingletonTest, MadeOnceOnFirstUseAndDeletedByRelease)
{
    EXPECT_FALSE(Counter::isInstance()) << "nothing is made before the first use";
    EXPECT_EQ(Counter::existingInstance(), nullptr);
    EXPECT_FALSE(Counter::isInstance()) << "looking does not make one";
    Counter* first = Counter::instance();
    first->value = 7;
    EXPECT_TRUE(Counter::isInstance());
    EXPECT_EQ(Counter::instance(), first);
    EXPECT_EQ(Counter::existingInstance(), first);
    EXPECT_EQ(s_journal, "+counter");

    Counter::releaseInstance();
    EXPECT_FALSE(Counter::isInstance());
    Counter::releaseInstance(); // nothing left to release
    EXPECT_EQ(s_journal, "+counter-counter");
    EXPECT_EQ(Counter::instance()->value, 0) << "a fresh object after a release";
}

TEST_F(ZMLazySingletonTest, SetUpFindsTheObjectItSetsUp)
{
    Loader* loader = Loader::instance();
    EXPECT_EQ(loader->seenDuringSetUp, loader);
    EXPECT_EQ(Loader::existingInstance(), loader);
    EXPECT_EQ(s_journal, "+loader");
}

TEST_F(ZMLazySingletonTest, ResetGuardReleasesInItsOrderWhenMadeAndWhenItGoes)
{
    Counter::instance()->value = 3;
    Loader::instance();
    s_journal.clear();
    {
        ZMSingletonReset<Loader, Counter> reset;
        EXPECT_EQ(s_journal, "-loader-counter") << "the earlier test's objects are gone";
        EXPECT_EQ(Counter::instance()->value, 0);
        Loader::instance();
        s_journal.clear();
    }
    EXPECT_EQ(s_journal, "-loader-counter") << "and so are this one's";
    EXPECT_FALSE(Counter::isInstance());
    EXPECT_FALSE(Loader::isInstance());
}

} // namespace
