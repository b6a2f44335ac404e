// The element registry and the registration of elements in it; the id counter's end.

#include "core/base/zm_core_id_container.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_count_container.h"

#include <gtest/gtest.h>

#include <memory>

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
    void SetUp() override { ZMCoreIDContainer::releaseInstance(); }
    void TearDown() override { ZMCoreIDContainer::releaseInstance(); }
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

TEST_F(IdContainerTest, GettingAnUnregisteredIdIsACallerError)
{
    EXPECT_DEATH(ZMCoreIDContainer::instance()->Get(3), "ASSERT failure");
}

} // namespace
