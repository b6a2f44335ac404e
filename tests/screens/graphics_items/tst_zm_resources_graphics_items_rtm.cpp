// The runtime's fire-alarm symbol and resource items: made by the runtime's item factory for
// elements of the real element factory and painted into images by the same routines as the
// editor's; a symbol follows its state, pictures their level clip, a text its colour.

#include "screens/graphics_items/zm_resources_graphics_items_rtm.h"

#include "tests/screens/graphics_items/zm_graphics_items_rtm_test_support.h"

#include <typeindex>

namespace {

using namespace zm_test;

// Adds nothing to its base; the separate type gives these tests a suite name of their own to
// filter by.
class ResourcesRtmTest : public RuntimeItemTest
{
};

// Tests every pixel through near() and adds up the matches, so callers compare against bounds or
// zero, not an exact figure.
int count(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += near(image.pixelColor(x, y), colour) ? 1 : 0;
    return n;
}

TEST_F(ResourcesRtmTest, FactoryMakesClickableItemsForEveryId)
{
    std::vector<std::pair<int, std::type_index>> rows = {
        {2900, typeid(ZMImageFromFileGraphicsItem)}, {3000, typeid(ZMImageGraphicsItem)},
        {3001, typeid(ZMSVGGraphicsItem)},           {3002, typeid(ZMVideoGraphicsItem)},
        {3003, typeid(ZMResourcesTextGraphicsItem)},
    };
    // Both ends are included: 17 ids share one class, which makes 22 rows with the five above.
    for (int id = 2500; id <= 2516; ++id)
        rows.emplace_back(id, typeid(ZMDetector1GraphicsItem));
    for (const auto& [id, type] : rows) {
        IZMScreenBaseGraphicsItemInterface* item = place(id, QRectF(10, 10, 100, 100));
        // Has to be fatal, since the next line dereferences the item.
        ASSERT_NE(item, nullptr) << id;
        // Compares the dynamic type exactly, so a class derived from the expected one would fail
        // too.
        EXPECT_EQ(std::type_index(typeid(*item)), type) << id;
        paint();
    }
}

TEST_F(ResourcesRtmTest, SymbolFollowsItsStateAndPicturesTheirLevel)
{
    place(2505, QRectF(10, 10, 100, 100));
    ZMDetectorSettings& detector = settings<ZMDetectorSettings>();
    QList<ZMDetectorSettings::ColorPair> colours = detector.Colors();
    // Index 5 is the state set below; the list must already hold at least six pairs.
    colours[5] = {QColor(255, 0, 0), QColor(0, 0, 255)};
    detector.setColors(colours);
    // Defining the pair must not show it: blue may appear only once the state selects entry 5.
    EXPECT_EQ(count(paint(), QColor(0, 0, 255)), 0);
    detector.setDetectorState(5);
    const QImage alarm = paint();
    EXPECT_GT(count(alarm, QColor(0, 0, 255)), 100);
    EXPECT_GT(count(alarm, QColor(255, 0, 0)), 10);

    place(3000, QRectF(10, 10, 100, 100));
    ZMResourcesImageSettings& image = settings<ZMResourcesImageSettings>();
    QImage picture(10, 10, QImage::Format_ARGB32);
    picture.fill(QColor(0, 128, 0));
    image.SetImage(picture);
    image.m_bClippingEnable = true;
    // The item spans y 10 to 110, so a 30 percent level covers about y 80 to 110: y 100 is green,
    // y 50 stays white.
    image.m_ClippingPercent.m_Value = 30;
    const QImage level = paint();
    EXPECT_TRUE(near(level.pixelColor(60, 100), QColor(0, 128, 0)));
    EXPECT_TRUE(near(level.pixelColor(60, 50), QColor(Qt::white)));

    place(3003, QRectF(10, 10, 200, 100));
    ZMResourcesTextSettings& text = settings<ZMResourcesTextSettings>();
    text.SetText(QStringLiteral("Alarm"));
    text.SetTextColor(QColor(255, 0, 0));
    EXPECT_GT(count(paint(), QColor(255, 0, 0)), 0);
    // Text and colour stay set, so only the visibility can take the red away.
    text.setVisibility(false);
    EXPECT_EQ(count(paint(), QColor(255, 0, 0)), 0);
}

} // namespace
