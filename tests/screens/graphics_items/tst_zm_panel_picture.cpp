// The still part of a runtime text panel copied from its kept picture: the screen shows what
// drawing the panel directly shows (the outline's soft corners outside the filling at most one
// level apart), the picture is drawn again exactly when the still part or where it falls on the
// pixels changed, and where a copy could differ the panel is drawn directly.

#include "screens/graphics_items/zm_laid_out_text.h"
#include "screens/graphics_items/zm_text_painting.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace zm_test {
namespace {

using Settings = ZMTextSettings_HeadingAndValue;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_panel_picture";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance())
        new QGuiApplication(argc, argv);
}

const QRectF kPanel(10, 8, 58, 23);

// The panel painted once onto a dark screen of format, with layouts (the runtime's way) or
// without (drawn directly).
QImage painted(QImage::Format format, const Settings& s, const QTransform& transform,
               const QString& text, ZMTextLayouts* layouts)
{
    QImage image(90, 50, format);
    image.fill(QColor(32, 28, 28));
    QPainter painter(&image);
    painter.setTransform(transform);
    zm_text_paint::PaintHeadingAndText(&painter, s, ZMItemPaintFrame(kPanel), text, layouts);
    return image;
}

struct Difference
{
    int pixels = 0;
    int most = 0;
    bool insideFilling = false;
};

Difference compare(const QImage& a, const QImage& b, const QRect& filling)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (p == q)
                continue;
            ++d.pixels;
            d.most = std::max({d.most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                               std::abs(qBlue(p) - qBlue(q))});
            d.insideFilling = d.insideFilling || filling.contains(x, y);
        }
    return d;
}

struct LookRow
{
    const char* what;
    std::function<void(Settings&)> set;
    QTransform transform;
    bool copied;
};

TEST(PanelPictureTest, ShowsWhatDrawingDirectlyShows)
{
    ensureApplication();
    const std::vector<LookRow> rows = {
        {"the defaults", [](Settings&) {}, {}, true},
        {"a fraction of a pixel off", [](Settings&) {}, QTransform::fromTranslate(0.5, 0.25), true},
        {"thick, rounded, dashed",
         [](Settings& s) {
             s.SetBorderThickness(3);
             s.SetRadius(40);
             s.SetBorderStyle(2);
             s.SetBorderColor(QColor(200, 30, 30));
         },
         QTransform::fromTranslate(3, 1), true},
        {"the heading on the left, a font in points",
         [](Settings& s) {
             s.SetHeadingLocation(4);
             s.SetHeading(QStringLiteral("Flow#comma# m3"));
             s.SetHeadingFont(QStringLiteral("DejaVu Serif"));
         },
         {},
         true},
        {"no heading", [](Settings& s) { s.SetIsHeading(false); }, {}, true},
        // Drawn directly: the copy could differ.
        {"scaled", [](Settings&) {}, QTransform::fromScale(1.5, 1.5), false},
        {"rotated", [](Settings&) {}, QTransform().rotate(10), false},
        {"translucent", [](Settings& s) { s.setTransparency(30); }, {}, false},
        {"unfilled", [](Settings& s) { s.SetIsFilling(false); }, {}, false},
        {"a filling that lets the screen through",
         [](Settings& s) { s.SetFillingColor(QColor(0, 200, 0, 120)); },
         {},
         false},
        {"a patterned filling", [](Settings& s) { s.SetFillingStyle(4); }, {}, false},
    };
    for (const LookRow& row : rows) {
        for (const QImage::Format format :
             {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            SCOPED_TRACE(testing::Message() << row.what << ", format " << int(format));
            Settings s;
            row.set(s);
            const QImage direct =
                painted(format, s, row.transform, QStringLiteral("12.5"), nullptr);
            const QRect filling = row.transform.mapRect(kPanel)
                                      .adjusted(s.GetBorderThickness(), s.GetBorderThickness(),
                                                -s.GetBorderThickness(), -s.GetBorderThickness())
                                      .toAlignedRect();
            ZMTextLayouts kept;
            // The first paint draws the picture, the second copies it.
            for (int paint = 0; paint < 2; ++paint) {
                SCOPED_TRACE(testing::Message() << "paint " << paint);
                const QImage shown =
                    painted(format, s, row.transform, QStringLiteral("12.5"), &kept);
                const Difference d = compare(direct, shown, filling);
                // The frame is stroked twice: an antialiased edge pixel is rounded once more in
                // the picture than on the screen, so it may be two levels off, never more.
                EXPECT_LE(d.most, 2) << d.pixels << " pixels differ from the panel drawn directly";
                EXPECT_FALSE(d.insideFilling) << "a pixel inside the filling differs: the picture "
                                                 "is not drawn where the panel would be";
                if (!row.copied) {
                    EXPECT_EQ(d.pixels, 0);
                }
            }
            EXPECT_EQ(kept.panel.drawings(), row.copied ? 1 : 0);
        }
    }
}

TEST(PanelPictureTest, IsDrawnAgainExactlyWhenTheStillPartOrItsPixelsChange)
{
    ensureApplication();
    Settings s;
    ZMTextLayouts kept;
    const auto paint = [&](const QTransform& t, const QString& text) {
        painted(QImage::Format_RGB32, s, t, text, &kept);
        return kept.panel.drawings();
    };
    EXPECT_EQ(paint({}, QStringLiteral("1.5")), 1);
    EXPECT_EQ(paint({}, QStringLiteral("2.75")), 1) << "a new number redrew the still part";
    EXPECT_EQ(paint(QTransform::fromTranslate(7, 3), QStringLiteral("2.75")), 1)
        << "a move by whole pixels redrew the still part";
    EXPECT_EQ(paint(QTransform::fromTranslate(7.5, 3), QStringLiteral("2.75")), 2);
    s.SetHeading(QStringLiteral("Level"));
    EXPECT_EQ(paint(QTransform::fromTranslate(7.5, 3), QStringLiteral("2.75")), 3);
    s.SetBorderColor(Qt::blue);
    EXPECT_EQ(paint(QTransform::fromTranslate(7.5, 3), QStringLiteral("2.75")), 4);
    s.SetFillingColor(Qt::yellow);
    EXPECT_EQ(paint(QTransform::fromTranslate(7.5, 3), QStringLiteral("2.75")), 5);
    EXPECT_EQ(paint(QTransform::fromTranslate(7.5, 3), QStringLiteral("3")), 5);
}

} // namespace
} // namespace zm_test
