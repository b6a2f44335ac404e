// The runtime's button and ring scale items, made by the runtime's item factory for elements of
// the real element factory and driven through a real scene under synthesised presses: a plain
// button is down while pressed, a two-state button changes at each click and runs only the mouse
// event of the way it goes, the buttons of a group release the others of their own class, a
// disabled button ignores the operator, and the mouse events go to the element's events (never
// to a variable directly). The linked "Button pressed" value and the ring's linked current value
// show at the next paint.

#include "screens/graphics_items/zm_buttons_graphics_items_rtm.h"
#include "screens/graphics_items/zm_gauges_graphics_items_rtm.h"

#include "core/base/zm_core_settings_item_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_screen_item_services.h"
#include "screens/base/zm_screen_runtime_item_services.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPainter>

#include <memory>
#include <typeindex>
#include <vector>

namespace {

using namespace zm_test;

class ButtonsRtmTest : public RuntimeSceneTest
{
protected:
    ButtonsRtmTest()
        : RuntimeSceneTest({ZMEventID::MousePress, ZMEventID::MouseRelease, ZMEventID::SwitchOn,
                            ZMEventID::SwitchOff})
    {
    }

    std::vector<ZMEventID> raisedBy(IZMScreenBaseGraphicsItemInterface* item) const
    {
        std::vector<ZMEventID> ids;
        for (const Raised& r : raisedOf(item))
            ids.push_back(r.trigger);
        return ids;
    }
};

using Ids = std::vector<ZMEventID>;
const ZMEventID kDown = ZMEventID::MousePress;
const ZMEventID kUp = ZMEventID::MouseRelease;

TEST_F(ButtonsRtmTest, FactoryMakesEachRuntimeItem)
{
    const std::vector<std::pair<int, std::type_index>> rows = {
        {300, typeid(ZMPushButtonGraphicsItem)},
        {301, typeid(ZMImagesButtonGraphicsItem)},
        {302, typeid(ZMSVGsButtonGraphicsItem)},
        {1000, typeid(ZMRingScaleGraphicsItem)},
        {1001, typeid(ZMAnalogGaugeGraphicsItem)},
        {1002, typeid(ZMLinearAnalogGaugeGraphicsItem)},
        {303, typeid(ZMCustomizableButtonGraphicsItem)},
        {304, typeid(ZMCustomizableButtonSVGGraphicsItem)},
    };
    for (const auto& [id, type] : rows) {
        auto* item = add<IZMScreenBaseGraphicsItemInterface>(id, QRectF(0, 0, 50, 50));
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(std::type_index(typeid(*item)), type) << id;
        EXPECT_EQ(dynamic_cast<IZMButtonGraphicsItem*>(item) != nullptr, id < 1000) << id;
    }
}

// A plain button is down from its press to the release of the mouse button, wherever the
// release happens: released beside it, it stayed drawn down while its release actions had run,
// a look that told the operator a command still held that the programs had already let go.
TEST_F(ButtonsRtmTest, PlainButtonIsDownFromPressToRelease)
{
    const struct
    {
        const char* name;
        QPointF releasedAt;
    } cases[] = {{"over the button", {20, 20}}, {"beside the button", {150, 150}}};
    for (const auto& c : cases) {
        auto* button = add<ZMPushButtonGraphicsItem>(300, QRectF(0, 0, 200, 50));
        painted(button);
        press({20, 20});
        EXPECT_TRUE(button->isDown()) << c.name;
        release(c.releasedAt);
        EXPECT_FALSE(button->isDown()) << c.name;
        EXPECT_EQ(raisedBy(button), (Ids{kDown, kUp})) << c.name;
        m_pScene->removeItem(button->GetGraphicsItem());
    }
}

TEST_F(ButtonsRtmTest, TwoStateButtonChangesAtEachClickAndStartsAsSet)
{
    auto* button = add<ZMImagesButtonGraphicsItem>(301, QRectF(0, 0, 100, 100));
    auto& s = settingsOf<ZMImagesButtonSettings>(button);
    s.m_bTwoState = s.m_bDownOnStart = true;
    s.m_bKeepSize = false;
    s.m_ReleasePicture = {QStringLiteral("r"), QImage(4, 4, QImage::Format_ARGB32), {}};
    s.m_ReleasePicture.m_Image.fill(Qt::red);
    s.m_PressPicture = {QStringLiteral("p"), QImage(4, 4, QImage::Format_ARGB32), {}};
    s.m_PressPicture.m_Image.fill(Qt::blue);

    EXPECT_EQ(painted(button).pixelColor(50, 50), QColor(Qt::blue));
    // The press alone changes nothing and runs nothing; the release over it does.
    press({50, 50});
    EXPECT_TRUE(button->isDown());
    EXPECT_TRUE(raisedBy(button).empty());
    release({50, 50});
    EXPECT_FALSE(button->isDown());
    EXPECT_EQ(painted(button).pixelColor(50, 50), QColor(Qt::red));
    click({50, 50});
    EXPECT_TRUE(button->isDown());
    // Up with "Releasing the Mouse" only, down with "Pressing the Mouse" only.
    EXPECT_EQ(raisedBy(button), (Ids{kUp, kDown}));
    // A release beside the button after a press on it changes nothing.
    press({50, 50});
    release({150, 150});
    EXPECT_TRUE(button->isDown());

    // A stop of the cycle puts it back into its start state without an event: down.
    click({50, 50});
    EXPECT_FALSE(button->isDown());
    button->SetDefaultButtonsPressState();
    EXPECT_TRUE(button->isDown());
    EXPECT_EQ(raisedBy(button).size(), 3u);
}

TEST_F(ButtonsRtmTest, ButtonsOfAGroupReleaseOneAnother)
{
    auto* a = add<ZMPushButtonGraphicsItem>(300, QRectF(0, 0, 100, 40));
    auto* b = add<ZMPushButtonGraphicsItem>(300, QRectF(0, 50, 100, 40));
    auto* other = add<ZMPushButtonGraphicsItem>(300, QRectF(0, 100, 100, 40));
    for (auto* item : {a, b, other}) {
        auto& s = settingsOf<ZMPushButtonSettings>(item);
        s.m_bTwoState = true;
        s.m_iUpGroup = item == other ? 2 : 1;
        painted(item);
    }
    click({10, 110});
    click({10, 10});
    EXPECT_TRUE(a->isDown());
    click({10, 60});
    EXPECT_TRUE(b->isDown());
    EXPECT_FALSE(a->isDown());
    EXPECT_TRUE(other->isDown()); // another group
    // Released by the group, a button runs nothing.
    EXPECT_EQ(raisedBy(a), (Ids{kDown}));
    // Clicked again, a button of a group stays down and runs its press again.
    click({10, 60});
    EXPECT_TRUE(b->isDown());
    EXPECT_EQ(raisedBy(b), (Ids{kDown, kDown}));
    // A stop brings the push buttons up.
    b->SetDefaultButtonsPressState();
    EXPECT_FALSE(b->isDown());
}

TEST_F(ButtonsRtmTest, CustomizableButtonsPressAndGroupWithinTheirOwnClass)
{
    auto* plain = add<ZMCustomizableButtonGraphicsItem>(303, QRectF(0, 0, 100, 40));
    auto* a = add<ZMCustomizableButtonGraphicsItem>(303, QRectF(0, 50, 100, 40));
    auto* b = add<ZMCustomizableButtonSVGGraphicsItem>(304, QRectF(0, 100, 100, 40));
    auto* c = add<ZMCustomizableButtonGraphicsItem>(303, QRectF(0, 150, 100, 40));
    auto& sa = settingsOf<ZMPushButtonSettings_CustomizableButton>(a);
    auto& sb = settingsOf<ZMPushButtonSettings_CustomizableButton_SVG>(b);
    auto& sc = settingsOf<ZMPushButtonSettings_CustomizableButton>(c);
    sa.m_bTwoState = sb.m_bTwoState = sc.m_bTwoState = true;
    sa.m_iUpGroup = sb.m_iUpGroup = sc.m_iUpGroup = 3;
    sa.m_FillColorRelease = QColor(128, 128, 128);
    sa.m_FillColorPress = QColor(0, 200, 0);
    sa.m_bIs3D = false;
    sa.m_bIsText = false;
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(plain), static_cast<QGraphicsItem*>(a),
                                static_cast<QGraphicsItem*>(b), static_cast<QGraphicsItem*>(c)})
        painted(item);
    press({10, 10});
    EXPECT_TRUE(plain->isDown());
    release({10, 10});
    EXPECT_FALSE(plain->isDown());
    click({10, 60});
    EXPECT_TRUE(a->isDown());
    // The pressed look shows the pressed fill.
    EXPECT_EQ(painted(a).pixelColor(50, 70), QColor(0, 200, 0));
    // The SVG button of the same group number is of another class: a stays down.
    click({10, 110});
    EXPECT_TRUE(b->isDown());
    EXPECT_TRUE(a->isDown());
    click({10, 160});
    EXPECT_TRUE(c->isDown());
    EXPECT_FALSE(a->isDown());
    EXPECT_TRUE(b->isDown());
    EXPECT_EQ(raisedBy(a), (Ids{kDown}));
}

TEST_F(ButtonsRtmTest, DisabledOrInvisibleButtonIgnoresTheOperator)
{
    auto* button = add<ZMSVGsButtonGraphicsItem>(302, QRectF(0, 0, 100, 100));
    auto& s = settingsOf<ZMSVGsButtonSettings>(button);
    s.m_Disable.m_Value = true;
    painted(button);
    click({50, 50});
    EXPECT_FALSE(button->isDown());
    s.m_Disable.m_Value = false;
    s.m_Visibility.m_Value = false;
    painted(button);
    click({50, 50});
    EXPECT_FALSE(button->isDown());
    EXPECT_TRUE(raisedBy(button).empty());

    // A two-state button nobody sees takes no click either: toggled unseen, it came back into
    // view latched although none of its actions had run.
    auto* latching = add<ZMPushButtonGraphicsItem>(300, QRectF(0, 150, 100, 50));
    auto& l = settingsOf<ZMPushButtonSettings>(latching);
    l.m_bTwoState = true;
    l.m_Visibility.m_Value = false;
    painted(latching);
    click({50, 175});
    l.m_Visibility.m_Value = true;
    painted(latching);
    EXPECT_FALSE(latching->isDown());
    EXPECT_TRUE(raisedBy(latching).empty());
}

TEST_F(ButtonsRtmTest, LinkedValuesShowAtTheNextPaint)
{
    auto* button = add<ZMPushButtonGraphicsItem>(300, QRectF(0, 0, 200, 50));
    auto& s = settingsOf<ZMPushButtonSettings>(button);
    s.m_bTwoState = true;
    painted(button);
    s.m_Down.m_Value = true; // as the binding writes it
    painted(button);
    EXPECT_TRUE(button->isDown());
    click({20, 20}); // the operator's press counts until the value changes again
    painted(button);
    EXPECT_FALSE(button->isDown());

    auto* ring = add<ZMRingScaleGraphicsItem>(1000, QRectF(0, 0, 200, 200));
    auto& r = settingsOf<ZMInstrumentationSettings_RingScale>(ring);
    r.SetIsFon(false);
    r.SetIsHeading(false);
    r.SetScaleThickness(20);
    r.SetScaleColor(Qt::red);
    r.SetScaleFonColor(Qt::blue);
    r.SetMinValue(0);
    r.SetMaxValue(100);
    // Three o'clock on the ring's centre line.
    r.SetCurrentValue(10);
    EXPECT_EQ(painted(ring->GetGraphicsItem()).pixelColor(189, 100), QColor(Qt::blue));
    r.SetCurrentValue(40);
    EXPECT_EQ(painted(ring->GetGraphicsItem()).pixelColor(189, 100), QColor(Qt::red));
}

} // namespace
