// The field table itself, over a settings class written the way the screen-element families will
// be: plain rows of every codec, a sheet whose order and groups differ from the stored order, rows
// shown at the root, a sheet-only and a written-only row, a password, typed link fields walked in
// an order of their own and registered in the attribute registry, parts taken from a base
// class and from a member, rows handed to a driver's plug-in and rows a save flag leaves out.

#include "core/settings/zm_settings_field_table.h"

#include "core/settings/zm_processing_data_settings.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/core/zm_workstation_test_support.h"

#include <QColor>
#include <QObject>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace zm_test;
using Keys = std::vector<std::string>;

std::string versionText(const int& version)
{
    return "v" + std::to_string(version);
}

class PumpSettings
{
public:
    PumpSettings() { Fields().SetDefaults(*this); }

    static const ZMSettingsFieldTable<PumpSettings>& Fields()
    {
        using S = PumpSettings;
        using Field = ZMSettingsField<S>;
        static const ZMSettingsFieldTable<S> table{
            Field::Colour("body_color", &S::m_Body, QColor(128, 128, 128))
                .Sheet(QT_TRANSLATE_NOOP("QObject", "Body"), QT_TRANSLATE_NOOP("QObject", "Color"))
                .SheetPosition(2),
            Field::Int("speed", &S::m_iSpeed, 10)
                .Sheet("Motor", "Speed", "percent")
                .Options("disable_if_false:running")
                .SheetPosition(1),
            Field::Bool("running", &S::m_bRunning, false)
                .Sheet("Motor", "Running")
                .SheetPosition(0),
            Field::Font("font", &S::m_sFont, QStringLiteral("Sans,12"))
                .Sheet("Body", "Font")
                .SheetPosition(3),
            Field::Text("note", &S::m_sNote).NotStored().SheetRoot("Note").SheetPosition(7),
            Field::UInt("serial", &S::m_uSerial, 7u),
            Field::Int("trim", &S::m_cTrim, 0),
            Field::Double("ratio", &S::m_dRatio, 0.5),
            Field::Password("pin", &S::m_sPin, &S::m_sUnreadablePin)
                .SheetRoot("PIN")
                .SheetPosition(8),
            Field::Custom("version", &S::m_iVersion, 3, nullptr, &versionText),
            Field::Link("fill", &S::m_Fill, QColor(Qt::red),
                        QT_TRANSLATE_NOOP("QObject", "Filling | Color"))
                .Sheet("Filling", "Color")
                .WalkPosition(2)
                .SheetPosition(4),
            Field::Link("level", &S::m_Level, 1.5, "Level")
                .SheetRoot("Level")
                .Options("disable_if_false:running")
                .WalkPosition(1)
                .SheetPosition(5),
            Field::Link("tooltip", &S::m_Tooltip, QString(), "Tooltip")
                .SheetRoot("Tooltip")
                .WalkPosition(0)
                .SheetPosition(6),
            Field::Int("layer", &S::m_iLayer, 0).SheetRoot("Layer", "layer").SheetPosition(9),
        };
        return table;
    }

    QColor m_Body;
    int m_iSpeed;
    bool m_bRunning;
    QString m_sFont;
    QString m_sNote;
    unsigned m_uSerial;
    signed char m_cTrim;
    double m_dRatio;
    QString m_sPin;
    QString m_sUnreadablePin;
    int m_iVersion;
    ZMLinkColor m_Fill;
    ZMLinkDouble m_Level;
    ZMLinkString m_Tooltip;
    int m_iLayer;
};

// Constructed only by the test that watches its registry come into being.
class LateSettings
{
public:
    LateSettings() { Fields().SetDefaults(*this); }
    static const ZMSettingsFieldTable<LateSettings>& Fields()
    {
        using Field = ZMSettingsField<LateSettings>;
        static const ZMSettingsFieldTable<LateSettings> table{
            Field::Link("visibility", &LateSettings::m_Visibility, true, "Visibility"),
            Field::Link("angle", &LateSettings::m_Angle, 0, "Rotation | Angle"),
        };
        return table;
    }

    ZMLinkBool m_Visibility;
    ZMLinkInt m_Angle;
};

// A base with a link field of its own, and a class built from it and from a member's table.
class ValveBase
{
public:
    static const ZMSettingsFieldTable<ValveBase>& Fields()
    {
        using Field = ZMSettingsField<ValveBase>;
        static const ZMSettingsFieldTable<ValveBase> table{
            Field::Int("opening", &ValveBase::m_iOpening, 0).Sheet("Valve", "Opening"),
            Field::Link("position", &ValveBase::m_Position, 0, "Valve | Position"),
        };
        return table;
    }

    int m_iOpening;
    ZMLinkInt m_Position;
};

class ValveSettings : public ValveBase
{
public:
    ValveSettings() { Fields().SetDefaults(*this); }
    static const ZMSettingsFieldTable<ValveSettings>& Fields()
    {
        using S = ValveSettings;
        using Field = ZMSettingsField<S>;
        static const ZMSettingsFieldTable<S> table{
            Field::Text("name", &S::m_sName, QStringLiteral("valve")),
            Field::BasePart<ValveBase>(),
            Field::MemberPart(&S::m_External),
            Field::Link("alarm", &S::m_Alarm, false, "Alarm"),
            Field::LinkEnd(&S::m_Links),
        };
        return table;
    }

    QString m_sName;
    ZMExternalDataSettings m_External;
    ZMLinkBool m_Alarm;
    ZMLinkBase m_Links{ZMLinkBase::multiple};
};

// The name and value of every child of node ("link" children as "link" and their subname).
std::vector<std::pair<std::string, std::string>> stored(const ptree& node)
{
    std::vector<std::pair<std::string, std::string>> list;
    for (const auto& child : node) {
        if (child.first == "property")
            list.emplace_back(child.second.get("<xmlattr>.name", "?"),
                              child.second.get("<xmlattr>.value", "<none>"));
        else
            list.emplace_back(child.first, child.second.get("<xmlattr>.subname", ""));
    }
    return list;
}

ptree node(const std::string& xml)
{
    return fromXml("<n>" + xml + "</n>").get_child("n");
}

std::string property(const char* name, const char* value)
{
    return std::string("<property name=\"") + name + "\" value=\"" + value + "\"/>";
}

// "group:title" for a group, then "name|title|editor|value|options" for each of its rows;
// root rows alone.
Keys sheet(const ptree& tree)
{
    Keys rows;
    const auto row = [&rows](const ptree& r, const std::string& indent) {
        rows.push_back(indent + r.get("<xmlattr>.name", "") + "|" + r.get("<xmlattr>.title", "") +
                       "|" + r.get("<xmlattr>.editor", "") + "|" + r.get("<xmlattr>.value", "") +
                       "|" + r.get("<xmlattr>.editor_options", ""));
    };
    for (const auto& child : tree) {
        if (child.first == "group") {
            rows.push_back("group:" + child.second.get("<xmlattr>.title", ""));
            for (const auto& inner : child.second)
                if (inner.first == "property")
                    row(inner.second, "  ");
        } else if (child.first == "property") {
            row(child.second, "");
        }
    }
    return rows;
}

using FieldTableTest = WorkstationTest;

TEST_F(FieldTableTest, SaveWritesTheStoredRowsInTableOrder)
{
    PumpSettings settings;
    settings.m_sNote = QStringLiteral("kept in memory only");
    settings.m_Level.AddLink(4, 9, ZMLinkType::property, tdIN, dtLREAL, false,
                             QStringLiteral("Level"), QString(), QString(), false);
    ptree saved;
    PumpSettings::Fields().Save(settings, saved);
    const std::vector<std::pair<std::string, std::string>> expected = {{"body_color", "#FF808080"},
                                                                       {"speed", "10"},
                                                                       {"running", "false"},
                                                                       {"font", "Sans,12"},
                                                                       {"serial", "7"},
                                                                       {"trim", "0"},
                                                                       {"ratio", "0.5"},
                                                                       {"pin", ""},
                                                                       {"version", "v3"},
                                                                       {"fill", "#FFFF0000"},
                                                                       {"level", "1.5"},
                                                                       {"tooltip", ""},
                                                                       {"layer", "0"}};
    EXPECT_EQ(stored(saved), expected);
    // A link field's links are children of its own property node.
    int links = 0;
    for (const auto& child : saved)
        links += static_cast<int>(child.second.count("link"));
    EXPECT_EQ(links, 1);
}

TEST_F(FieldTableTest, LoadFollowsTheReadingRules)
{
    struct Case
    {
        const char* what;
        std::string xml;
        Keys changed; // the fields that differ from the defaults afterwards
    };
    const std::vector<Case> cases = {
        {"nothing stored", "", {}},
        {"numbers with blanks",
         property("speed", " 12 ") + property("serial", " 5 "),
         {"speed", "serial"}},
        {"texts that do not convert keep the value",
         property("speed", "x") + property("running", "yes") + property("ratio", "1,5") +
             property("serial", "-0") + property("serial", "4294967296") + property("trim", "200"),
         {}},
        {"a missing value keeps the value", "<property name=\"speed\"/>", {}},
        {"a later duplicate wins", property("speed", "1") + property("speed", "10"), {}},
        {"a colour that names none is the invalid colour",
         property("body_color", "#FF00"),
         {"body_color"}},
        {"written-only and unstored rows are not read",
         property("version", "v9") + property("note", "n"),
         {}},
        {"names are exact and other nodes are skipped",
         property("Speed", "1") + "<other name=\"speed\" value=\"2\"/>" +
             property("fill ", "#FF000000"),
         {}},
        {"a link field reads its own node",
         "<property name=\"level\" value=\"2.5\"><link self_id=\"4\" external_id=\"9\" "
         "subname=\"Level\"/></property>",
         {"level"}},
    };
    for (const Case& c : cases) {
        PumpSettings settings;
        EXPECT_TRUE(PumpSettings::Fields().Load(settings, node(c.xml)));
        EXPECT_EQ(PumpSettings::Fields().Differences(PumpSettings(), settings), c.changed)
            << c.what;
    }

    PumpSettings settings;
    PumpSettings::Fields().Load(settings,
                                node(property("body_color", "#0f0") + property("trim", "-128")));
    EXPECT_EQ(settings.m_Body, QColor(Qt::green));
    EXPECT_EQ(settings.m_cTrim, -128);
}

// A list whose empty text means "none": a stored property without a value empties it too.
class ListSettings
{
public:
    ListSettings() { Fields().SetDefaults(*this); }
    static const ZMSettingsFieldTable<ListSettings>& Fields()
    {
        using S = ListSettings;
        using Field = ZMSettingsField<S>;
        static const ZMSettingsFieldTable<S> table{
            Field::Text("list", &S::m_sList, QStringLiteral("1,2")).MissingValueAsEmpty(),
            Field::Text("other", &S::m_sOther, QStringLiteral("kept")),
        };
        return table;
    }

    QString m_sList;
    QString m_sOther;
};

TEST_F(FieldTableTest, ARowMayReadAMissingValueAsTheEmptyText)
{
    ListSettings settings;
    ListSettings::Fields().Load(settings,
                                node("<property name=\"list\"/><property name=\"other\"/>"));
    EXPECT_EQ(settings.m_sList, QString());
    EXPECT_EQ(settings.m_sOther, QStringLiteral("kept"));
    // A value, also an empty one, is read as usual.
    ListSettings::Fields().Load(settings, node(property("list", "3") + property("other", "")));
    EXPECT_EQ(settings.m_sList, QStringLiteral("3"));
    EXPECT_EQ(settings.m_sOther, QString());
}

// Text rows with the default length, a narrow one of their own and a link text, the last two
// shown in the sheet.
class LabelSettings
{
public:
    LabelSettings() { Fields().SetDefaults(*this); }
    static const ZMSettingsFieldTable<LabelSettings>& Fields()
    {
        using S = LabelSettings;
        using Field = ZMSettingsField<S>;
        static const ZMSettingsFieldTable<S> table{
            Field::Font("font", &S::m_sFont, QStringLiteral("Sans,12")),
            Field::Text("code", &S::m_sCode, QStringLiteral("c")).Length(8).SheetRoot("Code"),
            Field::Link("caption", &S::m_Caption, QStringLiteral("<text>"), "Caption")
                .SheetRoot("Caption"),
        };
        return table;
    }

    QString m_sFont;
    QString m_sCode;
    ZMLinkString m_Caption;
};

// A hand-edited file: a font name of a million characters delays the start by seconds and every
// paint after it. A stored text beyond its row's length loads cut to that length, counted in
// characters however many bytes or UTF-16 units they take, with one warning naming the element,
// the key and both lengths; a text at the length loads as it is, without a word.
TEST_F(FieldTableTest, AStoredTextBeyondItsLengthLoadsCutWithOneWarning)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct
    {
        const char* key;
        QString stored;
        QString kept;
        const char* lengths; // in the warning; null: no warning
    } cases[] = {
        {"font", QString(1 << 20, QLatin1Char('A')), QString(4096, QLatin1Char('A')),
         "1048576 characters, longer than 4096"},
        {"font", QString(4096, QLatin1Char('B')), QString(4096, QLatin1Char('B')), nullptr},
        {"code", QString(9, QChar(0x416)), QString(8, QChar(0x416)), "9 characters, longer than 8"},
        {"code", emoji.repeated(9), emoji.repeated(8), "9 characters, longer than 8"},
        {"code", QStringLiteral("12345678"), QStringLiteral("12345678"), nullptr},
        {"caption", QString(4097, QLatin1Char('x')), QString(4096, QLatin1Char('x')),
         "4097 characters, longer than 4096"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " of " + std::to_string(c.stored.size()));
        m_lMessages.clear();
        ptree stored = propertiesNode({{"id", std::string("3")}});
        zm_ptree::AppendProperty(stored, "elementname", "Panel", std::string());
        zm_ptree::AppendProperty(stored, c.key, std::string(), zm_ptree::Text(c.stored));
        LabelSettings settings;
        LabelSettings::Fields().Load(settings, stored);
        std::string text;
        if (std::string(c.key) == "caption")
            text = zm_ptree::Text(settings.m_Caption.m_Value);
        else
            ASSERT_TRUE(LabelSettings::Fields().Text(settings, c.key, text));
        EXPECT_TRUE(zm_ptree::FromText(text) == c.kept) << text.size() << " bytes kept";
        if (!c.lengths) {
            EXPECT_TRUE(m_lMessages.isEmpty());
            continue;
        }
        ASSERT_EQ(m_lMessages.size(), 1);
        EXPECT_EQ(m_lMessages.first().first, ZMCoreMessageKind::Warning);
        const QString& warning = m_lMessages.first().second;
        for (const QString& part :
             {QStringLiteral("\"Panel\" (id 3)"),
              QStringLiteral("\"%1\"").arg(QLatin1String(c.key)), QString::fromLatin1(c.lengths)})
            EXPECT_TRUE(warning.contains(part)) << warning.toStdString();
    }

    // An edit beyond the length is refused and keeps the text.
    LabelSettings settings;
    EXPECT_FALSE(LabelSettings::Fields().TakeText(settings, "code", "123456789"));
    EXPECT_EQ(settings.m_sCode, QStringLiteral("c"));
    EXPECT_TRUE(LabelSettings::Fields().TakeText(settings, "code", "12345678"));
    EXPECT_EQ(settings.m_sCode, QStringLiteral("12345678"));
}

// The sheet is told each text row's length, and a sheet edit beyond it is refused: a link text
// too, which takes its value with its links (it took a caption of 4097 characters, which the
// next open cut to 4096).
TEST_F(FieldTableTest, ASheetEditBeyondItsRowsLengthIsRefusedAndTheLengthIsDescribed)
{
    const struct
    {
        const char* key;
        QString typed;
        bool taken;
    } cases[] = {
        {"code", QString(9, QChar(0x416)), false},
        {"code", QString(8, QChar(0x416)), true},
        {"caption", QString(4097, QLatin1Char('x')), false},
        {"caption", QString(4096, QLatin1Char('x')), true},
    };
    const auto rowOf = [](ptree& tree, const std::string& key) -> ptree& {
        for (auto& child : tree)
            if (child.second.get("<xmlattr>.name", "") == key)
                return child.second;
        return tree;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " of " + std::to_string(c.typed.size()));
        LabelSettings settings;
        ptree tree;
        LabelSettings::Fields().GetProperties(settings, tree);
        ptree& row = rowOf(tree, c.key);
        EXPECT_EQ(row.get("<xmlattr>.longest", ""), c.key == std::string("code") ? "8" : "4096");
        row.put("<xmlattr>.value", zm_ptree::Text(c.typed));
        LabelSettings::Fields().UpdateProperties(settings, tree);
        const QString kept =
            c.key == std::string("code") ? settings.m_sCode : settings.m_Caption.m_Value;
        EXPECT_EQ(kept == c.typed, c.taken) << kept.size() << " characters kept";
        EXPECT_EQ(
            kept == (c.key == std::string("code") ? QStringLiteral("c") : QStringLiteral("<text>")),
            !c.taken);
    }
}

// The value of key as S saves it again after loading node.
template <class S> std::string savedAgain(const ptree& node, const char* key)
{
    S settings;
    S::Fields().Load(settings, node);
    ptree again;
    S::Fields().Save(settings, again);
    for (const auto& [name, value] : stored(again))
        if (name == key)
            return value;
    return "(not saved)";
}
using Reload = std::string (*)(const ptree&, const char*);

// A hand-edited or damaged file: a whole-number link field (a transparency, an angle) stored as
// "12.5", a flag as "yes", a number with a comma. The link field keeps the value it had, as a
// plain row does, and, as a plain row does, says so in one warning naming the element, the key,
// the stored text and the value used; a text the field reads (blanks around a number, any colour
// or text) loads without a word.
TEST_F(FieldTableTest, ALinkFieldsStoredValueItCannotReadIsToldWithTheValueUsed)
{
    const struct
    {
        Reload reload;
        const char* key;
        const char* stored;
        const char* used; // as saved again
        bool told;
    } cases[] = {
        {&savedAgain<ValveSettings>, "position", "12.5", "0",
         true}, // a whole number of a base part
        {&savedAgain<ValveSettings>, "position", "99999999999", "0", true},
        {&savedAgain<ValveSettings>, "position", " 12 ", "12", false},
        {&savedAgain<ValveSettings>, "alarm", "yes", "false", true},
        {&savedAgain<ValveSettings>, "alarm", "TRUE", "false", true},
        {&savedAgain<PumpSettings>, "level", "1,5", "1.5", true},
        {&savedAgain<PumpSettings>, "level", "nan", "1.5", true},
        {&savedAgain<PumpSettings>, "level", "2.5e1", "25", false},
        {&savedAgain<PumpSettings>, "fill", "#80ff0000", "#80FF0000", false},
        {&savedAgain<PumpSettings>, "tooltip", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " = \"" << c.stored << "\"");
        m_lMessages.clear();
        ptree stored = propertiesNode({{"id", std::string("3")}});
        zm_ptree::AppendProperty(stored, "elementname", "Panel", std::string());
        zm_ptree::AppendProperty(stored, c.key, c.stored);
        EXPECT_EQ(c.reload(stored, c.key), c.used);
        if (!c.told) {
            EXPECT_TRUE(m_lMessages.isEmpty()) << m_lMessages.first().second.toStdString();
            continue;
        }
        ASSERT_EQ(m_lMessages.size(), 1);
        EXPECT_EQ(m_lMessages.first().first, ZMCoreMessageKind::Warning);
        const QString& warning = m_lMessages.first().second;
        for (const QString& part :
             {QStringLiteral("\"Panel\" (id 3)"), QStringLiteral("\"%1\"").arg(c.key),
              QStringLiteral("holds \"%1\", which cannot be read").arg(c.stored),
              QStringLiteral("%1 is used").arg(c.used)})
            EXPECT_TRUE(warning.contains(part))
                << warning.toStdString() << " lacks " << part.toStdString();
    }
}

TEST_F(FieldTableTest, LinkFieldsCarryTheirGuidInTheClipboardModes)
{
    PumpSettings source;
    ptree saved;
    PumpSettings::Fields().Save(source, saved, "save guid");
    PumpSettings pasted;
    PumpSettings::Fields().Load(pasted, saved, "restore guid");
    EXPECT_EQ(pasted.m_Fill.GetLinkGUID(), source.m_Fill.GetLinkGUID());
    PumpSettings copied;
    PumpSettings::Fields().Load(copied, saved);
    EXPECT_NE(copied.m_Fill.GetLinkGUID(), source.m_Fill.GetLinkGUID());
}

TEST_F(FieldTableTest, TheSheetShowsTheRowsInSheetOrderWithTheirGroupsAndEditors)
{
    PumpSettings settings;
    settings.m_sPin = QStringLiteral("1234");
    ptree tree;
    ptree& result = PumpSettings::Fields().GetProperties(settings, tree);
    EXPECT_EQ(&result, &tree);
    EXPECT_EQ(sheet(tree),
              (Keys{"group:Motor", "  running|Running|bool|false|",
                    "  speed|Speed|percent|10|disable_if_false:running", "group:Body",
                    "  body_color|Color|color|#FF808080|", "  font|Font|font|Sans,12|",
                    "group:Filling", "  fill|Color|color|#FFFF0000|",
                    "level|Level|real|1.5|disable_if_false:running", "tooltip|Tooltip|text||",
                    "note|Note|text||", "pin|PIN|password|1234|", "layer|Layer|layer|0|"}));
    // Link rows are the link fields' own rows: linkable, with their field name.
    const ptree& level = [&]() -> const ptree& {
        for (const auto& child : tree)
            if (child.second.get("<xmlattr>.name", "") == "level")
                return child.second;
        return tree;
    }();
    EXPECT_EQ(level.get("<xmlattr>.linkable", ""), "true");
    EXPECT_EQ(level.get("<xmlattr>.field_name", ""), "Level");
}

// A tank whose rows' ranges and editor kinds agree, differ or have no fixed ends.
class TankSettings
{
public:
    TankSettings() { Fields().SetDefaults(*this); }
    static const ZMSettingsFieldTable<TankSettings>& Fields()
    {
        using S = TankSettings;
        using Field = ZMSettingsField<S>;
        static const ZMSettingsFieldTable<S> table{
            Field::Int("fill", &S::m_iFill, 30).Sheet("Tank", "Fill", "percent").Range(0, 50),
            Field::Int("light", &S::m_iLight, 30).Sheet("Tank", "Light", "percent"),
            Field::Int("group", &S::m_iGroup, 0).Sheet("Tank", "Group", "uint_1").Range(0, 65535),
            Field::Int("side", &S::m_iSide, 800).Sheet("Tank", "Side", "uint").Range(1, 8192),
            Field::Double("level", &S::m_dLevel, 0).Sheet("Tank", "Level", "real").Range(-1.5, 2.5),
            Field::Double("volume", &S::m_dVolume, 0).Sheet("Tank", "Volume", "real"),
        };
        return table;
    }
    int m_iFill;
    int m_iLight;
    int m_iGroup;
    int m_iSide;
    double m_dLevel;
    double m_dVolume;
};

// The sheet's editor offers what both the row and its kind take: a row whose range is not its
// kind's states it, and an edit outside it is refused.
TEST_F(FieldTableTest, ARowWhoseRangeIsNotItsEditorsStatesItInTheSheet)
{
    TankSettings settings;
    ptree tree;
    TankSettings::Fields().GetProperties(settings, tree);
    Keys ranges;
    for (const auto& row : tree.get_child("group"))
        if (row.first == "property")
            ranges.push_back(row.second.get("<xmlattr>.name", "") + ":" +
                             row.second.get("<xmlattr>.lowest", "") + "|" +
                             row.second.get("<xmlattr>.highest", ""));
    EXPECT_EQ(ranges, (Keys{"fill:0|50", "light:|", "group:|", "side:1|8192", "level:-1.5|2.5",
                            "volume:|"}));
    EXPECT_FALSE(TankSettings::Fields().TakeText(settings, "fill", "80"));
    EXPECT_EQ(settings.m_iFill, 30);
    EXPECT_TRUE(TankSettings::Fields().TakeText(settings, "fill", "50"));
    EXPECT_EQ(settings.m_iFill, 50);
}

// A stored number past its editor's range is shown as stored, and a sheet given back (undo and
// redo replay the sheet they kept) brings it back: the editor's range bounds only what is typed,
// which the sheet's editor refuses, and the driver pages' TakeText.
TEST_F(FieldTableTest, ASheetGivenBackTakesAStoredNumberPastItsEditorsRange)
{
    TankSettings settings;
    ptree stored;
    zm_ptree::AppendProperty(stored, "fill", "80");
    zm_ptree::AppendProperty(stored, "level", "-7.25");
    TankSettings::Fields().Load(settings, stored);
    EXPECT_TRUE(m_lMessages.isEmpty());
    ptree earlier;
    TankSettings::Fields().GetProperties(settings, earlier);
    const auto valueIn = [](const ptree& sheet, const std::string& key) {
        for (const auto& row : sheet.get_child("group"))
            if (row.second.get("<xmlattr>.name", "") == key)
                return row.second.get("<xmlattr>.value", "");
        return std::string("<none>");
    };
    EXPECT_EQ(valueIn(earlier, "fill"), "80");
    EXPECT_EQ(valueIn(earlier, "level"), "-7.25");
    ptree edited = earlier;
    for (auto& row : edited.get_child("group")) {
        const std::string key = row.second.get("<xmlattr>.name", "");
        if (key == "fill")
            row.second.put("<xmlattr>.value", "20");
        else if (key == "level")
            row.second.put("<xmlattr>.value", "1");
    }
    TankSettings::Fields().UpdateProperties(settings, edited);
    EXPECT_EQ(settings.m_iFill, 20);
    EXPECT_EQ(settings.m_dLevel, 1.0);
    ptree undo = earlier;
    TankSettings::Fields().UpdateProperties(settings, undo);
    EXPECT_EQ(settings.m_iFill, 80);
    EXPECT_EQ(settings.m_dLevel, -7.25);
    ptree redo = edited;
    TankSettings::Fields().UpdateProperties(settings, redo);
    EXPECT_EQ(settings.m_iFill, 20);
    // A number typed on a driver page is still held to the range.
    EXPECT_FALSE(TankSettings::Fields().TakeText(settings, "fill", "80"));
    EXPECT_EQ(settings.m_iFill, 20);
    EXPECT_TRUE(m_lMessages.isEmpty());
}

TEST_F(FieldTableTest, EditsAreTakenBackFromTheirOwnPlaceOnly)
{
    PumpSettings settings;
    settings.m_sUnreadablePin = QStringLiteral("zmenc1:from another station");
    ptree edited = fromXml("<r>"
                           "<group title=\"Motor\">" +
                           property("speed", "55") + property("running", "true") +
                           // a root row and an unshown row inside a group
                           property("layer", "3") + property("serial", "9") +
                           "<property name=\"font\"/>" + // no value: kept
                           "</group>"
                           "<group title=\"Elsewhere\">" +
                           property("body_color", "#FF0000FF") + "</group>" +
                           // a group row and an unshown row at the root
                           property("font", "Serif,9") + property("ratio", "2") +
                           property("note", "edited") + property("pin", "4321") +
                           "<property name=\"tooltip\" value=\"tip\"><link self_id=\"4\" "
                           "external_id=\"9\" subname=\"Tooltip\"/></property>"
                           "</r>")
                       .get_child("r");
    PumpSettings::Fields().UpdateProperties(settings, edited);
    EXPECT_EQ(PumpSettings::Fields().Differences(PumpSettings(), settings),
              (Keys{"body_color", "speed", "running", "note", "pin", "tooltip"}));
    EXPECT_EQ(settings.m_iSpeed, 55);
    EXPECT_EQ(settings.m_Body, QColor(Qt::blue));
    EXPECT_EQ(settings.m_sNote, QStringLiteral("edited"));
    EXPECT_EQ(settings.m_sPin, QStringLiteral("4321"));
    EXPECT_TRUE(settings.m_sUnreadablePin.isEmpty())
        << "a new password replaces the unreadable one";
    EXPECT_EQ(settings.m_Tooltip.m_Value, QStringLiteral("tip"));
    EXPECT_EQ(settings.m_Tooltip.GetLinkRecords().size(), 1);
}

TEST_F(FieldTableTest, ThePasswordIsClearInTheSheetAndProtectedInTheFile)
{
    PumpSettings settings;
    settings.m_sPin = QStringLiteral("Pa55 <wörd>");
    ptree saved;
    PumpSettings::Fields().Save(settings, saved);
    const std::string pin = valueOf(properties(saved), "pin");
    EXPECT_TRUE(ZMProtectedPassword::IsProtected(QString::fromStdString(pin)));
    PumpSettings loaded;
    PumpSettings::Fields().Load(loaded, saved);
    EXPECT_EQ(loaded.m_sPin, settings.m_sPin);
    EXPECT_TRUE(m_lMessages.isEmpty());
}

TEST_F(FieldTableTest, LinkFieldsAreWalkedInTheirOrderAndRegisteredInTableOrder)
{
    PumpSettings settings;
    EXPECT_EQ(PumpSettings::Fields().LinkFields(settings),
              (std::vector<ZMLinkBase*>{&settings.m_Tooltip, &settings.m_Level, &settings.m_Fill}));
    std::vector<std::pair<QString, QString>> entries;
    for (const attributes::Attr& attr : attributes::GetAttributesArr<PumpSettings>())
        entries.emplace_back(attr.name, attr.type);
    EXPECT_EQ(entries, (std::vector<std::pair<QString, QString>>{{"Filling | Color", "ZMLinkColor"},
                                                                 {"Level", "ZMLinkDouble"},
                                                                 {"Tooltip", "ZMLinkString"}}));
    EXPECT_EQ(settings.m_Fill.getFieldName(), QStringLiteral("Filling | Color"));

    // The registry reaches the members: a value set through it is the object's.
    bool ok = false;
    attributes::SetValue(&settings, QStringLiteral("Level"), ZMLinkDouble(7.0, "Level"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(settings.m_Level.m_Value, 7.0);
}

TEST_F(FieldTableTest, TheRegistryIsFilledOnceAtTheFirstConstruction)
{
    EXPECT_TRUE(attributes::GetAttributesArr<LateSettings>().empty());
    LateSettings first;
    LateSettings second;
    const std::vector<attributes::Attr> entries = attributes::GetAttributesArr<LateSettings>();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, QStringLiteral("Visibility"));
    EXPECT_EQ(entries[1].type, QStringLiteral("ZMLinkInt"));
}

TEST_F(FieldTableTest, SetDefaultsGivesFreshLinkFieldsAndEveryDefault)
{
    PumpSettings settings;
    const QString guid = settings.m_Fill.GetLinkGUID();
    settings.m_iSpeed = 1;
    settings.m_sPin = QStringLiteral("x");
    settings.m_Fill.AddLink(4, 9, ZMLinkType::property, tdIN, dtCOLOR, false,
                            QStringLiteral("Filling | Color"), QString(), QString(), false);
    PumpSettings::Fields().SetDefaults(settings);
    EXPECT_EQ(PumpSettings::Fields().Differences(PumpSettings(), settings), Keys());
    EXPECT_NE(settings.m_Fill.GetLinkGUID(), guid);
}

TEST_F(FieldTableTest, PartsApplyTheirRowsInPlaceToTheBaseAndTheMember)
{
    ValveSettings settings;
    EXPECT_EQ(settings.m_External.ClientIP(), QStringLiteral("127.0.0.1")) << "the part's default";
    settings.m_iOpening = 40;
    settings.m_External.setClientPort(502);
    ptree saved;
    ValveSettings::Fields().Save(settings, saved);
    EXPECT_EQ(stored(saved),
              (std::vector<std::pair<std::string, std::string>>{{"name", "valve"},
                                                                {"opening", "40"},
                                                                {"position", "0"},
                                                                {"use_extd", "false"},
                                                                {"b_ip", ""},
                                                                {"cl_ip", "127.0.0.1"},
                                                                {"cl_p", "502"},
                                                                {"alarm", "false"}}));

    ValveSettings loaded;
    ValveSettings::Fields().Load(loaded, saved);
    EXPECT_EQ(ValveSettings::Fields().Differences(settings, loaded), Keys());

    // The base's link field is walked with the class's own; it stays registered under the base.
    EXPECT_EQ(ValveSettings::Fields().LinkFields(loaded),
              (std::vector<ZMLinkBase*>{&loaded.m_Position, &loaded.m_Alarm, &loaded.m_Links}));
    ASSERT_EQ(attributes::GetAttributesArr<ValveSettings>().size(), 1u);
    EXPECT_EQ(attributes::GetAttributesArr<ValveSettings>()[0].name, QStringLiteral("Alarm"));
    ASSERT_EQ(attributes::GetAttributesArr<ValveBase>().size(), 1u);

    // The base's sheet row is shown, and taken back, as the class's own.
    ptree tree;
    ValveSettings::Fields().GetProperties(settings, tree);
    EXPECT_EQ(sheet(tree), (Keys{"group:Valve", "  opening|Opening|int|40|"}));
    ValveSettings edited;
    ValveSettings::Fields().UpdateProperties(edited, tree);
    EXPECT_EQ(edited.m_iOpening, 40);
}

TEST_F(FieldTableTest, ALinkEndMemberIsStoredAsLinkChildrenWhereItsRowStands)
{
    ValveSettings settings;
    settings.m_Links.AddLink(4, 9, ZMLinkType::property, tdOUT, dtINT, false,
                             QStringLiteral("Value"), QString(), QString(), false);
    settings.m_Links.AddLink(4, 12, ZMLinkType::property, tdOUT, dtINT, false,
                             QStringLiteral("Value"), QString(), QString(), false);
    ptree saved;
    ValveSettings::Fields().Save(settings, saved, "save guid");
    const auto list = stored(saved);
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list[8], (std::pair<std::string, std::string>("link", "Value")));
    EXPECT_EQ(body(saved).find("external_guid"), std::string::npos) << "whatever the mode";

    ValveSettings loaded;
    loaded.m_Links.AddLink(4, 30, ZMLinkType::property, tdOUT, dtINT, false,
                           QStringLiteral("Before"), QString(), QString(), false);
    ValveSettings::Fields().Load(loaded, saved);
    EXPECT_EQ(loaded.m_Links.GetLinkRecords(), settings.m_Links.GetLinkRecords());
    // A node without link children leaves the links.
    ValveSettings::Fields().Load(loaded, node(property("name", "other")));
    EXPECT_EQ(loaded.m_Links.GetLinkRecords().size(), 2);
    ValveSettings::Fields().SetDefaults(loaded);
    EXPECT_FALSE(loaded.m_Links.IsLinks());
}

// The editors' access by key: every plain codec as the sheet shows it, a part's row through the
// owner's table, refusals that keep the value, and keys no plain row has.
TEST_F(FieldTableTest, OneFieldIsReadAndTakenByItsKeyAsTheSheetDoes)
{
    const auto& table = ValveSettings::Fields();
    ValveSettings valve;
    std::string text = "untouched";
    EXPECT_TRUE(table.Text(valve, "cl_ip", text)) << "a member part's row";
    EXPECT_EQ(text, "127.0.0.1");
    EXPECT_TRUE(table.TakeText(valve, "cl_p", "8080"));
    EXPECT_EQ(valve.m_External.ClientPort(), 8080u);
    EXPECT_TRUE(table.TakeText(valve, "opening", "12")) << "a base part's row";
    EXPECT_EQ(valve.m_iOpening, 12);
    for (const char* missing : {"position", "alarm", "link", "no_such_key", ""}) {
        text = "untouched";
        EXPECT_FALSE(table.Text(valve, missing, text)) << missing;
        EXPECT_EQ(text, "untouched") << missing;
        EXPECT_FALSE(table.TakeText(valve, missing, "1")) << missing;
    }
    EXPECT_EQ(ValveSettings::Fields().Differences(ValveSettings(), valve),
              (Keys{"opening", "cl_p"}))
        << "a link row's key is no plain row and takes nothing";

    const struct
    {
        const char* key;
        const char* taken;
        bool accepted;
        const char* shown; // after the take
    } cases[] = {
        {"speed", "55", true, "55"},
        {"speed", "fast", false, "10"},
        {"trim", "200", false, "0"}, // beyond a signed char
        {"serial", "-1", false, "7"},
        {"serial", "4000000000", true, "4000000000"},
        {"running", "1", true, "true"},
        {"ratio", "0.25", true, "0.25"},
        {"body_color", "#ff102030", true, "#FF102030"},
        {"note", "kept", true, "kept"}, // not stored, still an editable field
        {"pin", "1234", true, "1234"},  // the clear text, as the sheet shows it
        {"version", "v9", false, "v3"}, // written, never read
        {"layer", "4", true, "4"},
    };
    for (const auto& c : cases) {
        PumpSettings pump;
        EXPECT_EQ(PumpSettings::Fields().TakeText(pump, c.key, c.taken), c.accepted) << c.key;
        EXPECT_TRUE(PumpSettings::Fields().Text(pump, c.key, text)) << c.key;
        EXPECT_EQ(text, c.shown) << c.key;
    }
    PumpSettings pump;
    PumpSettings::Fields().TakeText(pump, "pin", "1234");
    ptree saved;
    PumpSettings::Fields().Save(pump, saved);
    EXPECT_EQ(body(saved).find("1234"), std::string::npos) << "the password is stored protected";
}

class TwinKeys
{
public:
    static const ZMSettingsFieldTable<TwinKeys>& Fields()
    {
        using Field = ZMSettingsField<TwinKeys>;
        static const ZMSettingsFieldTable<TwinKeys> table{
            Field::Int("level", &TwinKeys::m_iA, 0),
            Field::Int("level", &TwinKeys::m_iB, 0),
        };
        return table;
    }
    int m_iA;
    int m_iB;
};

// A driver's values: some handed to its plug-in (one converted), one left out of a runtime
// export, and a class that takes them as a member part.
struct FeederValues
{
    FeederValues() { Fields().SetDefaults(*this); }
    static std::string milliseconds(const std::string& seconds) { return seconds + "000"; }
    static const ZMSettingsFieldTable<FeederValues>& Fields()
    {
        using S = FeederValues;
        using Field = ZMSettingsField<S>;
        static const ZMSettingsFieldTable<S> table{
            Field::Int("unit", &S::m_iUnit, 4).PluginParameter("unit_id"),
            Field::Text("note", &S::m_sNote, QStringLiteral("n")).OmittedBy(2),
            Field::Int("timeout", &S::m_iTimeout, 3).PluginParameter("timeout_ms", &milliseconds),
            Field::Bool("fast", &S::m_bFast, true).PluginParameter("fast"),
            Field::Int("colour", &S::m_iColour, 0).PluginParameter(nullptr),
        };
        return table;
    }
    int m_iUnit;
    QString m_sNote;
    int m_iTimeout;
    bool m_bFast;
    int m_iColour;
};

struct FeederDriver
{
    FeederDriver() { Fields().SetDefaults(*this); }
    static const ZMSettingsFieldTable<FeederDriver>& Fields()
    {
        using S = FeederDriver;
        using Field = ZMSettingsField<S>;
        static const ZMSettingsFieldTable<S> table{
            Field::Text("name", &S::m_sName, QStringLiteral("F1")).OmittedBy(1),
            Field::MemberPart(&S::m_Values),
        };
        return table;
    }
    QString m_sName;
    FeederValues m_Values;
};

TEST(FieldTablePluginAndSaveFlags, MarkedRowsAreHandedOnAndFlaggedRowsLeftOut)
{
    FeederDriver driver;
    driver.m_Values.m_iUnit = 9;
    driver.m_Values.m_iTimeout = 2;
    driver.m_Values.m_iColour = 5;
    ptree configuration;
    FeederDriver::Fields().PluginParameters(driver, configuration.add("Parameters", ""));
    EXPECT_EQ(zm_test::body(configuration),
              "<Parameters unit_id=\"9\" timeout_ms=\"2000\" fast=\"true\"/>");

    const struct
    {
        int saveFlags;
        QStringList stored;
    } cases[] = {
        {0, {"name=F1", "unit=9", "note=n", "timeout=2", "fast=true", "colour=5"}},
        {1, {"unit=9", "note=n", "timeout=2", "fast=true", "colour=5"}},
        {2, {"name=F1", "unit=9", "timeout=2", "fast=true", "colour=5"}},
        {3, {"unit=9", "timeout=2", "fast=true", "colour=5"}},
    };
    for (const auto& c : cases) {
        ptree node;
        FeederDriver::Fields().Save(driver, node, std::string(), c.saveFlags);
        EXPECT_EQ(storedChildren(node), c.stored) << c.saveFlags;
    }
}

TEST(FieldTableDeathTest, TwoRowsUnderOneKeyAreAProgrammingError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(TwinKeys::Fields(), "oneRowPerStoredKey");
}

} // namespace
