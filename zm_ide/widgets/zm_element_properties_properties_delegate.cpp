/*
 * Draws the value cells of a property sheet and runs their in-place editors. paint sorts a row by
 * category, editor kind and value: plain text goes out at once, while drawn kinds get a
 * background, then a colour, check box or picture, and last the words from CellText. The helpers
 * share one Cell, built per call from the style option and fonts, and rely on the painter font
 * that paint set before. For editing, createEditor picks a control by kind, setEditorData fills
 * it, and setModelData passes its text to the model after three checks that can each drop it.
 */
#include "zm_ide/widgets/zm_element_properties_properties_delegate.h"

#include "zm_common/process/zm_assert.h"
#include "zm_common/values/zm_text_characters.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "zm_ide/property_editors/zm_enumerated_editor_controls.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_editor_factory.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstring>

namespace {

// Kept untranslated here; CellText returns the translation, and cellText recognises the value and
// text placeholders by translating them again in the same context.
constexpr char kEnterValue[] = QT_TRANSLATE_NOOP("QObject", "<enter value>");
constexpr char kEnterText[] = QT_TRANSLATE_NOOP("QObject", "<enter text>");
constexpr char kEnterPassword[] = QT_TRANSLATE_NOOP("QObject", "<enter password>");
const QColor kCheckColour(4, 185, 127, 255);

// The kinds drawn by kind even when they hold a value; every other non-empty value is text.
const char* const kDrawnKinds[] = {"password",
                                   "bool",
                                   "color",
                                   "image",
                                   "svg_image",
                                   "detector_state",
                                   "border_style",
                                   "opening",
                                   "filling_style",
                                   "gradient_style",
                                   "container_part_type",
                                   "container_ring_type",
                                   "actuator_type",
                                   "actuator_type2",
                                   "status_indicator1",
                                   "status_indicator2",
                                   "orientation",
                                   "vert_alignment",
                                   "horz_alignment",
                                   "border_edge",
                                   "labels_style",
                                   "rotation_center_editor",
                                   "direction_of_rotation_editor",
                                   "date_and_time_type",
                                   "progress_bar_edge",
                                   "image_location",
                                   "format",
                                   "layer",
                                   "rotation_type_editor",
                                   "double_angle_360",
                                   "double_angle_step",
                                   "rotation_angle",
                                   "execution_method",
                                   "time_units",
                                   "groundcolor",
                                   "marks",
                                   "coil",
                                   "chart_curve_type",
                                   "date_time_format",
                                   "linking",
                                   "vh_layout",
                                   "cb_type",
                                   "value_type"};

// Decides in paint whether a non-empty value skips plain text. A kind that has an entry in kWords
// but is missing from the list above would show its bare number once it holds a value.
bool isDrawn(const std::string& kind)
{
    for (const char* drawn : kDrawnKinds) {
        if (kind == drawn)
            return true;
    }
    return false;
}

// A word by value: words[value] when it has one, else fallback (null: keep the placeholder).
struct Words
{
    const char* kind;
    std::vector<const char*> words; // null entries fall back
    const char* fallback;
};

// Marks a word for the translation tools but leaves it unchanged, because the static table is
// built without translating; CellText calls tr on each use, so the language of that moment counts.
#define T(text) QT_TRANSLATE_NOOP("QObject", text)

// The position in a list is the stored number, so inserting or reordering words changes what saved
// values show. A leading null sends 0 to the fallback: "border_edge" with 0 reads "Flat edge",
// with 1 "Square edge".
const Words kWords[] = {
    {"opening", {T("False"), T("True")}, nullptr},
    {"format", {T("Float"), T("Integer"), T("Integer (HEX)"), T("Binary")}, nullptr},
    {"execution_method", {T("In thread"), T("On call")}, nullptr},
    {"gradient_style",
     {T("No"), T("Horizontal Linear"), T("Vertical Linear"), T("Radial")},
     T("No")},
    {"container_part_type", {T("No"), T("Hemisphere"), T("Cone"), T("Rounding")}, T("No")},
    {"container_ring_type", {nullptr, T("Flat"), T("Rounded")}, T("No")},
    {"border_edge", {nullptr, T("Square edge"), T("Rounded edge")}, T("Flat edge")},
    {"progress_bar_edge", {nullptr, T("Rounded edge")}, T("Flat edge")},
    {"rotation_center_editor",
     {T("Center"), T("Left Top"), T("Right Top"), T("Right Bottom"), T("Left Bottom")},
     T("Center")},
    {"direction_of_rotation_editor", {nullptr, T("Counterclockwise")}, T("Clockwise")},
    {"date_and_time_type", {T("Date"), T("Time"), T("Date and time")}, T("Date and time")},
    {"image_location",
     {T("On the left"), T("Above"), T("On the right"), T("Below")},
     T("On the left")},
    {"rotation_type_editor", {nullptr, T("Turn at an angle")}, T("Rotation")},
    {"time_units", {T("Seconds"), T("Minutes"), T("Hours"), T("Days")}, T("Seconds")},
    {"groundcolor", {nullptr, T("Default")}, T("As an element")},
    {"marks", {T("No"), T("Type 1"), T("Type 2"), T("Type 3")}, T("No")},
    {"coil", {nullptr, T("Type 2")}, T("Type 1")},
    {"value_type", {nullptr, T("Percent")}, T("Value")},
    {"cb_type", {nullptr, T("Check mark")}, T("Color")},
    {"linking", {nullptr, T("Control and indication"), T("Indication only")}, T("Control only")},
    {"vh_layout", {nullptr, T("Vertical")}, T("Horizontal")},
    {"chart_curve_type", {nullptr, T("Spline")}, T("Line")},
    {"date_time_format",
     {T("hh:mm:ss"), T("dd:hh:mm"), T("yyyy:MM:dd"), T("yyyy:MM:dd:hh")},
     T("hh:mm:ss")},
};

// Text that is no whole number gives 0, so an empty value and "2.5" are both treated as 0 by the
// callers.
int number(const std::string& value)
{
    return QString::fromStdString(value).toInt();
}

double floating(const std::string& value)
{
    return QString::fromStdString(value).toDouble();
}

// The picture of the picture kinds for value; empty for "No" and the other kinds.
QString picturePath(const std::string& kind, int value)
{
    // The files count from 1 and the values from 0: value 0 takes Actuator1, 14 takes Actuator15,
    // and a value out of range takes the first.
    if (kind == "actuator_type")
        return QStringLiteral(":/Items/Actuator/Actuator%1.png")
            .arg(value >= 0 && value <= 14 ? value + 1 : 1);
    // Continues in the same numbered series: 0 takes Actuator16 and 10 takes Actuator26.
    if (kind == "actuator_type2")
        return QStringLiteral(":/Items/Actuator/Actuator%1.png")
            .arg(value >= 0 && value <= 10 ? value + 16 : 16);
    if (kind == "status_indicator1" && value >= 1 && value <= 4)
        return QStringLiteral(":/Items/Actuator/Status_indicator%1.png").arg(value);
    // Shares the first picture with the other indicator kind and then jumps: 1 takes number 1, 2
    // takes 5 and 3 takes 6.
    if (kind == "status_indicator2" && value >= 1 && value <= 3)
        return QStringLiteral(":/Items/Actuator/Status_indicator%1.png")
            .arg(value == 1 ? 1 : value + 3);
    if (kind == "labels_style" && value >= 1 && value <= 7)
        return QStringLiteral(":/Items/Labels_on_line/label%1.png").arg(value);
    if (kind == "orientation")
        return value == 1 ? QStringLiteral(":/Items/Actuator/Orientation2.png")
                          : QStringLiteral(":/Items/Actuator/Orientation1.png");
    return QString();
}

// Covers the kinds shown by a picture or fill. CellText gives no words for them, apart from "No"
// for indicators and labels without a picture.
bool isPictureKind(const std::string& kind)
{
    return kind == "actuator_type" || kind == "actuator_type2" || kind == "status_indicator1" ||
           kind == "status_indicator2" || kind == "labels_style" || kind == "orientation" ||
           kind == "color" || kind == "filling_style" || kind == "border_style" ||
           kind == "image" || kind == "svg_image";
}

// Derives the two fonts of a cell, their metrics and the text colour from the style option once
// per paint call, so that measuring and drawing use the same fonts.
struct FontsAndMetrics
{
    explicit FontsAndMetrics(const QStyleOptionViewItem& option, bool light)
        : main(mainFont(option.font)), small(smallFont(option.font)), mainMetrics(main),
          smallMetrics(small), text(light ? Qt::black : Qt::white), descent(mainMetrics.descent())
    {
    }
    static QFont mainFont(QFont font)
    {
        // Reduces the weight to two steps: above 57 becomes 75, the rest 50, so a font of weight
        // 63 is drawn with 75. The next line turns an oblique style into italic.
        font.setWeight(font.weight() > 57 ? 75 : 50);
        font.setItalic(font.style() != QFont::StyleNormal);
        return font;
    }
    static QFont smallFont(QFont font)
    {
        font.setPointSize(font.pointSize() - 2);
        font.setWeight(50);
        font.setItalic(true);
        return font;
    }
    // Members are initialised in the order declared here, so the fonts must stay above the metrics
    // built from them, and mainMetrics above descent.
    QFont main;
    QFont small;
    QFontMetrics mainMetrics;
    QFontMetrics smallMetrics;
    QColor text;
    QColor grey{Qt::gray};
    int descent;
};

// Bundles what the drawing helpers need for one cell. It holds references to the option and fonts
// of the running paint call, so it must not be kept beyond it.
struct Cell
{
    QPainter* painter;
    const QStyleOptionViewItem& option;
    const FontsAndMetrics& fonts;
    bool light;
    bool disabled;
    QRectF textRect;

    QPalette::ColorRole role() const
    {
        if (disabled)
            return QPalette::Mid;
        return light ? QPalette::Text : QPalette::Light;
    }
    QBrush valueBackground() const
    {
        return light ? QBrush(QColor(250, 250, 250, 255)) : QBrush(Qt::black);
    }
    void fillValueBackground() const
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The inset leaves a rim of one pixel untouched around the cell.
        painter->fillRect(option.rect.adjusted(1, 1, -1, -1), valueBackground());
        painter->restore();
    }
    void drawText(const QRect& rect, const QString& text, const QFontMetrics& metrics,
                  QPalette::ColorRole textRole) const
    {
        // Text too wide for the rectangle is shortened by the option's elide mode. The metrics
        // must belong to the font set on the painter, or the cut would fall in the wrong place.
        const QString elided = metrics.elidedText(text, option.textElideMode, rect.width());
        // Given a role, the style takes the text colour from the palette, so textRole decides it
        // rather than the painter's pen.
        QApplication::style()->drawItemText(
            painter, rect, int(option.displayAlignment), option.palette,
            option.state.testFlag(QStyle::State_ReadOnly), elided, textRole);
    }
    void plain(const QString& text) const
    {
        // An empty cell keeps the background that paint has already laid down.
        if (!text.isEmpty())
            fillValueBackground();
        painter->setFont(fonts.main);
        painter->setPen(disabled ? fonts.grey : fonts.text);
        const int d = fonts.descent;
        drawText(option.rect.adjusted(d, d, -d, -d), text, fonts.mainMetrics, role());
    }
    void cellText(const QString& text) const
    {
        if (text.isEmpty())
            return;
        const QRect rect = textRect.toRect();
        // Placeholders are drawn in the small font that paint left on the painter, hence the small
        // metrics and no setFont here.
        if (text == QObject::tr(kEnterValue) || text == QObject::tr(kEnterText)) {
            drawText(rect, text, fonts.smallMetrics, QPalette::Mid);
            return;
        }
        painter->setFont(fonts.main);
        painter->setPen(disabled ? fonts.grey : fonts.text);
        drawText(rect, text, fonts.mainMetrics, role());
    }
};

void drawCheckBox(const Cell& cell, const std::string& value)
{
    QPainter* painter = cell.painter;
    painter->save();
    const bool on = value == "true";
    const QColor ink = cell.disabled ? QColor(Qt::gray) : kCheckColour;
    painter->setPen(QPen(ink, 1));
    painter->setBrush(on ? QBrush(ink) : cell.valueBackground());
    QRectF text = cell.textRect;
    // The box is a square two pixels lower than the text area, and the word starts six pixels
    // after its width: a height of 20 gives a side of 18 and a word 24 pixels from the left.
    const qreal side = text.height() - 2;
    painter->drawRect(QRectF(text.left() + 1, text.top() + 1, side, side));
    text.setLeft(text.left() + 6 + side);
    painter->setFont(cell.fonts.main);
    painter->setPen(cell.disabled ? cell.fonts.grey : cell.fonts.text);
    const QString word = on ? QObject::tr("Yes") : QObject::tr("No");
    cell.drawText(text.toRect(), word, cell.fonts.mainMetrics, cell.role());
    painter->restore();
}

QRect previewBox(const QRect& r, int width)
{
    // Centres a strip 16 pixels high. bottom() is the last pixel inside the rectangle, so a row of
    // height 26 at top 0 gives (25 - 15) / 2 = 5, with 5 pixels free above and below.
    return QRect(r.left() + 10, r.top() + (r.bottom() - r.top() - 15) / 2, width, 16);
}

QByteArray storedPicture(const std::string& value)
{
    const QStringList parts = QString::fromStdString(value).split(QStringLiteral("#key#"));
    // Expects one "#key#" mark with Base64 data after it. With no mark or several the result is
    // empty, and the callers then draw nothing in the preview.
    if (parts.size() != 2)
        return QByteArray();
    return QByteArray::fromBase64(parts.at(1).toLatin1());
}

void drawPictures(const Cell& cell, const std::string& kind, const std::string& value)
{
    QPainter* painter = cell.painter;
    const QRect r = cell.option.rect;
    const int c = (r.top() + r.bottom()) / 2;
    // Both corners are inside the rectangle, so 3 to 18 and -7 to 8 each span 16 pixels.
    const QRect box(QPoint(r.left() + 3, c - 7), QPoint(r.left() + 18, c + 8));
    const int n = number(value);
    if (kind == "border_style") {
        static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine};
        const int m = r.top() + r.height() / 2;
        // A number outside the five styles falls back to a solid line, which keeps the array index
        // in range.
        QPen pen(cell.light ? Qt::black : Qt::white, 3,
                 n >= 0 && n <= 4 ? styles[n] : Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter->setPen(pen);
        painter->drawLine(r.left() + 5, m, r.right() - 5, m);
    } else if (kind == "image") {
        QImage image(QStringLiteral(":/Icons/image.png"));
        if (!value.empty()) {
            // The built-in icon is dropped first, so data that fails to load leaves an empty
            // preview instead of the icon for "no value".
            image = QImage();
            image.loadFromData(storedPicture(value), "PNG");
        }
        // Testing the width also avoids dividing by the zero height of a null image. A 64 by 32
        // picture gives ratio 2 and a preview 32 wide; a tall one is held at 16, so it is
        // stretched.
        const double ratio = image.width() > 1 ? double(image.width()) / image.height() : 1.0;
        painter->drawImage(previewBox(r, qMax(int(ratio * 16), 16)), image);
    } else if (kind == "svg_image") {
        QByteArray data;
        if (value.empty()) {
            QFile file(QStringLiteral(":/Items/Buttons/ok-button.svg"));
            if (file.open(QIODevice::ReadOnly))
                data = file.readAll();
        } else {
            data = storedPicture(value);
        }
        QSvgRenderer renderer(data);
        renderer.render(painter, previewBox(r, 16));
    } else {
        const QString path = picturePath(kind, n);
        const QImage image = path.isEmpty() ? QImage() : QImage(path);
        if (!image.isNull())
            painter->drawImage(box, image);
        // CellText returns nothing for this kind, so its word is drawn here, to the right of the
        // picture box. Saving and restoring keeps the font and clip from reaching later drawing.
        if (kind == "orientation") {
            painter->save();
            painter->setFont(QApplication::font());
            const QRect words = r.adjusted(26, 0, 0, 0);
            painter->setClipRect(words);
            painter->drawText(words, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              n == 1 ? QObject::tr("Vertical") : QObject::tr("Horizontal"));
            painter->restore();
        }
    }
}

} // namespace

ZMElementPropertiesDelegate::ZMElementPropertiesDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

ZMElementPropertiesDelegate::~ZMElementPropertiesDelegate() = default;

ZMElementPropertiesModelItem* ZMElementPropertiesDelegate::RowOf(const QModelIndex& index)
{
    // Gives null when the index belongs to another model, such as a proxy. The callers assert on
    // the result, so the view has to use the property model directly.
    const auto* model = qobject_cast<const ZMElementPropertiesModel*>(index.model());
    return model ? model->Row(index) : nullptr;
}

QString ZMElementPropertiesDelegate::CellText(const std::string& kind, const std::string& value)
{
    // Computed for all kinds but meaningful for numbered ones; other text simply gives 0 here.
    const int n = number(value);
    for (const Words& words : kWords) {
        if (kind != words.kind)
            continue;
        // The range is checked before the index is used, and a null word counts as missing.
        // "format" with 7 has neither word nor fallback and shows the placeholder.
        if (n >= 0 && n < int(words.words.size()) && words.words[std::size_t(n)])
            return QObject::tr(words.words[std::size_t(n)]);
        return words.fallback ? QObject::tr(words.fallback) : QObject::tr(kEnterValue);
    }
    if (kind == "layer") {
        if (n == 0)
            return QObject::tr("Not selected");
        // Layers run from 1 to 12. An empty value counts as 0 and reads "Not selected"; a negative
        // one or 13 reads "Error".
        return n >= 1 && n <= 12 ? QObject::tr("Layer %1").arg(n) : QStringLiteral("Error");
    }
    if (kind == "detector_state")
        return ZMDetectorStateEditorControl::GetText(n);
    if (kind == "vert_alignment")
        return ZMAlignmentVertEditorControl::GetText(n);
    if (kind == "horz_alignment")
        return ZMAlignmentHorzEditorControl::GetText(n);
    // Two decimals whatever was stored: "12.5" shows as "12.50" and an empty value as "0.00".
    if (kind == "double_angle_360" || kind == "double_angle_step" || kind == "rotation_angle")
        return QString::number(floating(value), 'f', 2);
    if (kind == "password")
        return value.empty() ? QObject::tr(kEnterPassword)
                             : QString(int(value.size()), QLatin1Char('*'));
    if (kind == "bool")
        return value == "true" ? QObject::tr("Yes") : QObject::tr("No");
    if (isPictureKind(kind)) {
        // These three kinds have numbers without a picture, 0 among them, and need a word so that
        // the cell is not blank.
        const bool no = (kind == "status_indicator1" || kind == "status_indicator2" ||
                         kind == "labels_style") &&
                        picturePath(kind, n).isEmpty();
        return no ? QObject::tr("No") : QString();
    }
    if (kind == "text" && value.empty())
        return QObject::tr(kEnterText);
    return value.empty() ? QObject::tr(kEnterValue) : QString::fromStdString(value);
}

// Works in layers, each covering the last: theme background, value background, fill or picture,
// then words. Plain text and check boxes leave early because they draw their own words.
void ZMElementPropertiesDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    ZMElementPropertiesModelItem* row = RowOf(index);
    ZM_ASSERT(row);
    const bool light = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
    const QBrush background =
        light ? QApplication::palette().brush(QPalette::Base) : QBrush(QColor(30, 29, 35, 255));
    painter->fillRect(option.rect.adjusted(1, 1, -1, -1), background.color());
    const FontsAndMetrics fonts(option, light);
    const int h = QFontMetrics(option.font).height();
    const int d = fonts.descent;
    const QRect& r = option.rect;
    // Centres a text area of height h + 2 between margins of d. With a row of 30, d of 4 and h of
    // 16 it starts at 4 + (30 - 8 - 18) / 2 = 6 and leaves 6 below.
    Cell cell{painter,
              option,
              fonts,
              light,
              row->GetDisable(),
              QRectF(r.left() + d, r.top() + d + (r.height() - 2 * d - (h + 2)) * 0.5,
                     r.width() - 2 * d, h + 2)};
    const std::string category = row->GetCategory();
    const std::string kind = row->GetEditor();
    std::string value = row->GetValue();
    // Rows of other categories show their value as plain text, whatever their editor kind.
    if (category != "property" && category != "parameter") {
        cell.plain(QString::fromStdString(value));
        return;
    }
    if (!value.empty() && !isDrawn(kind)) {
        if (kind == "uint") {
            // A stored fraction or text is shown, and kept, as the whole number it stands for.
            value = QString::number(floating(value), 'f', 0).toStdString();
            row->SetValue(value);
        }
        cell.plain(QString::fromStdString(value));
        return;
    }
    cell.fillValueBackground();
    if (kind == "color") {
        QColor colour;
        colour.setNamedColor(QString::fromStdString(value));
        painter->fillRect(cell.textRect, QBrush(colour));
    } else if (kind == "filling_style") {
        const int n = number(value);
        // Adding one steps over the solid style: 1 gives Dense1Pattern and 13 gives
        // DiagCrossPattern. Zero, an empty value and numbers beyond 13 fill solid.
        const Qt::BrushStyle style = n >= 1 && n <= 13 ? Qt::BrushStyle(n + 1) : Qt::SolidPattern;
        painter->fillRect(cell.textRect, QBrush(light ? Qt::black : Qt::white, style));
    }
    // Must come before cellText, which draws placeholders without setting a font of its own.
    painter->setFont(fonts.small);
    if (kind == "bool") {
        drawCheckBox(cell, value);
        // The check box has drawn "Yes" or "No" already; going on would draw the word a second
        // time.
        return;
    }
    if (isPictureKind(kind) && kind != "color" && kind != "filling_style")
        drawPictures(cell, kind, value);
    cell.cellText(CellText(kind, value));
}

namespace {

// A text beyond the row's length is not stored (the file could not give it back whole): the
// status bar says so, and the text stays as it was.
bool tellsTooLong(const ZMElementPropertiesModelItem& row, QWidget* editor,
                  const QModelIndex& index, const QString& text)
{
    const int characters = Zm::CharacterCount(text);
    // A limit of zero or less means the row has none, and a text of exactly the limit is accepted.
    if (row.GetLongest() <= 0 || characters <= row.GetLongest())
        return false;
    // The message names the row by the text in its first column, since the index may point to
    // another one.
    const QString title = index.sibling(index.row(), 0).data(Qt::DisplayRole).toString();
    // All three arguments go into one arg call, so a title that itself contains "%2" is not filled
    // in by mistake.
    zm_drops::ShowRefusal(
        editor, QObject::tr("\"%1\": a text of %2 characters is longer than the "
                            "%3 this field holds; the text stays as it was.")
                    .arg(title, QString::number(characters), QString::number(row.GetLongest())));
    return true;
}

} // namespace

QWidget* ZMElementPropertiesDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                   const QModelIndex& index) const
{
    ZMElementPropertiesModelItem* row = RowOf(index);
    ZM_ASSERT(row);
    // Returning null makes the view open no editor, which is how disabled rows and rows without an
    // editor kind stay read-only.
    if (row->GetDisable() || row->GetEditor().empty())
        return nullptr;
    return ZMElementPropertiesEditorFactory::GetEditor(parent, row->GetEditor(), this, false,
                                                       row->GetRange());
}

void ZMElementPropertiesDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    ZMElementPropertiesModelItem* row = RowOf(index);
    ZM_ASSERT(row);
    // Takes the text from the model's display role, not from CellText, so the editor does not
    // receive placeholders or stars made for drawing.
    ZMElementPropertiesEditorFactory::SetEditorText(row->GetEditor(), editor,
                                                    index.data(Qt::DisplayRole).toString());
}

void ZMElementPropertiesDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                               const QModelIndex& index) const
{
    ZMElementPropertiesModelItem* row = RowOf(index);
    ZM_ASSERT(row);
    // The checks run from the control's own refusal, through an untouched editor, to the length.
    // Each one returns before setData, so the row keeps its value; leaving an untouched editor
    // must not count as an edit.
    if (ZMElementPropertiesEditorFactory::TellsRefusal(row->GetEditor(), editor, index))
        return;
    if (ZMElementPropertiesEditorFactory::LeftUntouched(editor))
        return;
    const QString text = ZMElementPropertiesEditorFactory::GetEditorText(row->GetEditor(), editor);
    if (tellsTooLong(*row, editor, index, text))
        return;
    model->setData(index, text, Qt::EditRole);
}

void ZMElementPropertiesDelegate::updateEditorGeometry(QWidget* editor,
                                                       const QStyleOptionViewItem& option,
                                                       const QModelIndex& index) const
{
    ZMElementPropertiesModelItem* row = RowOf(index);
    ZM_ASSERT(row);
    const std::string kind = row->GetEditor();
    // Other kinds edit inside the cell. These two get a box taller than the row, and the factory
    // must have made a ZMLongTextEditorControl for them, or the assertion below fails.
    if (kind != "text" && kind != "image_path") {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        return;
    }
    auto* text = qobject_cast<ZMLongTextEditorControl*>(editor);
    ZM_ASSERT(text);
    text->SetVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QRect rect = option.rect;
    const int spacing = QFontMetrics(option.font).lineSpacing();
    const QString value = QString::fromStdString(row->GetValue());
    if (!value.isEmpty())
        rect.setHeight(qMax(5, value.split(QLatin1Char('\n')).size() + 2) * spacing);
    else if (rect.height() < 5 * spacing)
        rect.setHeight(5 * spacing);
    editor->setGeometry(rect);
}
