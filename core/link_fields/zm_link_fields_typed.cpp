// The five typed link fields: construction, the text forms of their values, their storage as one
// "property" node with "link" children, and (for the value fields) their property-sheet rows.

#include "core/link_fields/zm_link_fields.h"

#include "core/link_fields/zm_link_fields_p.h"

using namespace zm_link_detail;

namespace zm_link_detail {

// Connects the typed values of link fields with their stored text. ValueCodec holds the
// conversions for each value type. The templates saveField and loadField use it for the value and
// leave the links to ToPropertyTree and addLinkChildren, while the Load and Save methods of the
// classes just forward to these templates. Each read conversion also receives the current value,
// which it falls back on when the attribute is missing.
std::string ValueCodec<QColor>::text(const QColor& value)
{
    return ColorToString(value);
}

QColor ValueCodec<QColor>::read(const QColor& current, const boost::optional<std::string>& text)
{
    // Without a text the current colour goes through ColorToString and back, so an invalid current
    // colour returns as opaque black. A text that names no colour gives an invalid QColor; the
    // current colour is not kept then, unlike in the number conversions.
    QColor colour;
    colour.setNamedColor(fromUtf8(text ? *text : ColorToString(current)));
    return colour;
}

std::string ValueCodec<int>::text(int value)
{
    return std::to_string(value);
}

int ValueCodec<int>::read(int current, const boost::optional<std::string>& text)
{
    // Starting from the current value means that a missing text, "abc" or a number too large for
    // int all leave it unchanged, without a warning.
    int value = current;
    if (text)
        parseInt32(*text, value);
    return value;
}

bool ValueCodec<int>::readable(const std::string& text)
{
    // The parsed number is thrown away; the answer is whether read would take the text or keep the
    // current value.
    int value = 0;
    return parseInt32(text, value);
}

std::string ValueCodec<bool>::text(bool value)
{
    return flagText(value);
}

bool ValueCodec<bool>::read(bool current, const boost::optional<std::string>& text)
{
    bool value = current;
    if (text)
        parseFlag(*text, value);
    return value;
}

bool ValueCodec<bool>::readable(const std::string& text)
{
    bool value = false;
    return parseFlag(text, value);
}

std::string ValueCodec<double>::text(double value)
{
    return doubleText(value);
}

double ValueCodec<double>::read(double current, const boost::optional<std::string>& text)
{
    // Texts that parseDouble refuses, such as "nan" or "1,5", keep the current value.
    double value = current;
    if (text)
        parseDouble(*text, value);
    return value;
}

bool ValueCodec<double>::readable(const std::string& text)
{
    double value = 0;
    return parseDouble(text, value);
}

std::string ValueCodec<QString>::text(const QString& value)
{
    return toUtf8(value);
}

QString ValueCodec<QString>::read(const QString& current, const boost::optional<std::string>& text)
{
    // Any text counts as a value here, so an empty attribute empties the string and only a missing
    // one keeps the current value.
    return text ? fromUtf8(*text) : current;
}

} // namespace zm_link_detail

namespace {

template <class Field>
void saveField(const Field& field, ptree& node, const std::string& name, const std::string& mode)
{
    // add_child appends without looking for the same name, so saving twice into one node leaves
    // two entries, of which loadField applies the later one last.
    ptree& property = node.add_child(kPropertyNode, ptree());
    setAttribute(property, kName, name);
    setAttribute(property, kValue, ValueCodec<typename Field::value_type>::text(field.m_Value));
    if (mode == kSaveGuid)
        setAttribute(property, kGuid, toUtf8(field.GetLinkGUID()));
    // The links go below the property node, not beside it, because loadField hands that same node
    // to addLinkChildren.
    field.ToPropertyTree(property, mode);
}

// Every matching node is applied in order, so a later one overrides an earlier one.
template <class Field>
bool loadField(Field& field, const ptree& node, const std::string& name, const std::string& mode)
{
    const bool restoreGuid = mode == kRestoreGuid;
    for (const auto& child : node) {
        if (child.first != kPropertyNode || attributeText(child.second, kName) != name)
            continue;
        const ptree& property = child.second;
        auto value = ValueCodec<typename Field::value_type>::read(field.m_Value,
                                                                  attribute(property, kValue));
        if (restoreGuid) {
            // A missing and an empty GUID look the same here, and both leave the field's present
            // GUID in place.
            const std::string guid = attributeText(property, kGuid);
            if (!guid.empty())
                field.SetLinkGUID(fromUtf8(guid));
        }
        field.m_Value = value;
        // A stored link that lacks its type or dimension is read as a property link with the
        // dimension of this field class.
        addLinkChildren(field, property, {ZMLinkType::property, Field::LinkDimension}, restoreGuid);
    }
    // The result is true even when no node matched, so it does not tell a caller whether anything
    // was read.
    return true;
}

} // namespace

std::string ColorToString(QColor color)
{
    // An invalid colour is stored as opaque black. Valid ones have the alpha part first: pure red
    // with alpha 128 gives "#80FF0000".
    if (!color.isValid())
        return "#FF000000";
    return color.name(QColor::HexArgb).toUpper().toStdString();
}

// --- ZMLinkColor

ZMLinkColor::ZMLinkColor() : ZMLinkBase(single), m_Value(Qt::black) {}

ZMLinkColor::ZMLinkColor(const QColor& value, const QString& fieldName)
    : ZMLinkBase(single), m_Value(value), m_sFieldName(fieldName)
{
}

bool ZMLinkColor::Load(const ptree& node, const std::string& name, const std::string& mode)
{
    return loadField(*this, node, name, mode);
}

void ZMLinkColor::Save(ptree& node, const std::string& name, const std::string& mode) const
{
    saveField(*this, node, name, mode);
}

std::string ZMLinkColor::ValueText() const
{
    return ValueCodec<QColor>::text(m_Value);
}

bool ZMLinkColor::ReadsValue(const std::string& text)
{
    return ValueCodec<QColor>::readable(text);
}

// --- ZMLinkValue

template <class T, CZMDataDimension D> ZMLinkValue<T, D>::ZMLinkValue() : ZMLinkBase(single) {}

template <class T, CZMDataDimension D>
ZMLinkValue<T, D>::ZMLinkValue(const T& value, const QString& fieldName)
    : ZMLinkBase(single), m_Value(value), m_sFieldName(fieldName)
{
}

template <class T, CZMDataDimension D>
bool ZMLinkValue<T, D>::Load(const ptree& node, const std::string& name, const std::string& mode)
{
    return loadField(*this, node, name, mode);
}

template <class T, CZMDataDimension D>
void ZMLinkValue<T, D>::Save(ptree& node, const std::string& name, const std::string& mode) const
{
    saveField(*this, node, name, mode);
}

template <class T, CZMDataDimension D> std::string ZMLinkValue<T, D>::ValueText() const
{
    return ValueCodec<T>::text(m_Value);
}

template <class T, CZMDataDimension D> bool ZMLinkValue<T, D>::ReadsValue(const std::string& text)
{
    return ValueCodec<T>::readable(text);
}

template <class T, CZMDataDimension D>
ptree& ZMLinkValue<T, D>::GetProperties(ptree& parent, const std::string& name,
                                        const std::string& title, const std::string& editor) const
{
    // Title and editor are passed on as the caller gives them, whereas ZMLinkColor always uses the
    // "color" editor and supplies a title when none is given.
    return describeField(*this, parent, name, title, editor);
}

template <class T, CZMDataDimension D>
bool ZMLinkValue<T, D>::UpdateProperties(ptree& tree, const std::string& name)
{
    return updateField(*this, tree, name);
}

// The member bodies above are visible only in this source file, so other files can link only
// against the combinations instantiated here. A new value type needs its own ValueCodec and
// another line in this list.
template class ZMLinkValue<int, dtDINT>;
template class ZMLinkValue<bool, dtBOOL>;
template class ZMLinkValue<double, dtLREAL>;
template class ZMLinkValue<QString, dtSTRING>;

ZMLinkString::ZMLinkString() : ZMLinkValue(QLatin1String(""), QString()) {}
