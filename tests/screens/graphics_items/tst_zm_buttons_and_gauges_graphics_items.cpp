// The editor's button and gauge items made by the real item factory for their elements,
// painted into images and checked at known points: the state pictures and their keys, the look
// a two-state button shows at start, the ring's arc from its value, transparency and visibility,
// and a variable bound to a field in one undo step.

#include "screens/graphics_items/zm_buttons_graphics_items.h"
#include "screens/graphics_items/zm_gauges_graphics_items.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "tests/screens/base/zm_text_recording_test_support.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <typeindex>

namespace zm_test {
namespace {

// Not quite pure, so a check cannot pass on a default green.
const QColor kMidGreen(0, 200, 0);

bool near(const QColor& a, const QColor& b, int tolerance = 10)
{
    return ColoursNear(a, b, tolerance);
}

QImage filled(QColor colour, QSize size = QSize(20, 20))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

QByteArray svgRect(const char* colour)
{
    return QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                      "<rect width='10' height='10' fill='") +
           colour + "'/></svg>";
}

bool allWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!near(image.pixelColor(x, y), kWhite, 2))
                return false;
    return true;
}

class ButtonsAndGaugesTest : public EditedScreenTest
{
protected:
};

TEST_F(ButtonsAndGaugesTest, FactoryMakesEachItemForItsElement)
{
    const std::vector<ItemKindRow> rows = {
        {300, typeid(ZMPushButtonGraphicsItem), {200, 50}},
        {301, typeid(ZMImagesButtonGraphicsItem), {200, 50}},
        {302, typeid(ZMSVGsButtonGraphicsItem), {100, 100}},
        {303, typeid(ZMCustomizableButtonGraphicsItem), {200, 50}},
        {304, typeid(ZMCustomizableButtonSVGGraphicsItem), {200, 50}},
        {1000, typeid(ZMRingScaleGraphicsItem), {200, 200}},
        {1001, typeid(ZMAnalogGaugeGraphicsItem), {300, 330}},
        {1002, typeid(ZMLinearAnalogGaugeGraphicsItem), {150, 500}},
    };
    expectPlacedKinds(rows, [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface* item) {
        EXPECT_TRUE(item->GetGraphicsItem()->acceptDrops());
    });
}

TEST_F(ButtonsAndGaugesTest, ImageButtonShowsTheLookItsSettingsGiveAtStart)
{
    auto* item = m_pScreen->Place<ZMImagesButtonGraphicsItem>(301);
    auto& s = m_pScreen->SettingsOf<ZMImagesButtonSettings>(item);
    s.m_ReleasePicture = {QStringLiteral("r.png"), filled(kRed), {}};
    s.m_PressPicture = {QStringLiteral("p.png"), filled(kMidGreen), {}};
    s.m_DisablePicture = {QStringLiteral("d.png"), filled(kBlue), {}};
    s.m_bKeepSize = false;

    EXPECT_COLOUR(at(paintedItem(item), 50, 50), kRed);
    s.m_bTwoState = true;
    EXPECT_COLOUR(at(paintedItem(item), 50, 50), kRed); // not down on start
    s.m_bDownOnStart = true;
    EXPECT_COLOUR(at(paintedItem(item), 50, 50), kMidGreen);
    EXPECT_TRUE(item->shownDown());
    s.m_bTrackMouse = true; // never hovered in the editor
    EXPECT_COLOUR(at(paintedItem(item), 50, 50), kMidGreen);
    s.m_Disable.m_Value = true;
    EXPECT_COLOUR(at(paintedItem(item), 50, 50), kBlue);
    s.m_bTwoState = false;
    paintedItem(item);
    EXPECT_FALSE(item->shownDown());
}

TEST_F(ButtonsAndGaugesTest, ImageButtonKeysAndSizes)
{
    auto* item = m_pScreen->Place<ZMImagesButtonGraphicsItem>(301);
    auto& s = m_pScreen->SettingsOf<ZMImagesButtonSettings>(item);
    s.m_DefaultImage = filled(kBlue);
    // A stored picture without its key is not shown: the default picture is.
    s.m_ReleasePicture = {QString(), filled(kRed), {}};
    s.m_bKeepSize = true;
    QImage image = paintedItem(item);
    EXPECT_COLOUR(at(image, 50, 50), kBlue);
    EXPECT_COLOUR(at(image, 95, 95), kBlue);

    // Kept at its own size from the top-left corner, cut at the item's edge.
    s.m_ReleasePicture = {QStringLiteral("r.png"), filled(kRed, QSize(30, 150)), {}};
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, 10, 10), kRed);
    EXPECT_COLOUR(at(image, 10, 95), kRed);
    EXPECT_COLOUR(at(image, 60, 50), kWhite);
    EXPECT_COLOUR(at(image, 10, 105), kWhite);

    s.m_bKeepSize = false;
    EXPECT_COLOUR(at(paintedItem(item), 90, 90), kRed);
}

TEST_F(ButtonsAndGaugesTest, SvgButtonDrawsTheChosenDocument)
{
    auto* item = m_pScreen->Place<ZMSVGsButtonGraphicsItem>(302);
    auto& s = m_pScreen->SettingsOf<ZMSVGsButtonSettings>(item);
    s.m_ReleasePicture = {QStringLiteral("r.svg"), svgRect("#ff0000")};
    s.m_PressPicture = {QStringLiteral("p.svg"), svgRect("#00c800")};
    EXPECT_COLOUR(at(paintedItem(item), 50, 50), kRed);
    s.m_bTwoState = s.m_bDownOnStart = true;
    EXPECT_COLOUR(at(paintedItem(item), 50, 50), kMidGreen);

    // A document that does not load draws nothing.
    s.m_PressPicture = {QStringLiteral("p.svg"), QByteArray("<svg broken")};
    EXPECT_TRUE(allWhite(paintedItem(item)));
    // Without a key the built-in default document is drawn.
    s.m_PressPicture.m_sKey.clear();
    EXPECT_FALSE(allWhite(paintedItem(item)));
}

TEST_F(ButtonsAndGaugesTest, PushButtonCaptionPressedLookAndOpacity)
{
    auto* item = m_pScreen->Place<ZMPushButtonGraphicsItem>(300, QRectF(0, 0, 200, 50));
    auto& s = m_pScreen->SettingsOf<ZMPushButtonSettings>(item);
    s.SetText(QStringLiteral("MMMM"));
    const QImage raised = paintedItem(item);
    EXPECT_FALSE(allWhite(raised));
    EXPECT_FALSE(item->shownDown());

    s.m_bTwoState = s.m_bDownOnStart = true;
    const QImage sunken = paintedItem(item);
    EXPECT_TRUE(item->shownDown());
    EXPECT_NE(raised, sunken);
    s.m_bTwoState = false;
    EXPECT_EQ(paintedItem(item), raised);

    s.m_Transparency.m_Value = 30;
    paintedItem(item);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.7);
    s.m_Transparency.m_Value = 0;
    s.m_Visibility.m_Value = false;
    EXPECT_TRUE(allWhite(paintedItem(item)));
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.0);
}

// The style's panel covers the rectangle the scene hands the paint (the bounding rectangle out to
// whole pixels), so it stands centred on the item, as the scene's own rendering shows it.
TEST_F(ButtonsAndGaugesTest, PushButtonPanelStandsCentredOnTheItem)
{
    auto* item = m_pScreen->Place<ZMPushButtonGraphicsItem>(300, QRectF(0, 0, 200, 50));
    m_pScreen->SettingsOf<ZMPushButtonSettings>(item).SetText(QString());
    const QImage image = paintedItem(item);
    const auto drawn = [&](int x, int y) { return !near(at(image, x, y), kWhite, 2); };
    int left = 0, right = 0, top = 0, bottom = 0;
    for (int x = -10; x < 210; ++x)
        if (drawn(x, 25))
            right = x;
    for (int x = 210; x >= -10; --x)
        if (drawn(x, 25))
            left = x;
    for (int y = -10; y < 60; ++y)
        if (drawn(100, y))
            bottom = y;
    for (int y = 60; y >= -10; --y)
        if (drawn(100, y))
            top = y;
    // Pixel x covers x to x + 1; the item spans -0.5 to 200.5 across and -0.5 to 50.5 down.
    EXPECT_EQ(std::make_pair(left, right), std::make_pair(-1, 200));
    EXPECT_EQ(std::make_pair(top, bottom), std::make_pair(-1, 50));
}

// A customizable button whose frame is (0, 0, 200, 50): flat, filled by look (released grey,
// pressed green, disabled blue) with a red 4 wide border, no caption and no picture.
class CustomizableButtonTest : public ButtonsAndGaugesTest
{
protected:
    template <class Item, class S> Item* button(int id, S** settings)
    {
        auto* item = m_pScreen->Place<Item>(id, QRectF(0.5, 0.5, 199, 49));
        auto& s = m_pScreen->SettingsOf<S>(item);
        s.m_bIs3D = false;
        s.m_iRadius = 0;
        s.m_iFillGradient = 0;
        s.m_dBorderThickness = 4;
        s.m_BorderColorRelease = s.m_BorderColorPress = s.m_BorderColorDisable = kRed;
        s.m_FillColorRelease = kGrey;
        s.m_FillColorPress = kMidGreen;
        s.m_FillColorHover = kWhite;
        s.m_FillColorDisable = kBlue;
        s.m_bIsText = false;
        s.m_bIsImage = false;
        *settings = &s;
        return item;
    }
    // The pixel holding scene point (x, y).
    static QColor sceneAt(const QImage& image, double x, double y)
    {
        return at(image, x - 0.5, y - 0.5);
    }
    static inline const QColor kGrey{128, 128, 128};
};

TEST_F(CustomizableButtonTest, LookChoosesTheStateSetAndTheBodyFollowsFillBorderAndRadius)
{
    ZMPushButtonSettings_CustomizableButton* s = nullptr;
    auto* item = button<ZMCustomizableButtonGraphicsItem>(303, &s);
    QImage image = paintedItem(item);
    EXPECT_COLOUR(sceneAt(image, 100, 25), kGrey);
    EXPECT_COLOUR(sceneAt(image, 100, 1), kRed); // the border straddles the frame's edge
    s->m_bTrackMouse = true;                     // never hovered in the editor
    EXPECT_COLOUR(sceneAt(paintedItem(item), 100, 25), kGrey);
    s->m_bTwoState = s->m_bDownOnStart = true;
    EXPECT_COLOUR(sceneAt(paintedItem(item), 100, 25), kMidGreen);
    EXPECT_TRUE(item->shownDown());
    s->m_Disable.m_Value = true;
    EXPECT_COLOUR(sceneAt(paintedItem(item), 100, 25), kBlue);

    // Border 0 draws no outline; a full radius rounds the corners away; gradient 2 carries the
    // light colour left to right at its position; an unknown gradient fills the body solid.
    s->m_Disable.m_Value = false;
    s->m_bTwoState = false;
    s->m_dBorderThickness = 0;
    EXPECT_COLOUR(sceneAt(paintedItem(item), 100, 1), kGrey);
    s->m_iRadius = 100;
    EXPECT_COLOUR(sceneAt(paintedItem(item), 2, 2), kWhite);
    EXPECT_COLOUR(sceneAt(paintedItem(item), 100, 25), kGrey);
    s->m_iRadius = 0;
    s->m_iFillGradient = 2;
    s->m_LightSourceColorRelease = kRed;
    s->m_iLightPosition = 50;
    image = paintedItem(item);
    EXPECT_COLOUR(sceneAt(image, 100, 25), kRed);
    EXPECT_COLOUR(sceneAt(image, 1, 25), kGrey);
    s->m_iFillGradient = 7;
    EXPECT_COLOUR(sceneAt(paintedItem(item), 100, 25), kGrey);
}

TEST_F(CustomizableButtonTest, ThreeDLookShadesTheEdgesAndSwapsThemWhenPressed)
{
    ZMPushButtonSettings_CustomizableButton* s = nullptr;
    auto* item = button<ZMCustomizableButtonGraphicsItem>(303, &s);
    s->m_bIs3D = true;
    const auto lightness = [](const QColor& c) { return c.red() + c.green() + c.blue(); };
    for (int radius : {0, 40}) {
        s->m_iRadius = radius;
        s->m_bTwoState = s->m_bDownOnStart = false;
        QImage image = paintedItem(item);
        EXPECT_COLOUR(sceneAt(image, 100, 25), kGrey) << radius; // no border in 3D
        EXPECT_GT(lightness(sceneAt(image, 100, 1)), lightness(kGrey)) << radius;
        EXPECT_LT(lightness(sceneAt(image, 100, 49)), lightness(kGrey)) << radius;
        s->m_bTwoState = s->m_bDownOnStart = true;
        image = paintedItem(item);
        EXPECT_LT(lightness(sceneAt(image, 100, 1)), lightness(kMidGreen)) << radius;
        EXPECT_GT(lightness(sceneAt(image, 100, 49)), lightness(kMidGreen)) << radius;
    }
    EXPECT_EQ(zm_buttons_paint::CornerGlow(QPointF(5, 5), 10, 0.5, kRed).gradient()->stops(),
              (QGradientStops{{0, Qt::transparent}, {0.5, Qt::transparent}, {1, kRed}}));
}

TEST_F(CustomizableButtonTest, CaptionAndPictureShareTheBodyByLocationAndBoundary)
{
    ZMPushButtonSettings_CustomizableButton* s = nullptr;
    auto* item = button<ZMCustomizableButtonGraphicsItem>(303, &s);
    s->m_dBorderThickness = 0;
    s->m_bIsImage = true;
    s->m_bIsText = true;
    s->m_sTextRelease = QString(40, QChar(0x2588)); // full blocks: a caption that fills its room
    s->m_TextColorRelease = kBlue;
    s->m_bKeepSize = false;
    s->m_ReleasePicture = {QStringLiteral("r.png"), filled(kRed), {}};
    // Location 0, boundary 40, margins 5: the picture spans 5 to 75, the caption 80 to 190.
    QImage image = paintedItem(item);
    EXPECT_COLOUR(sceneAt(image, 6, 25), kRed);
    EXPECT_COLOUR(sceneAt(image, 74, 25), kRed);
    EXPECT_COLOUR(sceneAt(image, 77, 25), kGrey);
    EXPECT_COLOUR(sceneAt(image, 2, 25), kGrey);
    bool caption = false;
    for (int x = 80; x < 190; ++x)
        caption = caption || near(sceneAt(image, x, 25), kBlue, 60);
    EXPECT_TRUE(caption);
    for (int x : {76, 192})
        EXPECT_FALSE(near(sceneAt(image, x, 25), kBlue, 60)) << x;
    // On the right (2): the caption first, the picture in the right 40 %.
    s->m_iImageLocation = 2;
    image = paintedItem(item);
    EXPECT_COLOUR(sceneAt(image, 150, 25), kRed);
    EXPECT_COLOUR(sceneAt(image, 195, 25), kGrey);

    // Kept size: a 300 x 20 picture in a 100 x 40 room is squeezed across, centred downwards.
    s->m_bIsText = false;
    s->m_iImageLocation = 0;
    item->setRect(QRectF(0.5, 0.5, 109, 49));
    s->m_bKeepSize = true;
    s->m_ReleasePicture = {QStringLiteral("r.png"), filled(kRed, QSize(300, 20)), {}};
    image = paintedItem(item);
    EXPECT_COLOUR(sceneAt(image, 6, 25), kRed);
    EXPECT_COLOUR(sceneAt(image, 104, 25), kRed);
    EXPECT_COLOUR(sceneAt(image, 50, 14), kGrey);
    EXPECT_COLOUR(sceneAt(image, 50, 16), kRed);
    EXPECT_COLOUR(sceneAt(image, 50, 36), kGrey);
    // Without a key the default picture is drawn, not the stored one.
    s->m_DefaultImage = filled(kMidGreen);
    s->m_ReleasePicture.m_sKey.clear();
    EXPECT_COLOUR(sceneAt(paintedItem(item), 50, 25), kMidGreen);
}

TEST_F(CustomizableButtonTest, SvgVariantDrawsTheChosenDocument)
{
    ZMPushButtonSettings_CustomizableButton_SVG* s = nullptr;
    auto* item = button<ZMCustomizableButtonSVGGraphicsItem>(304, &s);
    s->m_bIsImage = true;
    s->m_bKeepSize = false;
    s->m_ReleasePicture = {QStringLiteral("r.svg"), svgRect("#ff0000")};
    EXPECT_COLOUR(sceneAt(paintedItem(item), 100, 25), kRed);
    // Kept size: the 10 x 10 document stands centred.
    s->m_bKeepSize = true;
    QImage image = paintedItem(item);
    EXPECT_COLOUR(sceneAt(image, 100, 25), kRed);
    EXPECT_COLOUR(sceneAt(image, 90, 25), kGrey);
    // A broken document draws nothing in its place; without a key the default one is drawn.
    s->m_ReleasePicture = {QStringLiteral("r.svg"), QByteArray("<svg broken")};
    EXPECT_COLOUR(sceneAt(paintedItem(item), 100, 25), kGrey);
    s->m_DefaultImage = svgRect("#0000ff");
    s->m_ReleasePicture.m_sKey.clear();
    EXPECT_COLOUR(sceneAt(paintedItem(item), 100, 25), kBlue);
    s->m_Visibility.m_Value = false;
    EXPECT_TRUE(allWhite(paintedItem(item)));
}

class RingScaleTest : public ButtonsAndGaugesTest
{
protected:
    ZMRingScaleGraphicsItem* ring(ZMInstrumentationSettings_RingScale** settings)
    {
        auto* item = m_pScreen->Place<ZMRingScaleGraphicsItem>(1000, QRectF(0, 0, 200, 200));
        auto& s = m_pScreen->SettingsOf<ZMInstrumentationSettings_RingScale>(item);
        s.SetIsFon(false);
        s.m_bIsHeading = false;
        s.SetScaleThickness(20);
        s.SetScaleEdge(0);
        s.SetScaleColor(kRed);
        s.SetScaleFonColor(kBlue);
        s.SetMinValue(0);
        s.SetMaxValue(100);
        s.SetCurrentValue(30);
        *settings = &s;
        return item;
    }
    // The ring's centre-line point at clock angle degrees (0 at twelve, clockwise).
    static QPointF onRing(double degrees)
    {
        const double radius = (200 - 20 - 2) / 2.0;
        const double a = degrees * M_PI / 180;
        return {100.5 + radius * std::sin(a), 100.5 - radius * std::cos(a)};
    }
};

TEST_F(RingScaleTest, ArcCoversTheValuesShareClockwiseFromTwelve)
{
    ZMInstrumentationSettings_RingScale* s = nullptr;
    auto* item = ring(&s);
    QImage image = paintedItem(item);
    // 30 % of the turn: to 108 degrees.
    for (double degrees : {10.0, 60.0, 100.0})
        EXPECT_COLOUR(at(image, onRing(degrees).x(), onRing(degrees).y()), kRed) << degrees;
    for (double degrees : {120.0, 200.0, 350.0})
        EXPECT_COLOUR(at(image, onRing(degrees).x(), onRing(degrees).y()), kBlue) << degrees;

    // Above the maximum the ring is full; a minimum not below the maximum reads as 0 to 100.
    s->SetCurrentValue(500);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, onRing(350).x(), onRing(350).y()), kRed);
    s->SetMinValue(50);
    s->SetMaxValue(10);
    s->SetCurrentValue(75);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, onRing(260).x(), onRing(260).y()), kRed);
    EXPECT_COLOUR(at(image, onRing(280).x(), onRing(280).y()), kBlue);
}

TEST_F(RingScaleTest, BackgroundTransparencyAndTinyItems)
{
    ZMInstrumentationSettings_RingScale* s = nullptr;
    auto* item = ring(&s);
    s->SetIsFon(true);
    s->SetFonColor(kMidGreen);
    s->SetBorderThickness(0);
    EXPECT_COLOUR(at(paintedItem(item), 3, 3), kMidGreen);
    s->m_Transparency.m_Value = 100;
    EXPECT_TRUE(allWhite(paintedItem(item)));
    s->m_Transparency.m_Value = 0;

    // A heading band taller than the item leaves no room for the ring: nothing is drawn.
    item->setRect(QRectF(0, 0, 2, 2));
    s->SetIsFon(false);
    s->SetIsHeading(true);
    EXPECT_TRUE(allWhite(paintedItem(item)));
}

// A plain dial: no background, heading, ticks, 3D or zones; the band 20 wide at the edge.
class AnalogGaugeTest : public ButtonsAndGaugesTest
{
protected:
    ZMAnalogGaugeGraphicsItem* gauge(ZMInstrumentationSettings_AnalogGauge** settings)
    {
        auto* item = m_pScreen->Place<ZMAnalogGaugeGraphicsItem>(1001, QRectF(0, 0, 200, 200));
        auto& s = m_pScreen->SettingsOf<ZMInstrumentationSettings_AnalogGauge>(item);
        s.SetIsFon(false);
        s.m_bIsHeading = false;
        s.m_bIs3D = false;
        s.m_iSplitting1 = 0;
        s.m_iScaleThickness = 20;
        s.m_iScaleBorderThickness = 0;
        s.m_ScaleColor = kBlue;
        s.m_iScaleAngle = 270;
        s.m_bZone1 = s.m_bZone2 = s.m_bZone3 = s.m_bZone4 = s.m_bZone5 = s.m_bZone6 = false;
        s.m_bZone7 = false;
        s.m_NeedleColor = kRed;
        s.m_NeedleCenterColor = kMidGreen;
        s.SetMinValue(0);
        s.SetMaxValue(100);
        s.SetCurrentValue(50);
        *settings = &s;
        return item;
    }
    // The point at clock angle degrees (0 at twelve, clockwise) and radius from the centre.
    static QPointF polar(double degrees, double radius)
    {
        const double a = degrees * M_PI / 180;
        return {100.5 + radius * std::sin(a), 100.5 - radius * std::cos(a)};
    }
};

TEST_F(AnalogGaugeTest, BandNeedleAndZonesFollowTheSettings)
{
    ZMInstrumentationSettings_AnalogGauge* s = nullptr;
    auto* item = gauge(&s);
    QImage image = paintedItem(item);
    // The band spans 270 degrees about twelve o'clock; the bottom gap stays empty.
    EXPECT_COLOUR(at(image, polar(90, 88).x(), polar(90, 88).y()), kBlue);
    EXPECT_COLOUR(at(image, polar(180, 88).x(), polar(180, 88).y()), kWhite);
    // Half the scale points the needle at twelve; the hub is in the centre.
    EXPECT_COLOUR(at(image, polar(0, 70).x(), polar(0, 70).y()), kRed);
    EXPECT_COLOUR(at(image, polar(90, 70).x(), polar(90, 70).y()), kWhite);
    EXPECT_COLOUR(at(image, polar(45, 40).x(), polar(45, 40).y()), kMidGreen);

    // The maximum points at the scale's end, seven and a half o'clock mirrored: 135 degrees.
    s->SetCurrentValue(1000);
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, polar(135, 70).x(), polar(135, 70).y()), kRed);
    EXPECT_COLOUR(at(image, polar(0, 70).x(), polar(0, 70).y()), kWhite);

    // Zone 1 over the first third of the scale from its start (225 degrees, clockwise).
    s->m_bZone1 = true;
    s->m_iZone1Size = 33;
    s->m_Zone1Color = kMidGreen;
    image = paintedItem(item);
    EXPECT_COLOUR(at(image, polar(270, 88).x(), polar(270, 88).y()), kMidGreen);
    EXPECT_COLOUR(at(image, polar(90, 88).x(), polar(90, 88).y()), kBlue);
}

TEST_F(AnalogGaugeTest, TicksLabelsAndTinyItemsPaintWithoutFault)
{
    ZMInstrumentationSettings_AnalogGauge* s = nullptr;
    auto* item = gauge(&s);
    s->m_iSplitting1 = 4;
    s->m_iDashSize1 = 6;
    s->m_DashColor1 = kRed;
    s->m_iSplitting2 = 5;
    s->m_iDashSize2 = 3;
    s->m_bText1 = true;
    s->m_bIs3D = true;
    const QImage image = paintedItem(item);
    EXPECT_FALSE(allWhite(image));
    for (QRectF rect : {QRectF(0, 0, 3, 3), QRectF(0, 0, 0, 0), QRectF(0, 0, -50, 40)}) {
        item->setRect(rect);
        paintedItem(item);
    }
}

// The read-out of a dial as small as the demo's shows its number whole: the columns it paints
// span the text's width, for numbers of one to three whole digits.
TEST_F(AnalogGaugeTest, TheReadOutShowsItsWholeNumber)
{
    ZMInstrumentationSettings_AnalogGauge* s = nullptr;
    auto* item = gauge(&s);
    // The demo's dial: the default settings without heading, 160 square.
    s->ToDefault();
    s->SetIsHeading(false);
    item->setRect(QRectF(0, 0, 160, 160));
    s->m_TextColor = QColor(255, 0, 255);
    s->m_NeedleCenterColor = kWhite;
    s->m_iDigitsAfterDecimal = 1;
    for (double value : {5.0, 52.0, 100.0}) {
        s->SetCurrentValue(value);
        const QImage image = paintedItem(item);
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.blue() > 200 && c.green() < 120) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        const QString text = QString::number(value, 'f', 1);
        const double wanted =
            QFontMetricsF(zm_text_paint::ParseFont(s->m_sTextFont)).horizontalAdvance(text);
        EXPECT_GE(right - left + 1, 0.85 * wanted) << text.toStdString();
    }
}

QString withPoints(int points)
{
    return zm_text_parts::DefaultFontText(points);
}

// The bar gauge of the worked example: background with a 2 border, a 12-point heading, ten major
// divisions of five with labels on the majors, a 20 wide bar in a 2 frame, pointer size 10,
// value 40 of 0 to 100, zones off. At 96 dots per inch its bar is (72.5, 28.333, 20, 464.667).
class LinearGaugeTest : public ButtonsAndGaugesTest
{
protected:
    ZMLinearAnalogGaugeGraphicsItem* gauge(ZMInstrumentationSettings_LinearAnalogGauge** settings)
    {
        auto* item =
            m_pScreen->Place<ZMLinearAnalogGaugeGraphicsItem>(1002, QRectF(0.5, 0.5, 149, 499));
        auto& s = m_pScreen->SettingsOf<ZMInstrumentationSettings_LinearAnalogGauge>(item);
        s.SetIsFon(true);
        s.SetFonColor(kWhite);
        s.SetBorderThickness(2);
        s.m_bIsHeading = true;
        s.m_sHeadingFont = withPoints(12);
        s.m_bIs3D = false;
        s.m_iSplitting1 = 10;
        s.m_iDashSize1 = 10;
        s.m_DashColor1 = kRed;
        s.m_bText1 = true;
        s.m_sTextFont1 = withPoints(10);
        s.m_TextColor1 = kRed;
        s.m_iDigitsAfterDecimal1 = 0;
        s.m_iSplitting2 = 5;
        s.m_iDashSize2 = 5;
        s.m_bText2 = false;
        s.m_iSplitting3 = 1;
        s.m_iScaleThickness = 20;
        s.m_iScaleBorderThickness = 2;
        s.m_ScaleColor = kBlue;
        s.m_iSliderSize = 10;
        s.m_SliderColor = kMidGreen;
        s.m_sTextFont = withPoints(10);
        s.m_iDigitsAfterDecimal = 0;
        s.m_bZone1 = s.m_bZone2 = s.m_bZone3 = s.m_bZone4 = s.m_bZone5 = s.m_bZone6 = false;
        s.m_bZone7 = false;
        s.SetMinValue(0);
        s.SetMaxValue(100);
        s.SetCurrentValue(40);
        *settings = &s;
        return item;
    }
    // The pixel holding scene point (x, y): the item's rectangle starts at (0.5, 0.5).
    static QColor sceneAt(const QImage& image, double x, double y)
    {
        return at(image, x - 0.5, y - 0.5);
    }
    // The pointer's level line runs across the bar at this height for value v of 0 to 100.
    static double levelY(double v) { return 28.333 + 464.667 * (1 - v / 100); }
};

TEST_F(LinearGaugeTest, BarTicksLabelsAndPointerStandWhereTheGeometrySays)
{
    ZMInstrumentationSettings_LinearAnalogGauge* s = nullptr;
    auto* item = gauge(&s);
    const QImage image = paintedItem(item);
    EXPECT_COLOUR(sceneAt(image, 82, 450), kBlue);  // the bar below the pointer
    EXPECT_COLOUR(sceneAt(image, 82, 200), kBlue);  // and above it
    EXPECT_COLOUR(sceneAt(image, 71, 200), kBlack); // its frame (scale border colour default)
    EXPECT_COLOUR(sceneAt(image, 94, levelY(40)), kMidGreen); // the pointer's tip
    EXPECT_COLOUR(sceneAt(image, 82, levelY(40)), kBlack);    // the level line across the bar
    EXPECT_COLOUR(sceneAt(image, 100, 200), kWhite); // nothing right of the bar away from it
    // The major ticks end at the bar's frame: the sixth one at the middle of the bar.
    EXPECT_COLOUR(sceneAt(image, 65, 28.333 + 5 * 46.467), kRed);
    EXPECT_COLOUR(sceneAt(image, 65, 28.333 + 5.5 * 46.467), kWhite);
    // Labels stand left of the ticks; the column right of the label is empty.
    bool label = false;
    for (int y = 160; y <= 172; ++y)
        for (int x = 34; x <= 50; ++x)
            label = label || !near(image.pixelColor(x + 10, y + 10), kWhite, 40);
    EXPECT_TRUE(label);

    // A value beyond the maximum puts the pointer at the bar's top; min >= max counts 0 to 100.
    s->SetCurrentValue(150);
    EXPECT_COLOUR(sceneAt(paintedItem(item), 94, levelY(100) + 1), kMidGreen);
    s->SetMinValue(50);
    s->SetMaxValue(50);
    s->SetCurrentValue(20);
    EXPECT_COLOUR(sceneAt(paintedItem(item), 94, levelY(20)), kMidGreen);
}

// The pointer's value is written whole beside the pointer, as the dial's read-out is: in the
// pointer's own box a maximum of 100 showed as its middle digits, and the default element's
// 100.00 lost a digit, a number the operator reads as another value.
TEST_F(LinearGaugeTest, ThePointersValueShowsItsWholeNumber)
{
    struct Case
    {
        bool defaults;
        double value;
        int digits;
    };
    const Case cases[] = {{false, 40, 0}, {false, 100, 0}, {false, 55.5, 1},
                          {true, 40, 2},  {true, 100, 2},  {true, -100, 1}};
    ZMInstrumentationSettings_LinearAnalogGauge* s = nullptr;
    auto* item = gauge(&s);
    for (const Case& c : cases) {
        if (c.defaults) {
            s->ToDefault();
            s->SetMinValue(-100);
        }
        s->m_TextColor = QColor(255, 0, 255);
        s->m_iDigitsAfterDecimal = c.digits;
        s->SetCurrentValue(c.value);
        const QImage image = paintedItem(item);
        int left = image.width(), right = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.red() > 200 && pixel.blue() > 200 && pixel.green() < 120) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        const QString text = QString::number(c.value, 'f', c.digits);
        const double wanted =
            QFontMetricsF(zm_text_paint::ParseFont(s->m_sTextFont)).horizontalAdvance(text);
        EXPECT_GE(right - left + 1, 0.85 * wanted) << text.toStdString();
    }
}

TEST_F(LinearGaugeTest, ZonesStackFromTheBottomWithZoneOneOnTop)
{
    ZMInstrumentationSettings_LinearAnalogGauge* s = nullptr;
    auto* item = gauge(&s);
    s->SetCurrentValue(100);
    s->m_bZone7 = true;
    s->m_Zone7Color = kMidGreen;
    s->m_bZone3 = true;
    s->m_iZone3Size = 50;
    s->m_Zone3Color = kWhite;
    s->m_bZone1 = true;
    s->m_iZone1Size = 25;
    s->m_Zone1Color = kRed;
    const QImage image = paintedItem(item);
    EXPECT_COLOUR(sceneAt(image, 82, levelY(10)), kRed);      // zone 1 over zone 3
    EXPECT_COLOUR(sceneAt(image, 82, levelY(40)), kWhite);    // zone 3 alone
    EXPECT_COLOUR(sceneAt(image, 82, levelY(80)), kMidGreen); // zone 7 everywhere else
}

TEST_F(LinearGaugeTest, LabelsAndDegenerateFrames)
{
    using zm_gauges_paint::LinearLabelPosition;
    using zm_gauges_paint::LinearLabelText;
    EXPECT_EQ(LinearLabelText(0, 10, 0, 100, 0), QStringLiteral("100"));
    EXPECT_EQ(LinearLabelText(3, 10, 0, 100, 0), QStringLiteral("70"));
    EXPECT_EQ(LinearLabelText(10, 10, -50, 50, 1), QStringLiteral("-50.0"));
    EXPECT_EQ(LinearLabelPosition(QPointF(60.5, 167.733), 13, QStringLiteral("70")),
              QPointF(34.5, 171.733));

    ZMInstrumentationSettings_LinearAnalogGauge* s = nullptr;
    auto* item = gauge(&s);
    // No divisions and negative ones draw no ticks; a heading taller than the item leaves only
    // the background; tiny and inverted frames paint without fault.
    s->m_iSplitting1 = 0;
    EXPECT_COLOUR(sceneAt(paintedItem(item), 50, 28.333 + 5 * 46.467), kWhite);
    s->m_iSplitting1 = -3;
    paintedItem(item);
    s->m_sHeadingFont = withPoints(800);
    const QImage tall = paintedItem(item);
    EXPECT_COLOUR(sceneAt(tall, 82, 300), kWhite);
    s->m_sHeadingFont = withPoints(12);
    for (QRectF rect : {QRectF(0, 0, 3, 3), QRectF(0, 0, 0, 0), QRectF(0, 0, -50, 40)}) {
        item->setRect(rect);
        paintedItem(item);
    }
    s->setVisibility(false);
    item->setRect(QRectF(0.5, 0.5, 149, 499));
    EXPECT_TRUE(allWhite(paintedItem(item)));
}

// A label writes at most the 15 digits a double holds after the point, and the dial and the bar
// keep room for those: a stored count of digits far past them, loaded as stored, draws the
// gauge as 15 do, where the room kept for 65535 digits took the whole item and one at the end of
// an int overflowed.
TEST_F(AnalogGaugeTest, DigitsPastADoublesDrawTheScaleAsFifteenDo)
{
    ZMInstrumentationSettings_AnalogGauge* dial = nullptr;
    auto* item = gauge(&dial);
    dial->m_iSplitting1 = 4;
    dial->m_iDashSize1 = 6;
    dial->m_bText1 = true;
    dial->SetCurrentValue(33.3);
    const auto withDigits = [&](int digits) {
        dial->m_iDigitsAfterDecimal1 = digits;
        dial->m_iDigitsAfterDecimal = digits;
        return paintedItem(item);
    };
    const QImage fifteen = withDigits(15);
    for (const int digits : {16, 65535, 2147483647})
        EXPECT_TRUE(withDigits(digits) == fifteen) << digits;
    EXPECT_FALSE(withDigits(2) == fifteen); // the labels show their digits
    EXPECT_TRUE(withDigits(-2147483647 - 1) == withDigits(0));
}

TEST_F(LinearGaugeTest, DigitsPastADoublesDrawTheBarAsFifteenDo)
{
    ZMInstrumentationSettings_LinearAnalogGauge* bar = nullptr;
    auto* item = gauge(&bar);
    const auto withDigits = [&](int digits) {
        bar->m_iDigitsAfterDecimal1 = digits;
        bar->m_iDigitsAfterDecimal = digits;
        return paintedItem(item);
    };
    const QImage fifteen = withDigits(15);
    for (const int digits : {16, 65535, 2147483647})
        EXPECT_TRUE(withDigits(digits) == fifteen) << digits;
    EXPECT_FALSE(withDigits(2) == fifteen);
    EXPECT_TRUE(withDigits(-2147483647 - 1) == withDigits(0));
}

// A value past the scale puts the pointer at the scale's nearer end, but its number is the value
// itself: written as the scale's end, 150 on a scale of 0 to 100 read as 100, a number the
// operator takes for the process's.
TEST_F(ButtonsAndGaugesTest, AValuePastTheScaleIsWrittenAsItIs)
{
    const auto written = [](auto& settings, auto paint) {
        settings.SetMinValue(0);
        settings.SetMaxValue(100);
        settings.SetDigitsAfterDecimal(0);
        zm_test::TextRecording device(QSize(400, 600));
        QPainter painter(&device);
        paint(&painter, settings, ZMItemPaintFrame{QRectF(0, 0, 300, 500), false, false});
        painter.end();
        QStringList texts;
        for (const zm_test::DrawnText& t : device.texts())
            texts << t.text;
        return texts;
    };
    const struct
    {
        double value;
        const char* dial;
        const char* ring;
    } cases[] = {{150, "150", "150 %"}, {-20, "-20", "-20 %"}, {40, "40", "40 %"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ZMInstrumentationSettings_AnalogGauge dial;
        dial.SetCurrentValue(c.value);
        EXPECT_TRUE(written(dial, zm_gauges_paint::PaintAnalogGauge).contains(c.dial));
        ZMInstrumentationSettings_LinearAnalogGauge bar;
        bar.SetCurrentValue(c.value);
        EXPECT_TRUE(written(bar, zm_gauges_paint::PaintLinearAnalogGauge).contains(c.dial));
        ZMInstrumentationSettings_RingScale ring;
        ring.SetCurrentValue(c.value);
        EXPECT_TRUE(written(ring, zm_gauges_paint::PaintRingScale).contains(c.ring));
    }
}

TEST_F(ButtonsAndGaugesTest, LabelTextCutsRatherThanRounds)
{
    using zm_gauges_paint::LabelText;
    EXPECT_EQ(LabelText(30, 0), QStringLiteral("30"));
    EXPECT_EQ(LabelText(29.999, 2), QStringLiteral("29.99"));
    EXPECT_EQ(LabelText(3.05, 3), QStringLiteral("3.050"));
    EXPECT_EQ(LabelText(0.5, 0), QStringLiteral("0"));
    const std::vector<std::tuple<double, int, const char*>> rows = {
        {2.7, 0, "2"},     {-2.7, 0, "-2"},   {1.05, 2, "1.05"}, {-2.5, 1, "-2.5"},
        {-0.5, 1, "-0.5"}, {-0.04, 1, "0.0"}, {30, 2, "30.00"},
    };
    for (const auto& [value, digits, text] : rows)
        EXPECT_EQ(LabelText(value, digits), QLatin1String(text)) << value << " " << digits;
}

TEST_F(ButtonsAndGaugesTest, DroppedVariableLinksTheChosenFieldInOneUndoStep)
{
    auto* item = m_pScreen->Place<ZMRingScaleGraphicsItem>(1000);
    auto& s = m_pScreen->SettingsOf<ZMInstrumentationSettings_RingScale>(item);
    ZMCoreScreenElement_Variable* variable = m_pScreen->AddVariable(QStringLiteral("Level"));
    item->autoCreateLink(variable, dtLREAL, QStringLiteral("Progress bar | Current value"), true,
                         true);
    EXPECT_EQ(s.m_CurrentValue.GetLinkRecords().size(), 1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
    m_pScreen->m_Stack.undo();
    EXPECT_TRUE(s.m_CurrentValue.GetLinkRecords().isEmpty());

    auto* button = m_pScreen->Place<ZMPushButtonGraphicsItem>(300);
    auto& b = m_pScreen->SettingsOf<ZMPushButtonSettings>(button);
    button->autoCreateLink(variable, dtBOOL, QStringLiteral("Button pressed"), true, true);
    EXPECT_EQ(b.m_Down.GetLinkRecords().size(), 1);
}

} // namespace
} // namespace zm_test
