/*
 * Keeps the event records twice, as a property tree and as a list with the finished XML text of
 * each record, so that saving need not write the whole tree out again. Append, TrimRecords and
 * SetConfirmation change both sides together, and Load rebuilds the list from the tree. TakeCopy
 * picks the texts, or the whole tree when it holds more than plain records, and Encode turns that
 * copy into base64 without touching the document.
 */
#include "zm_rtm/users_dictionaries/zm_protocol_document.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>

namespace {

namespace pt = boost::property_tree;

constexpr char kRecord[] = "record";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The record element exactly as the tree's writer puts it into the whole document.
QByteArray recordText(const pt::ptree& record)
{
    // write_xml writes the children of the tree it is given, and a node's name is kept by its
    // parent, so the record needs a holder to get its own tag.
    pt::ptree holder;
    holder.add_child(kRecord, record);
    std::ostringstream text;
    pt::write_xml(text, holder, pt::xml_writer_make_settings<std::string>(' ', 0, "utf-8"));
    const std::string xml = text.str();
    // write_xml puts the declaration and a line break first; the element starts right after that
    // break. Indent 0 adds no white space between elements, so the texts can be joined as they
    // are.
    const std::size_t start = xml.find('\n') + 1;
    return QByteArray(xml.data() + start, static_cast<int>(xml.size() - start));
}

pt::ptree& firstRoot(pt::ptree& tree)
{
    return zm_protocol_file::Root(tree);
}

} // namespace

ZMProtocolDocument::ZMProtocolDocument() : m_pTree(std::make_unique<pt::ptree>())
{
    firstRoot(*m_pTree);
}

ZMProtocolDocument::~ZMProtocolDocument() = default;

// The text is made from root.back(), so Save must add the record as the last child of the root.
void ZMProtocolDocument::Append(const ZMProtocolMessageItem& record)
{
    pt::ptree& root = firstRoot(*m_pTree);
    record.Save(root);
    m_lRecordTexts.append(recordText(root.back().second));
}

// Drops records from the front. With 1005 records and a maximum of 1000, excess is 5: the first
// five texts go, then the first five record nodes. Other nodes are stepped over and stay.
void ZMProtocolDocument::TrimRecords(unsigned maximum)
{
    if (static_cast<unsigned>(m_lRecordTexts.size()) <= maximum)
        return;
    // The count is known: only the records that go are visited.
    int excess = m_lRecordTexts.size() - static_cast<int>(maximum);
    m_lRecordTexts.erase(m_lRecordTexts.begin(), m_lRecordTexts.begin() + excess);
    pt::ptree& root = firstRoot(*m_pTree);
    for (auto it = root.begin(); it != root.end() && excess > 0;) {
        if (it->first == kRecord) {
            it = root.erase(it);
            --excess;
        } else {
            ++it;
        }
    }
}

// index counts record nodes only, from 0, as the text list does. The tree is changed first; if
// that is refused, the texts stay untouched, otherwise just this record's text is made anew.
bool ZMProtocolDocument::SetConfirmation(int index, const QString& text)
{
    if (!zm_protocol_file::SetConfirmation(*m_pTree, index, text))
        return false;
    int position = 0;
    for (const auto& child : firstRoot(*m_pTree)) {
        if (child.first != kRecord)
            continue;
        if (position++ == index) {
            m_lRecordTexts[index] = recordText(child.second);
            break;
        }
    }
    return true;
}

QList<ZMProtocolMessageItem> ZMProtocolDocument::Records() const
{
    return zm_protocol_file::Records(*m_pTree);
}

zm_protocol_file::DecodeResult ZMProtocolDocument::Load(const QByteArray& contents)
{
    const zm_protocol_file::DecodeResult result = zm_protocol_file::Decode(contents, *m_pTree);
    // After a load the texts still describe the former tree, so they must be rebuilt before the
    // next copy or trim.
    if (result.status == zm_protocol_file::DecodeResult::Loaded)
        index();
    return result;
}

// Attributes of the root count as other nodes too, since the property tree keeps them as a child
// named "<xmlattr>". Once set, the flag holds until the next load.
void ZMProtocolDocument::index()
{
    m_lRecordTexts.clear();
    pt::ptree& root = firstRoot(*m_pTree);
    // Anything the joined record texts would not reproduce is written out from the tree.
    m_bOtherNodes = m_pTree->size() != 1 || !root.data().empty();
    for (const auto& child : root) {
        if (child.first == kRecord)
            m_lRecordTexts.append(recordText(child.second));
        else
            m_bOtherNodes = true;
    }
}

// The copy shares nothing that later changes to the document alter, so it can be encoded while
// records are still being added.
ZMProtocolDocument::Copy ZMProtocolDocument::TakeCopy() const
{
    Copy copy;
    if (m_bOtherNodes)
        copy.tree = std::make_shared<const pt::ptree>(*m_pTree);
    else
        copy.records = m_lRecordTexts;
    return copy;
}

QByteArray ZMProtocolDocument::Encode(const Copy& copy)
{
    if (copy.tree)
        return zm_protocol_file::Encode(*copy.tree);
    QByteArray xml(kDeclaration);
    if (copy.records.isEmpty()) {
        xml += "<ZM_SCADA/>";
    } else {
        // The 32 spare bytes cover the root's opening and closing tags, 10 + 11 = 21 characters,
        // so the appends below need no further allocation.
        int size = xml.size() + 32;
        for (const QByteArray& record : copy.records)
            size += record.size();
        xml.reserve(size);
        xml += "<ZM_SCADA>";
        for (const QByteArray& record : copy.records)
            xml += record;
        xml += "</ZM_SCADA>";
    }
    return xml.toBase64();
}
