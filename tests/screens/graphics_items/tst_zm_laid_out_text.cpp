// A text kept laid out between paints: it paints what QPainter::drawText paints, pixel for pixel,
// and is laid out again exactly when what it shows changed.

#include "screens/graphics_items/zm_laid_out_text.h"
#include "screens/graphics_items/zm_text_painting.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <functional>
#include <vector>

namespace zm_test {
namespace {

// Paints rows of text on small images and checks the result in two ways: by comparing pixels with
// QPainter::drawText, and by reading how many layouts the text object has made. Each test first
// makes sure that the application object exists, since fonts and text painting need it. TextRow
// holds what one drawing needs. The first test walks a table of such rows, while the second starts
// from one row and lets a ChangeRow alter it between two draws. Both take a new ZMLaidOutText for
// each row, so no layout carries over; the third keeps one object over two devices, because the
// switch is what it measures.
void ensureApplication()
{
    // Static because QGuiApplication keeps a reference to argc and the argv pointer, which must
    // stay valid for as long as the application lives.
    static int argc = 1;
    static char name[] = "tst_zm_laid_out_text";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object per process, so later tests reuse the first. It is never
    // deleted and lives until the process ends.
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

struct TextRow
{
    const char* what;
    QString text;
    QString font;
    // In the painter's coordinates, before scale is applied.
    QRectF area;
    int flags;
    // Set on the painter, so area and glyphs grow together. At 1.7 the area from 2 to 62 covers
    // pixels 3.4 to 105.4, still inside the image of blank().
    double scale;
};

// Held as an int so that this text flag can be combined with the alignment flags, which belong to
// another enum.
constexpr int kWrap = Qt::TextWordWrap;

QImage blank()
{
    // One size, format and background for both sides of a comparison. What falls outside 160 x 120
    // is not compared, so a row's scaled area has to fit in it.
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// Paints row once by drawText and twice by the laid-out text (the second time from the kept
// layout); the three images must be equal.
void expectDrawnAsDrawText(const TextRow& row)
{
    QImage expected = blank();
    {
        // The inner scope ends the painter before the image is compared.
        QPainter painter(&expected);
        // Has to match the hint set for the laid-out text below, or the glyph edges could differ
        // for a reason that has nothing to do with layout.
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.scale(row.scale, row.scale);
        painter.setPen(QPen(Qt::darkBlue));
        painter.setFont(zm_text_paint::ParseFont(row.font));
        painter.drawText(row.area, row.flags, row.text);
    }
    // Declared outside the loop: a new object in each pass would never paint from a kept layout.
    ZMLaidOutText laidOut;
    for (int paint = 0; paint < 2; ++paint) {
        SCOPED_TRACE(testing::Message() << "paint " << paint);
        QImage image = blank();
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.scale(row.scale, row.scale);
            laidOut.Draw(&painter, row.font, Qt::darkBlue, row.area, row.flags, row.text);
        }
        // Exact equality without tolerance. EXPECT rather than ASSERT lets the second pass run
        // after a failure in the first, which tells a wrong layout from one spoilt by reuse.
        EXPECT_TRUE(image == expected) << "the laid-out text differs from drawText: see "
                                          "ZMLaidOutText::layOut and Draw";
    }
}

TEST(LaidOutTextTest, PaintsWhatDrawTextPaints)
{
    ensureApplication();
    const QString longText = QStringLiteral("A heading long enough to take several lines");
    // The fractional area (10.5, 3.25) and the scale 1.7 put text off whole pixels, where a
    // difference in rounding shows. Empty text and an area of 0 by 0 have to match drawText too.
    const std::vector<TextRow> rows = {
        {"a number centred",
         QStringLiteral("12.5"),
         QString(),
         {1, 12, 38, 11},
         Qt::AlignHCenter | Qt::AlignVCenter | kWrap,
         1},
        {"wrapped, left top",
         longText,
         QStringLiteral("DejaVu Sans,10"),
         {4, 4, 90, 80},
         Qt::AlignLeft | Qt::AlignTop | kWrap,
         1},
        {"wrapped, in the default size in points",
         longText,
         QStringLiteral("DejaVu Sans"),
         {4, 4, 90, 80},
         Qt::AlignLeft | Qt::AlignTop | kWrap,
         1},
        {"wrapped, right bottom",
         longText,
         QStringLiteral("DejaVu Sans,10"),
         {4, 4, 90, 80},
         Qt::AlignRight | Qt::AlignBottom | kWrap,
         1},
        {"wrapped, centred",
         longText,
         QStringLiteral("DejaVu Serif,9,Bold,Italic"),
         {10.5, 3.25, 70.5, 90},
         Qt::AlignHCenter | Qt::AlignVCenter | kWrap,
         1},
        {"taller than its area: clipped",
         longText,
         QStringLiteral("DejaVu Sans,14"),
         {5, 5, 60, 30},
         Qt::AlignHCenter | Qt::AlignVCenter | kWrap,
         1},
        {"wider than its area: clipped",
         QStringLiteral("WWWWWWWW"),
         QStringLiteral("DejaVu Sans,14"),
         {5, 5, 40, 40},
         Qt::AlignRight | Qt::AlignVCenter | kWrap,
         1},
        {"line feed, carriage return and tab",
         QStringLiteral("one\ttwo\nthree\rfour"),
         QStringLiteral("DejaVu Sans,10"),
         {0, 0, 150, 100},
         Qt::AlignLeft | Qt::AlignTop | kWrap,
         1},
        {"the marked forms",
         QStringLiteral("[33]"),
         QStringLiteral("DejaVu Sans,12"),
         {0, 50, 100, 30},
         Qt::AlignHCenter | Qt::AlignVCenter | kWrap,
         1},
        {"no area",
         QStringLiteral("---"),
         QStringLiteral("DejaVu Sans,12"),
         {20, 20, 0, 0},
         Qt::AlignHCenter | Qt::AlignVCenter | kWrap,
         1},
        {"zoomed",
         longText,
         QStringLiteral("DejaVu Sans,8"),
         {2, 2, 60, 50},
         Qt::AlignHCenter | Qt::AlignTop | kWrap,
         1.7},
        {"empty",
         QString(),
         QStringLiteral("DejaVu Sans,12"),
         {0, 0, 100, 50},
         Qt::AlignHCenter | Qt::AlignVCenter | kWrap,
         1},
        {"left to right, then right to left",
         QString::fromUtf8("level \u05e9\u05dc\u05d5\u05dd "),
         QStringLiteral("DejaVu Sans,12"),
         {0, 0, 150, 60},
         Qt::AlignRight | Qt::AlignVCenter | kWrap,
         1},
        // Drawn by drawText itself.
        {"right to left with a trailing space",
         QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd level "),
         QStringLiteral("DejaVu Sans,12"),
         {0, 0, 150, 60},
         Qt::AlignRight | Qt::AlignVCenter | kWrap,
         1},
        {"underlined",
         QStringLiteral("underlined text"),
         QStringLiteral("DejaVu Sans,12,Underline"),
         {0, 0, 80, 60},
         Qt::AlignHCenter | Qt::AlignVCenter | kWrap,
         1},
        {"not wrapped",
         longText,
         QStringLiteral("DejaVu Sans,10"),
         {0, 0, 80, 60},
         Qt::AlignLeft | Qt::AlignVCenter,
         1},
    };
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.what);
        expectDrawnAsDrawText(row);
    }
}

struct ChangeRow
{
    const char* what;
    // Edits the row in place after a draw, so its effect is seen by the next one.
    std::function<void(TextRow&)> change;
    int layouts; // after the first draw and the changed one
};

TEST(LaidOutTextTest, LaysOutAgainOnlyWhenTheTextFontAreaSizeOrFlagsChanged)
{
    ensureApplication();
    const TextRow first{"",
                        QStringLiteral("12.5"),
                        QStringLiteral("DejaVu Sans,10"),
                        {0, 0, 60, 30},
                        Qt::AlignHCenter | Qt::AlignVCenter | kWrap,
                        1};
    // Moving the area by (15, 20) leaves its size at 60 x 30 and expects the kept layout, while
    // setting the width to 20 changes the size and expects a second one.
    const std::vector<ChangeRow> rows = {
        {"nothing", [](TextRow&) {}, 1},
        {"the area moved", [](TextRow& r) { r.area.translate(15, 20); }, 1},
        {"another number", [](TextRow& r) { r.text = QStringLiteral("13.5"); }, 2},
        {"marked as not current", [](TextRow& r) { r.text = QStringLiteral("[12.5]"); }, 2},
        {"nothing delivered", [](TextRow& r) { r.text = QStringLiteral("---"); }, 2},
        {"a locale's decimal comma", [](TextRow& r) { r.text = QStringLiteral("12,5"); }, 2},
        {"another font", [](TextRow& r) { r.font = QStringLiteral("DejaVu Sans,11"); }, 2},
        {"bold", [](TextRow& r) { r.font = QStringLiteral("DejaVu Sans,10,Bold"); }, 2},
        {"narrower", [](TextRow& r) { r.area.setWidth(20); }, 2},
        {"lower", [](TextRow& r) { r.area.setHeight(10); }, 2},
        {"another alignment", [](TextRow& r) { r.flags = Qt::AlignLeft | kWrap; }, 2},
        {"zoomed", [](TextRow& r) { r.scale = 2; }, 1},
    };
    for (const ChangeRow& row : rows) {
        SCOPED_TRACE(row.what);
        ZMLaidOutText laidOut;
        // A copy, so that one row's change does not reach the next row.
        TextRow shown = first;
        // Draw 0 shows the first row and draw 1 the changed one. The change also runs after draw
        // 1, where nothing paints it any more.
        for (int draw = 0; draw < 2; ++draw) {
            QImage image = blank();
            QPainter painter(&image);
            // The zoom reaches the text only through the painter; the font string and the area
            // passed to Draw stay the same.
            painter.scale(shown.scale, shown.scale);
            laidOut.Draw(&painter, shown.font, Qt::black, shown.area, shown.flags, shown.text);
            row.change(shown);
        }
        // 1 means that the second draw used the layout of the first, 2 that it made its own.
        EXPECT_EQ(laidOut.layouts(), row.layouts);
    }
}

TEST(LaidOutTextTest, APaintDeviceOfAnotherResolutionLaysOutAgain)
{
    ensureApplication();
    ZMLaidOutText laidOut;
    QImage screen = blank();
    QImage printed = blank();
    // Set before a painter opens on the image, so that the font is resolved at this resolution.
    // For example, 12 points are 50 pixels at 300 dpi but 16 at 96 dpi.
    printed.setDotsPerMeterX(11811); // 300 dpi
    printed.setDotsPerMeterY(11811);
    // A font string without a size keeps the default size in points, so its pixels follow the
    // device's resolution.
    for (QImage* device : {&screen, &screen, &printed, &printed}) {
        QPainter painter(device);
        laidOut.Draw(&painter, QStringLiteral("DejaVu Sans"), Qt::black, {0, 0, 100, 50},
                     Qt::AlignLeft | kWrap, QStringLiteral("text"));
    }
    EXPECT_EQ(laidOut.layouts(), 2);
}

} // namespace
} // namespace zm_test
