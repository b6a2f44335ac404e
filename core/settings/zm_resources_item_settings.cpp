#include "core/settings/zm_resources_item_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/values/zm_stored_png.h"

#include <QBuffer>

#include <type_traits>

using namespace zm_ptree;

namespace {

constexpr char kKeyKey[] = "key";
constexpr char kTextKey[] = "text";
constexpr char kFileNameKey[] = "filename";
constexpr char kImageKey[] = "image";
constexpr char kFrameKey[] = "frame";
constexpr char kWidth[] = "width";
constexpr char kHeight[] = "height";
constexpr char kPng[] = "PNG";

std::string base64(const QByteArray& bytes)
{
    return bytes.toBase64().toStdString();
}

// The value attribute as bytes, Base64-decoded; characters outside the alphabet are skipped.
// Empty when the attribute is missing.
QByteArray decodedValue(const ptree& property)
{
    return QByteArray::fromBase64(QByteArray::fromStdString(AttributeText(property, kValue)));
}

// The stored picture read as PNG. A property whose text does not decode gives a null picture and
// is kept whole in undecoded, to be written back as it came; an empty text is no picture.
template <class Picture>
Picture loadPicture(const ptree& property, std::shared_ptr<const ptree>& undecoded)
{
    undecoded.reset();
    if (AttributeText(property, kValue).empty())
        return Picture();
    const QImage picture = zm_stored_png::Decode(decodedValue(property));
    if (!picture.isNull()) {
        if constexpr (std::is_same_v<Picture, QPixmap>)
            return QPixmap::fromImage(picture);
        else
            return picture;
    }
    undecoded = std::make_shared<const ptree>(property);
    return Picture();
}

// A null picture writes nothing: empty value, width and height 0; unless it is null because the
// stored one did not decode, which is written back unchanged.
template <class Picture>
void savePicture(ptree& node, const char* key, const Picture& picture,
                 const std::shared_ptr<const ptree>& undecoded)
{
    if (picture.isNull() && undecoded) {
        node.add_child(kProperty, *undecoded);
        return;
    }
    QByteArray png;
    if (!picture.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, kPng);
    }
    ptree& property = AppendNode(node, kProperty);
    AppendAttribute(property, kName, key);
    AppendAttribute(property, kWidth, NumberText(picture.width()));
    AppendAttribute(property, kHeight, NumberText(picture.height()));
    AppendAttribute(property, kValue, base64(png));
}

// Bytes as Base64; characters outside the alphabet are skipped, a missing text is no bytes.
bool readBytes(const std::string& text, QByteArray& bytes)
{
    bytes = QByteArray::fromBase64(QByteArray::fromStdString(text));
    return true;
}

std::string bytesText(const QByteArray& bytes)
{
    return base64(bytes);
}

} // namespace

const ZMSettingsFieldTable<ZMResourcesLibraryTextSettings>& ZMResourcesLibraryTextSettings::Fields()
{
    using S = ZMResourcesLibraryTextSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::Text(kKeyKey, &S::m_sKey).Length(zm_settings::kTextLength),
        // A stored text of any length loads whole, up to the longest text a project stores (a
        // picture's); the editor offers kLongTextLength (LongestText) to what is typed or chosen.
        Field::Text(kTextKey, &S::m_sText).Length(zm_settings::kMediaLength),
    };
    return table;
}

int ZMResourcesLibraryTextSettings::LongestKey()
{
    return int(zm_settings::kTextLength);
}

int ZMResourcesLibraryTextSettings::LongestText()
{
    return int(zm_settings::kLongTextLength);
}

bool ZMResourcesLibraryTextSettings::TakeKey(const QString& key)
{
    return Fields().TakeText(*this, kKeyKey, key.toStdString());
}

bool ZMResourcesLibraryTextSettings::TakeText(const QString& text)
{
    return Fields().TakeText(*this, kTextKey, text.toStdString());
}

void ZMResourcesLibraryTextSettings::ToDefault()
{
    Fields().SetDefaults(*this);
}

bool ZMResourcesLibraryTextSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMResourcesLibraryTextSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMResourcesLibraryTextSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMResourcesLibraryTextSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

const ZMSettingsFieldTable<ZMResourcesLibraryImageSettings>&
ZMResourcesLibraryImageSettings::Fields()
{
    using S = ZMResourcesLibraryImageSettings;
    static const ZMSettingsFieldTable<S> table{
        ZMSettingsField<S>::Text(kFileNameKey, &S::m_sFileName),
    };
    return table;
}

void ZMResourcesLibraryImageSettings::ToDefault()
{
    Fields().SetDefaults(*this);
    m_Image = QImage();
    m_pUndecodedImage.reset();
}

const char* ZMResourcesLibraryImageSettings::UndecodedKey() const
{
    return m_pUndecodedImage ? kImageKey : nullptr;
}

bool ZMResourcesLibraryImageSettings::Load(const ptree& node)
{
    Fields().Load(*this, node);
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        // The PNG's own size counts; the width and height attributes are for readers only.
        if (name == kImageKey)
            m_Image = loadPicture<QImage>(property, m_pUndecodedImage);
    });
    return true;
}

void ZMResourcesLibraryImageSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
    savePicture(node, kImageKey, m_Image, m_pUndecodedImage);
}

const ZMSettingsFieldTable<ZMResourcesLibrarySVGSettings>& ZMResourcesLibrarySVGSettings::Fields()
{
    using S = ZMResourcesLibrarySVGSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::Text(kFileNameKey, &S::m_sFileName),
        Field::Custom(kImageKey, &S::m_SVG, QByteArray(), &readBytes, &bytesText)
            .MissingValueAsEmpty()
            .Media(),
    };
    return table;
}

void ZMResourcesLibrarySVGSettings::ToDefault()
{
    Fields().SetDefaults(*this);
}

bool ZMResourcesLibrarySVGSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMResourcesLibrarySVGSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

const ZMSettingsFieldTable<ZMResourcesLibraryVideoSettings>&
ZMResourcesLibraryVideoSettings::Fields()
{
    using S = ZMResourcesLibraryVideoSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::Text(kFileNameKey, &S::m_sFileName),
        Field::Custom(kImageKey, &S::m_Video, QByteArray(), &readBytes, &bytesText)
            .MissingValueAsEmpty()
            .Media(),
    };
    return table;
}

void ZMResourcesLibraryVideoSettings::ToDefault()
{
    Fields().SetDefaults(*this);
}

bool ZMResourcesLibraryVideoSettings::Load(const ptree& node)
{
    Fields().Load(*this, node);
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kFrameKey)
            m_Frame = loadPicture<QPixmap>(property, m_pUndecodedFrame);
    });
    return true;
}

void ZMResourcesLibraryVideoSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
    savePicture(node, kFrameKey, m_Frame, m_pUndecodedFrame);
}

const char* ZMResourcesLibraryVideoSettings::UndecodedKey() const
{
    return m_pUndecodedFrame ? kFrameKey : nullptr;
}
