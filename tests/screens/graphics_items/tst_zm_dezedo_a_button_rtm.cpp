// The runtime's fire-alarm customizable button, made by the runtime's item factory for a library
// element and driven through a real scene: the momentary button's down state and the settings'
// down flag the FBD programs read, the trigger's mouse button, latching and grouped latching
// buttons, the disabled and tracked looks, down-on-start and the stop of the project, and the
// program hooks that read the flag and store an annunciator's state word.

#include "screens/graphics_items/zm_dezedo_a_button_rtm.h"

#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_runtime_item_services.h"
#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

namespace {

using namespace zm_test;
using Settings = ZMPushButtonSettings_CustomizableButtonDezedo;
using Ids = std::vector<ZMEventID>;
const ZMEventID kPress = ZMEventID::MousePress;
const ZMEventID kRelease = ZMEventID::MouseRelease;
const QString kLibrary = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);
const QColor kReleased(10, 200, 10), kPressed(200, 10, 10), kHovered(10, 10, 200),
    kDisabled(120, 120, 120);

class FireAlarmButtonRtmTest : public RuntimeSceneTest
{
protected:
    FireAlarmButtonRtmTest() : RuntimeSceneTest({kPress, kRelease}) {}

    // A button at (x, 0), 100 x 40, painted once, its looks told apart by their fill colours.
    ZMCustomizableButtonGraphicsItemDezedo* add(double x,
                                                const std::function<void(Settings&)>& setUp = {})
    {
        ZMScreenBaseGraphicsItemElement* holder = addElement(23, kLibrary);
        Settings& s = settingsOf(holder);
        s.SetIs3D(false);
        s.SetFillGradient(0);
        s.SetFillColorRelease(kReleased);
        s.SetFillColorPress(kPressed);
        s.SetFillColorHover(kHovered);
        s.SetFillColorDisable(kDisabled);
        if (setUp)
            setUp(s);
        auto* button = dynamic_cast<ZMCustomizableButtonGraphicsItemDezedo*>(
            addItem(holder, 23, QRectF(x, 0, 100, 40), kLibrary));
        EXPECT_NE(button, nullptr);
        look(button);
        return button;
    }
    static Settings& settingsOf(ZMCoreBaseElement* holder)
    {
        return dynamic_cast<ZMScreenSettingsGraphicsItemElement<Settings>*>(holder)->GetSettings();
    }
    static Settings& settingsOf(ZMCustomizableButtonGraphicsItemDezedo* button)
    {
        return settingsOf(button->getHolder());
    }
    // The fill colour in the middle of the button's face.
    static QColor look(ZMCustomizableButtonGraphicsItemDezedo* button)
    {
        const QRectF r = button->boundingRect();
        QImage image(int(r.right()) + 10, int(r.bottom()) + 10, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        button->paint(&painter, nullptr, nullptr);
        return image.pixelColor(int(r.center().x()), int(r.top() + 3));
    }
    Ids raisedBy(ZMCustomizableButtonGraphicsItemDezedo* button) const
    {
        Ids ids;
        for (const Raised& r : raisedOf(button))
            ids.push_back(r.trigger);
        return ids;
    }
    static void selectRightButton(Settings& s, ZMEventID trigger)
    {
        ZMEvent_sp selector = CreateEventTriggerParameter(trigger);
        selector->SetEventValue(QStringLiteral("true"));
        s.GetEventsContainer()
            ->GetNode(ZMEventNodeType::Event_Category, trigger)
            ->GetEvents()
            .prepend(selector);
    }
};

TEST_F(FireAlarmButtonRtmTest, AMomentaryButtonIsDownWhilePressedAndSaysSoToThePrograms)
{
    auto* button = add(0);
    EXPECT_EQ(button->rect().size(), QSizeF(100, 40));
    EXPECT_EQ(look(button), kReleased);
    press({20, 20});
    EXPECT_TRUE(button->IsDown());
    EXPECT_TRUE(settingsOf(button).IsDown());
    EXPECT_EQ(zm_fire_alarm_rtm::ButtonState(button->getHolder()), 1);
    EXPECT_EQ(look(button), kPressed);
    release({20, 20});
    EXPECT_FALSE(button->IsDown());
    EXPECT_EQ(zm_fire_alarm_rtm::ButtonState(button->getHolder()), 0);
    EXPECT_EQ(raisedBy(button), (Ids{kPress, kRelease}));

    // Not running, a press goes to the events as a release and the button stays up.
    m_bRunning = false;
    m_lRaised.clear();
    press({20, 20});
    EXPECT_FALSE(button->IsDown());
    EXPECT_FALSE(settingsOf(button).IsDown());
}

// A momentary button is never left held for the programs: pressed on its face, slid off and
// released beside it, it comes up with its release actions; hidden or fully transparent, a press
// on it holds nothing down and runs nothing, and the release finds it up.
TEST_F(FireAlarmButtonRtmTest, AMomentaryButtonIsNeverLeftHeld)
{
    struct Case
    {
        const char* what;
        std::function<void(Settings&)> setUp;
        QPointF releaseAt;
        bool drawn;
    };
    const Case cases[] = {
        {"slid off and released beside it", {}, {160, 20}, true},
        {"hidden", [](Settings& s) { s.setVisibility(false); }, {20, 20}, false},
        {"fully transparent", [](Settings& s) { s.setTransparency(100); }, {20, 20}, false},
    };
    double x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* button = add(x, c.setUp);
        m_lRaised.clear();
        press({x + 20, 20});
        EXPECT_EQ(button->IsDown(), c.drawn);
        mouse(QEvent::GraphicsSceneMouseMove, {x + 90, 20});
        mouse(QEvent::GraphicsSceneMouseMove, c.releaseAt + QPointF(x, 0));
        release(c.releaseAt + QPointF(x, 0));
        EXPECT_FALSE(button->IsDown());
        EXPECT_FALSE(settingsOf(button).IsDown());
        EXPECT_EQ(zm_fire_alarm_rtm::ButtonState(button->getHolder()), 0);
        EXPECT_EQ(raisedBy(button), c.drawn ? (Ids{kPress, kRelease}) : Ids{});
        look(button);
        EXPECT_FALSE(button->IsDown());
        x += 400;
    }
}

TEST_F(FireAlarmButtonRtmTest, OnlyTheMouseButtonTheTriggerSelectsActs)
{
    auto* left = add(0);
    click({20, 20}, Qt::RightButton);
    EXPECT_FALSE(left->IsDown());
    EXPECT_TRUE(raisedBy(left).empty());

    auto* right = add(200, [](Settings& s) {
        selectRightButton(s, kPress);
        selectRightButton(s, kRelease);
    });
    press({220, 20}, Qt::LeftButton);
    EXPECT_FALSE(right->IsDown());
    press({220, 20}, Qt::RightButton);
    EXPECT_TRUE(right->IsDown());
    release({220, 20}, Qt::RightButton);
    EXPECT_FALSE(right->IsDown());
    EXPECT_EQ(raisedBy(right), (Ids{kPress, kRelease}));
}

// A latching button changes on release, running the press actions going down and the release
// actions coming up; the programs' flag is the momentary button's only.
TEST_F(FireAlarmButtonRtmTest, ALatchingButtonChangesOnEachRelease)
{
    auto* button = add(0, [](Settings& s) { s.m_bTwoState = true; });
    press({20, 20});
    EXPECT_FALSE(button->IsDown());
    release({20, 20});
    EXPECT_TRUE(button->IsDown());
    EXPECT_FALSE(settingsOf(button).IsDown());
    click({20, 20});
    EXPECT_FALSE(button->IsDown());
    EXPECT_EQ(raisedBy(button), (Ids{kPress, kRelease}));
}

TEST_F(FireAlarmButtonRtmTest, LatchingButtonsOfAGroupReleaseOneAnother)
{
    const auto grouped = [](Settings& s) {
        s.m_bTwoState = true;
        s.m_iUpGroup = 3;
    };
    auto* first = add(0, grouped);
    auto* second = add(200, grouped);
    auto* other = add(400, [](Settings& s) { s.m_bTwoState = true; });
    click({420, 20});
    click({20, 20});
    click({220, 20});
    EXPECT_FALSE(first->IsDown());
    EXPECT_TRUE(second->IsDown());
    EXPECT_TRUE(other->IsDown()) << "group 0 is no group";
    // Clicked again a grouped button stays down and runs its press actions again.
    click({220, 20});
    EXPECT_TRUE(second->IsDown());
    EXPECT_EQ(raisedBy(second), (Ids{kPress, kPress}));
    EXPECT_EQ(raisedBy(first), (Ids{kPress}));
}

// Press actions that ask for a release at once run the release actions without toggling the
// latching button again.
TEST_F(FireAlarmButtonRtmTest, AReleaseAskedForWhileLatchingDoesNotToggleAgain)
{
    m_lReleasingAtOnce = {kPress};
    auto* button = add(0, [](Settings& s) {
        s.m_bTwoState = true;
        s.m_iUpGroup = 2;
    });
    click({20, 20});
    EXPECT_TRUE(button->IsDown());
    EXPECT_EQ(raisedBy(button), (Ids{kPress, kRelease}));
}

TEST_F(FireAlarmButtonRtmTest, DisabledAndTrackedLooks)
{
    auto* disabled = add(0, [](Settings& s) {
        s.setDisabled(true);
        s.m_bTrackMouse = true;
    });
    EXPECT_EQ(look(disabled), kDisabled);
    click({20, 20});
    EXPECT_FALSE(disabled->IsDown());
    EXPECT_TRUE(raisedBy(disabled).empty());

    auto* tracked = add(200, [](Settings& s) { s.m_bTrackMouse = true; });
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    m_pScene->sendEvent(tracked, &enter);
    m_pScene->sendEvent(disabled, &enter);
    EXPECT_TRUE(tracked->IsHovered());
    EXPECT_FALSE(disabled->IsHovered());
    EXPECT_EQ(look(tracked), kHovered);
    press({220, 20});
    EXPECT_EQ(look(tracked), kPressed) << "down under the pointer shows pressed";
    release({220, 20});
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    m_pScene->sendEvent(tracked, &leave);
    EXPECT_FALSE(tracked->IsHovered());
    EXPECT_EQ(look(tracked), kReleased);

    auto* untracked = add(400, [](Settings& s) { s.m_bTrackMouse = false; });
    m_pScene->sendEvent(untracked, &enter);
    EXPECT_FALSE(untracked->IsHovered());
}

// A fill kind the file holds past the three gradients (a newer or damaged file) fills the face
// solid in its colour, as kind 0 does; it is kept as stored.
TEST_F(FireAlarmButtonRtmTest, AFillKindPastTheGradientsFillsSolid)
{
    for (const int kind : {0, 4, 7, -1, 1000}) {
        SCOPED_TRACE(kind);
        auto* button = add(0, [kind](Settings& s) { s.SetFillGradient(kind); });
        EXPECT_EQ(look(button), kReleased);
        EXPECT_EQ(settingsOf(button).GetFillGradient(), kind);
    }
}

// The pointer leaving a tracked button while it is out of sight does not leave the hover look
// behind for when it shows again; entering it out of sight does show it then.
TEST_F(FireAlarmButtonRtmTest, TheHoverLookFollowsThePointerWhileOutOfSight)
{
    auto* button = add(0, [](Settings& s) { s.m_bTrackMouse = true; });
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    const auto showing = [button](bool visible) {
        settingsOf(button).setVisibility(visible);
        return look(button);
    };
    m_pScene->sendEvent(button, &enter);
    EXPECT_EQ(look(button), kHovered);
    showing(false);
    m_pScene->sendEvent(button, &leave);
    EXPECT_EQ(showing(true), kReleased);

    showing(false);
    m_pScene->sendEvent(button, &enter);
    EXPECT_EQ(showing(true), kHovered);
}

TEST_F(FireAlarmButtonRtmTest, DownOnStartAndTheStopOfTheProject)
{
    auto* latching = add(0, [](Settings& s) {
        s.m_bTwoState = true;
        s.m_bDownOnStart = true;
    });
    EXPECT_TRUE(latching->IsDown()) << "from its first paint";
    click({20, 20});
    EXPECT_FALSE(latching->IsDown());
    look(latching);
    EXPECT_FALSE(latching->IsDown()) << "only the first paint sets it down";
    latching->SetDefaultButtonsPressState();
    EXPECT_TRUE(latching->IsDown());
    EXPECT_TRUE(settingsOf(latching).IsDown());

    // A momentary button held when the project stops is up, for the programs too.
    auto* momentary = add(200);
    press({220, 20});
    momentary->SetDefaultButtonsPressState();
    EXPECT_FALSE(momentary->IsDown());
    EXPECT_EQ(zm_fire_alarm_rtm::ButtonState(momentary->getHolder()), 0);
}

// What the FBD programs reach through the hooks: only the family's button and annunciators.
TEST(FireAlarmProgramHooksTest, OnlyTheFamilysElementsAnswer)
{
    ensureApplication();
    std::unique_ptr<ZMCoreBaseElement> notifier(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Screen_Graphics_Item, 801, QStringLiteral("N"), 19, kLibrary,
        false));
    std::unique_ptr<ZMCoreBaseElement> detector(ZMTreeNodeElementsFactory::GetTreeNodeElement(
        nullptr, ZMElementType::Screen_Graphics_Item, 802, QStringLiteral("D"), 6, kLibrary,
        false));
    EXPECT_TRUE(zm_fire_alarm_rtm::StoreNotifierState(notifier.get(), 0x41));
    EXPECT_EQ(dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMNotifierDetectorSettings>*>(
                  notifier.get())
                  ->GetSettings()
                  .Value(),
              0x41);
    EXPECT_FALSE(zm_fire_alarm_rtm::StoreNotifierState(detector.get(), 1));
    EXPECT_EQ(zm_fire_alarm_rtm::ButtonState(detector.get()), -1);
    EXPECT_EQ(zm_fire_alarm_rtm::ButtonState(nullptr), -1);
}

} // namespace
