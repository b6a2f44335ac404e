// The process-wide object of ZMLazySingleton: made once on first use, published before its
// set-up runs, deleted by releaseInstance, and the test guard that releases them on both ends.

#include "tests/zm_singleton_reset.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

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

// Made from arguments, as an object made from the open project's section is; an empty name is
// refused by its constructor.
class Named : public ZMLazySingleton<Named>
{
public:
    std::string name;

private:
    friend class ZMLazySingleton<Named>;
    explicit Named(std::string madeFrom) : name(std::move(madeFrom))
    {
        if (name.empty())
            throw std::invalid_argument("no name");
        s_journal += "+" + name;
    }
    ~Named() { s_journal += "-" + name; }
};

} // namespace

template class ZMLazySingleton<Counter>;
template class ZMLazySingleton<Loader>;
template class ZMLazySingleton<Named>;

namespace {

class ZMLazySingletonTest : public testing::Test
{
protected:
    ZMSingletonReset<Counter, Loader, Named> m_singletons;
    void SetUp() override { s_journal.clear(); }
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

TEST_F(ZMLazySingletonTest, ArgumentsMakeTheFirstObjectAndAreIgnoredWhileItLives)
{
    EXPECT_THROW(Named::instance(std::string()), std::invalid_argument);
    EXPECT_FALSE(Named::isInstance()) << "a refused construction publishes nothing";

    Named* first = Named::instance(std::string("a"));
    EXPECT_EQ(Named::instance(std::string("b")), first);
    EXPECT_EQ(first->name, "a") << "later arguments do not remake the object";
    EXPECT_EQ(Named::instance(std::string()), first) << "nor are they checked again";

    Named::releaseInstance();
    EXPECT_EQ(Named::existingInstance(), nullptr);
    EXPECT_EQ(Named::instance(std::string("b"))->name, "b");
    EXPECT_EQ(s_journal, "+a-a+b");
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
