/*
 * Converts the settings of a text element into a drawn panel with its text, including the font,
 * number and date conversions. Both panel paintings gather the outline, pen, brush and any heading
 * in a ZMPanelLook, pass it to PaintStill and draw the body text last, over the filling. With a
 * ZMTextLayouts the still part and the texts go through the item's kept layouts; with null they
 * are drawn directly. The painter's state is saved on entry and restored before returning.
 */
#include "screens/graphics_items/zm_text_painting.h"

#include "screens/base/zm_unreliable_look.h"
#include "screens/graphics_items/zm_item_paint_p.h"
#include "screens/graphics_items/zm_laid_out_text.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>
#include <limits>
#include <type_traits>

namespace zm_text_paint {

QFont ParseFont(const QString& fontString)
{
    // Without a primary screen 96 dots per inch are assumed, at which 9 points make 12 pixels.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return FontAt(fontString, screen ? screen->logicalDotsPerInch() : 96.0, ZMDpiRule::AsMeasured);
}

QFont ParseFontAtWholeDots(const QString& fontString)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return FontAt(fontString, screen ? screen->logicalDotsPerInch() : 96.0, ZMDpiRule::WholeDots);
}

QFont FontAt(const QString& fontString, double dpi, ZMDpiRule rule)
{
    // Empty parts are kept so that the size stays at index 1: ",12" still gives an empty family
    // and size 12.
    const QStringList parts = fontString.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // A style word counts only as a whole part, whatever its case and position; it is compared in
    // the language now loaded and is not trimmed.
    const auto has = [&parts](const char* word) {
        const QString shown = QCoreApplication::translate("QObject", word);
        for (const QString& part : parts)
            if (part.compare(shown, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QFont font;
    font.setFamily(parts.value(0));
    // Weight, style and underline are set in both cases, so none of them is inherited from the
    // application's default font.
    font.setWeight(has("Bold") ? QFont::Bold : QFont::Normal);
    font.setStyle(has("Italic") ? QFont::StyleItalic : QFont::StyleNormal);
    font.setUnderline(has("Underline"));
    const int points = parts.size() > 1 ? parts[1].toInt(nullptr, 10) : 0;
    // Both rules cut off the fraction of a pixel, but WholeDots first cuts the resolution too. At
    // 97.5 dots per inch, 20 points give 1940 / 72 = 26 pixels by whole dots and 1950 / 72 = 27 as
    // measured.
    const int pixels =
        rule == ZMDpiRule::WholeDots ? int(qint64(dpi) * points / 72) : int(points * dpi / 72.0);
    // A missing or unreadable size arrives here as 0. Qt accepts only pixel sizes above zero, so
    // the default size stays.
    if (pixels > 0)
        font.setPixelSize(pixels);
    return font;
}

QString Unescape(QString text)
{
    text.replace(QLatin1String("#comma#"), QLatin1String(","));
    text.replace(QLatin1String("#dash#"), QLatin1String("-"));
    text.replace(QLatin1String("#semicolon#"), QLatin1String(";"));
    return text;
}

QString NumberText(double value, int format)
{
    // No number and the infinities have no whole number to show: shown as 0 or as the end of
    // the 64-bit range, they read as a measured value. They show as in the general format.
    if (format == 0 || !std::isfinite(value))
        return QStringLiteral("%1").arg(value, 0, 'g', -1);
    // Truncation of a value outside the 64-bit range is undefined; such a value shows as the
    // nearest end of the range.
    qint64 n = 0;
    // As a double this literal is 2^63, one more than the largest qint64, so the comparison must
    // include equality. The next smaller double still converts without overflow.
    if (value >= 9223372036854775807.0)
        n = std::numeric_limits<qint64>::max();
    else if (value <= -9223372036854775808.0)
        n = std::numeric_limits<qint64>::min();
    else
        n = qint64(value);
    if (format == 1)
        return QStringLiteral("%1").arg(n, 0, 10);
    // The unsigned cast matters for negatives: -1.9 is truncated to -1 and shows as sixteen f
    // digits in hexadecimal or 64 ones in binary. The decimal format above keeps the sign.
    return QStringLiteral("%1").arg(quint64(n), 0, format == 2 ? 16 : 2);
}

QString DateText(const QDateTime& when, int dateType)
{
    switch (dateType) {
    case 0:
        return when.toString(QStringLiteral("dd.MM.yyyy"));
    case 1:
        return when.toString(QStringLiteral("hh:mm:ss"));
    default:
        return when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
}

int HorizontalFlag(int alignment)
{
    return alignment == 0 ? Qt::AlignLeft : alignment == 2 ? Qt::AlignRight : Qt::AlignHCenter;
}
int VerticalFlag(int alignment)
{
    return alignment == 0 ? Qt::AlignTop : alignment == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
}

} // namespace zm_text_paint

namespace {

using namespace zm_item_paint;
// Tells at compile time whether a settings class is built from a given part, so that a getter is
// called only where the class has it.
template <class S, class Part> constexpr bool kHas = std::is_base_of_v<Part, S>;

// Gives the same area with positive sides, keeping the centre. With x 10 and width -4 the centre
// is 8, so the result starts at 6 and is 4 wide.
QRectF Normalised(const QRectF& r)
{
    return QRectF(r.x() + r.width() * 0.5 - std::abs(r.width()) * 0.5,
                  r.y() + r.height() * 0.5 - std::abs(r.height()) * 0.5, std::abs(r.width()),
                  std::abs(r.height()));
}

template <class S> QPainterPath Outline(const S& s, const QRectF& r)
{
    QPainterPath path;
    if constexpr (kHas<S, zm_text_parts::Rounding>) {
        // The radius setting is a percentage of half the shorter side: 50 on a 200 by 100 panel
        // gives 25, and 100 gives 50, which rounds the short ends fully.
        const double radius =
            s.GetRadius() * (std::min(std::abs(r.width()), std::abs(r.height())) * 0.5) / 100;
        path.addRoundedRect(r, radius, radius, Qt::AbsoluteSize);
    } else {
        path.addRect(r);
    }
    return path;
}

template <class S>
QBrush PanelBrush(const S& s, const QRectF& r, bool flipLeftRight, bool flipTopBottom)
{
    // The last argument is half the diagonal, the distance from the centre to a corner: 25 for a
    // 30 by 40 panel.
    return GradientBrush(QBrush(s.GetFillingColor(), FillPatternStyle(s.GetFillingStyle())),
                         s.GetFillGradient(), s.GetFillingColor(), s.GetLightSourceColor(),
                         s.GetLightPosition(), r, flipLeftRight, flipTopBottom,
                         std::sqrt(r.width() * r.width() + r.height() * r.height()) * 0.5);
}

// Without a laid-out text this changes the painter's pen and font and leaves them so; the panel
// paintings' save and restore undo it.
void DrawText(QPainter* painter, const QString& font, const QColor& colour, const QRectF& area,
              int flags, const QString& text, ZMLaidOutText* laidOut)
{
    if (laidOut) {
        laidOut->Draw(painter, font, colour, area, flags, text);
        return;
    }
    painter->setPen(QPen(colour));
    painter->setFont(zm_text_paint::ParseFont(font));
    painter->drawText(area, flags, text);
}

// The texts of the value items show a value: they are drawn as numbers are (marked while not
// current); the other texts as they are.
template <class S>
constexpr bool kShowsValue =
    std::is_same_v<S, ZMTextSettings_Heading2> || std::is_same_v<S, ZMTextSettings_HeadingAndValue>;

template <class S>
void DrawBody(QPainter* painter, const S& s, const QRectF& area, int flags, const QString& text,
              ZMLaidOutText* laidOut)
{
    // The string is a parameter because DrawValueText may draw a marked text instead of the one
    // given; font, colour, area and flags stay the same.
    const auto draw = [&](const QString& shown) {
        DrawText(painter, s.GetTextFont(), s.GetTextColor(), area, flags, shown, laidOut);
    };
    if constexpr (kShowsValue<S>)
        zm_unreliable_look::DrawValueText(painter, area, flags, text, draw);
    else
        draw(text);
}

// The panel's outline and filling, then its heading (when it has one); through the item's picture
// of them where it keeps one (the runtime's items), else drawn directly.
void PaintStill(QPainter* painter, const ZMPanelLook& look, ZMTextLayouts* layouts,
                ZMLaidOutText* heading)
{
    // Draws on the painter it is handed, not on the outer one, as the panel's picture may need it
    // drawn elsewhere. What it draws should come from look, which is also what the picture is
    // given to work with.
    const auto draw = [&look, heading](QPainter* on) {
        on->setPen(look.pen);
        on->setBrush(look.brush);
        on->drawPath(look.outline);
        // The second pass has no brush and strokes only the frame again, which makes translucent
        // border pixels denser: 50 per cent coverage twice gives 75 per cent. The filling is not
        // doubled.
        if (look.frameStrokedTwice) {
            on->setBrush(QBrush());
            on->drawPath(look.outline);
        }
        if (!look.heading.isEmpty())
            DrawText(on, look.headingFont, look.headingColour, look.headingArea, look.headingFlags,
                     look.heading, heading);
    };
    if (layouts)
        layouts->panel.Paint(painter, look, draw);
    else
        draw(painter);
}

} // namespace

namespace zm_text_paint {

template <class S>
double PaintPanelText(QPainter* painter, const S& s, const ZMItemPaintFrame& f, const QString& text,
                      ZMTextLayouts* layouts)
{
    // Opacity, pen, font and render hint are changed below, so the state is saved here and must be
    // restored on each way out.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF& r = f.rect;
    const double opacity = Opacity(s.Transparency(), s.Visibility());
    // Set before anything is drawn, so it applies to panel and text alike. A hidden element gets 0
    // and still runs through the whole painting.
    painter->setOpacity(opacity);

    ZMPanelLook look;
    look.outline = Outline(s, r);
    look.pen =
        OutlinePen(s.GetBorderColor(), s.GetBorderThickness(), DashStyle(s.GetBorderStyle()));
    // An unfilled panel gets a transparent brush, so only its frame shows.
    look.brush = s.GetIsFilling() ? PanelBrush(s, r, f.flipLeftRight, f.flipTopBottom)
                                  : QBrush(Qt::transparent, Qt::SolidPattern);
    PaintStill(painter, look, layouts, {});

    // The outline uses the rectangle as it came, while the text needs positive sides to be aligned
    // and wrapped in.
    DrawBody(painter, s, Normalised(r),
             HorizontalFlag(s.GetAlignment()) | Qt::AlignVCenter | Qt::TextWordWrap, text,
             layouts ? &layouts->body : nullptr);
    painter->restore();
    return opacity;
}

namespace {

// The heading area and the text area of a panel n with the heading at location (1 top, 2 right,
// 3 bottom, anything else left) taking sh per cent of it.
void SplitPanel(const QRectF& n, int location, double sh, QRectF& heading, QRectF& text)
{
    const double x = n.x(), y = n.y(), w = n.width(), h = n.height();
    switch (location) {
    case 1:
        heading = QRectF(x, y, w, h / 100 * sh);
        text = QRectF(x, y + h / 100 * sh, w, h / 100 * (100 - sh));
        break;
    // With the heading at the right, a width of 200 and sh 30, the text takes the first 140 and
    // the heading the last 60. The two areas always add up to the panel, since nothing is rounded.
    case 2:
        heading = QRectF(x + w / 100 * (100 - sh), y, w / 100 * sh, h);
        text = QRectF(x, y, w / 100 * (100 - sh), h);
        break;
    case 3:
        heading = QRectF(x, y + h / 100 * (100 - sh), w, h / 100 * sh);
        text = QRectF(x, y, w, h / 100 * (100 - sh));
        break;
    default:
        heading = QRectF(x, y, w / 100 * sh, h);
        text = QRectF(x + w / 100 * sh, y, w / 100 * (100 - sh), h);
        break;
    }
}

} // namespace

template <class S>
double PaintHeadingAndText(QPainter* painter, const S& s, const ZMItemPaintFrame& f,
                           const QString& shown, ZMTextLayouts* layouts)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double opacity = Opacity(s.Transparency(), s.Visibility());
    painter->setOpacity(opacity);
    const QRectF n = Normalised(f.rect);

    // Styles apply only to a filled panel: unfilled, the frame is solid and the inside clear.
    ZMPanelLook look;
    look.outline = Outline(s, n);
    look.pen = OutlinePen(s.GetBorderColor(), s.GetBorderThickness(), Qt::SolidLine);
    look.brush = QBrush(Qt::transparent, Qt::SolidPattern);
    look.frameStrokedTwice = true;
    // Only the pen's style changes here; its colour and thickness were set above for both cases.
    if (s.GetIsFilling()) {
        look.pen.setStyle(DashStyle(s.GetBorderStyle()));
        look.brush = PanelBrush(s, n, f.flipLeftRight, f.flipTopBottom);
    }

    // Without a heading the body keeps the whole panel; otherwise SplitPanel overwrites this.
    QRectF text = n;
    if (s.GetIsHeading())
        SplitPanel(n, s.GetHeadingLocation(), s.GetSeparationBoundary(), look.headingArea, text);
    // Areas of one unit or less in either direction are left out: a heading of 1 per cent in a
    // panel 100 wide is exactly 1.0 and is not drawn.
    const auto drawable = [](const QRectF& area) {
        return area.width() > 1.0 && area.height() > 1.0;
    };
    // When this is skipped, look.heading stays empty and PaintStill draws the panel alone.
    if (s.GetIsHeading() && drawable(look.headingArea)) {
        look.headingFont = s.GetHeadingFont();
        look.headingColour = s.GetHeadingColor();
        look.headingFlags = HorizontalFlag(s.GetHeadingAlignmentW()) |
                            VerticalFlag(s.GetHeadingAlignmentH()) | Qt::TextWordWrap;
        look.heading = Unescape(s.GetHeading());
    }
    // The heading and the body have areas of their own, so the heading may go with the panel's
    // still part, before the body.
    PaintStill(painter, look, layouts, layouts ? &layouts->heading : nullptr);
    // A separation boundary of 100 leaves the body no area, so only the heading is drawn.
    if (drawable(text))
        DrawBody(painter, s, text,
                 HorizontalFlag(s.GetTextAlignmentW()) | VerticalFlag(s.GetTextAlignmentH()) |
                     Qt::TextWordWrap,
                 shown, layouts ? &layouts->body : nullptr);
    painter->restore();
    return opacity;
}

// The template bodies are visible only here, so a further settings class used with PaintPanelText
// needs its own line below, or the program does not link.
#define ZM_PANEL_TEXT(S)                                                                           \
    template double PaintPanelText<S>(QPainter*, const S&, const ZMItemPaintFrame&,                \
                                      const QString&, ZMTextLayouts*)
ZM_PANEL_TEXT(ZMTextSettings_Heading1);
ZM_PANEL_TEXT(ZMTextSettings_Heading2);
ZM_PANEL_TEXT(ZMTextSettings_CurrentUser);
ZM_PANEL_TEXT(ZMTextSettings_DateAndTime);
#undef ZM_PANEL_TEXT
// The same holds for PaintHeadingAndText, with one instantiation per settings class.
template double
PaintHeadingAndText<ZMTextSettings_HeadingAndText>(QPainter*, const ZMTextSettings_HeadingAndText&,
                                                   const ZMItemPaintFrame&, const QString&,
                                                   ZMTextLayouts*);
template double PaintHeadingAndText<ZMTextSettings_HeadingAndValue>(
    QPainter*, const ZMTextSettings_HeadingAndValue&, const ZMItemPaintFrame&, const QString&,
    ZMTextLayouts*);

} // namespace zm_text_paint
