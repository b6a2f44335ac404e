// The text items made by the real item factory for their elements, painted into images: the panel,
// where the text is drawn (its ink counted by area), unescaping, the heading and text areas, and
// the texts of numbers, dates and font strings.

#include "screens/graphics_items/zm_text_graphics_items.h"
#include "tests/screens/graphics_items/zm_graphics_items_test_support.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <limits>
#include <typeindex>

namespace zm_test {
namespace {

const QColor kPanel(200, 200, 200);

// Pixels of the text colour (black) inside area (item coordinates).
int ink(const QImage& image, const QRectF& area)
{
    int n = 0;
    for (int y = int(area.top()); y < int(area.bottom()); ++y)
        for (int x = int(area.left()); x < int(area.right()); ++x) {
            const QColor c = at(image, x, y);
            n += (c.red() < 100 && c.green() < 100 && c.blue() < 100) ? 1 : 0;
        }
    return n;
}

class TextItemsTest : public EditedScreenTest
{
protected:
    // A panel in light gray without a frame, black text; text fields set by the caller.
    template <class S>
    IZMScreenBaseGraphicsItemInterface* text(int typeId, QRectF rect = {0, 0, 200, 50})
    {
        IZMScreenBaseGraphicsItemInterface* item = m_pScreen->Place(typeId, rect);
        S& s = m_pScreen->SettingsOf<S>(item);
        s.SetBorderThickness(0);
        s.SetFillingColor(kPanel);
        s.SetTextColor(Qt::black);
        s.SetTextFont(QStringLiteral("DejaVu Sans,14"));
        return item;
    }
};

TEST_F(TextItemsTest, FactoryMakesEachTextForItsElement)
{
    const std::vector<ItemKindRow> rows = {
        {10, typeid(ZMHeading1GraphicsItem), {200, 50}},
        {11, typeid(ZMHeading2GraphicsItem), {200, 50}},
        {15, typeid(ZMTextCurrentUserGraphicsItem), {200, 50}},
        {16, typeid(ZMTextsHeadingAndTextGraphicsItem), {200, 50}},
        {17, typeid(ZMTextsDateAndTimeGraphicsItem), {150, 50}},
        {18, typeid(ZMTextsHeadingAndValueGraphicsItem), {200, 50}},
    };
    expectPlacedKinds(rows, [&](const ItemKindRow&, IZMScreenBaseGraphicsItemInterface* item) {
        // Every text item paints its default text on its panel.
        EXPECT_GT(ink(paintedItem(item), QRectF(0, 0, 150, 50)), 20);
    });
}

TEST_F(TextItemsTest, HeadingTextByAlignmentOnItsPanel)
{
    auto* item = text<ZMTextSettings_Heading1>(10);
    auto& s = m_pScreen->SettingsOf<ZMTextSettings_Heading1>(item);
    s.SetText(QStringLiteral("WWW"));
    const QRectF left(0, 0, 100, 50), right(100, 0, 100, 50);

    s.SetAlignment(0);
    QImage image = paintedItem(item);
    EXPECT_GT(ink(image, left), 20);
    EXPECT_EQ(ink(image, right), 0);
    EXPECT_EQ(at(image, 190, 5), kPanel);
    s.SetAlignment(2);
    image = paintedItem(item);
    EXPECT_EQ(ink(image, left), 0);
    EXPECT_GT(ink(image, right), 20);
    s.SetAlignment(5); // centred
    image = paintedItem(item);
    EXPECT_GT(ink(image, QRectF(80, 0, 40, 50)), 20);

    s.SetText(QString());
    EXPECT_EQ(ink(paintedItem(item), QRectF(0, 0, 200, 50)), 0);
    s.SetText(QStringLiteral("WWW"));
    s.setVisibility(false);
    image = paintedItem(item);
    EXPECT_EQ(ink(image, QRectF(0, 0, 200, 50)), 0);
    EXPECT_EQ(at(image, 5, 5), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(dynamic_cast<ZMHeading1GraphicsItem*>(item)->paintedOpacity(), 0.0);
}

TEST_F(TextItemsTest, StoredEscapesShowAsTheirCharacters)
{
    auto* escaped = text<ZMTextSettings_Heading1>(10);
    auto* plain = text<ZMTextSettings_Heading1>(10);
    m_pScreen->SettingsOf<ZMTextSettings_Heading1>(escaped).SetText(
        QStringLiteral("a#comma#b#dash#c#semicolon#d"));
    m_pScreen->SettingsOf<ZMTextSettings_Heading1>(plain).SetText(QStringLiteral("a,b-c;d"));
    EXPECT_EQ(paintedItem(escaped), paintedItem(plain));
    EXPECT_EQ(zm_text_paint::Unescape(QStringLiteral("#comma##dash##semicolon#x")),
              QStringLiteral(",-;x"));
}

TEST_F(TextItemsTest, RoundedPanelCorners)
{
    auto* item = text<ZMTextSettings_Heading1>(10);
    auto& s = m_pScreen->SettingsOf<ZMTextSettings_Heading1>(item);
    s.SetText(QString());
    EXPECT_EQ(at(paintedItem(item), 1, 1), kPanel);
    s.SetRadius(100); // the short sides become half circles
    const QImage image = paintedItem(item);
    EXPECT_EQ(at(image, 1, 1), QColor(Qt::white));
    EXPECT_EQ(at(image, 25, 25), kPanel);
}

TEST_F(TextItemsTest, HeadingAndTextAreas)
{
    auto* item = text<ZMTextSettings_HeadingAndText>(16, {0, 0, 200, 100});
    auto& s = m_pScreen->SettingsOf<ZMTextSettings_HeadingAndText>(item);
    s.SetHeadingColor(Qt::black);
    s.SetHeadingFont(QStringLiteral("DejaVu Sans,14"));
    s.SetHeading(QStringLiteral("WWW"));
    s.SetText(QString());
    s.SetIsHeading(true);
    s.SetSeparationBoundary(40);
    const QRectF top(0, 0, 200, 40), bottom(0, 41, 200, 59);

    s.SetHeadingLocation(1); // above
    QImage image = paintedItem(item);
    EXPECT_GT(ink(image, top), 20);
    EXPECT_EQ(ink(image, bottom), 0);
    s.SetHeadingLocation(3); // below: the heading takes the lower 40 %
    image = paintedItem(item);
    EXPECT_EQ(ink(image, QRectF(0, 0, 200, 59)), 0);
    EXPECT_GT(ink(image, QRectF(0, 61, 200, 39)), 20);

    // The text keeps its own area; without a heading it has the whole panel.
    s.SetHeadingLocation(1);
    s.SetHeading(QString());
    s.SetText(QStringLiteral("WWW"));
    image = paintedItem(item);
    EXPECT_EQ(ink(image, top), 0);
    EXPECT_GT(ink(image, bottom), 20);
    s.SetIsHeading(false);
    s.SetTextAlignmentH(0);
    image = paintedItem(item);
    EXPECT_GT(ink(image, QRectF(0, 0, 200, 30)), 20);
    // A separation of 100 leaves the text no area.
    s.SetIsHeading(true);
    s.SetSeparationBoundary(100);
    EXPECT_EQ(ink(paintedItem(item), QRectF(0, 0, 200, 100)), 0);
}

TEST_F(TextItemsTest, UnfilledHeadingPanelHasASolidFrame)
{
    auto* item = text<ZMTextSettings_HeadingAndValue>(18);
    auto& s = m_pScreen->SettingsOf<ZMTextSettings_HeadingAndValue>(item);
    s.SetBorderColor(Qt::blue);
    s.SetBorderThickness(3);
    s.SetBorderStyle(1); // dashes, but only on a filled panel
    s.SetIsFilling(false);
    QImage image = paintedItem(item);
    int gaps = 0;
    for (int x = 10; x < 190; ++x)
        gaps += at(image, x, 0).red() > 100 ? 1 : 0; // not the frame's blue
    EXPECT_EQ(gaps, 0);
    EXPECT_EQ(at(image, 20, 45), QColor(Qt::white));
    s.SetIsFilling(true);
    image = paintedItem(item);
    for (int x = 10; x < 190; ++x)
        gaps += at(image, x, 0).red() > 100 ? 1 : 0; // not the frame's blue
    EXPECT_GT(gaps, 10);
}

// A half-transparent frame: the heading panels stroke it twice, so it draws denser than the plain
// heading's single stroke.
TEST_F(TextItemsTest, HeadingPanelsStrokeTheirFrameTwice)
{
    const auto frameRed = [&](auto* settings, IZMScreenBaseGraphicsItemInterface* item) {
        settings->SetBorderColor(QColor(0, 0, 255, 128));
        settings->SetBorderThickness(4);
        settings->SetIsFilling(false);
        return at(paintedItem(item), 100, 0).red();
    };
    auto* once = text<ZMTextSettings_Heading1>(10);
    auto* headingAndText = text<ZMTextSettings_HeadingAndText>(16);
    auto* headingAndValue = text<ZMTextSettings_HeadingAndValue>(18);
    m_pScreen->SettingsOf<ZMTextSettings_Heading1>(once).SetText(QString());
    m_pScreen->SettingsOf<ZMTextSettings_HeadingAndText>(headingAndText).SetIsHeading(false);
    m_pScreen->SettingsOf<ZMTextSettings_HeadingAndText>(headingAndText).SetText(QString());
    m_pScreen->SettingsOf<ZMTextSettings_HeadingAndValue>(headingAndValue).SetIsHeading(false);

    // White under blue at alpha 128: about 127 red for one stroke, about 63 for two.
    EXPECT_GT(frameRed(&m_pScreen->SettingsOf<ZMTextSettings_Heading1>(once), once), 100);
    EXPECT_LT(frameRed(&m_pScreen->SettingsOf<ZMTextSettings_HeadingAndText>(headingAndText),
                       headingAndText),
              90);
    EXPECT_LT(frameRed(&m_pScreen->SettingsOf<ZMTextSettings_HeadingAndValue>(headingAndValue),
                       headingAndValue),
              90);
}

TEST(TextPaintTest, NumberTexts)
{
    struct Row
    {
        double value;
        int format;
        const char* text;
    };
    const std::vector<Row> rows = {
        {0, 0, "0"},
        {1234567, 0, "1.23457e+06"},
        {0.5, 0, "0.5"},
        {2.9, 1, "2"},
        {-2.9, 1, "-2"},
        {255, 2, "ff"},
        {-2, 2, "fffffffffffffffe"},
        {5, 3, "101"},
        {5, 7, "101"},
        {5, -1, "101"},
        // Out of range: no undefined truncation.
        {1e300, 1, "9223372036854775807"},
        {-1e300, 1, "-9223372036854775808"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(zm_text_paint::NumberText(row.value, row.format).toStdString(), row.text)
            << row.value << " " << row.format;
    // No number and the infinities show as such in every format, never as a whole number (a
    // NaN showed as "0", an infinity as the end of the 64-bit range).
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    for (const int format : {0, 1, 2, 3}) {
        EXPECT_EQ(zm_text_paint::NumberText(kNaN, format), QStringLiteral("nan")) << format;
        EXPECT_EQ(zm_text_paint::NumberText(kInf, format), QStringLiteral("inf")) << format;
        EXPECT_EQ(zm_text_paint::NumberText(-kInf, format), QStringLiteral("-inf")) << format;
    }
}

TEST(TextPaintTest, DateTexts)
{
    const QDateTime when(QDate(2027, 3, 1), QTime(21, 5, 3));
    EXPECT_EQ(zm_text_paint::DateText(when, 0), QStringLiteral("01.03.2027"));
    EXPECT_EQ(zm_text_paint::DateText(when, 1), QStringLiteral("21:05:03"));
    EXPECT_EQ(zm_text_paint::DateText(when, 2), QStringLiteral("01.03.2027 21:05:03"));
    EXPECT_EQ(zm_text_paint::DateText(when, 7), QStringLiteral("01.03.2027 21:05:03"));
}

TEST(TextPaintTest, FontStrings)
{
    screenTestApplication();
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    QFont font = zm_text_paint::ParseFont(QStringLiteral("DejaVu Sans,12,bold,Italic"));
    EXPECT_EQ(font.family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(font.pixelSize(), int(12 * dpi / 72));
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_FALSE(font.underline());
    const int defaultSize = QFont().pixelSize();
    EXPECT_EQ(zm_text_paint::ParseFont(QStringLiteral("DejaVu Sans")).pixelSize(), defaultSize);
    EXPECT_EQ(zm_text_paint::ParseFont(QStringLiteral("DejaVu Sans,big")).pixelSize(), defaultSize);
    EXPECT_EQ(zm_text_paint::ParseFont(QString()).pixelSize(), defaultSize);
}

// The text resource item sizes its font at the screen's whole dots per inch; the other items at
// the measured value, so the two part only on a screen of fractional resolution.
TEST(TextPaintTest, PixelSizesAtFractionalResolutions)
{
    screenTestApplication();
    struct Row
    {
        const char* font;
        double dpi;
        int asMeasured;
        int wholeDots;
    };
    const Row rows[] = {
        {"DejaVu Sans,12", 96, 16, 16},       {"DejaVu Sans,10", 96, 13, 13},
        {"DejaVu Sans,10", 120, 16, 16},      {"DejaVu Sans,144", 96.5, 193, 192},
        {"DejaVu Sans,144", 96.85, 193, 192}, {"DejaVu Sans,16", 71.99, 15, 15},
    };
    using zm_text_paint::ZMDpiRule;
    for (const Row& row : rows) {
        const QString font = QString::fromLatin1(row.font);
        EXPECT_EQ(zm_text_paint::FontAt(font, row.dpi, ZMDpiRule::AsMeasured).pixelSize(),
                  row.asMeasured)
            << row.font << " at " << row.dpi;
        EXPECT_EQ(zm_text_paint::FontAt(font, row.dpi, ZMDpiRule::WholeDots).pixelSize(),
                  row.wholeDots)
            << row.font << " at " << row.dpi;
    }
}

TEST_F(TextItemsTest, DateAndTimeStopsRefreshingWhenReleased)
{
    auto* item = m_pScreen->Place<ZMTextsDateAndTimeGraphicsItem>(17);
    EXPECT_TRUE(item->refreshing());
    item->ReleaseAll();
    EXPECT_FALSE(item->refreshing());
    item->ReleaseAll();
    EXPECT_FALSE(item->refreshing());
}

} // namespace
} // namespace zm_test
