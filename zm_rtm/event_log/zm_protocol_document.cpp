/*
 * Keeps a property tree of log records and, beside it, the rendered XML text of each record, so
 * that the Base64 contents can be joined from texts instead of written from the tree. The two must
 * stay in step: the k-th text belongs to the k-th record child of the root. Changes to records
 * already held raise a generation number, while appending leaves it alone. TakeCopy hands out the
 * texts, or the whole tree when it holds other nodes, and the static Encode works from that copy
 * alone. Given the front of the previous write, Encode reuses its letters as long as the
 * generation matches.
 */
#include "zm_rtm/event_log/zm_protocol_document.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cstring>
#include <iterator>
#include <sstream>

namespace {

namespace pt = boost::property_tree;

constexpr char kRecord[] = "record";
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// The record element exactly as the tree's writer puts it into the whole document.
QByteArray recordText(const pt::ptree& record)
{
    pt::ptree holder;
    holder.add_child(kRecord, record);
    std::ostringstream text;
    pt::write_xml(text, holder, pt::xml_writer_make_settings<std::string>(' ', 0, "utf-8"));
    const std::string xml = text.str();
    // The writer puts its declaration on the first line, and with an indent of 0 it adds no breaks
    // between elements, so what follows the first line break is the bare record.
    const std::size_t start = xml.find('\n') + 1;
    return QByteArray(xml.data() + start, static_cast<int>(xml.size() - start));
}

pt::ptree& firstRoot(pt::ptree& tree)
{
    // Root adds the root element when the tree has none, so the reference is valid even for an
    // empty tree.
    return zm_protocol_file::Root(tree);
}

// Base64 (standard alphabet, padded) of a text given in pieces, written into room the caller
// made beforehand: a full log is about 16 MB of XML, encoded here twelve bits at a time from a
// table of letter pairs, without joining the pieces first.
class Base64Writer
{
public:
    explicit Base64Writer(char* out) : m_pOut(out), m_pTable(pairs().constData()) {}

    // Bytes of the text, after the 0 to 2 bytes left over from the pieces before.
    void Add(const char* bytes, int size)
    {
        const auto* in = reinterpret_cast<const unsigned char*>(bytes);
        // A short piece may not complete the group; size is then 0 and the loops below do nothing.
        // Otherwise the carry is empty again before they run: with 1 byte carried and 6 added, 2
        // complete the group, 3 form the next and 1 is carried on.
        if (m_iCarry > 0) {
            while (m_iCarry < 3 && size > 0) {
                m_Carry[m_iCarry++] = *in++;
                --size;
            }
            if (m_iCarry == 3) {
                put(m_Carry);
                m_iCarry = 0;
            }
        }
        const int whole = size / 3 * 3;
        for (int i = 0; i < whole; i += 3)
            put(in + i);
        for (int i = whole; i < size; ++i)
            m_Carry[m_iCarry++] = in[i];
    }
    void Add(const QByteArray& bytes) { Add(bytes.constData(), bytes.size()); }
    // The bytes after the last whole group.
    QByteArray Carry() const
    {
        return QByteArray(reinterpret_cast<const char*>(m_Carry), m_iCarry);
    }
    // Where the next letter goes.
    char* End() const { return m_pOut; }
    // The last group, padded.
    void Finish()
    {
        if (m_iCarry == 0)
            return;
        const QByteArray tail = Carry().toBase64();
        std::memcpy(m_pOut, tail.constData(), static_cast<std::size_t>(tail.size()));
        m_pOut += tail.size();
        // With the carry emptied, a second call writes nothing more.
        m_iCarry = 0;
    }
    // The letters of n text bytes.
    static int EncodedSize(qint64 n) { return static_cast<int>((n + 2) / 3 * 4); }

private:
    static const QByteArray& pairs()
    {
        // A local static is built once even when several threads encode, and it is not changed
        // afterwards, so m_pTable stays valid.
        static const QByteArray table = [] {
            static const char alphabet[] =
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            QByteArray made(2 * 4096, '\0');
            for (int i = 0; i < 4096; ++i) {
                // The upper six bits choose the first letter and the lower six the second: entry
                // 64 is "BA".
                made[2 * i] = alphabet[i >> 6];
                made[2 * i + 1] = alphabet[i & 63];
            }
            return made;
        }();
        return table;
    }
    void put(const unsigned char* group)
    {
        // The 24 bits are looked up as two halves: "Man" is 0x4D616E, where 0x4D6 gives "TW" and
        // 0x16E gives "Fu".
        const unsigned bits = (unsigned(group[0]) << 16) | (unsigned(group[1]) << 8) | group[2];
        std::memcpy(m_pOut, m_pTable + 2 * (bits >> 12), 2);
        std::memcpy(m_pOut + 2, m_pTable + 2 * (bits & 0xFFF), 2);
        m_pOut += 4;
    }

    char* m_pOut;
    const char* m_pTable;
    // Between calls to Add this holds 0 to 2 bytes.
    unsigned char m_Carry[3] = {0, 0, 0};
    int m_iCarry = 0;
};

constexpr char kOpen[] = "<ZM_SCADA>";
constexpr char kClose[] = "</ZM_SCADA>";

} // namespace

ZMProtocolDocument::ZMProtocolDocument() : m_pTree(std::make_unique<pt::ptree>())
{
    // With the root in place from the start, the tree has the one top-level node that
    // m_bOtherNodes = false stands for.
    firstRoot(*m_pTree);
}

ZMProtocolDocument::~ZMProtocolDocument() = default;

void ZMProtocolDocument::Append(const ZMProtocolMessageItem& record)
{
    pt::ptree& root = firstRoot(*m_pTree);
    record.Save(root);
    // Relies on Save having added the record as the last child of root. The generation stays,
    // because the texts before this one are unchanged and an encoded front still fits them.
    m_lRecordTexts.append(recordText(root.back().second));
}

void ZMProtocolDocument::ReplaceRecords(const QList<ZMProtocolMessageItem>& records)
{
    pt::ptree& root = firstRoot(*m_pTree);
    for (auto it = root.begin(); it != root.end();)
        it = it->first == kRecord ? root.erase(it) : std::next(it);
    for (const ZMProtocolMessageItem& record : records)
        record.Save(root);
    index();
    ++m_iGeneration;
}

void ZMProtocolDocument::TrimRecords(unsigned maximum)
{
    if (static_cast<unsigned>(m_lRecordTexts.size()) <= maximum)
        return;
    // The count is known: only the records that go are visited.
    int excess = m_lRecordTexts.size() - static_cast<int>(maximum);
    ++m_iGeneration;
    // The texts go from the front of the list just as the record children go from the front of the
    // root: with 10 records and a maximum of 8, the first two of each.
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

void ZMProtocolDocument::RemoveRecord(int index)
{
    if (index < 0 || index >= m_lRecordTexts.size())
        return;
    ++m_iGeneration;
    m_lRecordTexts.removeAt(index);
    pt::ptree& root = firstRoot(*m_pTree);
    int position = 0;
    for (auto it = root.begin(); it != root.end(); ++it) {
        // The position advances on record children only, so other nodes between them do not shift
        // the index.
        if (it->first == kRecord && position++ == index) {
            root.erase(it);
            return;
        }
    }
}

bool ZMProtocolDocument::SetConfirmation(int index, const QString& text)
{
    // The tree is changed first; it refuses a negative index or one past the last record, so the
    // list access below stays in range.
    if (!zm_protocol_file::SetConfirmation(*m_pTree, index, text))
        return false;
    int position = 0;
    for (const auto& child : firstRoot(*m_pTree)) {
        if (child.first != kRecord)
            continue;
        if (position++ == index) {
            m_lRecordTexts[index] = recordText(child.second);
            // The changed text may already lie within an encoded front, which must not be reused.
            ++m_iGeneration;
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
    // Decode swaps the tree only when it reports Loaded; on any other result the present texts
    // still match it.
    if (result.status == zm_protocol_file::DecodeResult::Loaded) {
        index();
        ++m_iGeneration;
    }
    return result;
}

int ZMProtocolDocument::LoadSalvaged(const QByteArray& contents)
{
    const int salvaged = zm_protocol_file::SalvageRecords(contents, *m_pTree);
    if (salvaged > 0) {
        index();
        ++m_iGeneration;
    }
    return salvaged;
}

void ZMProtocolDocument::index()
{
    m_lRecordTexts.clear();
    pt::ptree& root = firstRoot(*m_pTree);
    // Anything the joined record texts would not reproduce is written out from the tree.
    m_bOtherNodes = m_pTree->size() != 1 || !root.data().empty();
    // Attributes of the root count as other nodes too, since the tree holds them in a child of
    // their own.
    for (const auto& child : root) {
        if (child.first == kRecord)
            m_lRecordTexts.append(recordText(child.second));
        else
            m_bOtherNodes = true;
    }
}

ZMProtocolDocument::Copy ZMProtocolDocument::TakeCopy() const
{
    Copy copy;
    copy.generation = m_iGeneration;
    // The tree is copied in full because the document may change while the copy is being encoded;
    // the list of texts is implicitly shared and costs little.
    if (m_bOtherNodes)
        copy.tree = std::make_shared<const pt::ptree>(*m_pTree);
    else
        copy.records = m_lRecordTexts;
    return copy;
}

QByteArray ZMProtocolDocument::Encode(const Copy& copy, ZMProtocolEncodedFront* front)
{
    // The front is left as it was here. It cannot match wrongly later, as m_bOtherNodes changes
    // only in index(), and its callers raise the generation.
    if (copy.tree)
        return zm_protocol_file::Encode(*copy.tree);
    // An empty root is written as a self-closing element, as the tree's writer does it.
    if (copy.records.isEmpty())
        return (QByteArray(kDeclaration) + "<ZM_SCADA/>").toBase64();
    // The front may come from a later copy than this one; it then covers more records than copy
    // holds and is of no use.
    const bool reuse = front && front->generation == copy.generation && front->records > 0 &&
                       front->records <= copy.records.size();
    // Each sizeof counts the closing zero of its string, hence the 3.
    qint64 textSize = static_cast<qint64>(sizeof kDeclaration + sizeof kOpen + sizeof kClose) - 3;
    for (const QByteArray& record : copy.records)
        textSize += record.size();
    QByteArray contents;
    contents.reserve(Base64Writer::EncodedSize(textSize));
    int next = 0;
    if (reuse) {
        // These letters stand for whole groups and hold no padding, so encoding can go on right
        // behind them.
        contents.append(front->base64.constData(), front->alignedSize);
        next = front->records;
    }
    const int written = contents.size();
    contents.resize(Base64Writer::EncodedSize(textSize));
    // The pointer is taken after resize, which may move the buffer.
    Base64Writer writer(contents.data() + written);
    if (reuse) {
        // The carried bytes are the end of the last reused record and must precede the next one.
        writer.Add(front->carry);
    } else {
        writer.Add(kDeclaration, static_cast<int>(sizeof kDeclaration) - 1);
        writer.Add(kOpen, static_cast<int>(sizeof kOpen) - 1);
    }
    for (; next < copy.records.size(); ++next)
        writer.Add(copy.records.at(next));
    // The cut is taken before the closing tag, which the next append has to push back. If the text
    // so far has 100 bytes, 33 groups give 132 letters and 1 byte is carried.
    const int aligned = static_cast<int>(writer.End() - contents.constData());
    const QByteArray carry = writer.Carry();
    writer.Add(kClose, static_cast<int>(sizeof kClose) - 1);
    writer.Finish();
    if (front) {
        front->generation = copy.generation;
        front->records = copy.records.size();
        front->alignedSize = aligned;
        front->carry = carry;
        front->base64 = contents; // shared: the next write copies its front out of it
    }
    return contents;
}
