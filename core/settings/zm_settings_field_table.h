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
// Rows are written in the order Save writes them; a row marked OmittedBy(flags) is left out of a
// Save given any of those save-flag bits (SaveFlag, core/base/zm_core_base_element.h), as the
// runtime export leaves out what only the development environment reads. The stored form of a plain
// row is one "property" child with name and value attributes:
//   Int      signed integers and enumerations, decimal; int-sized ones read as 32-bit numbers
//   UInt     unsigned integers, decimal, no sign; a number beyond the type's range is unreadable
//   Bool     "true"/"false", read also as "1"/"0"
//   Double   "." and 17 significant digits whatever the locale, so it reads back exactly
//   Colour   ColorToString ("#AARRGGBB"); read by QColor's name rules, a text naming no colour
//            gives the invalid colour
//   Font     the font text as the sheet's font editor writes it (family, size, style words)
//   Text     UTF-8, unchanged
//   Password the clear text in memory, ZMProtectedPassword::Protect in the file (see
//            zm_common/passwords/zm_protected_password.h); a stored value that cannot be taken back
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
// Ranges: every numeric row (Int, UInt, Double, and the Link rows of ZMLinkInt and ZMLinkDouble)
// states the values its editor offers: its sheet editor's when the editor is a spin box of a
// known range (EditorRange below: "percent" is 0 to 100), Range(lowest, highest) otherwise or
// narrower. TakeText outside that range is refused. The sheet's editor offers the row's range
// within its kind's: a row described with another range than its kind's carries it
// (zm_sheet_editor_ranges.h), and the sheet refuses a number typed outside it. UpdateProperties
// takes what a load keeps, so that undo gives back a stored value past the editor's range. What
// the range is to a value read from a file, or written by the runtime's binding into a Link row,
// is the row's RangeKind, so that no number from a file can take the station while every number
// whose meaning holds beyond its editor's range is kept:
//   EditorOnly (the kind of a row that states no other) loads, binds and saves as stored;
//   Bearable(lowest, highest) (an element's size, a count that drives memory or painting, a
//     period, a buffer) is brought to the nearer of what the station bears, on load and, for a
//     Link row, where the binding writes it (the bounds go into the attribute registry);
//   Index(first, last, safe) loads an entry outside the list as the safe entry;
//   IndexKept(first, last) loads and saves such an entry as stored, its reader's rule for an
//     unknown entry being the safe one.
// A value moved on load shows one warning naming the file being loaded (ZMLoadingFile,
// core/base/zm_core_loading_file.h, when one is marked), the element (the node's "elementname"
// title and "id", when it has them), the key, the stored value and the one used. A default
// outside its row's range, or an editor's range outside the bearable one, is a programming error
// in the table (assertion at its construction).
//
// Lengths: every text row (Text, Font, Password, Custom, and the Link rows of ZMLinkString) holds
// the most characters (Unicode code points of the stored text) it accepts, so that no text from a
// file can make the loading or whatever reads the text later take time or memory without bound.
// A text row accepts kTextLength unless Length(longest) gives another length (the lengths below
// name the wider ones). Load cuts a stored text beyond its row's length to that length and shows
// one warning naming the file, the element, the key, the stored length and the one kept; a sheet
// edit or TakeText beyond the length is refused. A default beyond its row's length is a
// programming error in the table (assertion at its construction).
//
// The plug-in parameters: a row marked PluginParameter(name) is handed to the plug-in a runtime
// driver opens, as the attribute name of the configuration's "Parameters" node with its stored
// text (or the text its conversion makes of it), in table order. Rows of parts keep their mark.
//
// One field by key: Text and TakeText read and write the plain row under a stored key as the
// sheet does, for the driver editor pages that bind their controls to keys.
//
// The control: a row edited on a driver editor page (zm_ide/editors/drivers/) declares its
// control there with Control(kind, control, label, label text): the control's kind and object
// name, its label's object name and the label's English source text (context "QObject", as the
// sheet's titles; a check box or a checkable group carries the text itself and has no label).
// The page builds the control, binds it and offers the row's range from this one declaration.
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
#include "zm_common/process/zm_assert.h"
#include "core/link_fields/zm_link_fields.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zm_settings {

// How a load warning begins for the stored element node it reads: "The element "Pump" (id 7)",
// with " in the file "..."" while a file is being opened; "A stored setting" for a node that
// names no element.
QString StoredPlace(const boost::property_tree::ptree& node);
// The same for an element known by its name and id rather than by its stored node.
QString StoredPlace(const QString& elementName, long id);
// A stored text as a load warning quotes it: its first 64 characters, "..." after a longer one.
QString QuotedStoredText(const std::string& stored);
// Warns as a row's load does that key of node held stored, outside lowest to highest, and that
// used is taken instead: for a number an element reads outside its field table.
void WarnOutsideRange(const boost::property_tree::ptree& node, const char* key,
                      const QString& stored, double lowest, double highest, const QString& used);
// Warns as a row's load does that key of node held stored, which cannot be read as its value,
// and that used is kept instead: for a value an element reads outside its field table.
void WarnUnreadable(const boost::property_tree::ptree& node, const char* key,
                    const std::string& stored, const QString& used);

// The lengths of text rows, in characters. kTextLength serves names, titles, addresses, fonts,
// colours and ids; the wider ones serve what a user writes at length.
inline constexpr std::size_t kTextLength = 4096;
// Comments, descriptions, texts of the text library and of text items, lists of screens.
inline constexpr std::size_t kLongTextLength = 64 * 1024;
// SQL text, a block diagram's page parameters, a point list, the read-only lines of a program.
inline constexpr std::size_t kScriptLength = 1024 * 1024;
// A program's source and its compiled form.
inline constexpr std::size_t kProgramLength = 16 * 1024 * 1024;
// Pictures, drawings and video clips kept in the project: the largest file the editors take, and
// the length of its stored text form (Base64, four characters for every three bytes), so that
// whatever the editors took loads whole.
inline constexpr std::size_t kMediaBytes = 256 * 1024 * 1024;
inline constexpr std::size_t kMediaLength = (kMediaBytes + 2) / 3 * 4;

// The values a numeric row accepts, both ends included, for ranges several rows share.
struct Bounds
{
    double lowest;
    double highest;
};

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

// The kind of control a driver editor page shows a row in (see The control above).
enum class ControlKind
{
    None,
    Line,       // a line edit of the stored text
    NumberLine, // a line edit of a number, taking the row's range only
    Spin,       // a spin box of the row's range
    DoubleSpin, // a double spin box of the row's range
    Check,      // a check box or a checkable group, its text its own
    IndexCombo, // a combo box whose items are the places of the row's range
    Combo,      // a combo box of a page's own items (texts, numbers, lists)
    PlainText   // a text edit's plain text
};

// What a numeric row's range is to a value read from a file or written by a running binding
// (see Ranges above). The rule is that no stored number can take the station; a number whose
// meaning holds beyond its editor's range is not moved.
enum class RangeKind
{
    EditorOnly, // the range bounds only what is typed; a stored or bound value is kept as it is
    Bearable,   // a size, a count, a period or a buffer: bounded at what the station can bear
    Index,      // an index into a fixed list: an entry outside it loads as the list's safe entry
    IndexKept   // the same, but an entry outside is kept: its reader treats it as safe (the
                // archive's cleaning cleans nothing for an index it does not know)
};

// Whether Save writes a row and Load reads it.
enum class Storage
{
    ReadWrite,
    WriteOnly, // written for other readers (the runtime), never read back
    NotStored  // kept in memory (and maybe shown in the sheet) only
};

} // namespace zm_settings

namespace zm_settings {

// A row with its settings class erased: what the table's operations read. Made through
// ZMSettingsField<S>, which checks the members against S.
class FieldRow
{
public:
    const char* Key() const { return m_pKey; }
    Codec GetCodec() const { return m_eCodec; }
    Storage GetStorage() const { return m_eStorage; }
    bool IsRead() const { return m_eStorage == Storage::ReadWrite; }
    bool ReadsMissingValueAsEmpty() const { return m_bMissingValueAsEmpty; }
    bool TakesMissingSheetValueAsEmpty() const { return m_bSheetMissingValueAsEmpty; }
    // A stored text beyond the row's length is not loaded at all, rather than cut (a piece of an
    // encoded picture or clip is none).
    bool LoadsWholeOrNot() const { return m_bWholeOrNot; }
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
    // The save-flag bits that leave the row out of a Save; 0 for none.
    int OmittingSaveFlags() const { return m_iOmittingSaveFlags; }
    // The values a numeric row accepts, both ends included; false for other rows.
    bool HasRange() const { return m_bRanged; }
    double Lowest() const { return m_dLowest; }
    double Highest() const { return m_dHighest; }
    // What the range is to a stored or bound value; for a Bearable row the values the station
    // bears (the editor's range lies within them), for an Index row the entry used for one
    // outside the list.
    RangeKind GetRangeKind() const { return m_eRangeKind; }
    double BearableLowest() const { return m_dBearableLowest; }
    double BearableHighest() const { return m_dBearableHighest; }
    double SafeEntry() const { return m_dSafeEntry; }
    // Whether a value read from a file or bound at run time is brought within bounds, and
    // those bounds: a Bearable row's.
    bool BoundsStoredValues() const { return m_eRangeKind == RangeKind::Bearable; }
    // The most characters a text row accepts; false for other rows.
    bool HasLength() const { return m_uLongest > 0; }
    std::size_t Longest() const { return m_uLongest; }
    // The control a driver editor page shows the row in; ControlKind::None when it shows none.
    ControlKind Control() const { return m_eControl; }
    // Object names of the control and of its label (null for a check box), the label's source
    // text (a check box's own).
    const char* ControlName() const { return m_pControlName; }
    const char* LabelName() const { return m_pLabelName; }
    const char* LabelText() const { return m_pLabelText; }
    // The attribute name the row is handed to a plug-in under; null when it is not.
    const char* PluginName() const { return m_pPluginName; }
    // The text of the row's stored text that the plug-in takes.
    std::string PluginText(const void* s) const;
    // Whether this row registers its field for its class (a part's link rows are registered by
    // the part's own table).
    bool RegistersAttribute() const { return m_eCodec == Codec::Link && !m_bFromPart; }
    // What the row does; it takes the object the row belongs to (a pointer to the S itself).
    const zm_settings::Access& Access() const { return *m_pAccess; }

protected:
    FieldRow(const char* key, Codec codec, const char* editor,
             std::shared_ptr<const zm_settings::Access> access)
        : m_pKey(key), m_eCodec(codec), m_pEditor(editor), m_pAccess(std::move(access))
    {
        ZM_ASSERT(key != nullptr && *key != '\0');
    }
    // The row of a part, working through projection on the part inside the owner.
    FieldRow(const FieldRow& partRow, Projection projection);

    void setSheet(const char* group, const char* title, const char* editor);
    void setRange(double lowest, double highest);
    void setBearable(double lowest, double highest);
    void setIndex(double first, double last, RangeKind kind, double safe);
    void setLength(std::size_t longest);
    void setControl(ControlKind kind, const char* control, const char* label, const char* text);
    // A numeric row without a range of its own takes its editor's; called by the table.
    friend class FieldTable;
    void takeEditorRange();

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
    int m_iOmittingSaveFlags = 0;
    bool m_bMissingValueAsEmpty = false;
    bool m_bSheetMissingValueAsEmpty = false;
    bool m_bWholeOrNot = false;
    bool m_bFromPart = false;
    bool m_bRanged = false;
    double m_dLowest = 0;
    double m_dHighest = 0;
    RangeKind m_eRangeKind = RangeKind::EditorOnly;
    double m_dBearableLowest = 0;
    double m_dBearableHighest = 0;
    double m_dSafeEntry = 0;
    std::size_t m_uLongest = 0;
    ControlKind m_eControl = ControlKind::None;
    const char* m_pControlName = nullptr;
    const char* m_pLabelName = nullptr;
    const char* m_pLabelText = nullptr;
    const char* m_pPluginName = nullptr;
    std::string (*m_pPluginText)(const std::string&) = nullptr;
    std::shared_ptr<const zm_settings::Access> m_pAccess;
};

// The table's operations over untyped objects, defined once in zm_settings_field_table.cpp;
// ZMSettingsFieldTable<S> gives them their types.
class FieldTable
{
public:
    FieldTable(const FieldTable&) = delete;
    FieldTable& operator=(const FieldTable&) = delete;

    const std::vector<FieldRow>& Rows() const { return m_lRows; }
    // The settings class the table describes, for the checks that name it.
    const std::type_info& SettingsType() const { return m_rType; }
    // The plain row stored under key, or null (link rows are not looked up by key).
    const FieldRow* Find(std::string_view key) const;
    // The range the sheet's editor of a shown numeric row is described with: the row's within
    // its editor kind's. False when the description states none, the kind's own range being the
    // one the sheet's editor offers (or the row having none).
    static bool SheetRangeOf(const FieldRow& row, double& lowest, double& highest);
    // Every table built so far in this process, in the order they were built: for the checks
    // that walk the declarations of every settings class.
    static std::vector<const FieldTable*> Built();

protected:
    // Builds the indexes and registers the link rows' fields in the attribute registry.
    FieldTable(std::vector<FieldRow> rows, const std::type_info& type);
    ~FieldTable();

    void setDefaults(void* s) const;
    void load(void* s, const ptree& node, const std::string& mode) const;
    void save(const void* s, ptree& node, const std::string& mode, int saveFlags) const;
    void getProperties(const void* s, ptree& tree) const;
    void updateProperties(void* s, ptree& tree) const;
    std::vector<ZMLinkBase*> linkFields(void* s) const;
    std::vector<std::string> differences(const void* a, const void* b) const;
    void pluginParameters(const void* s, ptree& parameters) const;
    bool text(const void* s, std::string_view key, std::string& text) const;
    bool takeText(void* s, std::string_view key, const std::string& text) const;

private:
    void describe(const void* s, const FieldRow& row, ptree& parent) const;
    static void describeLength(const FieldRow& row, const char* editor, ptree& described);
    // Brings a value just read within what its row's kind allows (a bearable row's bounds, an
    // index row's list, else nothing); the warning names the element of node.
    void keepWithin(void* s, const FieldRow& row, const ptree& node) const;
    // Tells a stored text its row refused (not of its type: a word, NaN, a number past what the
    // type holds), which leaves the value the row had (its default), with one warning.
    void warnUnread(const void* s, const FieldRow& row, const std::string& stored,
                    const ptree& node) const;
    // The same for the value texts of a link row's nodes, which its field has kept out.
    void warnUnreadLink(const void* s, const FieldRow& row, const ptree& node) const;
    // Reads a stored text, cut to its row's length; the warning names the element of node.
    bool readWithin(void* s, const FieldRow& row, const std::string& text, const ptree& node) const;
    // Cuts a link row's text just loaded to its row's length, with the same warning.
    void cutWithin(void* s, const FieldRow& row, const ptree& node) const;
    // A sheet edit or TakeText: false, value unchanged, when the row refuses text, it lies
    // outside the row's range or it is longer than the row's length.
    bool takeWithin(void* s, const FieldRow& row, const std::string& text) const;
    // A row of an edited sheet (an edit, or undo and redo giving back an earlier sheet): false,
    // value unchanged, when the row refuses the text, it is longer than the row's length or it
    // lies past what a load keeps (a bearable row's bounds, an index row's list). The editor's
    // range bounds only what is typed, which the sheet's editor checks; a value loaded past it
    // comes back by undo as it was.
    bool takeAsStored(void* s, const FieldRow& row, const std::string& text) const;
    void sortBy(std::vector<std::size_t>& order, int (FieldRow::*position)() const) const;

    std::vector<FieldRow> m_lRows;
    const std::type_info& m_rType;
    // Plain rows by stored key, sorted; link rows in walk order; shown rows in sheet order.
    std::vector<std::pair<std::string_view, std::size_t>> m_lByKey;
    std::vector<std::size_t> m_lWalk;
    std::vector<std::size_t> m_lSheet;
};

} // namespace zm_settings

// One row of the field table of S: made by one of the factories, then adjusted by the chained
// setters (Sheet, SheetRoot, Range, Length, Options, SheetPosition, WalkPosition,
// RegistryPosition, WriteOnly, NotStored, MissingValueAsEmpty, SheetMissingValueAsEmpty).
// A plain value: copies share the row's access.
template <class S> class ZMSettingsField : public zm_settings::FieldRow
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
                                 &C::write)
            .Length(zm_settings::kTextLength);
    }
    static ZMSettingsField Text(const char* key, QString S::*member, QString value = QString())
    {
        using C = zm_settings::TextCodec;
        return valueRow<QString>(key, Codec::Text, "text", member, std::move(value), &C::read,
                                 &C::write)
            .Length(zm_settings::kTextLength);
    }
    // clear holds the password; unreadable the stored text that Load could not take back.
    static ZMSettingsField Password(const char* key, QString S::*clear, QString S::*unreadable)
    {
        using M = zm_settings::ErasedMember<QString>;
        return ZMSettingsField(
                   key, Codec::Password, "password",
                   std::make_shared<zm_settings::PasswordAccess>(M(clear), M(unreadable)))
            .Length(zm_settings::kTextLength);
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
        row.setLength(zm_settings::kTextLength);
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
        using A = zm_settings::LinkAccess<L>;
        ZMSettingsField row(
            key, Codec::Link, zm_settings::LinkEditor<L>(),
            std::make_shared<A>(zm_settings::ErasedMember<L>(member), std::move(value),
                                zm_settings::Translated(displayName), &A::template RegisterIn<S>));
        if constexpr (std::is_same_v<L, ZMLinkString>)
            row.setLength(zm_settings::kTextLength);
        return row;
    }
    // The link field of S's ZMSettingsLinkField base.
    static ZMSettingsField LinkEnd()
    {
        static_assert(
            std::is_base_of_v<ZMSettingsLinkField, S>,
            "LinkEnd() needs a ZMSettingsLinkField base; name a ZMLinkBase member otherwise");
        return ZMSettingsField("link", Codec::LinkEnd, nullptr,
                               std::make_shared<zm_settings::LinkEndAccess>(
                                   zm_settings::Projection::LinksOfBase<S>()));
    }
    // The link field held in that member.
    static ZMSettingsField LinkEnd(ZMLinkBase S::*member)
    {
        return ZMSettingsField("link", Codec::LinkEnd, nullptr,
                               std::make_shared<zm_settings::LinkEndAccess>(
                                   zm_settings::Projection::Member<S, ZMLinkBase>(member)));
    }
    // The rows of the base class P's table (P::Fields()), at this place.
    template <class P> static std::vector<ZMSettingsField> BasePart()
    {
        static_assert(std::is_base_of_v<P, S>, "BasePart takes a base class");
        return lifted(P::Fields(), zm_settings::Projection::Base<S, P>(), true);
    }
    // The rows of the table of the member's class (P::Fields()), at this place. The member's
    // class may have no link rows: the attribute registry cannot name a field inside a member.
    template <class P> static std::vector<ZMSettingsField> MemberPart(P S::*member)
    {
        return lifted(P::Fields(), zm_settings::Projection::Member<S, P>(member), false);
    }

    // --- Chained setters.
    // Shown in the sheet group of that title (a source text of the context "QObject"), with the
    // row title and the editor kind (the codec's when null).
    ZMSettingsField& Sheet(const char* group, const char* title, const char* editor = nullptr)
    {
        ZM_ASSERT(group != nullptr && *group != '\0');
        setSheet(group, title, editor);
        return *this;
    }
    // Shown directly under the description's root.
    ZMSettingsField& SheetRoot(const char* title, const char* editor = nullptr)
    {
        setSheet("", title, editor);
        return *this;
    }
    // The values a numeric row (or a custom row of a number) accepts, both ends included (in
    // place of its editor's range).
    ZMSettingsField& Range(double lowest, double highest)
    {
        setRange(lowest, highest);
        return *this;
    }
    ZMSettingsField& Range(zm_settings::Bounds bounds)
    {
        setRange(bounds.lowest, bounds.highest);
        return *this;
    }
    // A size, a count, a period or a buffer: a stored or bound value is brought within what the
    // station bears, lowest to highest. The row's range (its editor's, or Range) lies within.
    ZMSettingsField& Bearable(double lowest, double highest)
    {
        setBearable(lowest, highest);
        return *this;
    }
    ZMSettingsField& Bearable(zm_settings::Bounds bounds)
    {
        setBearable(bounds.lowest, bounds.highest);
        return *this;
    }
    // An index into the fixed list first to last (the row's range): a stored entry outside it
    // loads as safe, an entry that deletes, silences or speeds up nothing.
    ZMSettingsField& Index(double first, double last, double safe)
    {
        setIndex(first, last, zm_settings::RangeKind::Index, safe);
        return *this;
    }
    ZMSettingsField& Index(zm_settings::Bounds list, double safe)
    {
        setIndex(list.lowest, list.highest, zm_settings::RangeKind::Index, safe);
        return *this;
    }
    // The same, but a stored entry outside the list loads and saves as stored: its reader's own
    // rule for an entry it does not know is the safe one.
    ZMSettingsField& IndexKept(double first, double last)
    {
        setIndex(first, last, zm_settings::RangeKind::IndexKept, first);
        return *this;
    }
    // The most characters a text row accepts (in place of kTextLength).
    ZMSettingsField& Length(std::size_t longest)
    {
        setLength(longest);
        return *this;
    }
    // Shown on a driver editor page in a control of that kind and object name, below the label
    // of that object name and source text (QT_TRANSLATE_NOOP("QObject", ...)).
    ZMSettingsField& Control(zm_settings::ControlKind kind, const char* control, const char* label,
                             const char* labelText)
    {
        setControl(kind, control, label, labelText);
        return *this;
    }
    // The same for a check box or a checkable group, which shows the text itself.
    ZMSettingsField& Control(zm_settings::ControlKind kind, const char* control, const char* text)
    {
        setControl(kind, control, nullptr, text);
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
    // Left out of a Save given any of these save-flag bits (an int of SaveFlag values).
    ZMSettingsField& OmittedBy(int saveFlags)
    {
        m_iOmittingSaveFlags = saveFlags;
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
    // UpdateProperties takes a sheet row without a value attribute as the empty text (for a
    // value whose empty text means "none", such as a button's state picture), instead of
    // keeping the present value.
    ZMSettingsField& SheetMissingValueAsEmpty()
    {
        m_bSheetMissingValueAsEmpty = true;
        return *this;
    }
    // A picture, drawing or clip in its stored text form: kMediaLength, loaded whole or not at
    // all.
    ZMSettingsField& Media()
    {
        setLength(zm_settings::kMediaLength);
        m_bWholeOrNot = true;
        return *this;
    }
    // Handed to the plug-in as the attribute name (not handed when null), as stored or as
    // convert makes it of the stored text.
    ZMSettingsField& PluginParameter(const char* name,
                                     std::string (*convert)(const std::string&) = nullptr)
    {
        m_pPluginName = name;
        m_pPluginText = convert;
        return *this;
    }

private:
    using FieldRow::FieldRow;

    template <class T>
    static ZMSettingsField valueRow(const char* key, Codec codec, const char* editor, T S::*member,
                                    T value, typename zm_settings::MemberAccess<T>::Reader reader,
                                    typename zm_settings::MemberAccess<T>::Writer writer)
    {
        return ZMSettingsField(
            key, codec, editor,
            std::make_shared<zm_settings::MemberAccess<T>>(zm_settings::ErasedMember<T>(member),
                                                           std::move(value), reader, writer));
    }

    static std::vector<ZMSettingsField> lifted(const zm_settings::FieldTable& part,
                                               const zm_settings::Projection& projection,
                                               bool linksAllowed)
    {
        std::vector<ZMSettingsField> rows;
        rows.reserve(part.Rows().size());
        for (const FieldRow& row : part.Rows()) {
            ZM_ASSERT(linksAllowed || row.GetCodec() != Codec::Link);
            rows.push_back(ZMSettingsField(row, projection));
        }
        return rows;
    }
};

// The table of S: the rows in stored order, with the derived operations.
template <class S> class ZMSettingsFieldTable : public zm_settings::FieldTable
{
public:
    using Field = ZMSettingsField<S>;
    using ptree = zm_settings::ptree;

    // One row, or the rows of a part.
    class Entry
    {
    public:
        Entry(Field row) : m_lRows{std::move(row)} {}
        Entry(std::vector<Field> rows) : m_lRows(rows.begin(), rows.end()) {}

    private:
        friend class ZMSettingsFieldTable;
        std::vector<zm_settings::FieldRow> m_lRows;
    };

    // Builds the indexes and registers the link rows' fields in the attribute registry of S.
    ZMSettingsFieldTable(std::initializer_list<Entry> entries)
        : FieldTable(joined(entries), typeid(S))
    {
    }

    // Every row to its default; a link field becomes a fresh one (new link GUID), a link end
    // loses its links and keeps its GUID.
    void SetDefaults(S& s) const { setDefaults(&s); }
    // Reads the stored rows from node (an element node: the stored "property" children and, for
    // link rows, their "link" children). mode goes to the typed link fields. True.
    bool Load(S& s, const ptree& node, const std::string& mode = std::string()) const
    {
        load(&s, node, mode);
        return true;
    }
    // Appends the stored rows to node in table order, but those the save-flag bits saveFlags
    // (an int of SaveFlag values) leave out.
    void Save(const S& s, ptree& node, const std::string& mode = std::string(),
              int saveFlags = 0) const
    {
        save(&s, node, mode, saveFlags);
    }
    // Appends the shown rows to tree and returns it.
    ptree& GetProperties(const S& s, ptree& tree) const
    {
        getProperties(&s, tree);
        return tree;
    }
    // Takes the shown rows back from an edited description.
    void UpdateProperties(S& s, ptree& tree) const { updateProperties(&s, tree); }
    // The link parts of the link rows in walk order.
    std::vector<ZMLinkBase*> LinkFields(S& s) const { return linkFields(&s); }
    // The keys of the rows whose values differ between a and b, in table order.
    std::vector<std::string> Differences(const S& a, const S& b) const
    {
        return differences(&a, &b);
    }
    // Puts the rows handed to the plug-in as attributes of parameters, in table order.
    void PluginParameters(const S& s, ptree& parameters) const { pluginParameters(&s, parameters); }
    // One field by its stored key, for editors that show fields in controls of their own: the
    // text of the plain row under key as the sheet shows it (the stored text; a password's clear
    // text). False, text untouched, when the table has no plain row under key.
    bool Text(const S& s, std::string_view key, std::string& text) const
    {
        return this->text(&s, key, text);
    }
    // Takes text into the plain row under key as an edited sheet row is taken. False when the
    // table has no plain row under key or the row refuses the text (it does not convert, its
    // reader refuses it, or it has no reader): the value stays.
    bool TakeText(S& s, std::string_view key, const std::string& text) const
    {
        return takeText(&s, key, text);
    }

private:
    static std::vector<zm_settings::FieldRow> joined(std::initializer_list<Entry> entries)
    {
        std::vector<zm_settings::FieldRow> rows;
        for (const Entry& entry : entries)
            rows.insert(rows.end(), entry.m_lRows.begin(), entry.m_lRows.end());
        return rows;
    }
};
