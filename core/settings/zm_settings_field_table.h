#pragma once

// The field table of a settings class: one row per field, saying how the field is stored, what
// its default is, whether and how the property sheet shows it and whether it carries links. The
// templates below derive from the table what every settings class otherwise spells out field by
// field: defaults, Load, Save, the property-sheet description, taking sheet edits back, the
// LinkFields() walk and the attribute registration of the linkable fields.
//
// A settings class S declares `static const ZMSettingsFieldTable<S>& Fields();` (the name is in
// zm_settings_field_table_fwd.h), defines it in its .cpp as a function-local static built from
// rows, and forwards its own operations to it in one line each:
//
//     const ZMSettingsFieldTable<ZMFilterSettings>& ZMFilterSettings::Fields()
//     {
//         using Field = ZMSettingsField<ZMFilterSettings>;
//         static const ZMSettingsFieldTable<ZMFilterSettings> table{
//             Field::Text("filter_value", &ZMFilterSettings::m_sFilterStr, defaultText()),
//             Field::Int("filter_usage", &ZMFilterSettings::m_iUsage, 0),
//         };
//         return table;
//     }
//     ZMFilterSettings::ZMFilterSettings() { Fields().SetDefaults(*this); }
//     bool ZMFilterSettings::Load(const ptree& node) { return Fields().Load(*this, node); }
//
// Rows are written in the order Save writes them. The stored form of a plain row is one
// "property" child with name and value attributes:
//   Int      signed integers and enumerations, decimal; int-sized ones read as 32-bit numbers
//   UInt     unsigned integers, decimal, no sign; a number beyond the type's range is unreadable
//   Bool     "true"/"false", read also as "1"/"0"
//   Double   "." and 17 significant digits whatever the locale, so it reads back exactly
//   Colour   ColorToString ("#AARRGGBB"); read by QColor's name rules, a text naming no colour
//            gives the invalid colour
//   Font     the font text as the sheet's font editor writes it (family, size, style words)
//   Text     UTF-8, unchanged
//   Password the clear text in memory, ZMProtectedPassword::Protect in the file (see
//            docs/architecture.md, "Stored passwords"); a stored value that cannot be taken back
//            loads as the empty password and is written back unchanged until it is replaced
//   Custom   a pair of functions over the member's value: reader (text to value, false when the
//            text is refused) and writer; a null reader makes the row written but never read
// Link rows are typed link fields (ZMLinkColor ... ZMLinkString): a "property" child with its
// "link" children, written and read by the field itself with the mode text; they are registered
// in the attribute registry of S (zm_attributes.h) under their display name, which is also their
// field name. The link-end row is the link field of a link end (a ZMSettingsLinkField base or a
// ZMLinkBase member): its "link" children, written where the row stands, read only when the node
// has any.
// LinkFields() gives the link parts of the link rows and the link end in walk order (table order
// unless rows give positions).
// A part (BasePart, MemberPart) stands for the rows of another class's table at that place, so
// the processing part of the tags or the external-data part of the drivers is written once. A
// base part's link fields stay registered under the base class, as ZM_ATTRIBUTE members of a
// base class are.
//
// Reading rules of Load: every "property" child is matched by name against the table (names the
// table does not know are skipped: the node also holds the element's own properties); a missing
// value attribute (unless the row reads it as the empty text, MissingValueAsEmpty) or a text that
// does not convert keeps the present value; a later duplicate wins. Rows written but never read,
// and rows that are not stored at all, are skipped.
//
// The sheet: rows shown with Sheet(group, title) go into "group" nodes in sheet order (table order
// unless rows give positions), a new group node whenever the group title changes; rows shown with
// SheetRoot(title) stand directly under the root. Titles and group titles are English source
// texts of the context "QObject" (mark them with QT_TRANSLATE_NOOP), translated when described.
// The value is the stored text (the clear text for passwords). UpdateProperties takes a group
// row from any "group" node and a root row from the root only, by the same reading rules; rows
// that are not shown are never taken from an edited description.
//
// Ownership: the table owns its rows; rows refer to members of S, not to objects, so settings
// objects are created, copied and destroyed freely. A part's rows are shared with its own table.
// Thread: a table is built once, at the first call of S::Fields() (the first construction of an
// S), under the one-time initialisation of function-local statics; afterwards it is constant and
// read from any thread without a lock. Its operations touch only the object they are given.
// Errors: nothing throws but memory allocation. Two rows under one stored key, or link rows in a
// member part, are programming errors in the table (assertions at its construction). A password
// that cannot be protected or taken back is reported as a warning through
// ZMCoreIDEServices::ShowMessage, never with the password in it.
//
// What each kind of row does is in zm_settings_field_access_p.h. Include only from .cpp files: it
// brings in Boost.PropertyTree.

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_settings_field_access_p.h"
#include "core/settings/zm_settings_field_table_fwd.h"
#include "core/settings/zm_settings_link_field.h"
#include "core/settings/zm_attributes.h"
#include "zm_common/zm_assert.h"
#include "zm_common/zm_link_fields.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace zm_settings {

// What kind of value a row holds; the row's behaviour comes with it from its factory.
enum class Codec
{
    Int,
    UInt,
    Bool,
    Double,
    Colour,
    Font,
    Text,
    Password,
    Custom,
    Link,
    LinkEnd
};

// Whether Save writes a row and Load reads it.
enum class Storage
{
    ReadWrite,
    WriteOnly, // written for other readers (the runtime), never read back
    NotStored  // kept in memory (and maybe shown in the sheet) only
};

} // namespace zm_settings

// One row of the field table of S: made by one of the factories, then adjusted by the chained
// setters (Sheet, SheetRoot, Options, SheetPosition, WalkPosition, RegistryPosition, WriteOnly,
// NotStored, MissingValueAsEmpty).
// A plain value: copies share the row's access.
template <class S> class ZMSettingsField
{
public:
    using Codec = zm_settings::Codec;
    using Storage = zm_settings::Storage;
    template <class T> using Given = zm_settings::Given<T>;

    // --- Factories. key is the stored name and the sheet row's name; it must outlive the table
    // (a string literal).
    template <class T> static ZMSettingsField Int(const char* key, T S::*member, Given<T> value)
    {
        using C = zm_settings::IntCodec<T>;
        return valueRow<T>(key, Codec::Int, "int", member, std::move(value), &C::read, &C::write);
    }
    template <class T> static ZMSettingsField UInt(const char* key, T S::*member, Given<T> value)
    {
        using C = zm_settings::UIntCodec<T>;
        return valueRow<T>(key, Codec::UInt, "uint", member, std::move(value), &C::read, &C::write);
    }
    static ZMSettingsField Bool(const char* key, bool S::*member, bool value)
    {
        using C = zm_settings::BoolCodec;
        return valueRow<bool>(key, Codec::Bool, "bool", member, value, &C::read, &C::write);
    }
    static ZMSettingsField Double(const char* key, double S::*member, double value)
    {
        using C = zm_settings::DoubleCodec;
        return valueRow<double>(key, Codec::Double, "real", member, value, &C::read, &C::write);
    }
    static ZMSettingsField Colour(const char* key, QColor S::*member, QColor value)
    {
        using C = zm_settings::ColourCodec;
        return valueRow<QColor>(key, Codec::Colour, "color", member, std::move(value), &C::read,
                                &C::write);
    }
    static ZMSettingsField Font(const char* key, QString S::*member, QString value)
    {
        using C = zm_settings::TextCodec;
        return valueRow<QString>(key, Codec::Font, "font", member, std::move(value), &C::read,
                                 &C::write);
    }
    static ZMSettingsField Text(const char* key, QString S::*member, QString value = QString())
    {
        using C = zm_settings::TextCodec;
        return valueRow<QString>(key, Codec::Text, "text", member, std::move(value), &C::read,
                                 &C::write);
    }
    // clear holds the password; unreadable the stored text that Load could not take back.
    static ZMSettingsField Password(const char* key, QString S::*clear, QString S::*unreadable)
    {
        return ZMSettingsField(key, Codec::Password, "password",
                               std::make_shared<zm_settings::PasswordAccess<S>>(clear, unreadable));
    }
    // reader null: written, never read.
    template <class T>
    static ZMSettingsField Custom(const char* key, T S::*member, Given<T> value,
                                  Given<bool (*)(const std::string&, T&)> reader,
                                  Given<std::string (*)(const T&)> writer)
    {
        ZMSettingsField row =
            valueRow<T>(key, Codec::Custom, "text", member, std::move(value), reader, writer);
        if (reader == nullptr)
            row.m_eStorage = Storage::WriteOnly;
        return row;
    }
    // A typed link field; displayName ("Group | Title" or a title, a source text of the context
    // "QObject") is translated once, when the table is built, and is its field name and its
    // name in the attribute registry.
    template <class L>
    static ZMSettingsField Link(const char* key, L S::*member, typename L::value_type value,
                                const char* displayName)
    {
        static_assert(attributes::IsLinkValue<L>, "Link rows hold typed link fields");
        return ZMSettingsField(key, Codec::Link, zm_settings::LinkEditor<L>(),
                               std::make_shared<zm_settings::LinkAccess<S, L>>(
                                   member, std::move(value), zm_settings::Translated(displayName)));
    }
    // The link field of S's ZMSettingsLinkField base.
    static ZMSettingsField LinkEnd()
    {
        static_assert(
            std::is_base_of_v<ZMSettingsLinkField, S>,
            "LinkEnd() needs a ZMSettingsLinkField base; name a ZMLinkBase member otherwise");
        using Projection = zm_settings::BaseProjection<S, ZMSettingsLinkField>;
        return ZMSettingsField(
            "link", Codec::LinkEnd, nullptr,
            std::make_shared<zm_settings::LinkEndAccess<S, Projection>>(Projection{}));
    }
    // The link field held in that member.
    static ZMSettingsField LinkEnd(ZMLinkBase S::*member)
    {
        ZM_ASSERT(member != nullptr);
        using Projection = zm_settings::MemberProjection<S, ZMLinkBase>;
        return ZMSettingsField(
            "link", Codec::LinkEnd, nullptr,
            std::make_shared<zm_settings::LinkEndAccess<S, Projection>>(Projection{member}));
    }
    // The rows of the base class P's table (P::Fields()), at this place.
    template <class P> static std::vector<ZMSettingsField> BasePart()
    {
        static_assert(std::is_base_of_v<P, S>, "BasePart takes a base class");
        return lifted<P>(P::Fields(), zm_settings::BaseProjection<S, P>{}, true);
    }
    // The rows of the table of the member's class (P::Fields()), at this place. The member's
    // class may have no link rows: the attribute registry cannot name a field inside a member.
    template <class P> static std::vector<ZMSettingsField> MemberPart(P S::*member)
    {
        return lifted<P>(P::Fields(), zm_settings::MemberProjection<S, P>{member}, false);
    }

    // --- Chained setters.
    // Shown in the sheet group of that title (a source text of the context "QObject"), with the
    // row title and the editor kind (the codec's when null).
    ZMSettingsField& Sheet(const char* group, const char* title, const char* editor = nullptr)
    {
        ZM_ASSERT(group != nullptr && *group != '\0' && title != nullptr);
        m_pGroup = group;
        m_pTitle = title;
        if (editor != nullptr)
            m_pEditor = editor;
        return *this;
    }
    // Shown directly under the description's root.
    ZMSettingsField& SheetRoot(const char* title, const char* editor = nullptr)
    {
        ZM_ASSERT(title != nullptr);
        m_pGroup = "";
        m_pTitle = title;
        if (editor != nullptr)
            m_pEditor = editor;
        return *this;
    }
    ZMSettingsField& Options(const char* editorOptions)
    {
        m_pOptions = editorOptions;
        return *this;
    }
    // Sort keys of the sheet and of LinkFields(); a row without one sorts by its place in the
    // table. Needed only where the sheet or the walk differs from the stored order.
    ZMSettingsField& SheetPosition(int position)
    {
        m_iSheetPosition = position;
        return *this;
    }
    ZMSettingsField& WalkPosition(int position)
    {
        m_iWalkPosition = position;
        return *this;
    }
    // Sort key of the attribute registry's entries, where the registry's order differs from the
    // stored one; a row without one sorts by its place in the table.
    ZMSettingsField& RegistryPosition(int position)
    {
        m_iRegistryPosition = position;
        return *this;
    }
    ZMSettingsField& WriteOnly()
    {
        m_eStorage = Storage::WriteOnly;
        return *this;
    }
    ZMSettingsField& NotStored()
    {
        m_eStorage = Storage::NotStored;
        return *this;
    }
    // Load reads a stored property without a value attribute as the empty text (for a value
    // whose empty text means "none", such as a list), instead of keeping the present value.
    ZMSettingsField& MissingValueAsEmpty()
    {
        m_bMissingValueAsEmpty = true;
        return *this;
    }

    // --- The row.
    const char* Key() const { return m_pKey; }
    Codec GetCodec() const { return m_eCodec; }
    Storage GetStorage() const { return m_eStorage; }
    bool IsRead() const { return m_eStorage == Storage::ReadWrite; }
    bool ReadsMissingValueAsEmpty() const { return m_bMissingValueAsEmpty; }
    bool IsLink() const { return m_eCodec == Codec::Link || m_eCodec == Codec::LinkEnd; }
    bool IsShown() const { return m_pTitle != nullptr; }
    bool IsShownAtRoot() const { return IsShown() && *m_pGroup == '\0'; }
    // Source texts; null when not shown.
    const char* Group() const { return m_pGroup; }
    const char* Title() const { return m_pTitle; }
    const char* Editor() const { return m_pEditor; }
    const char* EditorOptions() const { return m_pOptions; }
    int SheetPosition() const { return m_iSheetPosition; }
    int WalkPosition() const { return m_iWalkPosition; }
    int RegistryPosition() const { return m_iRegistryPosition; }
    // Whether this row registers its field for S (a part's link rows are registered by the
    // part's own table).
    bool RegistersAttribute() const { return m_eCodec == Codec::Link && !m_bFromPart; }
    const zm_settings::Access<S>& Access() const { return *m_pAccess; }

private:
    template <class> friend class ZMSettingsField;

    ZMSettingsField(const char* key, Codec codec, const char* editor,
                    std::shared_ptr<const zm_settings::Access<S>> access)
        : m_pKey(key), m_eCodec(codec), m_pEditor(editor), m_pAccess(std::move(access))
    {
        ZM_ASSERT(key != nullptr && *key != '\0');
    }

    template <class T>
    static ZMSettingsField valueRow(const char* key, Codec codec, const char* editor, T S::*member,
                                    T value,
                                    typename zm_settings::MemberAccess<S, T>::Reader reader,
                                    typename zm_settings::MemberAccess<S, T>::Writer writer)
    {
        return ZMSettingsField(key, codec, editor,
                               std::make_shared<zm_settings::MemberAccess<S, T>>(
                                   member, std::move(value), reader, writer));
    }

    template <class P, class Table, class Projection>
    static std::vector<ZMSettingsField> lifted(const Table& part, Projection projection,
                                               bool linksAllowed)
    {
        std::vector<ZMSettingsField> rows;
        rows.reserve(part.Rows().size());
        for (const ZMSettingsField<P>& row : part.Rows()) {
            ZM_ASSERT(linksAllowed || row.GetCodec() != Codec::Link);
            auto access = std::make_shared<zm_settings::PartAccess<S, P, Projection>>(row.m_pAccess,
                                                                                      projection);
            ZMSettingsField copy(row.m_pKey, row.m_eCodec, row.m_pEditor, std::move(access));
            copy.m_eStorage = row.m_eStorage;
            copy.m_pGroup = row.m_pGroup;
            copy.m_pTitle = row.m_pTitle;
            copy.m_pOptions = row.m_pOptions;
            copy.m_bMissingValueAsEmpty = row.m_bMissingValueAsEmpty;
            copy.m_bFromPart = true;
            rows.push_back(std::move(copy));
        }
        return rows;
    }

    const char* m_pKey;
    Codec m_eCodec;
    Storage m_eStorage = Storage::ReadWrite;
    const char* m_pEditor;
    const char* m_pGroup = nullptr;
    const char* m_pTitle = nullptr;
    const char* m_pOptions = nullptr;
    int m_iSheetPosition = -1;
    int m_iWalkPosition = -1;
    int m_iRegistryPosition = -1;
    bool m_bMissingValueAsEmpty = false;
    bool m_bFromPart = false;
    std::shared_ptr<const zm_settings::Access<S>> m_pAccess;
};

// The table: the rows in stored order, with the derived operations.
template <class S> class ZMSettingsFieldTable
{
public:
    using Field = ZMSettingsField<S>;
    using ptree = zm_settings::ptree;

    // One row, or the rows of a part.
    class Entry
    {
    public:
        Entry(Field row) : m_lRows{std::move(row)} {}
        Entry(std::vector<Field> rows) : m_lRows(std::move(rows)) {}

    private:
        friend class ZMSettingsFieldTable;
        std::vector<Field> m_lRows;
    };

    // Builds the indexes and registers the link rows' fields in the attribute registry of S.
    ZMSettingsFieldTable(std::initializer_list<Entry> entries)
    {
        for (const Entry& entry : entries)
            m_lRows.insert(m_lRows.end(), entry.m_lRows.begin(), entry.m_lRows.end());
        for (std::size_t i = 0; i < m_lRows.size(); ++i) {
            const Field& row = m_lRows[i];
            if (row.IsLink())
                m_lWalk.push_back(i);
            else
                m_lByKey.emplace_back(row.Key(), i);
            if (row.IsShown())
                m_lSheet.push_back(i);
        }
        std::sort(m_lByKey.begin(), m_lByKey.end());
        for (std::size_t i = 1; i < m_lByKey.size(); ++i) {
            const bool oneRowPerStoredKey = m_lByKey[i - 1].first != m_lByKey[i].first;
            ZM_ASSERT(oneRowPerStoredKey);
        }
        sortBy(m_lSheet, &Field::SheetPosition);
        sortBy(m_lWalk, &Field::WalkPosition);
        std::vector<std::size_t> registered;
        for (std::size_t i = 0; i < m_lRows.size(); ++i) {
            if (m_lRows[i].RegistersAttribute())
                registered.push_back(i);
        }
        sortBy(registered, &Field::RegistryPosition);
        for (const std::size_t i : registered)
            m_lRows[i].Access().registerAttribute();
    }
    ZMSettingsFieldTable(const ZMSettingsFieldTable&) = delete;
    ZMSettingsFieldTable& operator=(const ZMSettingsFieldTable&) = delete;

    const std::vector<Field>& Rows() const { return m_lRows; }
    // The plain row stored under key, or null (link rows are not looked up by key).
    const Field* Find(std::string_view key) const
    {
        const auto it = std::lower_bound(m_lByKey.begin(), m_lByKey.end(), key,
                                         [](const std::pair<std::string_view, std::size_t>& e,
                                            std::string_view k) { return e.first < k; });
        return it != m_lByKey.end() && it->first == key ? &m_lRows[it->second] : nullptr;
    }

    // Every row to its default; a link field becomes a fresh one (new link GUID), a link end
    // loses its links and keeps its GUID.
    void SetDefaults(S& s) const
    {
        for (const Field& row : m_lRows)
            row.Access().setDefault(s);
    }

    // Reads the stored rows from node (an element node: the stored "property" children and, for
    // link rows, their "link" children). mode goes to the typed link fields. True.
    bool Load(S& s, const ptree& node, const std::string& mode = std::string()) const
    {
        for (const auto& child : node) {
            if (child.first != zm_ptree::kProperty)
                continue;
            const auto name = zm_ptree::Attribute(child.second, zm_ptree::kName);
            const Field* row = name ? Find(*name) : nullptr;
            if (row == nullptr || !row->IsRead())
                continue;
            if (const auto value = zm_ptree::Attribute(child.second, zm_ptree::kValue))
                row->Access().read(s, *value);
            else if (row->ReadsMissingValueAsEmpty())
                row->Access().read(s, std::string());
        }
        for (const std::size_t i : m_lWalk) {
            const Field& row = m_lRows[i];
            if (row.IsRead())
                row.Access().loadNode(s, node, row.Key(), mode);
        }
        return true;
    }

    // Appends the stored rows to node in table order.
    void Save(const S& s, ptree& node, const std::string& mode = std::string()) const
    {
        for (const Field& row : m_lRows) {
            if (row.GetStorage() == zm_settings::Storage::NotStored)
                continue;
            if (row.IsLink())
                row.Access().saveNode(s, node, row.Key(), mode);
            else
                zm_ptree::AppendProperty(node, row.Key(), row.Access().write(s));
        }
    }

    // Appends the shown rows to tree and returns it.
    ptree& GetProperties(const S& s, ptree& tree) const
    {
        ptree* group = nullptr;
        const char* groupTitle = nullptr;
        for (const std::size_t i : m_lSheet) {
            const Field& row = m_lRows[i];
            ptree* parent = &tree;
            if (row.IsShownAtRoot()) {
                group = nullptr;
                groupTitle = nullptr;
            } else {
                if (group == nullptr || std::strcmp(groupTitle, row.Group()) != 0) {
                    group = &zm_ptree::AppendGroup(tree, zm_settings::Translated(row.Group()));
                    groupTitle = row.Group();
                }
                parent = group;
            }
            describe(s, row, *parent);
        }
        return tree;
    }

    // Takes the shown rows back from an edited description.
    void UpdateProperties(S& s, ptree& tree) const
    {
        const auto take = [&](const ptree& edited, bool atRoot) {
            const auto name = zm_ptree::Attribute(edited, zm_ptree::kName);
            const Field* row = name ? Find(*name) : nullptr;
            if (row == nullptr || !row->IsShown() || row->IsShownAtRoot() != atRoot)
                return;
            if (const auto value = zm_ptree::Attribute(edited, zm_ptree::kValue))
                row->Access().take(s, *value);
        };
        for (const auto& child : tree) {
            if (child.first == zm_ptree::kGroup) {
                for (const auto& inner : child.second) {
                    if (inner.first == zm_ptree::kProperty)
                        take(inner.second, false);
                }
            } else if (child.first == zm_ptree::kProperty) {
                take(child.second, true);
            }
        }
        for (const std::size_t i : m_lWalk) {
            const Field& row = m_lRows[i];
            if (row.IsShown())
                row.Access().updateNode(s, tree, row.Key());
        }
    }

    // The link parts of the link rows in walk order.
    std::vector<ZMLinkBase*> LinkFields(S& s) const
    {
        std::vector<ZMLinkBase*> fields;
        fields.reserve(m_lWalk.size());
        for (const std::size_t i : m_lWalk)
            fields.push_back(m_lRows[i].Access().link(s));
        return fields;
    }

    // The keys of the rows whose values differ between a and b, in table order.
    std::vector<std::string> Differences(const S& a, const S& b) const
    {
        std::vector<std::string> keys;
        for (const Field& row : m_lRows) {
            if (!row.Access().same(a, b))
                keys.emplace_back(row.Key());
        }
        return keys;
    }

private:
    void describe(const S& s, const Field& row, ptree& parent) const
    {
        const QString title = zm_settings::Translated(row.Title());
        const char* editor = row.Editor() != nullptr ? row.Editor() : "text";
        const char* options = row.EditorOptions() != nullptr ? row.EditorOptions() : "";
        if (!row.IsLink()) {
            zm_ptree::AppendRow(parent, row.Key(), title, editor, row.Access().show(s), options);
            return;
        }
        ptree* described =
            row.Access().describeNode(s, parent, row.Key(), zm_ptree::Text(title), editor);
        if (described != nullptr && *options != '\0')
            zm_ptree::AppendAttribute(*described, zm_ptree::kEditorOptions, options);
    }

    void sortBy(std::vector<std::size_t>& order, int (Field::*position)() const) const
    {
        const auto key = [&](std::size_t i) {
            const int given = (m_lRows[i].*position)();
            return given >= 0 ? static_cast<long>(given) : static_cast<long>(i);
        };
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    }

    std::vector<Field> m_lRows;
    // Plain rows by stored key, sorted; link rows in walk order; shown rows in sheet order.
    std::vector<std::pair<std::string_view, std::size_t>> m_lByKey;
    std::vector<std::size_t> m_lWalk;
    std::vector<std::size_t> m_lSheet;
};
