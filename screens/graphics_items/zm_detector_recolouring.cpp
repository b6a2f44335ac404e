/*
 * Rewrites the colour digits inside the style texts of an SVG picture. The caller's bytes are
 * parsed into a DOM, the id of the first "defs" element selects a row of a constant table, and
 * that row's steps say which element gets which of the state's two colours at which offset. Each
 * style is read, patched and set back, and the tree is then serialised again. Nothing is kept
 * between calls but the table.
 */
#include "screens/graphics_items/zm_detector_recolouring.h"

#include "screens/graphics_items_settings/zm_detector_settings.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QString>

#include <initializer_list>
#include <vector>

// Qt gives "#AARRGGBB", so an opaque red is "#FFFF0000" and loses "#FF" to become "FF0000". With
// an alpha of 80 hexadecimal there is no "#FF" to find and all nine characters stay.
std::string ColorToSVGString(QColor colour)
{
    std::string text = colour.name(QColor::HexArgb).toUpper().toStdString();
    // The erase takes the only "#" with it, so the body runs at most once, even when the red
    // digits are FF too.
    for (std::size_t at = text.find("#FF"); at != std::string::npos; at = text.find("#FF"))
        text.erase(at, 3);
    return text;
}

namespace {

enum class Role
{
    Image,
    Background
};

struct Replacement
{
    // Zero-based position in the style text of the first of the six digits; in a style that begins
    // with "fill:#" it is 6.
    int offset;
    Role role;
};

struct Step
{
    const char* kind; // "rect", "path", "ellipse" or "circle"
    // Counts the elements of this tag below the root in document order, so a shape added to a
    // picture can shift it.
    int index;
    std::vector<Replacement> replacements;
};

struct Picture
{
    const char* id;
    std::vector<Step> steps;
};

constexpr Role I = Role::Image;
constexpr Role B = Role::Background;

// The ids are distinct, so at most one row applies. Row "defs12", for example, writes the
// background over characters 6 to 11 of the first rect and the image colour over 36 to 41, and the
// reverse in the second rect.
const std::vector<Picture>& pictures()
{
    static const std::vector<Picture> table{
        {"defs3991",
         {{"rect", 0, {{6, B}, {54, I}}},
          {"path", 0, {{18, I}}},
          {"ellipse", 0, {{6, I}, {36, I}}}}},
        {"defs9661",
         {{"rect", 0, {{6, B}, {54, I}}},
          {"path", 0, {{36, I}}},
          {"ellipse", 0, {{6, I}, {36, I}}}}},
        {"defs12", {{"rect", 0, {{6, B}, {36, I}}}, {"rect", 1, {{6, I}, {36, B}}}}},
        {"defs11886",
         {{"rect", 0, {{6, B}, {54, I}}},
          {"path", 0, {{6, B}, {36, I}}},
          {"path", 1, {{6, B}, {36, I}}}}},
        {"defs2", {{"rect", 0, {{6, B}, {36, I}}}, {"path", 0, {{6, B}, {21, I}}}}},
        {"defs25", {{"rect", 0, {{6, B}, {36, I}}}, {"path", 0, {{6, B}, {36, I}}}}},
        {"defs10965", {{"rect", 0, {{6, B}, {54, I}}}, {"path", 0, {{6, B}, {21, I}}}}},
        {"defs118861",
         {{"rect", 0, {{6, B}, {54, I}}},
          {"path", 0, {{6, B}, {54, I}}},
          {"path", 1, {{6, B}, {54, I}}},
          {"path", 2, {{6, B}, {54, I}}}}},
        {"defs10964", {{"rect", 0, {{6, B}, {36, B}}}, {"path", 0, {{6, I}, {36, B}}}}},
        {"defs26", {{"rect", 0, {{6, B}, {36, B}}}, {"path", 0, {{6, I}, {36, B}}}}},
        {"defs24",
         {{"rect", 0, {{6, B}, {54, I}}},
          {"path", 0, {{6, B}, {54, I}}},
          {"circle", 0, {{6, I}, {54, I}}}}},
        {"defs11", {{"path", 1, {{6, B}, {36, I}}}, {"path", 0, {{6, B}, {36, I}}}}},
        {"defs255",
         {{"rect", 0, {{6, B}, {36, I}}},
          {"path", 1, {{6, B}, {36, I}}},
          {"path", 0, {{6, B}, {36, I}}},
          {"ellipse", 0, {{6, B}, {36, I}}}}},
        {"defs257",
         {{"path", 0, {{6, B}, {36, I}}},
          {"path", 1, {{6, B}, {36, I}}},
          {"ellipse", 0, {{6, B}, {36, I}}}}},
        {"defs3", {{"circle", 0, {{6, I}, {36, B}}}, {"ellipse", 0, {{6, B}, {36, B}}}}},
        {"defs23", {{"rect", 0, {{6, B}, {36, I}}}, {"rect", 1, {{6, I}, {36, I}}}}},
        {"defs253",
         {{"rect", 0, {{6, B}, {36, I}}}, {"path", 0, {{18, I}}}, {"path", 1, {{18, I}}}}},
        {"defs27", {{"rect", 0, {{6, B}, {36, I}}}, {"path", 0, {{6, B}, {21, I}}}}},
        {"defs254",
         {{"rect", 0, {{6, B}, {54, I}}},
          {"path", 0, {{6, B}, {54, I}}},
          {"circle", 0, {{6, I}, {54, I}}}}},
    };
    return table;
}

// Six characters from offset replaced by text (fewer at the end); beyond the end nothing.
void replaceAt(QString& style, int offset, const QString& text)
{
    if (offset <= style.size())
        style.replace(offset, 6, text);
}

} // namespace

QByteArray RecolourDetectorSvg(const QByteArray& svg, const ZMDetectorSettings& settings, int state)
{
    QDomDocument document;
    document.setContent(svg, false);
    const QDomElement root = document.documentElement();
    // A missing root or "defs" gives null nodes here and so an empty id, which equals no id of the
    // table.
    const QString id = root.elementsByTagName(QStringLiteral("defs"))
                           .item(0)
                           .toElement()
                           .attribute(QStringLiteral("id"));
    const ZMDetectorSettings::ColorPair pair = settings.PairOf(state);
    // Only six digits fit a run: a translucent colour writes its opaque digits, so that every run
    // stays where the table and the next paint expect it.
    const auto digits = [](QColor colour) {
        // Without this, nine characters could replace six and push a run at 36 on to 39.
        colour.setAlpha(255);
        return QString::fromStdString(ColorToSVGString(colour));
    };
    const QString image = digits(pair.color1);
    const QString background = digits(pair.color2);
    for (const Picture& picture : pictures()) {
        if (id != QLatin1String(picture.id))
            continue;
        for (const Step& step : picture.steps) {
            QDomElement element =
                root.elementsByTagName(QString::fromLatin1(step.kind)).item(step.index).toElement();
            if (element.isNull())
                continue;
            // This is a copy of the attribute, so the patched text has to be set back below.
            QString style = element.attribute(QStringLiteral("style"));
            for (const Replacement& r : step.replacements)
                replaceAt(style, r.offset, r.role == Role::Image ? image : background);
            element.setAttribute(QStringLiteral("style"), style);
        }
        break;
    }
    return document.toByteArray(1);
}
