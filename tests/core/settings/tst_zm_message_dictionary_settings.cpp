// The rows of the message dictionaries and their stored form: plain, bit and border-crossing
// dictionaries, the standard rows, the duplicate check and the rows the editor appends.

#include "core/settings/zm_message_dictionary_settings.h"

#include "core/base/izm_general_group_model.h"
#include "core/base/zm_driver_undo.h"
#include "tests/core/zm_core_test_support.h"

#include <QAbstractListModel>
#include <QStringListModel>

#include <functional>
#include <vector>

namespace {

using namespace zm_test;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The text must have "element" as its root, or get_child throws and the test fails. The subtree is
// returned as a copy, so it outlives the parsed document.
ptree elementOf(const QByteArray& xml)
{
    std::istringstream in(xml.toStdString());
    ptree document;
    boost::property_tree::read_xml(in, document);
    return document.get_child("element");
}

ptree fixtureNode(const char* name)
{
    // The joined path is a temporary that lives until the whole expression ends, so its pointer
    // stays valid during the call to fixture.
    return elementOf(fixture((std::string("message_dictionaries/") + name).c_str()));
}

// The name and value of every element node of one stored row, in order.
Fields fieldsOf(const ptree& message)
{
    Fields fields;
    for (const auto& child : message) {
        EXPECT_EQ(child.first, "element");
        fields.emplace_back(child.second.get<std::string>("<xmlattr>.name", "<none>"),
                            child.second.get<std::string>("<xmlattr>.value", "<none>"));
        EXPECT_FALSE(child.second.get_optional<std::string>("<xmlattr>.title"));
    }
    return fields;
}

// The message nodes below the single messages_list child of node.
std::vector<ptree> storedRows(const ptree& node)
{
    // Counts the lists first, because get_child would quietly take the first of several. Without
    // any list it throws.
    EXPECT_EQ(node.count("messages_list"), 1u);
    std::vector<ptree> rows;
    for (const auto& child : node.get_child("messages_list")) {
        EXPECT_EQ(child.first, "message");
        rows.push_back(child.second);
    }
    return rows;
}

// The defaulted arguments are those of a newly added row: enabled, sound "none", playback 0. The
// texts are read as UTF-8, which the Cyrillic and German messages below need.
ZMDictionaryMessageItem row(int number, int value, const char* category, const char* message,
                            bool disabled = false, const char* sound = "none", int playback = 0)
{
    ZMDictionaryMessageItem item;
    item.number = number;
    item.value = value;
    item.category = QString::fromUtf8(category);
    item.message = QString::fromUtf8(message);
    item.tempDisable = disabled;
    item.sound = QString::fromUtf8(sound);
    item.playback = playback;
    return item;
}

// The three row-holding kinds, loaded into fresh settings as the factory makes them for a
// dictionary read from the project file.
struct RowKind
{
    const char* name;
    // Makes new settings on each call and returns the rows by value, so the list outlives the
    // settings it came from.
    std::function<ZMDictionaryMessageList(const ptree&)> load;
    bool readsNumber; // else it reads the value
    int rowCount;     // after loading the four rows of the damaged-fields fixture
};

const std::vector<RowKind>& rowKinds()
{
    // From a list of four stored rows, the plain and the border-crossing kinds keep four, while
    // the bit kind fills up to two rows per bit, 16 for 8 bits.
    static const std::vector<RowKind> kinds = {
        {"plain",
         [](const ptree& node) {
             ZMMessageDictionarySettings s;
             EXPECT_TRUE(s.Load(node));
             return s.GetMessagesList();
         },
         false, 4},
        {"bit 8",
         [](const ptree& node) {
             // With false no standard rows are made beforehand, so what is returned comes from
             // Load alone.
             ZMMessageDictionaryBitSettings s(8, false);
             EXPECT_TRUE(s.Load(node));
             return s.GetMessagesList();
         },
         true, 16},
        {"border crossing",
         [](const ptree& node) {
             ZMMessageDictionaryBorderCrossingSettings s(false);
             EXPECT_TRUE(s.Load(node));
             return s.GetMessagesList();
         },
         false, 4},
    };
    return kinds;
}

// A dictionary table model as the editors have one: it records the undo steps it is given.
class FakeGroupModel : public QAbstractListModel, public IZMGeneralGroupModel
{
public:
    // This and data are pure virtual in Qt's list model and are given only so that the class can
    // be created; AddUndo is what the tests look at.
    int rowCount(const QModelIndex&) const override { return 0; }
    QVariant data(const QModelIndex&, int) const override { return QVariant(); }
    void AddUndo(const ZMDriverUndo& redo, const ZMDriverUndo& undo) override
    {
        // Keeps copies, so both records can be examined after the call that made them has
        // returned.
        m_lSteps.emplace_back(redo, undo);
    }

    std::vector<std::pair<ZMDriverUndo, ZMDriverUndo>> m_lSteps;
};

// --- Stored form

TEST(MessageDictionarySettings, ARowWritesItsSevenFieldsInOrder)
{
    ZMMessageDictionarySettings settings;
    // A negative value, a non-Latin text and a markup character in one row, and a disabled second
    // row for the other state of the flag.
    settings.SetMessagesList({row(0, -5, "alarm1", "Давление > 10 бар", false, "alarm.wav", 1),
                              row(0, 6, "normal", "Norm", true)});
    ptree node;
    settings.Save(node);
    const std::vector<ptree> rows = storedRows(node);
    ASSERT_EQ(rows.size(), 2u);
    // The order of the seven fields is part of the stored form, and the numbers and the flag are
    // written as text. Later checks rely on the positions: index 0 is the number and index 4 the
    // flag.
    EXPECT_EQ(fieldsOf(rows[0]), Fields({{"number", "0"},
                                         {"value", "-5"},
                                         {"category", "alarm1"},
                                         {"message", "Давление > 10 бар"},
                                         {"temp_disable", "false"},
                                         {"sound", "alarm.wav"},
                                         {"playback", "1"}}));
    EXPECT_EQ(fieldsOf(rows[1])[4], Fields::value_type("temp_disable", "true"));
    // Nothing but the row list: no property children.
    EXPECT_EQ(node.size(), 1u);
}

TEST(MessageDictionarySettings, RowsSurviveSavingAndLoadingInTheirOrderForEveryKind)
{
    // The value 3 occurs twice, and one row has neither a message nor a sound. Loading must keep
    // equal rows apart, leave the order alone and not turn the empty sound into "none".
    const ZMDictionaryMessageList plain = {row(0, 3, "alarm1", "Tür offen", false, "a.wav", 1),
                                           row(0, -1, "unused", "", true, "", 0),
                                           row(0, 3, "warning1", "again three", false)};
    for (const RowKind& kind : rowKinds()) {
        ZMDictionaryMessageList rows = plain;
        if (kind.readsNumber) {
            // A bit dictionary does not read the value and fills up to 16 rows, so only a full
            // set, with value 0 and each number equal to its position, can come back equal.
            rows.clear();
            for (int k = 0; k < 16; ++k)
                rows << row(k, 0, k % 3 ? "normal" : "alarm1", "bit", k == 4, "s.wav", k % 2);
        }
        // A plain dictionary writes the rows for all three kinds, which works because they share
        // one stored form.
        ZMMessageDictionarySettings writer;
        writer.SetMessagesList(rows);
        ptree node;
        writer.Save(node);
        EXPECT_EQ(kind.load(node), rows) << kind.name;
    }
}

TEST(MessageDictionarySettings, AnEmptyDictionaryWritesAnEmptyListAndLoadsBackEmpty)
{
    ZMMessageDictionarySettings empty;
    ptree node;
    empty.Save(node);
    ASSERT_EQ(node.count("messages_list"), 1u);
    EXPECT_TRUE(node.get_child("messages_list").empty());

    ZMMessageDictionarySettings loaded;
    // The two rows must disappear: a stored list that is empty clears the dictionary, unlike a
    // node without a list, which leaves the rows as they are.
    loaded.AddNewRows(2);
    EXPECT_TRUE(loaded.Load(node));
    EXPECT_TRUE(loaded.GetMessagesList().isEmpty());
}

TEST(MessageDictionarySettings, OnlyTheFirstRowListIsReadAndWithoutOneTheRowsStay)
{
    ZMMessageDictionarySettings settings;
    settings.SetMessagesList({row(0, 1, "normal", "kept")});
    EXPECT_TRUE(settings.Load(elementOf("<element><property name=\"id\" value=\"3\"/></element>")));
    EXPECT_EQ(settings.GetMessagesList(), ZMDictionaryMessageList({row(0, 1, "normal", "kept")}));

    // Made with its seven standard rows, which a node without a list must leave in place.
    ZMMessageDictionaryBorderCrossingSettings border(true);
    EXPECT_TRUE(border.Load(elementOf("<element/>")));
    EXPECT_EQ(border.GetMessagesList().size(), 7);

    // The second list holds two rows. Reading both lists would give three rows and reading the
    // last one two, so a single row with the text "first" can only come from the first list.
    const char* twoLists = "<element>"
                           "<messages_list><message>"
                           "<element name=\"value\" value=\"1\"/>"
                           "<element name=\"message\" value=\"first\"/>"
                           "</message></messages_list>"
                           "<messages_list><message/><message/></messages_list>"
                           "</element>";
    EXPECT_TRUE(settings.Load(elementOf(twoLists)));
    ASSERT_EQ(settings.GetMessagesList().size(), 1);
    EXPECT_EQ(settings.GetMessagesList()[0].message, QStringLiteral("first"));
}

TEST(MessageDictionarySettings, APlainDictionaryIgnoresAStoredNumber)
{
    // The number 7 is dropped on loading, so the row is saved again with number 0.
    ZMMessageDictionarySettings settings;
    settings.Load(elementOf("<element><messages_list><message>"
                            "<element name=\"number\" value=\"7\"/>"
                            "<element name=\"value\" value=\"2\"/>"
                            "</message></messages_list></element>"));
    ASSERT_EQ(settings.GetMessagesList().size(), 1);
    EXPECT_EQ(settings.GetMessagesList()[0].number, 0);
    EXPECT_EQ(settings.GetMessagesList()[0].value, 2);
    ptree node;
    settings.Save(node);
    EXPECT_EQ(fieldsOf(storedRows(node)[0])[0], Fields::value_type("number", "0"));
}

// Older files stored the category's display text; ids and unknown texts stay as they are.
TEST(MessageDictionarySettings, StoredCategoryDisplayTextsLoadAsTheirIds)
{
    // The first six are display texts and are replaced. The match is exact: "alarm" in small
    // letters and "Alarm " with a blank behind it are not display texts and stay as stored.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Normal", "normal"},     {"Alarm", "alarm1"},  {"Malfunction", "malfunction"},
        {"Error", "error"},       {"Unused", "unused"}, {"Removed/disabled", "disabled"},
        {"warning1", "warning1"}, {"alarm", "alarm"},   {"", ""},
        {"Alarm ", "Alarm "}};
    for (const auto& [stored, loaded] : cases) {
        const std::string xml = std::string("<element><messages_list><message>"
                                            "<element name=\"category\" value=\"") +
                                stored + "\"/></message></messages_list></element>";
        for (const RowKind& kind : rowKinds()) {
            const ZMDictionaryMessageList rows =
                kind.load(elementOf(QByteArray::fromStdString(xml)));
            // Only the first row is looked at, because the bit kind completes the single stored
            // row to sixteen.
            ASSERT_FALSE(rows.isEmpty());
            EXPECT_EQ(rows[0].category, QString::fromUtf8(loaded)) << stored << " " << kind.name;
        }
    }
}

// A row whose flag is missing or unreadable used to load as temporarily disabled, silencing its
// alarm; fields a row lacks are given defined values.
TEST(MessageDictionarySettings, MissingOrDamagedFieldsLoadAsNotDisabledWithPlaybackOnce)
{
    const ptree node = fixtureNode("rows_with_missing_and_damaged_fields.xml");
    for (const RowKind& kind : rowKinds()) {
        // Adds the name of the kind to a failure message, as the same checks run for all three.
        SCOPED_TRACE(kind.name);
        const ZMDictionaryMessageList rows = kind.load(node);
        ASSERT_EQ(rows.size(), kind.rowCount);
        // The first three rows lack the flag and the playback or hold unreadable ones; the fourth
        // is complete and is checked separately below.
        for (int n = 0; n < 3; ++n) {
            EXPECT_FALSE(rows[n].tempDisable) << "row " << n;
            EXPECT_EQ(rows[n].playback, 0) << "row " << n;
        }
        EXPECT_EQ(rows[0].value, 0);
        EXPECT_EQ(rows[1].value, 0); // "12abc"
        // A bit dictionary does not take over the stored value, so it gives 0 where the others
        // read 3. With the number it is the other way round: the bit kind has 3 in the fourth row,
        // the others 0.
        EXPECT_EQ(rows[2].value, kind.readsNumber ? 0 : 3);
        EXPECT_EQ(rows[3].number, kind.readsNumber ? 3 : 0);
        // The complete row keeps what it stores.
        EXPECT_TRUE(rows[3].tempDisable);
        EXPECT_EQ(rows[3].playback, 1);
        EXPECT_EQ(rows[0].message, QStringLiteral("Pump 1 failure"));
        EXPECT_EQ(rows[0].sound, QStringLiteral("alarm.wav"));
    }
}

// A field stored twice takes its later text. A later text that does not convert gives the fresh
// row's value, never the earlier one (an earlier "true" must not silence the row), but for the
// number that finds the row, which keeps the earlier one.
TEST(MessageDictionarySettings, ALaterUnreadableDuplicateGivesTheFreshRowsValueButKeepsTheKey)
{
    struct Case
    {
        const char* field;
        const char* first;
        // Null writes the second element without a value attribute, which is not the same as an
        // empty value.
        const char* later;
        // A function instead of an expected value, since the fields have different types.
        std::function<bool(const ZMDictionaryMessageItem&)> holds;
        bool bit = false; // loaded by a bit dictionary, which finds its rows by number
    };
    // The flag reads "1" as true, but "maybe" falls back to false and not to the earlier "true". A
    // value keeps its 7 when "7x" or nothing follows, and takes -2 when that follows. A message
    // repeated without a value ends up empty. The numbers 3 and 5 are both expected in the first
    // row, so a bit dictionary does not move a row to the position its number names.
    const std::vector<Case> cases = {
        {"temp_disable", "true", "maybe", [](const auto& r) { return !r.tempDisable; }},
        {"temp_disable", "false", "1", [](const auto& r) { return r.tempDisable; }},
        {"playback", "1", "loud", [](const auto& r) { return r.playback == 0; }},
        {"value", "7", "7x", [](const auto& r) { return r.value == 7; }},
        {"value", "7", nullptr, [](const auto& r) { return r.value == 7; }},
        {"value", "7", "-2", [](const auto& r) { return r.value == -2; }},
        {"number", "3", "3.5", [](const auto& r) { return r.number == 3; }, true},
        {"number", "3", "5", [](const auto& r) { return r.number == 5; }, true},
        {"message", "first", nullptr, [](const auto& r) { return r.message.isEmpty(); }},
        {"category", "alarm1", "Malfunction",
         [](const auto& r) { return r.category == QStringLiteral("malfunction"); }},
    };
    for (const Case& c : cases) {
        const std::string later = c.later ? std::string(" value=\"") + c.later + "\"" : "";
        const std::string xml = std::string("<element><messages_list><message>") +
                                "<element name=\"" + c.field + "\" value=\"" + c.first + "\"/>" +
                                "<element name=\"" + c.field + "\"" + later + "/>" +
                                "</message></messages_list></element>";
        const ptree node = elementOf(QByteArray::fromStdString(xml));
        ZMDictionaryMessageList rows;
        // The size is checked only for the plain kind, where a repeated field must not make a
        // second row. The bit kind adds standard rows behind the stored one.
        if (c.bit) {
            ZMMessageDictionaryBitSettings settings(8, false);
            settings.Load(node);
            rows = settings.GetMessagesList();
        } else {
            ZMMessageDictionarySettings settings;
            settings.Load(node);
            rows = settings.GetMessagesList();
            ASSERT_EQ(rows.size(), 1) << xml;
        }
        ASSERT_FALSE(rows.isEmpty()) << xml;
        EXPECT_TRUE(c.holds(rows[0])) << xml;
    }
}

// --- Plain dictionary operations

TEST(MessageDictionarySettings, DuplicateValuesAmongEnabledRowsFailTheCheck)
{
    struct Case
    {
        const char* what;
        ZMDictionaryMessageList rows;
        bool unique;
    };
    // Only the values of enabled rows count. Equal texts do no harm, and one disabled row of a
    // pair is enough to settle the conflict. The case with equal first and last rows shows that
    // all rows are compared with each other, not just neighbours.
    const std::vector<Case> cases = {
        {"no rows", {}, true},
        {"one row", {row(0, 5, "normal", "a")}, true},
        {"two fives", {row(0, 5, "normal", "a"), row(0, 5, "alarm1", "b")}, false},
        {"two fives, one disabled",
         {row(0, 5, "normal", "a"), row(0, 5, "alarm1", "b", true)},
         true},
        {"first and last equal",
         {row(0, 1, "normal", "a"), row(0, 2, "normal", "a"), row(0, 1, "normal", "c")},
         false},
        {"same texts, other values", {row(0, 1, "normal", "a"), row(0, 2, "normal", "a")}, true},
    };
    for (const Case& c : cases) {
        ZMMessageDictionarySettings settings;
        settings.SetMessagesList(c.rows);
        // True means that no two enabled rows share a value, so a dictionary without rows passes.
        EXPECT_EQ(settings.CheckingMatches(), c.unique) << c.what;
    }
}

TEST(MessageDictionarySettings, AddNewRowsAppendsDefaultRows)
{
    // Each pair holds the count asked for and the size expected from three rows. Zero and a
    // negative count add nothing, yet the call still returns true.
    for (const auto& [count, expected] :
         std::vector<std::pair<int, int>>{{0, 3}, {-3, 3}, {2, 5}}) {
        ZMMessageDictionarySettings settings;
        settings.SetMessagesList(
            {row(0, 1, "alarm1", "a"), row(0, 2, "alarm1", "b"), row(0, 3, "alarm1", "c")});
        EXPECT_TRUE(settings.AddNewRows(count));
        ASSERT_EQ(settings.GetMessagesList().size(), expected) << count;
        // The last of the old rows keeps its place, so new ones go behind it.
        EXPECT_EQ(settings.GetMessagesList()[2].message, QStringLiteral("c"));
        for (int n = 3; n < expected; ++n)
            EXPECT_EQ(settings.GetMessagesList()[n],
                      row(0, 0, "normal", "<<Enter the text of the message>>"));
    }
}

TEST(MessageDictionarySettings, AddNewRowRecordsOneUndoStepForTheAppendedRow)
{
    ZMMessageDictionarySettings settings;
    // These two rows take positions 0 and 1, so the row added through the model is at position 2,
    // the index the undo records must carry.
    settings.AddNewRows(2);
    FakeGroupModel model;
    EXPECT_TRUE(settings.AddNewRow(&model));
    ASSERT_EQ(settings.GetMessagesList().size(), 3);
    EXPECT_EQ(settings.GetMessagesList()[2], ZMMessageDictionarySettings::DefaultRow());
    ASSERT_EQ(model.m_lSteps.size(), 1u);
    // Both halves of the step carry the same action and the same contents of the row, so either
    // one is enough to know which row was added and with what.
    for (const ZMDriverUndo* record : {&model.m_lSteps[0].first, &model.m_lSteps[0].second}) {
        EXPECT_EQ(record->m_sAction, "Delete Row");
        EXPECT_EQ(record->m_iAddedRow, 2);
        EXPECT_EQ(record->m_iNewValue, 0);
        EXPECT_EQ(record->m_sNewCategory, "normal");
        EXPECT_EQ(record->m_sNewMessage, "<<Enter the text of the message>>");
        EXPECT_FALSE(record->m_bNewDisabled);
        EXPECT_EQ(record->m_sNewSound, "none");
        EXPECT_EQ(record->m_iNewPlayback, 0);
    }
}

TEST(MessageDictionarySettingsDeathTest, AddNewRowNeedsAGroupTableModel)
{
    ZMMessageDictionarySettings settings;
    // The call runs in a child process that must die with "imodel" in its error output, so the
    // settings here stay as they are. A null pointer and a model without the group interface are
    // stopped alike. GoogleTest runs suites whose names end in DeathTest before the others.
    EXPECT_DEATH(settings.AddNewRow(nullptr), "imodel");
    QStringListModel notAGroupModel;
    EXPECT_DEATH(settings.AddNewRow(&notAGroupModel), "imodel");
}

// --- Bit dictionaries

TEST(MessageDictionaryBitSettings, ANewDictionaryHoldsTwoStandardRowsPerBit)
{
    for (int bits : {8, 16, 32}) {
        SCOPED_TRACE(bits);
        ZMMessageDictionaryBitSettings settings(bits, true);
        EXPECT_EQ(settings.bitsCount(), bits);
        const ZMDictionaryMessageList& rows = settings.GetMessagesList();
        ASSERT_EQ(rows.size(), 2 * bits);
        for (int k = 0; k < rows.size(); ++k) {
            // The row index splits into bit and state: k / 2 is the bit, and an odd k is its On
            // row. Row 5, for example, is "<Bit_2_On>". The number stored in a row is its index k,
            // not the number of the bit.
            const QString message = QStringLiteral("<Bit_%1_%2>")
                                        .arg(k / 2)
                                        .arg(k % 2 ? QStringLiteral("On") : QStringLiteral("Off"));
            EXPECT_EQ(rows[k], row(k, 0, "normal", message.toUtf8().constData())) << k;
        }
        EXPECT_EQ(rows.first().message, QStringLiteral("<Bit_0_Off>"));
        EXPECT_EQ(rows.last().message, QStringLiteral("<Bit_%1_On>").arg(bits - 1));
    }
    // The last of 32 rows: 31 / 2 is bit 15, and 31 is odd, so On.
    EXPECT_EQ(ZMMessageDictionaryBitSettings(16, true).GetMessagesList()[31].message,
              QStringLiteral("<Bit_15_On>"));
}

TEST(MessageDictionaryBitSettings, NoRowsWithoutCreationOrWithoutBits)
{
    // Rows need both the creation flag and a positive count. The count itself is returned as it
    // was given, even -8.
    for (const auto& [bits, create] :
         std::vector<std::pair<int, bool>>{{16, false}, {0, true}, {-8, true}}) {
        ZMMessageDictionaryBitSettings settings(bits, create);
        EXPECT_TRUE(settings.GetMessagesList().isEmpty()) << bits << create;
        EXPECT_EQ(settings.bitsCount(), bits);
    }
}

TEST(MessageDictionaryBitSettings, SavingWritesTheRowsOnlyAndLoadingRestoresThem)
{
    ZMMessageDictionaryBitSettings settings(32, true);
    // The setters take the text first and then the row index, not the bit: row 7 is the On row of
    // bit 3.
    settings.setMessage(QStringLiteral("Насос 3 включён"), 7);
    ptree node;
    settings.Save(node);
    EXPECT_EQ(node.size(), 1u); // no bit count
    const std::vector<ptree> rows = storedRows(node);
    ASSERT_EQ(rows.size(), 64u);
    EXPECT_EQ(fieldsOf(rows[63])[0], Fields::value_type("number", "63"));

    // The bit count is not in the stored node, so it must be given to the constructor before Load,
    // which needs it to know how many rows belong there.
    ZMMessageDictionaryBitSettings loaded(32, false);
    EXPECT_TRUE(loaded.Load(node));
    EXPECT_EQ(loaded.GetMessagesList(), settings.GetMessagesList());
    EXPECT_EQ(loaded.bitsCount(), 32);
}

// The runtime addresses bit rows by position: a damaged list is fitted to the bit count.
TEST(MessageDictionaryBitSettings, AShortListIsCompletedWithTheStandardRows)
{
    // 16 bits need 32 rows and the fixture has three, so rows 3 to 31 must be filled in.
    ZMMessageDictionaryBitSettings settings(16, false);
    EXPECT_TRUE(settings.Load(fixtureNode("bit16_with_three_rows.xml")));
    const ZMDictionaryMessageList& rows = settings.GetMessagesList();
    ASSERT_EQ(rows.size(), 32);
    EXPECT_EQ(rows[0], row(0, 0, "normal", "Door closed"));
    EXPECT_EQ(rows[1], row(1, 0, "alarm1", "Door open", false, "door.wav", 1));
    EXPECT_EQ(rows[2], row(2, 0, "normal", "Fan stopped")); // the stored value 9 is not kept
    // Each added row must be the standard one for its own position. A fill that began again at bit
    // 0 would have the right size and still fail here.
    for (int k = 3; k < 32; ++k)
        EXPECT_EQ(rows[k], ZMMessageDictionaryBitSettings::StandardRow(k)) << k;
}

// Rows beyond the bit count (a dictionary made wider by another site, or edited by hand) load and
// save as stored: the runtime reads the first two per bit and the rest are not lost.
TEST(MessageDictionaryBitSettings, RowsBeyondTheBitCountAreKeptAndAMissingListGivesStandardRows)
{
    // 32 bits give 64 rows, while 16 bits need only 32. Row 41, the On row of bit 20, lies beyond
    // that limit and row 0 within it, so a changed row is followed on either side.
    ZMMessageDictionaryBitSettings wide(32, true);
    wide.setCategory(QStringLiteral("alarm1"), 0);
    wide.setMessage(QStringLiteral("Bit 20 on, kept"), 41);
    ptree node;
    wide.Save(node);
    ZMMessageDictionaryBitSettings narrow(16, false);
    narrow.Load(node);
    EXPECT_EQ(narrow.GetMessagesList(), wide.GetMessagesList());
    // Saves from the narrow dictionary and loads again, since the rows could also be cut off while
    // writing.
    ptree again;
    narrow.Save(again);
    EXPECT_EQ(storedRows(again).size(), 64u);
    ZMMessageDictionaryBitSettings reloaded(16, false);
    reloaded.Load(again);
    EXPECT_EQ(reloaded.GetMessagesList(), wide.GetMessagesList());

    // Here a node without a list does not leave the dictionary empty, as it would a plain one: the
    // bit kind completes itself to its standard rows.
    ZMMessageDictionaryBitSettings withoutList(8, false);
    EXPECT_TRUE(withoutList.Load(elementOf("<element/>")));
    EXPECT_EQ(withoutList.GetMessagesList(),
              ZMMessageDictionaryBitSettings(8, true).GetMessagesList());
}

TEST(MessageDictionaryBitSettings, TheRowSettersChangeOneFieldOfOneRow)
{
    ZMMessageDictionaryBitSettings settings(8, true);
    // A copy taken before the setters run. The three changes are repeated on it by hand, so a
    // setter that touched another row or field would break the equality.
    ZMDictionaryMessageList expected = settings.GetMessagesList();
    settings.setMessage(QStringLiteral("Valve 1 open"), 3);
    settings.setCategory(QStringLiteral("alarm1"), 4);
    // Index 15 is the last row of 8 bits, the On row of bit 7.
    settings.setSound(QStringLiteral("bell.wav"), 15);
    expected[3].message = QStringLiteral("Valve 1 open");
    expected[4].category = QStringLiteral("alarm1");
    expected[15].sound = QStringLiteral("bell.wav");
    EXPECT_EQ(settings.GetMessagesList(), expected);
}

// --- Border-crossing dictionaries

TEST(MessageDictionaryBorderCrossingSettings, ANewDictionaryHoldsTheSevenStandardRows)
{
    // The rows are told apart by their values 0 to 6, while their number stays 0.
    const ZMDictionaryMessageList standard = {
        row(0, 0, "normal", "###"),
        row(0, 1, "warning1", "More warning border: ###"),
        row(0, 2, "warning1", "Less warning border: ###"),
        row(0, 3, "alarm1", "More emergency border: ###"),
        row(0, 4, "alarm1", "Less emergency border: ###"),
        row(0, 5, "malfunction", "More than the limit border: ###"),
        row(0, 6, "malfunction", "Less than the limit border: ###")};
    ZMMessageDictionaryBorderCrossingSettings settings(true);
    EXPECT_EQ(settings.GetMessagesList(), standard);
    // AddRows appends without looking at what is there, so a second call gives fourteen rows in
    // which each value occurs twice.
    settings.AddRows();
    EXPECT_EQ(settings.GetMessagesList(), standard + standard);
    EXPECT_TRUE(ZMMessageDictionaryBorderCrossingSettings(false).GetMessagesList().isEmpty());
}

TEST(MessageDictionaryBorderCrossingSettings, LoadingKeepsExactlyTheStoredRows)
{
    // Starts with the seven standard rows, and the one stored row replaces them all. Unlike a bit
    // dictionary, this kind does not fill the list up again.
    ZMMessageDictionaryBorderCrossingSettings settings(true);
    EXPECT_TRUE(settings.Load(elementOf("<element><messages_list><message>"
                                        "<element name=\"number\" value=\"4\"/>"
                                        "<element name=\"value\" value=\"6\"/>"
                                        "<element name=\"message\" value=\"Low: ###\"/>"
                                        "</message></messages_list></element>")));
    ASSERT_EQ(settings.GetMessagesList().size(), 1);
    // The stored number 4 is ignored. The category and sound that the row lacks load as empty
    // texts, not as the "normal" and "none" of a newly added row.
    EXPECT_EQ(settings.GetMessagesList()[0], row(0, 6, "", "Low: ###", false, "", 0));
}

TEST(MessageSystemDictionarySettings, StoresAndShowsNothing)
{
    ZMMessageSystemDictionarySettings settings;
    ptree node;
    settings.Save(node);
    // Not even an empty messages_list is written, and Load accepts the resulting empty node.
    EXPECT_TRUE(node.empty());
    EXPECT_TRUE(settings.Load(node));
    ptree tree;
    tree.put("options.x", "1");
    // The copy is needed because GetProperties returns the very tree it was given, as the
    // comparison of the addresses shows.
    const ptree before = tree;
    EXPECT_EQ(&settings.GetProperties(tree), &tree);
    EXPECT_EQ(tree, before);
}

} // namespace
