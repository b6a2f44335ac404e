/*
 * Maps the fields of four resource elements (bitmap, vector image, video clip, text) to stored
 * text and to rows of the property sheet. Each Fields() builds its table once, with read and write
 * functions that carry raw bytes as Base64 and pictures as Base64 of PNG. Classes that need more
 * hide the base method, call it first and then adjust its result: a size beside a picture, no
 * volume row for a GIF clip, defaults that depend on the translation or the application font.
 * These methods are not virtual, so they must be called on the concrete class.
 */
#include "screens/graphics_items_settings/zm_resources_settings.h"

#include "screens/base/zm_screen_element_type_ids.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "screens/base/zm_triple.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"
#include "zm_common/values/zm_stored_png.h"

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QObject>

#include <array>
#include <cstring>

// The base's member functions are defined in the _p.h header only. These instantiations emit them
// here, so code that includes just the public header can link.
template class ZMScreenItemSettings<ZMResourcesImageSettings>;
template class ZMScreenItemSettings<ZMResourcesSVGSettings>;
template class ZMScreenItemSettings<ZMResourcesVideoSettings>;
template class ZMScreenItemSettings<ZMResourcesTextSettings>;

// Compares the start of bytes with each row of the table and returns the index of the first match.
// IsGif relies on indices 0 and 1, so a new signature must not be put before or between the two
// GIF rows.
int ValidImage(const unsigned char* bytes)
{
    struct Signature
    {
        // Rows shorter than 12 bytes are filled up with zeros, which are not part of the
        // signature. length limits the comparison to the real bytes and must not exceed 12.
        std::array<unsigned char, 12> bytes;
        std::size_t length;
    };
    // First match wins: the order is part of the result.
    static const Signature kAll[] = {
        {{0x47, 0x49, 0x46, 0x38, 0x37, 0x61}, 6},             // GIF87a
        {{0x47, 0x49, 0x46, 0x38, 0x39, 0x61}, 6},             // GIF89a
        {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, 8}, // PNG
        {{0x42, 0x4D}, 2},                                     // BMP
        {{0xFF, 0xD8, 0xFF}, 3},                               // JPEG
        {{0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20}, 8}, // JPEG 2000
        {{0x0C, 0xED}, 2},                                     // monochrome TIFF
        {{0x49, 0x20, 0x49}, 3},                               // TIFF
        {{0x49, 0x49, 0x2A, 0x00}, 4},                         // TIFF, little-endian
        {{0x4D, 0x4D, 0x00, 0x2A}, 4},                         // TIFF, big-endian
        {{0x4D, 0x4D, 0x00, 0x2B}, 4},                         // BigTIFF
        {{0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 12}, // TGA RLE
        {{0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 12}, // TGA
    };
    for (std::size_t i = 0; i < std::size(kAll); ++i) {
        if (std::memcmp(bytes, kAll[i].bytes.data(), kAll[i].length) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool zm_resources_parts::Video::IsGif() const
{
    // ValidImage may read 12 bytes, but a clip can be shorter or empty. The zeroed copy makes that
    // read valid: a clip of just the six bytes GIF89a still gives index 1, and an empty clip
    // matches no row and gives -1.
    std::array<unsigned char, 18> head{};
    std::memcpy(head.data(), m_Clip.constData(),
                std::min<std::size_t>(head.size(), static_cast<std::size_t>(m_Clip.size())));
    const int kind = ValidImage(head.data());
    return kind == 0 || kind == 1;
}

namespace {

using namespace zm_item_rows;
namespace parts = zm_resources_parts;
using ptree = boost::property_tree::ptree;

// The macro only marks the literal for translation and leaves it untranslated. Rows that share one
// of these titles must use the same text to land in the same sheet group.
constexpr char kClipping[] = QT_TRANSLATE_NOOP("QObject", "Clipping");
constexpr char kVideoClip[] = QT_TRANSLATE_NOOP("QObject", "Video Clip");

// --- Stored bytes and pictures.

bool readBytes(const std::string& text, QByteArray& bytes)
{
    // Characters outside the Base64 alphabet are skipped.
    bytes = QByteArray::fromBase64(QByteArray::fromStdString(text));
    // There is no failure case: a text without a single usable character gives an empty array and
    // still counts as read.
    return true;
}

// The counterpart of readBytes: three bytes become four characters, and an empty array becomes the
// empty text.
std::string writeBytes(const QByteArray& bytes)
{
    return bytes.toBase64().toStdString();
}

// A null picture gives an empty array, so writePicture stores the empty text, which readImage and
// readFrame accept as no picture without a warning.
template <class Picture> QByteArray pngOf(const Picture& picture)
{
    QByteArray png;
    if (picture.isNull())
        return png;
    // The buffer writes straight into png, and it has to be open before save can use it as a
    // device.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

// The refusal completes the sentence after "is", so it has to be a phrase that fits there in the
// user's language.
void warnUnreadable(const QString& refusal)
{
    ZMCoreIDEServices::ShowMessage(
        ZMCoreMessageKind::Warning,
        QObject::tr("A stored picture of a screen element is %1; the element shows no picture, "
                    "and the stored text is kept.")
            .arg(refusal));
}

// On failure the result is a null image and refusal holds the reason. Callers test the image first
// and use refusal only for the warning.
QImage decoded(const std::string& text, QString& refusal)
{
    return zm_stored_png::Decode(QByteArray::fromBase64(QByteArray::fromStdString(text)), &refusal);
}

// The bitmap: a text that does not decode keeps the present picture (nothing when empty).
bool readImage(const std::string& text, parts::StoredPicture<QImage>& stored)
{
    // An image saved without a picture is stored as the empty text: it keeps the picture there
    // (none, for an element being opened), and is no unreadable text to warn of.
    if (text.empty())
        return true;
    QString refusal;
    const QImage image = decoded(text, refusal);
    if (!image.isNull()) {
        // Assigning both members drops any unreadable text left from an earlier read, so it cannot
        // be written back in place of this picture.
        stored = {image, {}};
        return true;
    }
    // Only the text is recorded and m_Picture is left alone. In a new element the picture is null,
    // so a stored "abcd" that does not decode is saved as "abcd" again. If a picture is present,
    // writePicture saves that picture instead.
    stored.m_sUnreadable = text;
    warnUnreadable(refusal);
    return true;
}

// The first frame: whatever does not decode gives a null frame.
bool readFrame(const std::string& text, parts::StoredPicture<QPixmap>& stored)
{
    // Unlike readImage, an empty text here clears the frame and any kept text.
    if (text.empty()) {
        stored = {QPixmap(), {}};
        return true;
    }
    QString refusal;
    const QImage frame = decoded(text, refusal);
    if (!frame.isNull()) {
        stored = {QPixmap::fromImage(frame), {}};
        return true;
    }
    // The old frame goes, so writePicture finds a null picture and returns the kept text.
    stored = {QPixmap(), text};
    warnUnreadable(refusal);
    return true;
}

// A stored text that did not decode is written back until a picture replaces it.
template <class Picture> std::string writePicture(const parts::StoredPicture<Picture>& stored)
{
    if (stored.m_Picture.isNull() && !stored.m_sUnreadable.empty())
        return stored.m_sUnreadable;
    return writeBytes(pngOf(stored.m_Picture));
}

// Puts "width" and "height" between the name and the value of the property key appended to
// node at or after index from.
void insertSize(ptree& node, std::size_t from, const char* key, QSize size)
{
    // index counts the children passed so far. Those before from were in node before the caller's
    // save and are skipped even if they carry the same key.
    std::size_t index = 0;
    for (auto& child : node) {
        if (index++ < from || child.first != zm_ptree::kProperty ||
            zm_ptree::AttributeText(child.second, zm_ptree::kName) != key)
            continue;
        // The value is copied out because the next line destroys the attributes that hold it.
        const std::string value = zm_ptree::AttributeText(child.second, zm_ptree::kValue);
        child.second.erase(zm_ptree::kXmlAttr);
        // Attributes are written in the order they are added, so the block is rebuilt: name, value
        // becomes name, width, height, value. Only name and value are carried over; another
        // attribute on this property would be lost here.
        ptree& attributes = child.second.push_front({zm_ptree::kXmlAttr, ptree()})->second;
        attributes.add(zm_ptree::kName, key);
        attributes.add("width", zm_ptree::NumberText(size.width()));
        attributes.add("height", zm_ptree::NumberText(size.height()));
        attributes.add(zm_ptree::kValue, value);
        return;
    }
}

template <class S> Rows<S> ClippingRows()
{
    using F = ZMSettingsField<S>;
    // The percent row names the key of the enable row in its options, so renaming
    // "clipping_enable" means changing both. The default of 100 percent applies while clipping
    // itself is off by default.
    return {
        F::Bool("clipping_enable", Of<S>(&parts::Clipping::m_bClippingEnable), false)
            .Sheet(kClipping, QT_TRANSLATE_NOOP("QObject", "Enable"), "bool"),
        F::Link("clipping_percent", Of<S>(&parts::Clipping::m_ClippingPercent), 100,
                QT_TRANSLATE_NOOP("QObject", "Clipping | Percent"))
            .Sheet(kClipping, QT_TRANSLATE_NOOP("QObject", "Percent"), "percent")
            .Options("disable_if_false:clipping_enable"),
    };
}

// All four tables end with these rows. Changing the order here changes the stored order of every
// element in this group.
template <class S> void appendTail(Rows<S>& rows)
{
    append(rows, RotationRows<S>());
    append(rows, CommonRows<S>());
}

// The application font as a font text: family, points, then the style words that apply.
QString applicationFontText()
{
    // Weights above Medium count as bold, so DemiBold does too, and any style but normal, oblique
    // included, counts as italic. A bold 9 point Arial gives "Arial,9,Bold" when the style words
    // are untranslated.
    const QFont font = QApplication::font();
    QString text = font.family() + QLatin1Char(',') + QString::number(font.pointSize());
    if (font.weight() > QFont::Medium)
        text += QLatin1Char(',') + QObject::tr("Bold");
    if (font.style() != QFont::StyleNormal)
        text += QLatin1Char(',') + QObject::tr("Italic");
    if (font.underline())
        text += QLatin1Char(',') + QObject::tr("Underline");
    return text;
}

// Ties each type id to its settings class. A further kind needs an entry here as well as an
// explicit instantiation at the top.
const ZMScreenGraphicsElementRegistration kElements[] = {
    {{ZMScreenElementTypeIds::BitmapImage}, ElementOf<ZMResourcesImageSettings>()},
    {{ZMScreenElementTypeIds::VectorImage}, ElementOf<ZMResourcesSVGSettings>()},
    {{ZMScreenElementTypeIds::VideoClip}, ElementOf<ZMResourcesVideoSettings>()},
    {{ZMScreenElementTypeIds::Text}, ElementOf<ZMResourcesTextSettings>()},
};

} // namespace

// --- Bitmap image.

const ZMSettingsFieldTable<ZMResourcesImageSettings>& ZMResourcesImageSettings::Fields()
{
    using S = ZMResourcesImageSettings;
    using F = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{[] {
        Rows<S> rows{F::Custom("image", Of<S>(&parts::Picture::m_Image),
                               parts::StoredPicture<QImage>(), &readImage, &writePicture<QImage>)
                         .Media()};
        append(rows, ClippingRows<S>());
        appendTail(rows);
        return rows;
    }()};
    return table;
}

void ZMResourcesImageSettings::Save(ptree& node, const std::string& mode) const
{
    // Remembers where the base starts to append, so that insertSize touches only the properties of
    // this save.
    const std::size_t from = node.size();
    // The qualified name is needed: this method hides the base's Save, and a plain call would
    // recurse without end.
    ZMScreenItemSettings::Save(node, mode);
    // A null picture is written with width 0 and height 0.
    insertSize(node, from, "image", m_Image.m_Picture.size().expandedTo(QSize(0, 0)));
}

void ZMResourcesImageSettings::InitFromAny(const std::any& value)
{
    // The cast to a reference avoids copying the image out of value. SetImage also clears a kept
    // unreadable text.
    SetImage(std::any_cast<const QImage&>(value));
}

// --- Vector image.

const ZMSettingsFieldTable<ZMResourcesSVGSettings>& ZMResourcesSVGSettings::Fields()
{
    using S = ZMResourcesSVGSettings;
    using F = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{[] {
        Rows<S> rows{F::Custom("image", Of<S>(&parts::Svg::m_SvgImage), QByteArray(), &readBytes,
                               &writeBytes)
                         .MissingValueAsEmpty()
                         .Media()};
        append(rows, ClippingRows<S>());
        appendTail(rows);
        return rows;
    }()};
    return table;
}

void ZMResourcesSVGSettings::InitFromAny(const std::any& value)
{
    SetImage(std::any_cast<const QByteArray&>(value));
}

// --- Video clip.

const ZMSettingsFieldTable<ZMResourcesVideoSettings>& ZMResourcesVideoSettings::Fields()
{
    using S = ZMResourcesVideoSettings;
    using F = ZMSettingsField<S>;
    using P = parts::Video;
    static const ZMSettingsFieldTable<S> table{[] {
        Rows<S> rows{
            F::Custom("image", Of<S>(&P::m_Clip), QByteArray(), &readBytes, &writeBytes)
                .MissingValueAsEmpty()
                .Media(),
            F::Custom("frame", Of<S>(&P::m_Frame), parts::StoredPicture<QPixmap>(), &readFrame,
                      &writePicture<QPixmap>)
                .MissingValueAsEmpty()
                .Media(),
            F::Text("file", Of<S>(&P::m_sFileName)),
            F::Link("volume", Of<S>(&P::m_Volume), 50,
                    QT_TRANSLATE_NOOP("QObject", "Video Clip | Volume"))
                .Sheet(kVideoClip, QT_TRANSLATE_NOOP("QObject", "Sound Volume"), "percent"),
            F::Link("play", Of<S>(&P::m_Play), false,
                    QT_TRANSLATE_NOOP("QObject", "Video Clip | Play"))
                .Sheet(kVideoClip, QT_TRANSLATE_NOOP("QObject", "Play"), "bool"),
        };
        // These rows must be in the list before the reordering below, which works on the finished
        // table.
        appendTail(rows);
        // The file stores the volume first; the sheet, the link walk and the registry the play.
        reorder(rows, {{{"play"}, "volume"}}, &F::SheetPosition);
        reorder(rows, {{{"play"}, "volume"}}, &F::WalkPosition);
        reorder(rows, {{{"play"}, "volume"}}, &F::RegistryPosition);
        return rows;
    }()};
    return table;
}

void ZMResourcesVideoSettings::ToDefault()
{
    // The base runs first because it resets every field of the table, the play link included. The
    // assignments below would be lost if they came before it.
    ZMScreenItemSettings::ToDefault();
    m_sFileName = QString();
    m_Play = ZMLinkBool(false, QObject::tr("Play"));
}

void ZMResourcesVideoSettings::Save(ptree& node, const std::string& mode) const
{
    const std::size_t from = node.size();
    ZMScreenItemSettings::Save(node, mode);
    insertSize(node, from, "frame", m_Frame.m_Picture.size().expandedTo(QSize(0, 0)));
}

auto ZMResourcesVideoSettings::GetProperties(ptree& tree) const -> ptree&
{
    const std::size_t from = tree.size();
    ZMScreenItemSettings::GetProperties(tree);
    // Only the sheet loses the row. m_Volume keeps its value and Save still writes it.
    if (!IsGif())
        return tree;
    // A GIF plays as an animation, without sound: no volume row.
    std::size_t index = 0;
    for (auto& group : tree) {
        if (index++ < from || group.first != zm_ptree::kGroup)
            continue;
        // The volume row has a sheet group, so it is looked for inside the groups and not at the
        // root. Moving it to the root would leave it visible for GIF clips.
        for (auto row = group.second.begin(); row != group.second.end(); ++row) {
            if (row->first == zm_ptree::kProperty &&
                zm_ptree::AttributeText(row->second, zm_ptree::kName) == "volume") {
                // The erase invalidates row, so the loops must not go on after it.
                group.second.erase(row);
                return tree;
            }
        }
    }
    return tree;
}

void ZMResourcesVideoSettings::InitFromAny(const std::any& value)
{
    const auto clip = std::any_cast<triple<QByteArray, QPixmap, QString>>(value);
    // The cast has already succeeded here, so a value of the wrong type leaves all three fields as
    // they were.
    SetImage(clip.first);
    SetFrame(clip.second);
    SetFileName(clip.third);
}

// --- Text.

const ZMSettingsFieldTable<ZMResourcesTextSettings>& ZMResourcesTextSettings::Fields()
{
    using S = ZMResourcesTextSettings;
    using F = ZMSettingsField<S>;
    using P = parts::Text;
    const char* const text = QT_TRANSLATE_NOOP("QObject", "Text");
    const char* const alignment = QT_TRANSLATE_NOOP("QObject", "Alignment");
    static const ZMSettingsFieldTable<S> table{[&] {
        // Each alignment member has two rows: "text_vert" and "text_horz" go to the file, while
        // the two NotStored rows show the same members in the sheet. The defaults of a pair must
        // stay equal, since both rows reset one member.
        Rows<S> rows{
            F::Text("text", Of<S>(&P::m_sText)).Length(zm_settings::kLongTextLength),
            F::Colour("text_color", Of<S>(&P::m_TextColor), QColor(0, 0, 255))
                .Sheet(text, QT_TRANSLATE_NOOP("QObject", "Color")),
            // The default font is set by ToDefault.
            F::Font("text_font", Of<S>(&P::m_sTextFont), QString())
                .Sheet(text, QT_TRANSLATE_NOOP("QObject", "Font"), "font"),
            F::Int("text_vert", Of<S>(&P::m_eVertAlignment), P::AlignStart),
            F::Int("text_horz", Of<S>(&P::m_eHorzAlignment), P::AlignCenter),
            // The sheet shows the alignments under names of their own.
            F::Int("text_vert_alignment", Of<S>(&P::m_eVertAlignment), P::AlignStart)
                .NotStored()
                .Sheet(alignment, QT_TRANSLATE_NOOP("QObject", "Vertical"), "vert_alignment"),
            F::Int("text_horz_alignment", Of<S>(&P::m_eHorzAlignment), P::AlignCenter)
                .NotStored()
                .Sheet(alignment, QT_TRANSLATE_NOOP("QObject", "Horizontal"), "horz_alignment"),
        };
        appendTail(rows);
        return rows;
    }()};
    return table;
}

void ZMResourcesTextSettings::ToDefault()
{
    ZMScreenItemSettings::ToDefault();
    // This has to follow the base call, which sets the font to the table's empty default.
    m_sTextFont = applicationFontText();
}

void ZMResourcesTextSettings::InitFromAny(const std::any& value)
{
    SetText(std::any_cast<const triple<QString, QString, QString>&>(value).second);
}
