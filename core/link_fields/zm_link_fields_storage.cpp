// Link records stored as "link" nodes, and the attribute texts of stored links.

#include "core/link_fields/zm_link_fields.h"

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_loading_file.h"
#include "core/link_fields/zm_link_fields_p.h"
#include "core/settings/zm_settings_field_table.h"

#include <QCoreApplication>

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace zm_link_detail {

namespace {

// Converts link records to "link" child nodes whose attributes hold plain text, and converts such
// nodes back to records. Writing runs from ToPropertyTree into writeLinkNode. Reading runs through
// readLinkNode, which fills in defaults for missing or unreadable attributes, and its result is
// then passed on piece by piece to LoadLink or AddLink. Both loading paths clear the field before
// they add the first link, so a load replaces what was there. The parse functions change their
// output only on success, and callers rely on this by setting a default beforehand.
std::string attributePath(const char* key)
{
    // The dot separates the levels of a property tree path, so a key must not contain one itself.
    return std::string("<xmlattr>.") + key;
}

QString trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed();
}

void writeLinkNode(ptree& parent, const LinkRecord& record, const std::string& mode)
{
    // add_child appends even when a "link" node already exists, so each record gets its own node
    // and the nodes keep the order of the records.
    ptree& link = parent.add_child(kLinkNode, ptree());
    setAttribute(link, kSelfId, std::to_string(record.self_id));
    setAttribute(link, kExternalId, std::to_string(record.external_id));
    // The enumerations are stored as bare numbers, so renumbering an enumerator would change the
    // meaning of files already written.
    setAttribute(link, kLinkType, std::to_string(static_cast<int>(record.link_type)));
    setAttribute(link, kDirection, std::to_string(static_cast<int>(record.direction)));
    setAttribute(link, kDimension, std::to_string(static_cast<int>(record.dimension)));
    setAttribute(link, kIsEvent, flagText(record.is_event));
    setAttribute(link, kSubname, toUtf8(record.subname));
    setAttribute(link, kParams, toUtf8(record.params));
    // The attribute is left out when farFieldGuid finds nothing, which in the runtime is the case
    // for every id.
    if (mode == kSaveGuid) {
        if (const auto guid = farFieldGuid(record.external_id))
            setAttribute(link, kExternalGuid, *guid);
    }
}

long readId(const ptree& node, const char* key)
{
    // A missing attribute and a text such as "12x" both end as -1. For the far id, unreadIdText
    // tells the two cases apart.
    long value = -1;
    if (const auto text = attribute(node, key))
        parseInt64(*text, value);
    return value;
}

// How a warning names the link being read: its subname and its far id as the file holds them.
QString linkNamed(const ptree& link)
{
    // Passing both texts to one arg call replaces the two markers in a single pass, so a "%2"
    // inside a stored subname is not taken for a marker.
    return QCoreApplication::translate("QObject", "the link \"%1\" to id %2")
        .arg(zm_settings::QuotedStoredText(attributeText(link, kSubname)),
             zm_settings::QuotedStoredText(attribute(link, kExternalId).value_or("-1")));
}

// An int-sized enumeration stored as its number, one of its choice's values.
template <typename Enum>
Enum readEnum(const ptree& link, const NumberedChoice& choice, Enum fallback)
{
    // The link's name is passed as a function because it is needed only for the warning; links
    // that read well never build it.
    return static_cast<Enum>(
        readChoice(link, choice, static_cast<int>(fallback), [&link] { return linkNamed(link); }));
}

// A far id the file holds that is no id (past 2^63, no number) keeps its text for what is told.
QString unreadIdText(const ptree& node, const char* key)
{
    // The result is empty when the attribute is missing or parses as a number, so a non-empty text
    // marks an id that was present but unreadable.
    long value = 0;
    const auto text = attribute(node, key);
    return text && !parseInt64(*text, value) ? zm_settings::QuotedStoredText(*text) : QString();
}

// The record just appended to field takes the far id's text it was read with.
void keepFarIdText(ZMLinkBase& field, const LinkRecord& read)
{
    // last() needs a non-empty list, so this has to run directly after an append. addLinkChildren
    // therefore calls it only when AddLink reports success.
    if (!read.external_id_text.isEmpty())
        field.GetLinkRecords().last().external_id_text = read.external_id_text;
}

} // namespace

boost::optional<std::string> attribute(const ptree& node, const char* key)
{
    // None means the attribute is absent, while an empty attribute gives an empty string.
    // readChoice depends on the difference: it warns about the second but not the first.
    return node.get_optional<std::string>(attributePath(key));
}

std::string attributeText(const ptree& node, const char* key)
{
    return node.get<std::string>(attributePath(key), std::string());
}

void setAttribute(ptree& node, const char* key, const std::string& value)
{
    node.put(attributePath(key), value);
}

int readChoice(const ptree& node, const NumberedChoice& choice, int fallback,
               const std::function<QString()>& what)
{
    const auto text = attribute(node, choice.key);
    if (!text)
        return fallback;
    int value = 0;
    // Bit n of choice.values says whether n is allowed: with the bits 1011, the numbers 0, 1 and 3
    // pass and 2 is refused. The range check must come before the shift, because shifting by a
    // negative count or by the full width is undefined.
    if (parseInt32(*text, value) && value >= 0 && value < 64 && (choice.values >> value & 1) != 0)
        return value;
    // A hand edit or a damaged copy does not load as if whole: a link of direction 7 carries no
    // value either way, an action of 99 does nothing.
    const ptree* element = ZMLoadingFile::CurrentElement();
    ZMCoreIDEServices::ShowMessage(
        ZMCoreMessageKind::Warning,
        QCoreApplication::translate("QObject", "%1: %2 holds \"%3\" as \"%4\", which cannot be "
                                               "read as its value; %5 is used. %6")
            .arg(zm_settings::StoredPlace(element ? *element : ptree()), what(),
                 zm_settings::QuotedStoredText(*text), QString::fromLatin1(choice.key),
                 QString::number(fallback), StoredLinkMend()));
    return fallback;
}

bool parseInt64(const std::string& text, long& out)
{
    // Base 10 is fixed, so "010" reads as 10 and "0x10" is refused. Blanks around the number are
    // ignored.
    bool ok = false;
    const qlonglong value = trimmed(text).toLongLong(&ok, 10);
    if (ok)
        out = static_cast<long>(value);
    return ok;
}

bool parseInt32(const std::string& text, int& out)
{
    // A number beyond the int range fails instead of wrapping: "2147483648" leaves out as it was.
    bool ok = false;
    const int value = trimmed(text).toInt(&ok, 10);
    if (ok)
        out = value;
    return ok;
}

bool parseFlag(const std::string& text, bool& out)
{
    // Letter case counts, so "True" is refused, while "1" and "0" are taken besides the two words
    // flagText writes.
    const QString word = trimmed(text);
    if (word == QLatin1String("true") || word == QLatin1String("1")) {
        out = true;
        return true;
    }
    if (word == QLatin1String("false") || word == QLatin1String("0")) {
        out = false;
        return true;
    }
    return false;
}

bool parseDouble(const std::string& text, double& out)
{
    // std::from_chars reads the C form whatever the locale, and keeps the sign of zero. It also
    // takes "nan", "inf" and "infinity" in any letter case; a stored number is always finite, so
    // those are refused like any other text that is no number.
    const std::string word = trimmed(text).toStdString();
    const char* first = word.data();
    const char* last = word.data() + word.size();
    // from_chars does not accept a leading plus sign, so it is stepped over here and "+2.5" reads
    // as 2.5.
    if (first != last && *first == '+')
        ++first;
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // Comparing ptr with last refuses trailing text: "1.5mm" stops at the "m". Empty text and
    // numbers out of range, such as "1e999", are caught by ec.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

std::string flagText(bool value)
{
    return value ? "true" : "false";
}

std::string doubleText(double value)
{
    // Seventeen significant digits are enough for a finite double to read back unchanged, at the
    // price of longer texts: 0.1 is written as 0.10000000000000001. The longest such text has
    // about 24 characters, so the buffer cannot run out.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general,
                      std::numeric_limits<double>::max_digits10);
    return std::string(buffer, result.ptr);
}

LinkRecord readLinkNode(const ptree& link, const LinkDefaults& defaults, bool readGuid)
{
    LinkRecord record;
    record.self_id = readId(link, kSelfId);
    record.external_id = readId(link, kExternalId);
    record.external_id_text = unreadIdText(link, kExternalId);
    record.link_type = readEnum(link, kKinds, defaults.type);
    record.direction = readEnum(link, kDirections, tdOUT);
    record.dimension = readEnum(link, kDimensions, defaults.dimension);
    // The flag is set first because parseFlag leaves it alone on unreadable text. Unlike the
    // enumerations above, such a flag becomes false without a warning.
    record.is_event = false;
    if (const auto text = attribute(link, kIsEvent))
        parseFlag(*text, record.is_event);
    record.subname = fromUtf8(attributeText(link, kSubname));
    record.params = fromUtf8(attributeText(link, kParams));
    if (readGuid)
        record.external_guid = fromUtf8(attributeText(link, kExternalGuid));
    return record;
}

void addLinkChildren(ZMLinkBase& field, const ptree& node, const LinkDefaults& defaults,
                     bool readGuid)
{
    field.Clear();
    for (const auto& child : node) {
        if (child.first != kLinkNode)
            continue;
        const LinkRecord r = readLinkNode(child.second, defaults, readGuid);
        // When AddLink refuses a record, the text of its far id must be dropped too, or it would
        // land on the record before it.
        if (field.AddLink(r.self_id, r.external_id, r.link_type, r.direction, r.dimension,
                          r.is_event, r.subname, r.params, r.external_guid, false))
            keepFarIdText(field, r);
    }
}

} // namespace zm_link_detail

using namespace zm_link_detail;

void ZMLinkBase::ToPropertyTree(ptree& node, const std::string& mode) const
{
    for (const LinkRecord& record : m_lLinkRecords)
        writeLinkNode(node, record, mode);
}

void ZMLinkBase::SaveLink(ptree& node, const std::string& mode) const
{
    ToPropertyTree(node, mode);
}

void ZMLinkBase::LoadLink(const ptree& node, const std::string& mode)
{
    const bool readGuid = mode == kRestoreGuid;
    m_lLinkRecords.clear();
    for (const auto& child : node) {
        if (child.first != kLinkNode)
            continue;
        // A link without a stored type or dimension gets these neutral defaults, whereas the typed
        // fields pass their own to addLinkChildren.
        const LinkRecord r = readLinkNode(child.second, {ZMLinkType::undefined, dtDINT}, readGuid);
        LoadLink(r.self_id, r.external_id, r.link_type, r.direction, r.dimension, r.is_event,
                 r.subname, r.params, r.external_guid);
        keepFarIdText(*this, r);
    }
}

void ZMLinkBase::FromPropertyTree(const ptree& node)
{
    // Unlike LoadLink, this adds records through AddLink, which can refuse one, and it never reads
    // the far GUIDs.
    addLinkChildren(*this, node, {ZMLinkType::undefined, dtDINT}, false);
}
