// The editor's fire-alarm symbol and resource items made by the real item factory for their
// elements and painted into images: every symbol's shipped picture recoloured by its state, the
// bitmap and vector pictures with their mirror flags, level clip and opacity, the text's colour and
// alignment, the image file and its missing-picture marker, the video clip's preview, the content
// a resource item shows while it is being placed, and a dropped variable bound in one undo step.

#include "screens/graphics_items/zm_resources_graphics_items.h"
#include "screens/base/zm_triple.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <typeindex>

namespace zm_test {
namespace {

const QColor kGray(Qt::gray);

bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return ColoursNear(a, b, tolerance);
}

// How many pixels of the image are near the colour.
int count(const QImage& image, const QColor& colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += near(image.pixelColor(x, y), colour, 30) ? 1 : 0;
    return n;
}

// The bounding box, in item coordinates, of the pixels that are not white.
QRect inked(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!near(image.pixelColor(x, y), kWhite, 60))
                box |= QRect(x - 10, y - 10, 1, 1);
    return box;
}

// Four quadrants: red top left, blue top right, green bottom left, yellow bottom right.
QImage quadrants()
{
    QImage picture(40, 40, QImage::Format_ARGB32);
    QPainter p(&picture);
    p.fillRect(0, 0, 20, 20, kRed);
    p.fillRect(20, 0, 20, 20, kBlue);
    p.fillRect(0, 20, 20, 20, kGreen);
    p.fillRect(20, 20, 20, 20, kYellow);
    return picture;
}

const QByteArray kQuadrantsSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40' viewBox='0 0 40 40'>"
    "<rect x='0' y='0' width='20' height='20' fill='#ff0000'/>"
    "<rect x='20' y='0' width='20' height='20' fill='#0000ff'/>"
    "<rect x='0' y='20' width='20' height='20' fill='#00ff00'/>"
    "<rect x='20' y='20' width='20' height='20' fill='#ffff00'/></svg>";

class ResourcesTest : public EditedScreenTest
{
protected:
    // The colours at the centres of the four quadrants of a 100 x 100 item.
    static std::vector<QColor> quadrantColours(const QImage& image)
    {
        return {at(image, 25, 25), at(image, 75, 25), at(image, 25, 75), at(image, 75, 75)};
    }
};

TEST_F(ResourcesTest, FactoryMakesEachItemForItsElement)
{
    std::vector<ItemKindRow> rows = {
        {2900, typeid(ZMImageFromFileGraphicsItem), {200, 150}},
        {3000, typeid(ZMImageGraphicsItem), {100, 100}},
        {3001, typeid(ZMSVGGraphicsItem), {100, 100}},
        {3002, typeid(ZMVideoGraphicsItem), {100, 100}},
        {3003, typeid(ZMResourcesTextGraphicsItem), {200, 100}},
    };
    for (int id = 2500; id <= 2516; ++id)
        rows.push_back({id, typeid(ZMDetector1GraphicsItem),
                        id == 2503   ? QSizeF(33, 33)
                        : id == 2511 ? QSizeF(70, 30)
                        : id >= 2512 ? QSizeF(30, 30)
                                     : QSizeF(32, 32)});
    expectPlacedKinds(rows, [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface* item) {
        EXPECT_TRUE(item->GetGraphicsItem()->acceptDrops());
        paintedItem(item);
    });
}

TEST_F(ResourcesTest, EverySymbolIsRecolouredByItsState)
{
    for (int id = 2500; id <= 2516; ++id) {
        SCOPED_TRACE(id);
        auto* item = m_pScreen->Place<ZMDetector1GraphicsItem>(id, QRectF(0, 0, 64, 64));
        ASSERT_NE(item, nullptr);
        // The picture the type row names is shipped.
        ASSERT_FALSE(item->SvgData().isEmpty());
        ZMDetectorSettings& s = settings<ZMDetectorSettings>(item);
        QList<ZMDetectorSettings::ColorPair> colours = s.Colors();
        colours[3] = {kRed, kGreen};
        s.setColors(colours);

        s.setDetectorState(3);
        QImage image = paintedItem(item);
        EXPECT_GT(count(image, kRed), 10);
        EXPECT_GT(count(image, kGreen), 10);

        // Back to state 0 (black on white): nothing of state 3 stays.
        s.setDetectorState(0);
        image = paintedItem(item);
        EXPECT_EQ(count(image, kRed), 0);
        EXPECT_EQ(count(image, kGreen), 0);
        // A state outside 0 to 7 paints as state 0.
        s.setDetectorState(12);
        EXPECT_EQ(paintedItem(item), image);
    }
}

TEST_F(ResourcesTest, SymbolOpacityAndUprightNegativeSize)
{
    auto* item = m_pScreen->Place<ZMDetector1GraphicsItem>(2501, QRectF(0, 0, 64, 64));
    ZMDetectorSettings& s = settings<ZMDetectorSettings>(item);
    QList<ZMDetectorSettings::ColorPair> colours = s.Colors();
    colours[0] = {kRed, kGreen};
    s.setColors(colours);
    const QImage upright = paintedItem(item);
    s.setTransparency(25);
    paintedItem(item);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.75);
    s.setTransparency(0);
    s.setVisibility(false);
    EXPECT_EQ(count(paintedItem(item), kGreen), 0);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.0);
    s.setVisibility(true);
    // The mirror flags leave a symbol as it is.
    item->setFlipVertically(true);
    item->setFlipHorizontally(true);
    EXPECT_EQ(paintedItem(item), upright);
}

// The bitmap and the vector picture share their mirroring, level clip and opacity.
TEST_F(ResourcesTest, PicturesMirrorClipAndFade)
{
    struct Case
    {
        const char* name;
        bool flipVertically;   // left and right change places
        bool flipHorizontally; // top and bottom change places
        bool clip;
        int percent;
        std::vector<QColor> expected; // top left, top right, bottom left, bottom right
    };
    const Case cases[] = {
        {"plain", false, false, false, 0, {kRed, kBlue, kGreen, kYellow}},
        {"left-right", true, false, false, 0, {kBlue, kRed, kYellow, kGreen}},
        {"top-bottom", false, true, false, 0, {kGreen, kYellow, kRed, kBlue}},
        {"both", true, true, false, 0, {kYellow, kGreen, kBlue, kRed}},
        {"clip 100 shows all", false, false, true, 100, {kRed, kBlue, kGreen, kYellow}},
        {"clip 50 keeps the bottom", false, false, true, 50, {kWhite, kWhite, kGreen, kYellow}},
        // Upside down the picture's bottom is at the top: the level still rises from it.
        {"clip 50 upside down", false, true, true, 50, {kGreen, kYellow, kWhite, kWhite}},
        {"clip 0 hides all", false, false, true, 0, {kWhite, kWhite, kWhite, kWhite}},
    };
    for (int id : {3000, 3001}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(id) + " " + c.name);
            IZMScreenBaseGraphicsItemInterface* item = m_pScreen->Place(id);
            if (id == 3000)
                settings<ZMResourcesImageSettings>(item).SetImage(quadrants());
            else
                settings<ZMResourcesSVGSettings>(item).SetImage(kQuadrantsSvg);
            auto& clipping = id == 3000 ? static_cast<zm_resources_parts::Clipping&>(
                                              settings<ZMResourcesImageSettings>(item))
                                        : settings<ZMResourcesSVGSettings>(item);
            clipping.m_bClippingEnable = c.clip;
            clipping.m_ClippingPercent.m_Value = c.percent;
            item->setFlipVertically(c.flipVertically);
            item->setFlipHorizontally(c.flipHorizontally);
            const std::vector<QColor> got = quadrantColours(paintedItem(item));
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_COLOUR(got[i], c.expected[i]) << " quadrant " << i;
        }
    }
    // Transparency and visibility; a transparency past 100 stays as computed on the item.
    auto* image = m_pScreen->Place<ZMImageGraphicsItem>(3000);
    ZMResourcesImageSettings& s = settings<ZMResourcesImageSettings>(image);
    s.SetImage(quadrants());
    s.setTransparency(50);
    EXPECT_COLOUR(at(paintedItem(image), 25, 25), QColor(255, 128, 128));
    s.setTransparency(150);
    EXPECT_COLOUR(at(paintedItem(image), 25, 25), kWhite);
    EXPECT_DOUBLE_EQ(image->paintedOpacity(), -0.5);
    s.setTransparency(0);
    s.setVisibility(false);
    EXPECT_COLOUR(at(paintedItem(image), 25, 25), kWhite);
    EXPECT_DOUBLE_EQ(image->paintedOpacity(), 0.0);
}

TEST_F(ResourcesTest, ResourceBeingPlacedShowsTheContentItWasMadeWith)
{
    const auto made = [](int id, const std::any& value) {
        IZMScreenBaseGraphicsItemInterface* item =
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(id, QString(), value, nullptr);
        item->setRect(QRectF(0, 0, 100, 100));
        return std::unique_ptr<QGraphicsItem>(item->GetGraphicsItem());
    };
    for (const auto& [id, value] :
         std::vector<std::pair<int, std::any>>{{3000, quadrants()}, {3001, kQuadrantsSvg}}) {
        SCOPED_TRACE(id);
        std::unique_ptr<QGraphicsItem> item = made(id, value);
        auto* face = dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(item.get());
        EXPECT_EQ(face->getDefaultSize(), QSizeF(40, 40));
        // Unmirrored even with a flag: the element's settings do not apply yet.
        face->setFlipVertically(true);
        const QImage image = paintedItem(face);
        EXPECT_COLOUR(at(image, 25, 25), kRed);
        EXPECT_COLOUR(at(image, 75, 75), kYellow);
    }
    std::unique_ptr<QGraphicsItem> text =
        made(3003, triple<QString, QString, QString>{
                       QStringLiteral("key"), QStringLiteral("Placed text"), {}});
    const QImage image = paintedItem(dynamic_cast<IZMScreenBaseGraphicsItemInterface*>(text.get()));
    EXPECT_GT(count(image, kBlue), 0);
    EXPECT_LT(inked(image).bottom(), 40); // at the top
}

TEST_F(ResourcesTest, TextTakesItsColourFontAndAlignment)
{
    struct Case
    {
        int horizontal;
        int vertical;
        bool left, right, top, bottom; // which halves the ink may reach
    };
    const Case cases[] = {
        {0, 0, true, false, true, false},
        {2, 2, false, true, false, true},
        {1, 1, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.horizontal * 10 + c.vertical);
        auto* item = m_pScreen->Place<ZMResourcesTextGraphicsItem>(3003, QRectF(0, 0, 200, 100));
        ZMResourcesTextSettings& s = settings<ZMResourcesTextSettings>(item);
        s.SetText(QStringLiteral("Wx"));
        s.SetTextColor(kRed);
        s.SetTextFont(QStringLiteral("DejaVu Sans,12,Bold"));
        s.SetHorzAlignment(ZMResourcesTextSettings::Alignment(c.horizontal));
        s.SetVertAlignment(ZMResourcesTextSettings::Alignment(c.vertical));
        const QImage image = paintedItem(item);
        EXPECT_GT(count(image, kRed), 0);
        const QRect box = inked(image);
        ASSERT_FALSE(box.isEmpty());
        EXPECT_EQ(box.left() < 100, c.left);
        EXPECT_EQ(box.right() >= 100, c.right);
        EXPECT_EQ(box.top() < 50, c.top);
        EXPECT_EQ(box.bottom() >= 50, c.bottom);
    }
    // A long text breaks at word boundaries into several lines.
    auto* item = m_pScreen->Place<ZMResourcesTextGraphicsItem>(3003, QRectF(0, 0, 200, 100));
    ZMResourcesTextSettings& s = settings<ZMResourcesTextSettings>(item);
    s.SetTextFont(QStringLiteral("DejaVu Sans,12"));
    s.SetText(QStringLiteral("one two"));
    const int oneLine = inked(paintedItem(item)).height();
    s.SetText(QStringLiteral("one two three four five six seven eight nine ten eleven"));
    EXPECT_GT(inked(paintedItem(item)).height(), oneLine * 2);
    s.setVisibility(false);
    EXPECT_TRUE(inked(paintedItem(item)).isEmpty());
}

TEST_F(ResourcesTest, ImageFileIsShownMirroredOrAsTheMissingMarker)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString picture = dir.filePath(QStringLiteral("quadrants.png"));
    ASSERT_TRUE(quadrants().save(picture));
    const QString notPicture = dir.filePath(QStringLiteral("notes.png"));
    {
        QFile file(notPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("this is no picture");
    }
    auto* item = m_pScreen->Place<ZMImageFromFileGraphicsItem>(2900);
    ZMResourcesFromFile_Image& s = settings<ZMResourcesFromFile_Image>(item);
    // A new element names no file: the marker.
    EXPECT_COLOUR(at(paintedItem(item), 5, 5), kGray);
    s.SetImageFileName(picture);
    EXPECT_EQ(quadrantColours(paintedItem(item)),
              (std::vector<QColor>{kRed, kBlue, kGreen, kYellow}));
    item->setFlipVertically(true);
    item->setFlipHorizontally(true);
    const std::vector<QColor> turned = quadrantColours(paintedItem(item));
    EXPECT_COLOUR(turned[0], kYellow);
    EXPECT_COLOUR(turned[3], kRed);
    for (const QString& bad :
         {notPicture, dir.filePath(QStringLiteral("missing.png")), dir.path()}) {
        SCOPED_TRACE(bad.toStdString());
        s.SetImageFileName(bad);
        EXPECT_COLOUR(at(paintedItem(item), 5, 5), kGray);
    }
    s.SetImageFileName(picture);
    s.setVisibility(false);
    EXPECT_COLOUR(at(paintedItem(item), 5, 5), kWhite);
    EXPECT_DOUBLE_EQ(item->paintedOpacity(), 0.0);
}

TEST_F(ResourcesTest, VideoPreviewIsTheFirstFrameMirroredOnlyForAGif)
{
    auto* item = m_pScreen->Place<ZMVideoGraphicsItem>(3002);
    ZMResourcesVideoSettings& s = settings<ZMResourcesVideoSettings>(item);
    s.SetFrame(QPixmap::fromImage(quadrants()));
    s.SetImage(QByteArrayLiteral("\x1a\x45\xdf\xa3 not a gif"));
    item->setFlipVertically(true);
    EXPECT_COLOUR(at(paintedItem(item), 25, 25), kRed);
    s.SetImage(QByteArray("GIF89a and the rest of an animation"));
    EXPECT_COLOUR(at(paintedItem(item), 25, 25), kBlue);
    // The left edge dragged past the right one mirrors a GIF's preview back at once.
    item->setRect(QRectF(100, 0, -100, 100));
    EXPECT_COLOUR(at(paintedMidResize(item), 25, 25), kRed);
    item->setFlipVertically(false);
    EXPECT_COLOUR(at(paintedMidResize(item), 25, 25), kBlue);
    item->setRect(QRectF(0, 0, 100, 100));
    s.setTransparency(100);
    EXPECT_COLOUR(at(paintedItem(item), 25, 25), kWhite);
}

TEST_F(ResourcesTest, DroppedVariableBindsAFieldInOneUndoStep)
{
    auto* detector = m_pScreen->Place<ZMDetector1GraphicsItem>(2504);
    auto* image = m_pScreen->Place<ZMImageGraphicsItem>(3000);
    ZMCoreScreenElement_Variable* variable = m_pScreen->AddVariable(QStringLiteral("State"));
    detector->autoCreateLink(variable, dtINT, QStringLiteral("State"), false, true);
    EXPECT_EQ(settings<ZMDetectorSettings>(detector).m_DetectorState.GetLinkRecords().size(), 1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 1);
    image->autoCreateLink(variable, dtINT, QStringLiteral("Clipping | Percent"), false, true);
    EXPECT_EQ(settings<ZMResourcesImageSettings>(image).m_ClippingPercent.GetLinkRecords().size(),
              1);
    EXPECT_EQ(m_pScreen->m_Stack.undoCount(), 2);
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_TRUE(
        settings<ZMResourcesImageSettings>(image).m_ClippingPercent.GetLinkRecords().isEmpty());
    ASSERT_TRUE(m_pScreen->m_Stack.undo());
    EXPECT_TRUE(settings<ZMDetectorSettings>(detector).m_DetectorState.GetLinkRecords().isEmpty());
}

} // namespace
} // namespace zm_test
