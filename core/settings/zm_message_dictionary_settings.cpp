/*
 * Loads, saves, compares and edits the rows of the message dictionaries. The table in rowFields
 * drives reading, writing and comparing, so a field added there joins all three. The dictionary
 * kinds that store rows share loadRows and saveRows; they differ in the RowKey they load by and in
 * how they get their first rows. The bit dictionary also fills up missing rows after loading, and
 * the system dictionary stores nothing.
 */
#include "core/settings/zm_message_dictionary_settings.h"

#include "core/base/izm_general_group_model.h"
#include "core/base/zm_core_property_tree.h"
#include "core/base/zm_driver_undo.h"
#include "zm_common/process/zm_assert.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace zm_ptree;

namespace {

// Node names of the stored row list.
constexpr char kMessagesList[] = "messages_list";
constexpr char kMessage[] = "message";

constexpr char kNormalCategory[] = "normal";

// Which of the two integer fields a dictionary kind keeps; the other is skipped on loading.
enum class RowKey
{
    Value, // plain and border-crossing dictionaries: rows are found by their value
    Number // bit dictionaries: rows are found by their position
};

// Translated when a row is made; the row then keeps and stores that text.
QString noSound()
{
    return QObject::tr("none");
}

// Older files stored the category's display text instead of its id.
QString normalisedCategory(const QString& text)
{
    static const struct
    {
        // Only marked for translation here; the lookup happens at each call below, so the table
        // need not be rebuilt when the language changes.
        const char* display;
        const char* id;
    } known[] = {{QT_TRANSLATE_NOOP("QObject", "Normal"), "normal"},
                 {QT_TRANSLATE_NOOP("QObject", "Alarm"), "alarm1"},
                 {QT_TRANSLATE_NOOP("QObject", "Malfunction"), "malfunction"},
                 {QT_TRANSLATE_NOOP("QObject", "Error"), "error"},
                 {QT_TRANSLATE_NOOP("QObject", "Unused"), "unused"},
                 {QT_TRANSLATE_NOOP("QObject", "Removed/disabled"), "disabled"}};
    for (const auto& entry : known) {
        // Matches only the display text of the language now in use. Without a translation "Alarm"
        // becomes "alarm1"; a display text saved under another language finds no match.
        if (text == QCoreApplication::translate("QObject", entry.display))
            return QString::fromLatin1(entry.id);
    }
    // Ids already in the new form, such as "warning1", and unknown texts pass through unchanged.
    return text;
}

// --- How a row's value texts are written and read; read answers false when the element has no
// value or its text does not convert.
struct NumberCodec
{
    static std::string write(int value) { return NumberText(value); }
    static bool read(const ptree& element, int& value) { return ReadValue(element, value); }
};
struct FlagCodec
{
    static std::string write(bool value) { return FlagText(value); }
    static bool read(const ptree& element, bool& value) { return ReadValue(element, value); }
};
struct TextCodec
{
    static std::string write(const QString& value) { return Text(value); }
    static bool read(const ptree& element, QString& value) { return ReadValue(element, value); }
};
// Hides the inherited read but keeps write, so an old display text turns into its id on loading
// and is saved as the id from then on.
struct CategoryCodec : TextCodec
{
    static bool read(const ptree& element, QString& value)
    {
        if (!TextCodec::read(element, value))
            return false;
        value = normalisedCategory(value);
        return true;
    }
};

using Row = ZMDictionaryMessageItem;

// One stored field of a row. The row's only defaults are its members' initialisers: a field its
// node lacks, or whose text does not convert, takes the value of a fresh row (so a flag that
// cannot be read never silences the row's alarm). The number that finds the row (its value, or
// its position in a bit dictionary) keeps what an earlier duplicate gave it instead.
struct RowField
{
    const char* key;
    // None: read by every kind; otherwise only by the kinds that find their rows by it.
    std::optional<RowKey> readOnlyBy;
    // Plain function pointers: the lambdas in rowField can convert to them only because they
    // capture nothing.
    std::string (*write)(const Row& row);
    void (*read)(const ptree& element, Row& row);
    bool (*equal)(const Row& a, const Row& b);
};

// The member and codec are template arguments, not function arguments, so that the lambdas need no
// capture. Each use of the template makes its own set of three functions.
template <auto Member, class Codec, bool KeepsOnFailure = false>
RowField rowField(const char* key, std::optional<RowKey> readOnlyBy = std::nullopt)
{
    return {key, readOnlyBy, [](const Row& row) { return Codec::write(row.*Member); },
            [](const ptree& element, Row& row) {
                // The reset also undoes an earlier duplicate: a readable "temp_disable" followed
                // by an unreadable one ends at the default.
                if (!Codec::read(element, row.*Member) && !KeepsOnFailure)
                    row.*Member = Row().*Member;
            },
            [](const Row& a, const Row& b) { return a.*Member == b.*Member; }};
}

// The stored fields of a row, in the order Save writes them.
const std::vector<RowField>& rowFields()
{
    // Every kind writes both "number" and "value"; the RowKey restricts reading only. A plain
    // dictionary that finds number 3 in its file therefore loads the row with the number of a
    // fresh row.
    static const std::vector<RowField> fields{
        rowField<&Row::number, NumberCodec, true>("number", RowKey::Number),
        rowField<&Row::value, NumberCodec, true>("value", RowKey::Value),
        rowField<&Row::category, CategoryCodec>("category"),
        rowField<&Row::message, TextCodec>("message"),
        rowField<&Row::tempDisable, FlagCodec>("temp_disable"),
        rowField<&Row::sound, TextCodec>("sound"),
        rowField<&Row::playback, NumberCodec>("playback"),
    };
    return fields;
}

// One row from its message node; a later duplicate of a field wins.
Row loadRow(const ptree& rowNode, RowKey key)
{
    Row row;
    for (const auto& child : rowNode) {
        const std::string name = AttributeText(child.second, kName);
        for (const RowField& field : rowFields()) {
            if (name == field.key) {
                if (!field.readOnlyBy || *field.readOnlyBy == key)
                    field.read(child.second, row);
                // The keys in the table differ, so the search can stop at the first match even
                // when this kind skips the field.
                break;
            }
        }
    }
    return row;
}

// Replaces rows by the rows of node's first messages_list; false (rows untouched) without one.
bool loadRows(const ptree& node, ZMDictionaryMessageList& rows, RowKey key)
{
    const auto list = std::find_if(node.begin(), node.end(), [](const ptree::value_type& c) {
        return c.first == kMessagesList;
    });
    if (list == node.end())
        return false;
    ZMDictionaryMessageList loaded;
    for (const auto& rowNode : list->second) {
        // The list's own attributes are no row. Any other child is taken as one, whatever its node
        // name.
        if (rowNode.first == kXmlAttr)
            continue;
        loaded.append(loadRow(rowNode.second, key));
    }
    // Assigned only after the whole list is read. An empty messages_list still replaces the rows,
    // with none; only a node without the list keeps them.
    rows = loaded;
    return true;
}

// Appends a list without looking for an existing one. The node should hold none yet, since
// loadRows reads just the first and a second would be ignored.
void saveRows(ptree& node, const ZMDictionaryMessageList& rows)
{
    ptree list;
    for (const auto& row : rows)
        row.Save(AppendNode(list, kMessage));
    node.push_back(ptree::value_type(kMessagesList, std::move(list)));
}

void appendField(ptree& node, const char* name, std::string value)
{
    ptree& field = AppendNode(node, kElement);
    AppendAttribute(field, kName, name);
    AppendAttribute(field, kValue, std::move(value));
}

// The category is an id and is stored as given, while the message comes already translated from
// the caller. The number keeps its initial value, as these rows are found by value.
ZMDictionaryMessageItem borderRow(int value, const char* category, const QString& message)
{
    ZMDictionaryMessageItem row;
    row.value = value;
    row.category = QString::fromLatin1(category);
    row.message = message;
    row.sound = QStringLiteral("none");
    return row;
}

} // namespace

// --- ZMDictionaryMessageItem

void ZMDictionaryMessageItem::Save(ptree& node) const
{
    for (const RowField& field : rowFields())
        appendField(node, field.key, field.write(*this));
}

// Compares every stored field, including the number or value that the row's dictionary kind does
// not read back.
bool operator==(const ZMDictionaryMessageItem& a, const ZMDictionaryMessageItem& b)
{
    const auto& fields = rowFields();
    return std::all_of(fields.begin(), fields.end(),
                       [&](const RowField& field) { return field.equal(a, b); });
}

// --- ZMMessageDictionarySettings

ZMDictionaryMessageItem ZMMessageDictionarySettings::DefaultRow()
{
    // The value is not set here, so all new rows start with the same one and have to be told apart
    // by later editing.
    ZMDictionaryMessageItem row;
    row.category = QString::fromLatin1(kNormalCategory);
    row.message = QObject::tr("<<Enter the text of the message>>");
    row.sound = noSound();
    return row;
}

bool ZMMessageDictionarySettings::Load(const ptree& node)
{
    loadRows(node, m_lMessages, RowKey::Value);
    return true;
}

void ZMMessageDictionarySettings::Save(ptree& node) const
{
    saveRows(node, m_lMessages);
}

ptree& ZMMessageDictionarySettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMMessageDictionarySettings::UpdateProperties(ptree&, QVariant) {}

// True when no two enabled rows share a value, so also for an empty list. Values 1, 2, 1 give
// false, but true once either row with 1 is disabled. Each pair is compared once, so the time
// grows with the square of the row count.
bool ZMMessageDictionarySettings::CheckingMatches() const
{
    for (auto i = m_lMessages.cbegin(); i != m_lMessages.cend(); ++i) {
        if (i->tempDisable)
            continue;
        for (auto j = std::next(i); j != m_lMessages.cend(); ++j) {
            if (!j->tempDisable && j->value == i->value)
                return false;
        }
    }
    return true;
}

bool ZMMessageDictionarySettings::AddNewRows(int count)
{
    // A count of 0 or less adds nothing and still answers true. Unlike AddNewRow, this path
    // informs no model and records no undo step.
    for (int n = 0; n < count; ++n)
        m_lMessages.append(DefaultRow());
    return true;
}

bool ZMMessageDictionarySettings::AddNewRow(QAbstractItemModel* model)
{
    // The model must also implement IZMGeneralGroupModel; the cast gives null for one that does
    // not, and for a null model.
    auto* imodel = dynamic_cast<IZMGeneralGroupModel*>(model);
    ZM_ASSERT(imodel);
    imodel->BeginChange();

    const ZMDictionaryMessageItem row = DefaultRow();
    m_lMessages.append(row);

    ZMDriverUndo record;
    record.m_sAction = ZMDriverUndo::kDeleteRow;
    // The action names the way back: undoing an added row means deleting it.
    record.m_iAddedRow = m_lMessages.size() - 1;
    // Taken after the append, so it is the new row's index: with 3 rows before, the size is now 4
    // and the index 3.
    record.m_iNewValue = row.value;
    record.m_sNewCategory = Text(row.category);
    record.m_sNewMessage = Text(row.message);
    record.m_bNewDisabled = row.tempDisable;
    record.m_sNewSound = Text(row.sound);
    record.m_iNewPlayback = row.playback;
    imodel->AddUndo(record, record);
    return true;
}

// --- ZMMessageDictionaryBitSettings

ZMMessageDictionaryBitSettings::ZMMessageDictionaryBitSettings(int bitCount, bool createRows)
    : m_iBitsCount(bitCount)
{
    // The bit count is already set by the initialiser list, which matters because
    // completeRowsToBitCount derives the row count from it.
    if (createRows)
        completeRowsToBitCount();
}

int ZMMessageDictionaryBitSettings::RowsCount() const
{
    // Two rows for each bit, one for off and one for on: 16 bits give 32 rows. A count of 0 or
    // less gives none.
    return m_iBitsCount > 0 ? 2 * m_iBitsCount : 0;
}

ZMDictionaryMessageItem ZMMessageDictionaryBitSettings::StandardRow(int k)
{
    ZMDictionaryMessageItem row;
    row.number = k;
    row.category = QString::fromLatin1(kNormalCategory);
    // Bit b has its Off row at 2b and its On row at 2b + 1. Row 5 gives 5 / 2 = 2 with remainder
    // 1, so "<Bit_2_On>".
    row.message = QStringLiteral("<Bit_%1_%2>")
                      .arg(k / 2)
                      .arg(k % 2 == 0 ? QStringLiteral("Off") : QStringLiteral("On"));
    row.sound = noSound();
    return row;
}

void ZMMessageDictionaryBitSettings::setCategory(const QString& text, int row)
{
    // The row is a list position, not a bit number: the On text of bit 3 is in row 7. The same
    // holds for the two setters below.
    ZM_ASSERT(row >= 0 && row < m_lMessages.size());
    m_lMessages[row].category = text;
}

void ZMMessageDictionaryBitSettings::setMessage(const QString& text, int row)
{
    ZM_ASSERT(row >= 0 && row < m_lMessages.size());
    m_lMessages[row].message = text;
}

void ZMMessageDictionaryBitSettings::setSound(const QString& text, int row)
{
    ZM_ASSERT(row >= 0 && row < m_lMessages.size());
    m_lMessages[row].sound = text;
}

bool ZMMessageDictionaryBitSettings::Load(const ptree& node)
{
    loadRows(node, m_lMessages, RowKey::Number);
    // Needed after every load, since the file may hold fewer rows than the bit count asks for, or
    // no list at all.
    completeRowsToBitCount();
    return true;
}

void ZMMessageDictionaryBitSettings::completeRowsToBitCount()
{
    const int count = RowsCount();
    // Starts at the present size, so existing rows stay and only the end is filled. With 2 bits
    // and 3 rows loaded, just row 3, "<Bit_1_On>", is added. A list that is already longer is not
    // cut.
    for (int k = m_lMessages.size(); k < count; ++k)
        m_lMessages.append(StandardRow(k));
}

void ZMMessageDictionaryBitSettings::Save(ptree& node) const
{
    saveRows(node, m_lMessages);
}

ptree& ZMMessageDictionaryBitSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMMessageDictionaryBitSettings::UpdateProperties(ptree&, QVariant) {}

// --- ZMMessageDictionaryBorderCrossingSettings

ZMMessageDictionaryBorderCrossingSettings::ZMMessageDictionaryBorderCrossingSettings(
    bool createRows)
{
    if (createRows)
        AddRows();
}

void ZMMessageDictionaryBorderCrossingSettings::AddRows()
{
    // Appends to whatever is there, so a second call would add a second set. The values 0 to 6
    // identify the rows: 0 is normal, odd values are the "more" borders and even ones from 2 the
    // "less" borders.
    m_lMessages << borderRow(0, kNormalCategory, QStringLiteral("###"))
                << borderRow(1, "warning1", QObject::tr("More warning border: ###"))
                << borderRow(2, "warning1", QObject::tr("Less warning border: ###"))
                << borderRow(3, "alarm1", QObject::tr("More emergency border: ###"))
                << borderRow(4, "alarm1", QObject::tr("Less emergency border: ###"))
                << borderRow(5, "malfunction", QObject::tr("More than the limit border: ###"))
                << borderRow(6, "malfunction", QObject::tr("Less than the limit border: ###"));
}

bool ZMMessageDictionaryBorderCrossingSettings::Load(const ptree& node)
{
    // No rows are filled in afterwards, unlike in the bit dictionary: a border missing from the
    // stored list stays missing.
    loadRows(node, m_lMessages, RowKey::Value);
    return true;
}

void ZMMessageDictionaryBorderCrossingSettings::Save(ptree& node) const
{
    saveRows(node, m_lMessages);
}

ptree& ZMMessageDictionaryBorderCrossingSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMMessageDictionaryBorderCrossingSettings::UpdateProperties(ptree&, QVariant) {}

// --- ZMMessageSystemDictionarySettings

bool ZMMessageSystemDictionarySettings::Load(const ptree&)
{
    // Nothing is read, which matches the empty Save below; the result is still true, as for the
    // other kinds.
    return true;
}

void ZMMessageSystemDictionarySettings::Save(ptree&) const {}

ptree& ZMMessageSystemDictionarySettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMMessageSystemDictionarySettings::UpdateProperties(ptree&, QVariant) {}
