// The element factory: every kind gives an element of that kind, through the class a live
// registration names where there is one and as a plain folder otherwise; registrations undo
// themselves, the newest of a kind wins and the one before takes over again when it goes; new
// elements get names and ids.

#include "core/base/zm_tree_node_elements_factory.h"

#include "core/base/zm_core_group_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "tests/core/zm_core_test_support.h"

#include <memory>
#include <optional>

namespace {

using namespace zm_test;
using T = ZMElementType;

// Kinds that no class of the core registers, so the tests own them.
constexpr T kFreeKind = T::Group;
constexpr T kOtherFreeKind = T::Group_Screens;

// A class that remembers how the factory constructed it.
class Made : public ZMCoreGroupElement
{
public:
    // The constructor has no isNew parameter, unlike MadeKnowingNew, so registering both classes
    // covers both constructor shapes a registration accepts.
    Made(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name, int subtype,
         const QString& position)
        : ZMCoreGroupElement(parent, type, id, std::move(name), subtype, position)
    {
    }
};

// A class whose constructor takes isNew: the factory hands it on.
class MadeKnowingNew : public ZMCoreGroupElement
{
public:
    // isNew stands between name and subtype. As bool and int convert into each other silently,
    // swapping the two here would still compile and store the wrong values.
    MadeKnowingNew(ZMCoreBaseElement* parent, ZMElementType type, long id, QString name, bool isNew,
                   int subtype, const QString& position)
        : ZMCoreGroupElement(parent, type, id, std::move(name), subtype, position), m_bNew(isNew)
    {
    }
    bool m_bNew;
};

// The fixed arguments (no parent, id 7, name "N", subtype 3, position "pos") are the values the
// tests compare against, so change them together with those expectations.
std::unique_ptr<ZMCoreBaseElement> make(T type, bool isNew = false)
{
    // The factory returns a raw pointer that the caller owns. With a null parent nothing else
    // would delete the element.
    return std::unique_ptr<ZMCoreBaseElement>(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, type, 7, QStringLiteral("N"), 3, QStringLiteral("pos"), isNew));
}

// Tells which class the factory picks for a kind. The element dies at the end of the expression,
// so just the outcome of the cast is kept. Made and MadeKnowingNew are siblings, so a cast to one
// fails for the other.
template <class Element> bool makes(T type)
{
    return dynamic_cast<Element*>(make(type).get()) != nullptr;
}

class FactoryTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Registrations are shared by the whole process, so one left behind by an earlier test
        // would show here. A fatal failure in SetUp keeps the test body from running on a false
        // premise.
        ASSERT_FALSE(ZMTreeNodeElementsFactory::HasCreator(kFreeKind));
        ASSERT_FALSE(ZMTreeNodeElementsFactory::HasCreator(kOtherFreeKind));
    }
};

TEST_F(FactoryTest, EveryKindWithoutAClassOfItsOwnIsAFolderOfThatKind)
{
    for (int number = 0; number <= 90; ++number) {
        const auto type = static_cast<ZMElementType>(number);
        if (ZMTreeNodeElementsFactory::HasCreator(type))
            continue; // a kind with an element class of its own
        // The id differs for each kind, for example 112 for kind 12, so an element carrying
        // another kind's id would be noticed.
        std::unique_ptr<ZMCoreBaseElement> element(ZMTreeNodeElementsFactory::GetTreeNodeElement(
            nullptr, type, 100 + number, QStringLiteral("N"), 5, QStringLiteral("pos"), false));
        ASSERT_NE(dynamic_cast<ZMCoreGroupElement*>(element.get()), nullptr) << number;
        EXPECT_EQ(element->GetType(), type);
        EXPECT_EQ(element->GetID(), 100 + number);
        EXPECT_EQ(element->GetName(), QStringLiteral("N"));
        EXPECT_EQ(element->GetSubtype(), 5);
        EXPECT_EQ(element->GetElementPosition(), QStringLiteral("pos"));
        EXPECT_EQ(element->GetParent(), nullptr);
    }
}

TEST_F(FactoryTest, ARegistrationMakesItsClassWhileItLivesAndUnregistersWhenItGoes)
{
    {
        const ZMTreeNodeElementRegistration<Made> registration{kFreeKind};
        EXPECT_TRUE(ZMTreeNodeElementsFactory::HasCreator(kFreeKind));
        const auto element = make(kFreeKind);
        ASSERT_NE(dynamic_cast<Made*>(element.get()), nullptr);
        EXPECT_EQ(element->GetType(), kFreeKind);
        EXPECT_EQ(element->GetID(), 7);
        EXPECT_EQ(element->GetName(), QStringLiteral("N"));
        EXPECT_EQ(element->GetSubtype(), 3);
        EXPECT_EQ(element->GetElementPosition(), QStringLiteral("pos"));
    }
    EXPECT_FALSE(ZMTreeNodeElementsFactory::HasCreator(kFreeKind));
    // With no creator left the factory falls back to a plain ZMCoreGroupElement, which is not a
    // Made, so the cast gives null.
    EXPECT_FALSE(makes<Made>(kFreeKind));
}

TEST_F(FactoryTest, OneRegistrationServesSeveralKindsAndUnregistersThemAll)
{
    {
        const ZMTreeNodeElementRegistration<Made> registration{kFreeKind, kOtherFreeKind};
        EXPECT_TRUE(makes<Made>(kFreeKind));
        EXPECT_TRUE(makes<Made>(kOtherFreeKind));
        EXPECT_EQ(make(kOtherFreeKind)->GetType(), kOtherFreeKind);
    }
    EXPECT_FALSE(ZMTreeNodeElementsFactory::HasCreator(kFreeKind));
    EXPECT_FALSE(ZMTreeNodeElementsFactory::HasCreator(kOtherFreeKind));
}

TEST_F(FactoryTest, ClassesThatTakeIsNewAreToldAndCreatorsReceiveEveryArgument)
{
    {
        const ZMTreeNodeElementRegistration<MadeKnowingNew> registration{kFreeKind};
        // The cast to a reference throws std::bad_cast if another class was made. The temporary
        // pointer lives until the end of the full expression, so reading m_bNew is still valid.
        EXPECT_TRUE(dynamic_cast<MadeKnowingNew&>(*make(kFreeKind, true)).m_bNew);
        EXPECT_FALSE(dynamic_cast<MadeKnowingNew&>(*make(kFreeKind, false)).m_bNew);
    }

    ZMCoreGroupElement screen(nullptr, T::Screen, 1, "S", -1, QString());
    // Declared before the registration, whose creator holds a reference to it, so the list
    // outlives the creator.
    QList<ZMTreeNodeElementArgs> seen;
    const ZMTreeNodeElementRegistration<Made> registration{
        {kFreeKind}, [&seen](const ZMTreeNodeElementArgs& args) {
            seen << args;
            // The added "*" proves that this creator built the element, since constructing Made
            // directly would leave the name as "Item".
            return new Made(args.parent, args.type, args.id, args.name + "*", args.subtype,
                            args.position);
        }};
    std::unique_ptr<ZMCoreBaseElement> item(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        &screen, kFreeKind, 7, "Item", 3000, "lib", true));
    EXPECT_EQ(item->GetName(), QStringLiteral("Item*"));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].parent, &screen);
    EXPECT_EQ(seen[0].subtype, 3000);
    EXPECT_EQ(seen[0].position, QStringLiteral("lib"));
    EXPECT_TRUE(seen[0].isNew);
}

TEST_F(FactoryTest, TheNewestRegistrationWinsAndTheOneBeforeTakesOverWhenItGoes)
{
    // The core registers the placeholder for screen items; a higher library overrides it.
    ASSERT_TRUE(makes<ZMScreenPlaceholderItemElement>(T::Screen_Graphics_Item));
    {
        // This kind already has a creator from the core, so the registration goes on top of it
        // instead of filling a gap.
        const ZMTreeNodeElementRegistration<Made> screens{T::Screen_Graphics_Item};
        EXPECT_TRUE(makes<Made>(T::Screen_Graphics_Item));
    }
    EXPECT_TRUE(makes<ZMScreenPlaceholderItemElement>(T::Screen_Graphics_Item));

    // Whichever goes first, the other one stays: the older going keeps the newer active.
    auto older = std::make_optional<ZMTreeNodeElementRegistration<Made>>({kFreeKind});
    std::optional<ZMTreeNodeElementRegistration<MadeKnowingNew>> newer;
    newer.emplace({kFreeKind});
    older.reset();
    EXPECT_TRUE(makes<MadeKnowingNew>(kFreeKind));
    // Registering again makes this one the newest, whatever the variable is called, so Made wins
    // until it is reset.
    older.emplace({kFreeKind});
    EXPECT_TRUE(makes<Made>(kFreeKind));
    older.reset();
    EXPECT_TRUE(makes<MadeKnowingNew>(kFreeKind));
    newer.reset();
    EXPECT_FALSE(ZMTreeNodeElementsFactory::HasCreator(kFreeKind));
}

TEST_F(FactoryTest, NewElementsAreNamedAndTakeANewIdOnlyWhenAskedTo)
{
    ZMCoreGroupElement channels(nullptr, T::Channels, 1, "Variables", -1, QString());
    // The counter holds the next id to hand out: the first element takes 20 and leaves it at 21.
    ZMIDCountContainer::instance()->SetCurrentID(20);
    std::unique_ptr<ZMCoreBaseElement> drawn(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(&channels, T::Channel, -1, QString()));
    EXPECT_EQ(drawn->GetID(), 20);
    EXPECT_EQ(drawn->GetName(), QStringLiteral("Variable 1"));
    EXPECT_EQ(drawn->GetParent(), &channels);
    EXPECT_FALSE(channels.HasChildren()); // the caller adds it

    // An explicit id of 5 is used as it stands and draws nothing, which is why the counter is
    // still at 21 afterwards.
    std::unique_ptr<ZMCoreBaseElement> given(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(&channels, T::Channel, -1, QString(), 5));
    EXPECT_EQ(given->GetID(), 5);
    EXPECT_EQ(ZMIDCountContainer::instance()->GetCurrentID(), 21);
}

} // namespace
