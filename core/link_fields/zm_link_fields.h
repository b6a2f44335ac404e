#pragma once

// Links between project elements and the link fields that hold them.
//
// A link binds a property of one element to another element and exists twice, once at each end:
// each end keeps its half as a LinkRecord in a link field (ZMLinkBase). The two halves name the
// same two elements in exchanged roles, carry the same subname and opposite directions. A field
// never points at the far element: it finds it by id in ZMCoreIDContainer and asks it, through
// the element's virtual link operations, to drop or re-create its half.
//
// Ownership: every link field lives by value in its owner (a settings object, an event node, a
// link-end element); copies share the record list until one of them changes it. Fields hold no
// pointers to elements.
// Thread: no locks; a field is used by one thread at a time under its owner's protection (in the
// development environment the GUI thread).
// Errors: no operation throws. Stored data that cannot be read takes defaults, and a stored kind,
// direction or dimension that is none of its values is told as it is read (see the storage
// below); a far element that is not registered is skipped or its record dropped, as each
// operation says.

#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_direction.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <string>
#include <utility>

// The kind of a link, stored as its number.
enum class ZMLinkType : int
{
    undefined = 0,   // a freshly made record
    property = 1,    // a property of an element bound to another element
    event_link = 2,  // a link of an event parameter; such records carry the event flag
    element_link = 3 // a link to a whole element; its tooltips show no subname
};

// Which of its links an element drops when a far end asks it to (ZMCoreBaseElement::RemoveLink).
// Elements without events ignore it.
enum class ZMLinkRemoveCmd : int
{
    any = 0,      // the link fields first, then the events
    property = 1, // the link fields only
    event = 2     // the events only
};

// One half of a link.
struct LinkRecord
{
    long self_id = -1;     // the element that owns this half
    long external_id = -1; // the far element
    ZMLinkType link_type = ZMLinkType::undefined;
    // The linked property: a typed field's field name or an event parameter's subname; both
    // halves carry the same text.
    QString subname;
    QString params = QString(QLatin1String("")); // converter parameter text of this half
    bool is_event = false;
    CZMDirection direction = tdOUT;
    CZMDataDimension dimension = dtDINT;
    // Link GUID of the far field that holds the other half, when known.
    QString external_guid;
    // The far id as a loaded file wrote it when it could not be read as one (external_id is then
    // -1), quoted as a load warning quotes a text, so that what is told of the link names the id
    // the file holds; empty otherwise. Never stored: a save writes external_id.
    QString external_id_text;
    // Copies of the other half, filled by the screen editor when it keeps records for undoing a
    // link change; used to re-create the other half in a screen or a screen item. Never stored:
    // without them (kind undefined) the other half is re-created from this one.
    ZMLinkType external_link_type = ZMLinkType::undefined;
    CZMDataDimension external_dimension = dtDINT;
    QString external_subname;
    QString external_params;

    // Equal when the two halves mean the same link: ids, kind, subname, parameters, direction,
    // dimension and event flag. The GUID, the far id's text and the copies of the other half do
    // not count.
    bool operator==(const LinkRecord& other) const;
    bool operator!=(const LinkRecord& other) const { return !(*this == other); }
};

// The turned-round direction: tdIN and tdOUT swap, other values stay.
CZMDirection MirrorDirection(CZMDirection direction);

// The arguments of the link verbs are texts joined with "~": "config_link_undo_redo" to a field
// takes a link GUID and a converter parameter text, "update subname" an old and a new subname,
// and the property sheet's link-configuration request to a screen or a screen item
// (UpdateProperties) a link GUID, the old and the new converter parameter text. Inside a text
// "~" is written as "#tilde#" and "#" as "#hash#" (the way the converter dialogs keep ",", "-"
// and ";" in their texts), so any text, one holding those escapes included, survives the round
// trip. Every producer and reader of such arguments goes through these functions.
QString JoinLinkVerbArguments(const QStringList& texts);
// Splits such an argument into texts; false (texts untouched) unless it holds exactly count
// parts. A "#" that starts no escape is taken as it is.
bool SplitLinkVerbArguments(const QString& argument, int count, QStringList& texts);
// The two-text form of the field verbs.
QString JoinLinkVerbArgument(const QString& first, const QString& second);
// False (outputs untouched) unless the argument holds exactly one separator.
bool SplitLinkVerbArgument(const QString& argument, QString& first, QString& second);

// The link part of every linkable value: the list of link records, the add-link mode and the
// link GUID that identifies this very field within the process. No virtual operations: it lives
// by value in its owner. Copies keep the GUID of their source.
class ZMLinkBase
{
public:
    enum AddLinkMode : int
    {
        multiple = 0, // present links stay; any number of links
        single = 1    // a link that differs from every present one replaces them all
    };

    // The key of the child nodes that hold a field's records in a project file.
    static constexpr char kNodeKey[] = "link";

    // No records, the given mode and a new random link GUID.
    explicit ZMLinkBase(AddLinkMode mode);

    // --- Queries; they never touch the far ends.
    QList<LinkRecord>& GetLinkRecords() { return m_lLinkRecords; }
    const QList<LinkRecord>& GetLinkRecords() const { return m_lLinkRecords; }
    QList<LinkRecord> GetLinkRecords_IN() const;
    QList<LinkRecord> GetLinkRecords_OUT() const;
    bool IsLinks() const { return !m_lLinkRecords.isEmpty(); }
    bool IsLinks_IN() const;
    bool IsLinks_OUT() const;
    // This field when it holds a record with exactly these ids and subname, else null.
    ZMLinkBase* IsLink(long selfId, long externalId, const QString& subname);
    const ZMLinkBase* IsLink(long selfId, long externalId, const QString& subname) const;
    QString GetLinkGUID() const { return m_sLinkGUID; }
    // This field when guid equals its link GUID exactly (letter case counts), else null.
    ZMLinkBase* IsGUID(const QString& guid);
    const ZMLinkBase* IsGUID(const QString& guid) const;
    AddLinkMode GetAddLinkMode() const { return m_eAddLinkMode; }

    // --- Changes of the own list.
    void SetLinkRecords(const QList<LinkRecord>& records) { m_lLinkRecords = records; }
    void SetLinkGUID(QString guid) { m_sLinkGUID = std::move(guid); }
    // Adds a half. In single mode a record that matches no present one by self id, external id
    // and subname first removes them all through RemoveLinks (telling their far ends). Then the
    // record is appended when always is set, or else only when no present record matches it by
    // those three fields (a present one is kept as it is). True when a record was appended.
    bool AddLink(long selfId, long externalId, ZMLinkType type, CZMDirection direction,
                 CZMDataDimension dimension, bool isEvent, const QString& subname,
                 const QString& params, const QString& externalGuid, bool always);
    // Appends the record without any check: the loaders' way of putting records back as stored.
    void LoadLink(long selfId, long externalId, ZMLinkType type, CZMDirection direction,
                  CZMDataDimension dimension, bool isEvent, const QString& subname,
                  const QString& params, const QString& externalGuid);
    // Asks the far element of every record to drop its half, then empties the list. Without a
    // registry it does nothing and returns false; otherwise true when a far element was asked.
    // In the runtime links are only read: it does nothing and returns false, so AddLink's single
    // mode there never drops the records already present.
    bool RemoveLinks();
    // Removes the records with these ids and subname; true when one was removed.
    bool RemoveLink(long selfId, long externalId, const QString& subname);
    // Removes the records to externalId with this subname, or all records to externalId when the
    // subname is empty; true when one was removed. What a far element applies when asked to drop.
    bool RemoveLink(long externalId, const QString& subname);
    // Empty the list, or drop the records of one subname (which must not be empty), without
    // telling the far ends.
    void Clear();
    void Clear(const QString& subname);

    // --- Storage as "link" children of a node (the owner chooses the node). In mode "save guid"
    // the writers add the far field's GUID for far ends that are link-end elements; in mode
    // "restore guid" LoadLink reads it back; other modes leave it out. The runtime looks up no far
    // end and never writes the far field's GUID. The readers take a kind, direction or dimension
    // that is none of its values (or no number) as the reader's default and say so in a warning
    // naming the element being loaded, its file, the link, the key, the text and the value used.
    void ToPropertyTree(boost::property_tree::ptree& node, const std::string& mode) const;
    void SaveLink(boost::property_tree::ptree& node, const std::string& mode) const;
    // Replaces the list by every "link" child, duplicates included, in file order.
    void LoadLink(const boost::property_tree::ptree& node, const std::string& mode);
    // Replaces the list by the "link" children added one by one with AddLink (not forced).
    void FromPropertyTree(const boost::property_tree::ptree& node);

    // --- Maintenance commands of the screen editor: the verbs "save", "restore", "remove fail",
    // "restore links", "restore events links", "create clone", "config_link_undo_redo",
    // "update subname" and "update self id". False for an unknown or invalid verb, for
    // "update self id" without an argument and for "config_link_undo_redo" whose argument cannot
    // be split; true otherwise, whether or not anything changed.
    // The runtime has none of them: it changes nothing and returns false.
    bool UpdateLink(QVariant verb, QVariant argument);

    // --- Tooltips. The rich-text lines below each end with one line feed; their texts are
    // inserted as given, so callers escape what is not meant as markup.
    static QString GetOutgoingCommunicationsStr();
    static QString GetIncomingCommunicationsStr();
    static QString GetTwoArgStr(const QString& text1, const QString& text2);
    static QString GetColorArgStr(const QString& color, const QString& text);
    static QString GetTwoColorArgStr(const QString& color1, const QString& text1,
                                     const QString& color2, const QString& text2);
    // Plain text for one record: this end's path, an arrow and the far end's path; empty for an
    // index out of range or an end that is not registered. subnameAtFarEnd says which end's path
    // ends in the subname. The registry must exist.
    QString GetLinksToolTip(bool subnameAtFarEnd, int index) const;
    // Rich text for the records of a direction (tdIN, tdOUT or tdBOTH), incoming first, each group
    // under its caption; empty when a selected record's end is not registered. The registry must
    // exist.
    QString GetLinksToolTip(bool subnameAtFarEnd, CZMDirection direction) const;

private:
    QList<LinkRecord> m_lLinkRecords;
    AddLinkMode m_eAddLinkMode;
    QString m_sLinkGUID;
};

// A colour as it is stored: "#" and eight upper-case hexadecimal digits, alpha, red, green, blue.
// An invalid colour gives "#FF000000".
std::string ColorToString(QColor color);

// --- Typed link fields: a property's own value together with its links. Each works in single
// mode, carries the field name (the display name that its links carry as subname) and is stored
// as one "property" node with "link" children. Owners call the four operations on the concrete
// class; there is no common polymorphic base and no virtual destructor, so the classes are final.
//
// Load and Save take the owner's element node, the field's storage name and the mode text
// ("save guid" / "restore guid" also store and restore the field's own link GUID). Load always
// returns true: missing or unreadable texts keep the value or take defaults. GetProperties writes
// the field's row of the property-sheet description into a group or the root and returns it;
// UpdateProperties takes the row back out of an edited description (rows directly under the root
// or inside a group) and returns whether the value changed.

class ZMLinkColor final : public ZMLinkBase
{
public:
    using value_type = QColor;
    static constexpr CZMDataDimension LinkDimension = dtCOLOR;

    ZMLinkColor(); // opaque black
    ZMLinkColor(const QColor& value, const QString& fieldName);

    virtual bool Load(const boost::property_tree::ptree& node, const std::string& name,
                      const std::string& mode);
    virtual void Save(boost::property_tree::ptree& node, const std::string& name,
                      const std::string& mode) const;
    // An empty title is shown as "Color"; the editor is always "color".
    virtual boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& parent,
                                                       const std::string& name,
                                                       const std::string& title) const;
    virtual bool UpdateProperties(boost::property_tree::ptree& tree, const std::string& name);

    // The value as Save stores it, and whether Load takes a stored text as the value (every text is
    // some colour, the invalid one included).
    std::string ValueText() const;
    static bool ReadsValue(const std::string& text);

    const QString& getFieldName() const { return m_sFieldName; }

    QColor m_Value;

private:
    QString m_sFieldName;
};

// The typed link fields of a number, a flag or a text have one shape and differ in the value's
// type and link dimension; the named classes below are the ones owners and stored files know.
template <class T, CZMDataDimension Dimension> class ZMLinkValue : public ZMLinkBase
{
public:
    using value_type = T;
    static constexpr CZMDataDimension LinkDimension = Dimension;

    ZMLinkValue(); // the value type's zero
    ZMLinkValue(const T& value, const QString& fieldName);

    bool Load(const boost::property_tree::ptree& node, const std::string& name,
              const std::string& mode);
    void Save(boost::property_tree::ptree& node, const std::string& name,
              const std::string& mode) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& parent,
                                               const std::string& name, const std::string& title,
                                               const std::string& editor) const;
    bool UpdateProperties(boost::property_tree::ptree& tree, const std::string& name);

    // The value as Save stores it, and whether Load takes a stored text as the value (a text it
    // does not take keeps the value).
    std::string ValueText() const;
    static bool ReadsValue(const std::string& text);

    const QString& getFieldName() const { return m_sFieldName; }

    T m_Value{};

private:
    QString m_sFieldName;
};

// Instantiated once, in the typed fields' own file.
extern template class ZMLinkValue<int, dtDINT>;
extern template class ZMLinkValue<bool, dtBOOL>;
extern template class ZMLinkValue<double, dtLREAL>;
extern template class ZMLinkValue<QString, dtSTRING>;

class ZMLinkInt final : public ZMLinkValue<int, dtDINT>
{
public:
    using ZMLinkValue::ZMLinkValue;
};

class ZMLinkBool final : public ZMLinkValue<bool, dtBOOL>
{
public:
    using ZMLinkValue::ZMLinkValue;
};

class ZMLinkDouble final : public ZMLinkValue<double, dtLREAL>
{
public:
    using ZMLinkValue::ZMLinkValue;
};

class ZMLinkString final : public ZMLinkValue<QString, dtSTRING>
{
public:
    using ZMLinkValue::ZMLinkValue;
    ZMLinkString(); // the empty, not null, text
};
