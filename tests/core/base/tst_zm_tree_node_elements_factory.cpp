// The element factory: every kind gives an element of that kind, through a registered creator
// where there is one and as a plain folder otherwise; new elements get names and ids.

#include "core/base/zm_tree_node_elements_factory.h"

#include "core/base/zm_core_group_element.h"
#include "tests/core/zm_core_test_support.h"

#include <memory>

namespace {

using namespace zm_test;

class FactoryTest : public CoreTest
{
protected:
    void TearDown() override
    {
        ZMTreeNodeElementsFactory::SetCreator(ZMElementType::Screen_Graphics_Item, {});
        CoreTest::TearDown();
    }
};

TEST_F(FactoryTest, EveryKindWithoutAClassOfItsOwnIsAFolderOfThatKind)
{
    for (int number = 0; number <= 90; ++number) {
        const auto type = static_cast<ZMElementType>(number);
        if (ZMTreeNodeElementsFactory::HasCreator(type))
            continue; // a kind with an element class of its own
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

TEST_F(FactoryTest, RegisteredCreatorsMakeTheirKindWithTheGivenArguments)
{
    ZMCoreGroupElement screen(nullptr, ZMElementType::Screen, 1, "S", -1, QString());
    QList<ZMTreeNodeElementArgs> seen;
    ZMTreeNodeElementsFactory::SetCreator(
        ZMElementType::Screen_Graphics_Item, [&seen](const ZMTreeNodeElementArgs& args) {
            seen << args;
            return new ZMCoreGroupElement(args.parent, args.type, args.id, args.name + "*",
                                          args.subtype, args.position);
        });
    std::unique_ptr<ZMCoreBaseElement> item(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        &screen, ZMElementType::Screen_Graphics_Item, 7, "Item", 3000, "lib", true));
    EXPECT_EQ(item->GetName(), QStringLiteral("Item*"));
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].parent, &screen);
    EXPECT_EQ(seen[0].subtype, 3000);
    EXPECT_EQ(seen[0].position, QStringLiteral("lib"));
    EXPECT_TRUE(seen[0].isNew);

    ZMTreeNodeElementsFactory::SetCreator(ZMElementType::Screen_Graphics_Item, {});
    EXPECT_FALSE(ZMTreeNodeElementsFactory::HasCreator(ZMElementType::Screen_Graphics_Item));
}

TEST_F(FactoryTest, NewElementsAreNamedAndTakeANewIdOnlyWhenAskedTo)
{
    ZMCoreGroupElement channels(nullptr, ZMElementType::Channels, 1, "Variables", -1, QString());
    ZMIDCountContainer::instance()->SetCurrentID(20);
    std::unique_ptr<ZMCoreBaseElement> drawn(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        &channels, ZMElementType::Channel, -1, QString()));
    EXPECT_EQ(drawn->GetID(), 20);
    EXPECT_EQ(drawn->GetName(), QStringLiteral("Variable 1"));
    EXPECT_EQ(drawn->GetParent(), &channels);
    EXPECT_FALSE(channels.HasChildren()); // the caller adds it

    std::unique_ptr<ZMCoreBaseElement> given(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        &channels, ZMElementType::Channel, -1, QString(), 5));
    EXPECT_EQ(given->GetID(), 5);
    EXPECT_EQ(ZMIDCountContainer::instance()->GetCurrentID(), 21);
}

} // namespace
