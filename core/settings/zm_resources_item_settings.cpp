#include "core/settings/zm_resources_item_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_settings_field_table.h"

#include <QBuffer>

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
    Picture picture;
    if (AttributeText(property, kValue).empty() ||
        picture.loadFromData(decodedValue(property), kPng))
        return picture;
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

} // namespace

const ZMSettingsFieldTable<ZMResourcesLibraryTextSettings>& ZMResourcesLibraryTextSettings::Fields()
{
    using S = ZMResourcesLibraryTextSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::Text(kKeyKey, &S::m_sKey),
        Field::Text(kTextKey, &S::m_sText),
    };
    return table;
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

void ZMResourcesLibraryImageSettings::ToDefault()
{
    m_sFileName.clear();
    m_Image = QImage();
    m_pUndecodedImage.reset();
}

const char* ZMResourcesLibraryImageSettings::UndecodedKey() const
{
    return m_pUndecodedImage ? kImageKey : nullptr;
}

bool ZMResourcesLibraryImageSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kFileNameKey) {
            ReadValue(property, m_sFileName);
        } else if (name == kImageKey) {
            // The PNG's own size counts; the width and height attributes are for readers only.
            m_Image = loadPicture<QImage>(property, m_pUndecodedImage);
        }
    });
    return true;
}

void ZMResourcesLibraryImageSettings::Save(ptree& node) const
{
    AppendProperty(node, kFileNameKey, Text(m_sFileName));
    savePicture(node, kImageKey, m_Image, m_pUndecodedImage);
}

void ZMResourcesLibrarySVGSettings::ToDefault()
{
    m_sFileName.clear();
    m_SVG.clear();
}

bool ZMResourcesLibrarySVGSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kFileNameKey)
            ReadValue(property, m_sFileName);
        else if (name == kImageKey)
            m_SVG = decodedValue(property);
    });
    return true;
}

void ZMResourcesLibrarySVGSettings::Save(ptree& node) const
{
    AppendProperty(node, kFileNameKey, Text(m_sFileName));
    AppendProperty(node, kImageKey, base64(m_SVG));
}

void ZMResourcesLibraryVideoSettings::ToDefault()
{
    m_sFileName.clear();
    m_Video.clear();
}

bool ZMResourcesLibraryVideoSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kFileNameKey) {
            ReadValue(property, m_sFileName);
        } else if (name == kImageKey) {
            m_Video = decodedValue(property);
        } else if (name == kFrameKey) {
            m_Frame = loadPicture<QPixmap>(property, m_pUndecodedFrame);
        }
    });
    return true;
}

void ZMResourcesLibraryVideoSettings::Save(ptree& node) const
{
    AppendProperty(node, kFileNameKey, Text(m_sFileName));
    AppendProperty(node, kImageKey, base64(m_Video));
    savePicture(node, kFrameKey, m_Frame, m_pUndecodedFrame);
}

const char* ZMResourcesLibraryVideoSettings::UndecodedKey() const
{
    return m_pUndecodedFrame ? kFrameKey : nullptr;
}
