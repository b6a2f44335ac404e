// The element registry and the registration of elements in it; the id counter's end.

#include "core/base/zm_core_id_container.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_count_container.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

class Element : public ZMCoreBaseElement
{
public:
    Element(long id, ZMCoreBaseElement* parent = nullptr)
        : ZMCoreBaseElement(parent, ZMElementType::Objects, id, QStringLiteral("E"))
    {
    }
};

class IdContainerTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreIDContainer> m_singletons;
};

TEST_F(IdContainerTest, ElementsRegisterWhileTheyLive)
{
    EXPECT_FALSE(ZMCoreIDContainer::isInstance());
    {
        Element parent(5);
        Element child(9000000000L, &parent);
        ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
        EXPECT_TRUE(ZMCoreIDContainer::isInstance());
        EXPECT_EQ(registry->Get(5), &parent);
        EXPECT_EQ(registry->Get(9000000000L), &child);
        EXPECT_EQ(registry->Get(9000000000L)->GetParent(), &parent);
        EXPECT_FALSE(registry->Contains(9000000000L - (1L << 32)));
    }
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(5));
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(9000000000L));
}

TEST_F(IdContainerTest, ADuplicateIdKeepsTheFirstElementRegistered)
{
    Element first(7);
    {
        Element second(7);
        EXPECT_EQ(ZMCoreIDContainer::instance()->Get(7), &first);
        EXPECT_FALSE(ZMCoreIDContainer::instance()->Add(7, &second));
    }
    EXPECT_EQ(ZMCoreIDContainer::instance()->Get(7), &first);
}

TEST_F(IdContainerTest, ElementsOutlivingAReleasedRegistryAreNotInTheNextOne)
{
    auto old = std::make_unique<Element>(1);
    ZMCoreIDContainer::releaseInstance();
    EXPECT_FALSE(ZMCoreIDContainer::isInstance());
    old.reset(); // finds no registry and skips unregistering

    Element fresh(2);
    EXPECT_TRUE(ZMCoreIDContainer::instance()->Contains(2));
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(1));
}

// The cycle keeps the far elements of links while the generation stays: every change of what
// an id finds must change it, and nothing else needs to.
TEST_F(IdContainerTest, TheGenerationChangesWheneverWhatAnIdFindsCanChange)
{
    ZMCoreIDContainer::instance();
    std::uint64_t seen = ZMCoreIDContainer::Generation();
    const auto changed = [&seen] {
        const std::uint64_t now = ZMCoreIDContainer::Generation();
        const bool differs = now != seen;
        seen = now;
        return differs;
    };
    auto element = std::make_unique<Element>(1);
    EXPECT_TRUE(changed()) << "an element registered";
    {
        Element duplicate(1);
        EXPECT_FALSE(changed()) << "a refused duplicate finds nothing new";
    }
    EXPECT_FALSE(changed()) << "the refused duplicate went, the first element stays";
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(2));
    EXPECT_FALSE(changed()) << "look-ups change nothing";
    element.reset();
    EXPECT_TRUE(changed()) << "an element unregistered";
    ZMCoreIDContainer::releaseInstance();
    EXPECT_TRUE(changed()) << "the registry released";
    ZMCoreIDContainer::instance();
    EXPECT_TRUE(changed()) << "a new registry made";
}

TEST_F(IdContainerTest, TheIdCounterStopsAtItsLastIdInsteadOfRunningNegative)
{
    constexpr long last = ZMIDCountContainer::kLastID;
    ZMIDCountContainer* counter = ZMIDCountContainer::instance();
    counter->SetCurrentID(last - 1);
    EXPECT_EQ(counter->GetID(), last - 1);
    EXPECT_EQ(counter->GetCurrentID(), last);
    {
        // Free, the last id is handed out; once taken, the lowest id no element holds.
        EXPECT_EQ(counter->GetID(), last);
        Element atTheEnd(last);
        Element zero(0);
        Element one(1);
        EXPECT_EQ(counter->GetID(), 2);
        EXPECT_EQ(counter->GetID(), 2);
        EXPECT_EQ(counter->GetCurrentID(), last);
    }
    EXPECT_EQ(counter->GetID(), last);
    ZMIDCountContainer::releaseInstance();
}

// The worker thread looks links up in every cycle while the GUI thread makes and destroys
// elements (the items of a screen shown or closed during a run): lookups on another thread meet
// adds and removes that grow, rehash and shrink the map.
TEST_F(IdContainerTest, LookupsOnAnotherThreadMeetAddsAndRemoves)
{
    Element stays(1);
    const ZMCoreIDContainer* registry = ZMCoreIDContainer::instance();
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread reader([&] {
        // The elements that come and go are only looked for, never used: their lifetime is
        // their owner's business.
        for (long id = 1000; !done.load(); id = id < 3000 ? id + 1 : 1000) {
            if (registry->Find(1) != &stays || !registry->Contains(1))
                ++wrong;
            static_cast<void>(registry->Find(id));
        }
    });
    for (int round = 0; round < 10; ++round) {
        std::vector<std::unique_ptr<Element>> made;
        for (long id = 1000; id < 3000; ++id)
            made.push_back(std::make_unique<Element>(id));
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_FALSE(registry->Contains(1500));
}

// Another thread uses what it found while its reading lives: the owner, who unregisters an
// element before destroying it, waits until then; later readings find nothing.
TEST_F(IdContainerTest, AnElementFoundUnderAReadingStaysRegisteredUntilTheReadingEnds)
{
    auto element = std::make_unique<Element>(4);
    ZMCoreBaseElement* const raw = element.get();
    std::promise<void> found;
    std::promise<void> finish;
    std::thread user([&, finished = finish.get_future()] {
        const ZMCoreIDContainer::Reading reading = ZMCoreIDContainer::Read();
        ZMCoreBaseElement* seen = reading.Find(4);
        found.set_value();
        finished.wait();
        EXPECT_EQ(seen, raw);
        EXPECT_EQ(reading.Find(4), raw);
    });
    found.get_future().wait();
    auto unregistered = std::async(std::launch::async, [raw] { raw->Unregister(); });
    EXPECT_EQ(unregistered.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    finish.set_value();
    unregistered.wait();
    user.join();
    EXPECT_EQ(ZMCoreIDContainer::Read().Find(4), nullptr);
    element.reset(); // nothing left to unregister
    EXPECT_FALSE(ZMCoreIDContainer::instance()->Contains(4));

    ZMCoreIDContainer::releaseInstance();
    EXPECT_EQ(ZMCoreIDContainer::Read().Find(4), nullptr) << "no registry, nothing found";
    EXPECT_FALSE(ZMCoreIDContainer::isInstance()) << "a reading makes no registry";
}

TEST_F(IdContainerTest, GettingAnUnregisteredIdIsACallerError)
{
    EXPECT_DEATH(ZMCoreIDContainer::instance()->Get(3), "ASSERT failure");
}

} // namespace
