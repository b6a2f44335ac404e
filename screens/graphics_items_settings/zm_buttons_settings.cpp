/*
 * Describes the settings of the buttons as field tables and carries their state pictures between
 * three forms: the picture in memory, Base64 text in the sheet, and stored property rows. The
 * picture rows of the tables are marked as not stored; ZMPictureButtonSettings loads and saves the
 * pictures itself, around the base class's work. That code pairs statePictures() with kStates by
 * index, so the two must keep the same order. Each table starts with the class's own rows and ends
 * with the shared ones from buttonRows(). PNG and SVG classes share the templates, with overloads
 * on the picture type for what differs.
 */
#include "screens/graphics_items_settings/zm_buttons_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"

#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_property_tree.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"
#include "screens/graphics_items_settings/zm_text_settings.h"
#include "zm_common/values/zm_stored_png.h"

#include <QBuffer>
#include <QFile>
#include <QObject>

#include <array>
#include <cstring>
#include <iterator>

template class ZMScreenItemSettings<ZMPushButtonSettings>;
template class ZMScreenItemSettings<ZMImagesButtonSettings>;
template class ZMScreenItemSettings<ZMSVGsButtonSettings>;
template class ZMScreenItemSettings<ZMPushButtonSettings_CustomizableButton>;
template class ZMScreenItemSettings<ZMPushButtonSettings_CustomizableButton_SVG>;
template class ZMScreenItemSettings<ZMPushButtonSettings_CustomizableButtonDezedo>;

namespace {

using namespace zm_item_rows;
namespace parts = zm_button_parts;
using ptree = boost::property_tree::ptree;

constexpr char kButtonGroup[] = QT_TRANSLATE_NOOP("QObject", "Button");
constexpr char kIfTwoState[] = "disable_if_false:two_state";
// '#' is not a Base64 character, so the picture half of a sheet value can't contain the separator
// and the split in takeSheetText() can't cut through it.
constexpr char kKeySeparator[] = "#key#";

// --- The state pictures' texts.

struct StateNames
{
    // key names the stored row that holds the picture's key text, image the one that holds its
    // data. image is also the key of the sheet row, and PictureRows() compares it to find the
    // hover state.
    const char* key;
    const char* image;
    const char* title;
};

// The picture for every state first: only the customizable buttons have it.
constexpr StateNames kStates[] = {
    {"image_key_for_everyone", "image_for_everyone",
     QT_TRANSLATE_NOOP("QObject", "Image for everyone")},
    {"release_image_key", "release_image", QT_TRANSLATE_NOOP("QObject", "Button Released")},
    {"press_image_key", "press_image", QT_TRANSLATE_NOOP("QObject", "Button Pressed")},
    {"hover_image_key", "hover_image", QT_TRANSLATE_NOOP("QObject", "Button Under Cursor")},
    {"disable_image_key", "disable_image", QT_TRANSLATE_NOOP("QObject", "Button Disabled")},
};

// Encodes the picture anew from its pixels on each call. A null image gives an empty array, which
// sheetText() and storePicture() both read as "no picture".
QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality -1 is Qt's default setting; PNG is lossless, so it doesn't cost picture detail.
    image.save(&buffer, "PNG", -1);
    return bytes;
}

// The picture decoded from Base64 text; null when the bytes are no PNG or one too large, with
// the reason in *refusal.
QImage pngFrom(const QByteArray& base64, QString* refusal = nullptr)
{
    // fromBase64() in its default mode skips characters outside the alphabet, so damaged text is
    // noticed only when the resulting bytes are decoded.
    return zm_stored_png::Decode(QByteArray::fromBase64(base64), refusal);
}

// This overload and the next give both picture types one way to their bytes: a PNG picture is
// encoded from its image, an SVG picture returns the bytes it holds.
QByteArray bytesOf(const parts::PngPicture& picture)
{
    return pngBytes(picture.m_Image);
}

QByteArray bytesOf(const parts::SvgPicture& picture)
{
    return picture.m_Bytes;
}

// The sheet's value: "<key>#key#<Base64>", or empty without a picture.
template <class Picture> std::string sheetText(const Picture& picture)
{
    // With the key "ok" and an SVG picture of the three bytes "abc", the result is "ok#key#YWJj".
    const QByteArray bytes = bytesOf(picture);
    // A PNG state whose stored text did not decode has a null image and also ends here, so its key
    // isn't shown. takeSheetText() recognises the empty value when it comes back.
    if (bytes.isEmpty())
        return std::string();
    return zm_ptree::Text(picture.m_sKey) + kKeySeparator + bytes.toBase64().toStdString();
}

// No refusal pointer is passed, so a picture that can't be decoded leaves a null image without a
// message, unlike in readPicture().
void takePicture(const QString& base64, parts::PngPicture& picture)
{
    picture.m_Image = pngFrom(base64.toUtf8());
}

void takePicture(const QString& base64, parts::SvgPicture& picture)
{
    picture.m_Bytes = QByteArray::fromBase64(base64.toLatin1());
}

// A sheet value taken back: the state is emptied, then takes key and picture from a value of
// exactly two parts. The empty value of a state whose stored picture did not decode keeps it.
template <class Picture> bool takeSheetText(const std::string& text, Picture& picture)
{
    // Only the PNG picture is handled here, because the branch uses m_sUnreadable and m_Image; if
    // constexpr leaves it out when the template is built for SVG.
    if constexpr (std::is_same_v<Picture, parts::PngPicture>) {
        // Such a state was shown as an empty value, so getting an empty value back doesn't mean
        // the user removed the picture. Without this test, a plain trip through the sheet would
        // erase the stored text that storePicture() writes back.
        if (text.empty() && !picture.m_sUnreadable.empty() && picture.m_Image.isNull())
            return true;
        picture.m_sUnreadable.clear();
    }
    // Emptying comes before the value is examined, so a value with the wrong shape leaves no
    // picture rather than the previous one.
    picture = Picture();
    if (text.empty())
        return true;
    // Keeping empty parts matters for a picture without a key: "#key#YWJj" splits into "" and
    // "YWJj", still two parts. Dropping the empty one would leave a single part and lose the
    // picture.
    const QStringList split = QString::fromStdString(text).split(
        QLatin1String(kKeySeparator), Qt::KeepEmptyParts, Qt::CaseSensitive);
    // "abc" gives one part and "a#key#b#key#c" gives three; in both cases the state stays empty
    // and the result is still true.
    if (split.size() != 2)
        return true;
    picture.m_sKey = split.at(0);
    takePicture(split.at(1), picture);
    return true;
}

// --- The state pictures' stored rows.

void storePicture(ptree& node, const StateNames& names, const parts::PngPicture& picture)
{
    // The bytes are made once and serve both the test for a picture and the stored value.
    const QByteArray bytes = pngBytes(picture.m_Image);
    // A state with neither a picture nor kept text writes nothing at all, not even its key row.
    if (bytes.isEmpty() && picture.m_sUnreadable.empty())
        return;
    zm_ptree::AppendProperty(node, names.key, zm_ptree::Text(picture.m_sKey));
    // Text that did not decode on loading goes back exactly as it was read. There is no decoded
    // image to take a size from, so this row has no width and height.
    if (bytes.isEmpty()) {
        zm_ptree::AppendProperty(node, names.image, picture.m_sUnreadable);
        return;
    }
    // Built attribute by attribute instead of with AppendProperty(), since the size has to stand
    // between the name and the value.
    ptree& row = zm_ptree::AppendNode(node, zm_ptree::kProperty);
    zm_ptree::AppendAttribute(row, zm_ptree::kName, names.image);
    zm_ptree::AppendAttribute(row, "width", std::to_string(picture.m_Image.width()));
    zm_ptree::AppendAttribute(row, "height", std::to_string(picture.m_Image.height()));
    zm_ptree::AppendAttribute(row, zm_ptree::kValue, bytes.toBase64().toStdString());
}

void storePicture(ptree& node, const StateNames& names, const parts::SvgPicture& picture)
{
    // The key alone isn't stored: without bytes the state leaves no rows.
    if (picture.m_Bytes.isEmpty())
        return;
    zm_ptree::AppendProperty(node, names.key, zm_ptree::Text(picture.m_sKey));
    zm_ptree::AppendProperty(node, names.image, picture.m_Bytes.toBase64().toStdString());
}

// The width and height stored beside a PNG are not read: the picture has the decoded size.
void readPicture(const std::string& text, parts::PngPicture& picture)
{
    QString refusal;
    // Replaces the image in every case, so after a failed read the state doesn't go on showing an
    // earlier picture.
    picture.m_Image = pngFrom(QByteArray::fromStdString(text), &refusal);
    // Text kept from an earlier read must not outlive a successful one; it is set again below only
    // when this read fails.
    picture.m_sUnreadable.clear();
    if (!picture.m_Image.isNull())
        return;
    // Keeps the text as it came, for storePicture() to write back and for takeSheetText() to tell
    // this state from one that is really empty.
    picture.m_sUnreadable = text;
    ZMCoreIDEServices::ShowMessage(
        ZMCoreMessageKind::Warning,
        QObject::tr("A stored button picture is %1; the button shows its default picture, and "
                    "the stored text is kept.")
            .arg(refusal));
}

// Base64 characters only; everything else (padding, line breaks, spaces) is skipped.
void readPicture(const std::string& text, parts::SvgPicture& picture)
{
    picture.m_Bytes = QByteArray::fromBase64(QByteArray::fromStdString(text));
}

// Tells the classes with a picture for every state from the others by their base class. Both the
// length of the statePictures() array and the start in kStates follow from it, so they can't
// disagree.
template <class S>
constexpr bool kHasEveryonePicture = std::is_base_of_v<parts::PngEveryonePicture, S> ||
                                     std::is_base_of_v<parts::SvgEveryonePicture, S>;

// The state pictures of s (an S or a const S) in stored order, with their names from kStates +
// kStateOffset<S>.
template <class T> auto statePictures(T& s)
{
    // Gives pointers into s, five or four of them, so callers change the pictures in place and
    // must not keep the array longer than s. For a const s the pointers are to const, which is
    // what Save() needs.
    if constexpr (kHasEveryonePicture<std::remove_const_t<T>>)
        return std::array{&s.m_EveryonePicture, &s.m_ReleasePicture, &s.m_PressPicture,
                          &s.m_HoverPicture, &s.m_DisablePicture};
    else
        return std::array{&s.m_ReleasePicture, &s.m_PressPicture, &s.m_HoverPicture,
                          &s.m_DisablePicture};
}

// With four pictures index 0 is the released state, which is kStates[1]; with five it is the
// picture for every state, kStates[0].
template <class S> constexpr std::size_t kStateOffset = kHasEveryonePicture<S> ? 0 : 1;

// The parameter has no name because only its type counts: ToDefault() passes the settings object,
// and its PngPictures or SvgPictures base selects the overload.
QImage defaultPicture(const parts::PngPictures&)
{
    return QImage(QStringLiteral(":/Icons/image.png"));
}

QByteArray defaultPicture(const parts::SvgPictures&)
{
    QFile file(QStringLiteral(":/Items/Buttons/ok-button.svg"));
    // If the resource can't be opened, the default picture is an empty byte array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// --- The row groups.

// The sheet rows of the state pictures (stored by the class itself, see ZMPictureButtonSettings).
// options: for the rows other than the hover row, and for the hover row.
template <class S>
Rows<S> PictureRows(const char* group, const char* editor, const char* options = nullptr,
                    const char* hoverOptions = nullptr)
{
    // Never dereferenced at run time: it appears only inside decltype, where the expression isn't
    // evaluated, to find out the class's picture type.
    S* const none = nullptr;
    using Picture = std::remove_pointer_t<typename decltype(statePictures(*none))::value_type>;
    Rows<S> rows;
    const auto add = [&](Picture S::*member, const StateNames& names) {
        const bool hover = std::strcmp(names.image, "hover_image") == 0;
        // Custom() gets the two text functions as a pair: takeSheetText() reads what sheetText()
        // writes, so a change of the text form must be made in both. The default is an empty
        // Picture.
        ZMSettingsField<S> row = ZMSettingsField<S>::Custom(
            names.image, member, Picture(), &takeSheetText<Picture>, &sheetText<Picture>);
        // A row without a value leaves the state without a picture, as an empty one does.
        row.Sheet(group, names.title, editor).NotStored().SheetMissingValueAsEmpty();
        // Null options leave the row without a condition, as in the image and SVG buttons, which
        // pass none.
        if (const char* given = hover ? hoverOptions : options)
            row.Options(given);
        rows.push_back(std::move(row));
    };
    // The member exists only in the customizable buttons, so the test has to be made at compile
    // time.
    if constexpr (kHasEveryonePicture<S>)
        add(static_cast<Picture S::*>(&S::m_EveryonePicture), kStates[0]);
    add(static_cast<Picture S::*>(&S::m_ReleasePicture), kStates[1]);
    add(static_cast<Picture S::*>(&S::m_PressPicture), kStates[2]);
    add(static_cast<Picture S::*>(&S::m_HoverPicture), kStates[3]);
    add(static_cast<Picture S::*>(&S::m_DisablePicture), kStates[4]);
    return rows;
}

// trackMouse is only the default of the first row: buttonRows() hands it on as false for the
// simple buttons and true for the customizable ones.
template <class S> Rows<S> BehaviourRows(bool trackMouse)
{
    using F = ZMSettingsField<S>;
    using P = parts::Behaviour;
    // The start state, the group and the pressed state depend on the two_state row through
    // kIfTwoState; tracking and prohibition do not. The key "track_mouse" is also a landmark for
    // ZMPictureButtonSettings::Save().
    return {
        F::Bool("track_mouse", Of<S>(&P::m_bTrackMouse), trackMouse)
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Tracking Mouse"), "bool"),
        F::Bool("two_state", Of<S>(&P::m_bTwoState), false)
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Two State"), "bool"),
        F::Bool("down_on_start", Of<S>(&P::m_bDownOnStart), false)
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Down on Start"), "bool")
            .Options(kIfTwoState),
        F::Int("up_group", Of<S>(&P::m_iUpGroup), 0)
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Group"), "uint")
            .Options(kIfTwoState),
        F::Link("down", Of<S>(&P::m_Down), false, QT_TRANSLATE_NOOP("QObject", "Button pressed"))
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Button pressed"), "bool")
            .Options(kIfTwoState),
        F::Link("disable", Of<S>(&P::m_Disable), false,
                QT_TRANSLATE_NOOP("QObject", "Button prohibited"))
            .SheetRoot(QT_TRANSLATE_NOOP("QObject", "Button prohibited"), "bool"),
    };
}

// The shared rows after a class's own, with the registry and the link walk in their order: the
// caption, the rotation's links, pressed, prohibited, then the common links.
template <class S> Rows<S> buttonRows(Rows<S> own, bool trackMouse = false)
{
    // The own rows must come first: Save() puts the pictures before "keep_size", which is an own
    // row, or else before "track_mouse", the first row appended here.
    append(own, BehaviourRows<S>(trackMouse));
    append(own, RotationRows<S>());
    append(own, CommonRows<S>());
    // All the button classes pass the same list, although only ZMPushButtonSettings has a "text"
    // row among its own.
    OrderLinks<S>(own, {"text", "rotation_start", "rotation_angle", "down", "disable",
                        "transparency", "visibility", "tooltip"});
    return own;
}

ZM_BUTTON_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

// --- The picture buttons' own rows.

template <class S> void ZMPictureButtonSettings<S>::ToDefault()
{
    S& s = static_cast<S&>(*this);
    // Going back to the defaults keeps the pictures. The table gives an empty Picture as the
    // default of their rows, so they are moved aside before the base class resets the fields and
    // moved back afterwards.
    auto kept = statePictures(s);
    std::array<std::remove_reference_t<decltype(*kept[0])>, kept.size()> pictures;
    for (std::size_t i = 0; i < kept.size(); ++i)
        pictures[i] = std::move(*kept[i]);
    ZMScreenItemSettings<S>::ToDefault();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // The picture returns without its key; the image or bytes, and any kept unreadable text,
        // stay.
        pictures[i].m_sKey.clear();
        *kept[i] = std::move(pictures[i]);
    }
    // The default picture has no row in the tables, so it is set here, by the overload that fits
    // the class.
    s.m_DefaultImage = defaultPicture(s);
}

template <class S> bool ZMPictureButtonSettings<S>::Load(const ptree& node, const std::string& mode)
{
    // The base class loads the ordinary fields. Since the picture rows are marked as not stored, a
    // second pass over the same node follows for them.
    ZMScreenItemSettings<S>::Load(node, mode);
    const auto pictures = statePictures(static_cast<S&>(*this));
    // Shifted so that names[i] belongs to pictures[i] for four as well as five pictures.
    const StateNames* const names = kStates + kStateOffset<S>;
    // Key and image rows may come in either order, because each sets different members of the
    // picture. If a name occurs twice, the later row wins.
    zm_ptree::ForEachProperty(node, [&](const std::string& name, const ptree& row) {
        const auto value = zm_ptree::Attribute(row, zm_ptree::kValue);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            if (name == names[i].key && value)
                pictures[i]->m_sKey = zm_ptree::FromText(*value);
            else if (name == names[i].image && value && !value->empty())
                readPicture(*value, *pictures[i]);
        }
    });
    return true;
}

// The pictures stand before "keep_size" or, in a class without it, before "track_mouse".
template <class S> void ZMPictureButtonSettings<S>::Save(ptree& node, const std::string& mode) const
{
    const auto pictures = statePictures(static_cast<const S&>(*this));
    const StateNames* const names = kStates + kStateOffset<S>;
    const auto storePictures = [&] {
        for (std::size_t i = 0; i < pictures.size(); ++i)
            storePicture(node, names[i], *pictures[i]);
    };
    // The base class writes into a separate tree so that the picture rows can be slipped in at the
    // right place while its children are moved over to node.
    ptree rows;
    ZMScreenItemSettings<S>::Save(rows, mode);
    bool stored = false;
    for (auto& child : rows) {
        // The flag makes the first landmark count: the images button has both "keep_size" and
        // "track_mouse", and without it the pictures would be written twice.
        if (!stored && child.first == zm_ptree::kProperty) {
            const std::string name = zm_ptree::AttributeText(child.second, zm_ptree::kName);
            if (name == "keep_size" || name == "track_mouse") {
                storePictures();
                stored = true;
            }
        }
        node.push_back(std::move(child));
    }
    // With neither landmark among the saved rows, the pictures go to the end rather than being
    // lost.
    if (!stored)
        storePictures();
}

template <class S, class Pictures, class Everyone>
void ZMCustomizableButtonSettings<S, Pictures, Everyone>::ToDefault()
{
    // The font has to be set after this call: the "text_font" row has an empty string as its
    // default, so a reset through the table would undo an earlier setting.
    ZMPictureButtonSettings<S>::ToDefault();
    m_sTextFont = zm_text_parts::DefaultFontText(12);
}

// The member functions of these templates are defined in this file only, so every picture button
// needs its line here; a customizable button needs one for each of its two template layers.
template class ZMPictureButtonSettings<ZMImagesButtonSettings>;
template class ZMPictureButtonSettings<ZMSVGsButtonSettings>;
template class ZMPictureButtonSettings<ZMPushButtonSettings_CustomizableButton>;
template class ZMPictureButtonSettings<ZMPushButtonSettings_CustomizableButton_SVG>;
template class ZMCustomizableButtonSettings<ZMPushButtonSettings_CustomizableButton,
                                            parts::PngPictures, parts::PngEveryonePicture>;
template class ZMCustomizableButtonSettings<ZMPushButtonSettings_CustomizableButton_SVG,
                                            parts::SvgPictures, parts::SvgEveryonePicture>;
template class ZMPictureButtonSettings<ZMPushButtonSettings_CustomizableButtonDezedo>;
template class ZMCustomizableButtonSettings<ZMPushButtonSettings_CustomizableButtonDezedo,
                                            parts::PngPictures, parts::PngEveryonePicture>;

// --- The tables.

const ZMSettingsFieldTable<ZMPushButtonSettings>& ZMPushButtonSettings::Fields()
{
    using S = ZMPushButtonSettings;
    static const ZMSettingsFieldTable<S> table{buttonRows<S>({
        ZMSettingsField<S>::Link("text", Of<S>(&parts::Caption::m_Text), QStringLiteral("<text>"),
                                 QT_TRANSLATE_NOOP("QObject", "Button | Text"))
            .Sheet(kButtonGroup, QT_TRANSLATE_NOOP("QObject", "Text"), "text"),
    })};
    return table;
}

const ZMSettingsFieldTable<ZMImagesButtonSettings>& ZMImagesButtonSettings::Fields()
{
    using S = ZMImagesButtonSettings;
    // "keep_size" directly follows the pictures, matching the place where Save() writes them.
    static const ZMSettingsFieldTable<S> table{[] {
        Rows<S> own = PictureRows<S>(kButtonGroup, "image");
        own.push_back(
            ZMSettingsField<S>::Bool("keep_size", Of<S>(&parts::Sizing::m_bKeepSize), true)
                .Sheet(kButtonGroup, QT_TRANSLATE_NOOP("QObject", "Keeping Size"), "bool"));
        return buttonRows<S>(std::move(own));
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMSVGsButtonSettings>& ZMSVGsButtonSettings::Fields()
{
    using S = ZMSVGsButtonSettings;
    // There is no "keep_size" row here, so Save() puts the pictures before "track_mouse".
    static const ZMSettingsFieldTable<S> table{
        buttonRows<S>(PictureRows<S>(kButtonGroup, "svg_image"))};
    return table;
}

// --- The customizable buttons.

namespace {

// Conditions name other rows by key, and a semicolon joins two of them. The hover texts add one on
// "track_mouse" to the condition of their group, so a change to a group's condition belongs in
// both of its texts.
constexpr char kIfNot3D[] = "disable_if_true:is_3d";
constexpr char kIfNot3DHover[] = "disable_if_true:is_3d;disable_if_false_or_disabled:track_mouse";
constexpr char kIfTracking[] = "disable_if_false:track_mouse";
constexpr char kIfGradient[] = "disable_if_zero:fill_gradient";
constexpr char kIfGradientHover[] =
    "disable_if_zero:fill_gradient;disable_if_false_or_disabled:track_mouse";
constexpr char kIfText[] = "disable_if_false:is_text";
constexpr char kIfTextHover[] = "disable_if_false:is_text;disable_if_false_or_disabled:track_mouse";
constexpr char kIfImage[] = "disable_if_false:is_image";
constexpr char kIfImageHover[] =
    "disable_if_false:is_image;disable_if_false_or_disabled:track_mouse";

constexpr const char* kColourTitles[] = {
    QT_TRANSLATE_NOOP("QObject", "Color for everyone"),
    QT_TRANSLATE_NOOP("QObject", "Release color"), QT_TRANSLATE_NOOP("QObject", "Press color"),
    QT_TRANSLATE_NOOP("QObject", "Hover color"), QT_TRANSLATE_NOOP("QObject", "Disable color")};

// The five variants of one value (for every state, released, pressed, under the cursor,
// disabled): keys, members, defaults and titles in that order; the hover row (the fourth) has
// options of its own.
template <class S, class T> struct Variants
{
    // Index i means the same state in keys, members, defaults and titles; swapping entries in only
    // one of them would tie a key to the wrong member or title.
    std::array<const char*, 5> keys;
    std::array<T S::*, 5> members;
    std::array<T, 5> defaults;
    // Held by reference, so the array has to outlive this object; the two in use, kColours and
    // kTextTitles, stand at namespace scope.
    const std::array<const char*, 5>& titles;
    const char* group;
    const char* editor;
    const char* options;
    const char* hoverOptions;
};

template <class S> Rows<S> colourRows(const Variants<S, QColor>& v)
{
    Rows<S> rows;
    for (std::size_t i = 0; i < 5; ++i) {
        rows.push_back(ZMSettingsField<S>::Colour(v.keys[i], v.members[i], v.defaults[i])
                           .Sheet(v.group, v.titles[i], v.editor));
        // The test lets a group leave out either text. The fill colours pass null and kIfTracking,
        // so only their hover row (i = 3) gets a condition.
        if (const char* options = i == 3 ? v.hoverOptions : v.options)
            rows.back().Options(options);
    }
    return rows;
}

// Unlike colourRows(), this passes the options on without testing them, so callers give both
// texts, as LabelRows() does.
template <class S> Rows<S> textRows(const Variants<S, QString>& v)
{
    Rows<S> rows;
    for (std::size_t i = 0; i < 5; ++i)
        rows.push_back(ZMSettingsField<S>::Text(v.keys[i], v.members[i], v.defaults[i])
                           .Sheet(v.group, v.titles[i], v.editor)
                           .Options(i == 3 ? v.hoverOptions : v.options));
    return rows;
}

// Turns pointers to members of a part P into pointers to members of the settings class S, the form
// that the rows take.
template <class S, class P> std::array<QColor S::*, 5> members(const std::array<QColor P::*, 5>& of)
{
    return {Of<S>(of[0]), Of<S>(of[1]), Of<S>(of[2]), Of<S>(of[3]), Of<S>(of[4])};
}

const std::array<const char*, 5> kColours{kColourTitles[0], kColourTitles[1], kColourTitles[2],
                                          kColourTitles[3], kColourTitles[4]};

template <class S> Rows<S> FrameRows(bool is3D)
{
    using F = ZMSettingsField<S>;
    using P = parts::Frame;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Border");
    const QColor black(Qt::black);
    Rows<S> rows{
        F::Bool("is_3d", Of<S>(&P::m_bIs3D), is3D)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "3D"), "bool"),
        F::Double("border_thickness", Of<S>(&P::m_dBorderThickness), 1.0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Thickness"), "percent")
            .Options(kIfNot3D),
    };
    // The border colours share the condition of the thickness: they apply while "is_3d" is off.
    append(rows,
           colourRows<S>({{"border_color_for_everyone", "border_color_release",
                           "border_color_press", "border_color_hover", "border_color_disable"},
                          members<S, P>({&P::m_BorderColorForEveryone, &P::m_BorderColorRelease,
                                         &P::m_BorderColorPress, &P::m_BorderColorHover,
                                         &P::m_BorderColorDisable}),
                          {black, black, black, black, black},
                          kColours,
                          g,
                          "color",
                          kIfNot3D,
                          kIfNot3DHover}));
    return rows;
}

template <class S> Rows<S> ShadingRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Shading;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Filling");
    const char* const gradient = QT_TRANSLATE_NOOP("QObject", "Fill Gradient");
    const QColor gray(Qt::gray);
    const QColor white(Qt::white);
    // Only the pressed state differs by default, dark gray against gray. The first null means the
    // colours other than hover carry no condition.
    Rows<S> rows = colourRows<S>(
        {{"fill_color_for_everyone", "fill_color_release", "fill_color_press", "fill_color_hover",
          "fill_color_disable"},
         members<S, P>({&P::m_FillColorForEveryone, &P::m_FillColorRelease, &P::m_FillColorPress,
                        &P::m_FillColorHover, &P::m_FillColorDisable}),
         {gray, gray, QColor(Qt::darkGray), gray, gray},
         kColours,
         g,
         "color",
         nullptr,
         kIfTracking});
    // Stands between the fill colours and the light colours because that is the stored order. The
    // light rows below refer to it by its key.
    rows.push_back(F::Int("fill_gradient", Of<S>(&P::m_iFillGradient), 0)
                       .Sheet(gradient, QT_TRANSLATE_NOOP("QObject", "Style"), "gradient_style"));
    append(rows, colourRows<S>(
                     {{"light_source_color_for_everyone", "light_source_color_release",
                       "light_source_color_press", "light_source_color_hover",
                       "light_source_color_disable"},
                      members<S, P>({&P::m_LightSourceColorForEveryone,
                                     &P::m_LightSourceColorRelease, &P::m_LightSourceColorPress,
                                     &P::m_LightSourceColorHover, &P::m_LightSourceColorDisable}),
                      {white, white, white, white, white},
                      kColours,
                      gradient,
                      "color",
                      kIfGradient,
                      kIfGradientHover}));
    rows.push_back(F::Int("light_position", Of<S>(&P::m_iLightPosition), 30)
                       .Sheet(gradient, QT_TRANSLATE_NOOP("QObject", "Light Position"), "percent")
                       .Options(kIfGradient));
    rows.push_back(F::Int("radius", Of<S>(&P::m_iRadius), 0)
                       .Sheet(QT_TRANSLATE_NOOP("QObject", "Rounding"),
                              QT_TRANSLATE_NOOP("QObject", "Rounding (%)"), "percent"));
    return rows;
}

const std::array<const char*, 5> kTextTitles{
    QT_TRANSLATE_NOOP("QObject", "Text for everyone"), QT_TRANSLATE_NOOP("QObject", "Release text"),
    QT_TRANSLATE_NOOP("QObject", "Press text"), QT_TRANSLATE_NOOP("QObject", "Hover text"),
    QT_TRANSLATE_NOOP("QObject", "Disable text")};

constexpr char kHorizontal[] = QT_TRANSLATE_NOOP("QObject", "Horizontal alignment");
constexpr char kVertical[] = QT_TRANSLATE_NOOP("QObject", "Vertical alignment");
constexpr char kMargin[] = QT_TRANSLATE_NOOP("QObject", "Margin");

template <class S> Rows<S> LabelRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Labels;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Text");
    const QString text = QStringLiteral("<text>");
    const QColor black(Qt::black);
    Rows<S> rows{F::Bool("is_text", Of<S>(&P::m_bIsText), true)
                     .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Use text"), "bool")};
    append(rows,
           textRows<S>(
               {{"text_for_everyone", "text_release", "text_press", "text_hover", "text_disable"},
                {Of<S>(&P::m_sTextForEveryone), Of<S>(&P::m_sTextRelease), Of<S>(&P::m_sTextPress),
                 Of<S>(&P::m_sTextHover), Of<S>(&P::m_sTextDisable)},
                {text, text, text, text, text},
                kTextTitles,
                g,
                "text",
                kIfText,
                kIfTextHover}));
    // The font's empty default is replaced in ZMCustomizableButtonSettings::ToDefault(), which
    // sets a real font text after the reset.
    append(rows, {
                     F::Font("text_font", Of<S>(&P::m_sTextFont), QString())
                         .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Font"), "font")
                         .Options(kIfText),
                     F::Int("text_margin", Of<S>(&P::m_iTextMargin), 5)
                         .Sheet(g, kMargin, "percent")
                         .Options(kIfText),
                     F::Int("text_alignment_w", Of<S>(&P::m_iTextAlignmentW), 1)
                         .Sheet(g, kHorizontal, "horz_alignment")
                         .Options(kIfText),
                     F::Int("text_alignment_h", Of<S>(&P::m_iTextAlignmentH), 1)
                         .Sheet(g, kVertical, "vert_alignment")
                         .Options(kIfText),
                 });
    append(rows, colourRows<S>({{"text_color_for_everyone", "text_color_release",
                                 "text_color_press", "text_color_hover", "text_color_disable"},
                                members<S, P>({&P::m_TextColorForEveryone, &P::m_TextColorRelease,
                                               &P::m_TextColorPress, &P::m_TextColorHover,
                                               &P::m_TextColorDisable}),
                                {black, black, black, black, black},
                                kColours,
                                g,
                                "color",
                                kIfText,
                                kIfTextHover}));
    return rows;
}

template <class S> Rows<S> PictureLayoutRows(const char* editor)
{
    using F = ZMSettingsField<S>;
    using P = parts::PictureLayout;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Image");
    Rows<S> rows{
        F::Bool("is_image", Of<S>(&P::m_bIsImage), false)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Use image"), "bool"),
        F::Int("image_location", Of<S>(&P::m_iImageLocation), 0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Location"), "image_location")
            .Options(kIfImage),
        F::Int("separation_boundary", Of<S>(&P::m_iSeparationBoundary), 40)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Separation boundary"), "percent")
            .Options(kIfImage),
        F::Int("image_margin", Of<S>(&P::m_iImageMargin), 5)
            .Sheet(g, kMargin, "percent")
            .Options(kIfImage),
        F::Int("image_alignment_w", Of<S>(&P::m_iImageAlignmentW), 1)
            .Sheet(g, kHorizontal, "horz_alignment")
            .Options(kIfImage),
        F::Int("image_alignment_h", Of<S>(&P::m_iImageAlignmentH), 1)
            .Sheet(g, kVertical, "vert_alignment")
            .Options(kIfImage),
    };
    // These rows serve the sheet; in the stored form the pictures are written by Save(), just
    // before the "keep_size" row added next.
    append(rows, PictureRows<S>(g, editor, kIfImage, kIfImageHover));
    rows.push_back(ZMSettingsField<S>::Bool("keep_size", Of<S>(&parts::Sizing::m_bKeepSize), true)
                       .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Keeping Size"), "bool")
                       .Options(kIfImage));
    return rows;
}

// The order of the calls is the stored order: border, filling, text, image, then the shared rows.
// Mouse tracking is on by default here, and the conditions of the hover rows depend on it.
template <class S> Rows<S> customizableRows(bool is3D, const char* pictureEditor)
{
    Rows<S> rows = FrameRows<S>(is3D);
    append(rows, ShadingRows<S>());
    append(rows, LabelRows<S>());
    append(rows, PictureLayoutRows<S>(pictureEditor));
    return buttonRows<S>(std::move(rows), true);
}

} // namespace

const ZMSettingsFieldTable<ZMPushButtonSettings_CustomizableButton>&
ZMPushButtonSettings_CustomizableButton::Fields()
{
    using S = ZMPushButtonSettings_CustomizableButton;
    static const ZMSettingsFieldTable<S> table{customizableRows<S>(true, "image")};
    return table;
}

const ZMSettingsFieldTable<ZMPushButtonSettings_CustomizableButton_SVG>&
ZMPushButtonSettings_CustomizableButton_SVG::Fields()
{
    using S = ZMPushButtonSettings_CustomizableButton_SVG;
    // Differs from the PNG button in two arguments: 3D is off by default, which leaves the border
    // rows enabled, and the pictures use the SVG editor.
    static const ZMSettingsFieldTable<S> table{customizableRows<S>(false, "svg_image")};
    return table;
}

// The fire-alarm family's customizable button is the customizable button with PNG pictures.
const ZMSettingsFieldTable<ZMPushButtonSettings_CustomizableButtonDezedo>&
ZMPushButtonSettings_CustomizableButtonDezedo::Fields()
{
    using S = ZMPushButtonSettings_CustomizableButtonDezedo;
    static const ZMSettingsFieldTable<S> table{customizableRows<S>(true, "image")};
    return table;
}
