// The workstation settings: the stored keys in order with their defaults, setters that report a
// change, the reading rules, the password policy and the archive password kept out of the file.

#include "core/settings/zm_arm_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "tests/core/zm_workstation_test_support.h"

#include <QFileInfo>

#include <functional>
#include <map>
#include <optional>

namespace {

using namespace zm_test;

// The blank, the angle brackets and the letter outside ASCII show whether the password survives
// XML escaping and the change between UTF-8 and QString. The plain start "Pa55" is what the tests
// search for in stored values and messages.
constexpr char kClear[] = "Pa55 <wörd>";

// Saves into a fresh node and returns its names and values in stored order. With a password set,
// two calls give different a_pas values, so such lists cannot be compared directly.
Properties saved(const ZMARMSettings& settings)
{
    ptree node;
    settings.Save(node);
    return properties(node);
}

// Starts from new settings, so whatever the node does not give shows up as its default.
ZMARMSettings loaded(const ptree& node)
{
    ZMARMSettings settings;
    EXPECT_TRUE(settings.Load(node));
    return settings;
}

// The defaults with some stored values replaced.
Properties defaultsWith(const std::map<std::string, std::string>& changes)
{
    // The list keeps its order and length. A name in the changes that is not among the defaults is
    // passed over without a word, so a misspelt key shows only as a value that did not change.
    Properties list = defaultWorkstationProperties();
    for (auto& [name, value] : list) {
        const auto it = changes.find(name);
        if (it != changes.end())
            value = it->second;
    }
    return list;
}

// Adds nothing to its base; it gives these tests their own suite name. The message list and the
// key path the tests use come from the base.
class ARMSettingsTest : public WorkstationTest
{
};

TEST_F(ARMSettingsTest, NewSettingsSaveTheTwentyFiveKeysInOrderWithOnlyNameAndValue)
{
    ptree stored;
    ZMARMSettings().Save(stored);
    // Compares the order as well as the values, since both sides are lists.
    EXPECT_EQ(properties(stored), defaultWorkstationProperties());
    for (const auto& child : stored) {
        std::vector<std::string> attributes;
        for (const auto& attribute : child.second.get_child("<xmlattr>"))
            attributes.push_back(attribute.first);
        EXPECT_EQ(attributes, std::vector<std::string>({"name", "value"}));
    }
    EXPECT_TRUE(m_lMessages.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(keyPath())) << "an empty password needs no key";
}

// Each setter reaches its own key, reports the change once, and nothing else moves.
TEST_F(ARMSettingsTest, EachSetterChangesItsOwnKeyAndReportsOnlyARealChange)
{
    using Set = std::function<bool(ZMARMSettings&)>;
    struct Case
    {
        std::map<std::string, std::string> keys;
        Set set;
    };
    // 23 cases for 25 keys: a_status follows the archive switch and has no setter here, and a_pas
    // is tested apart below because its stored form differs with every save.
    const std::vector<Case> cases = {
        {{{"recalc_period", "1000"}}, [](auto& s) { return s.setRecalculationPeriod(1000); }},
        {{{"maximum_message_log_records", "4000000000"}},
         [](auto& s) { return s.setMaximumNumberOfRecords(4000000000u); }},
        {{{"load_protocol_on_start", "false"}},
         [](auto& s) { return s.setLoadProtocolOnStart(false); }},
        {{{"protocol_filename", "log.txt"}},
         [](auto& s) { return s.setProtocolFileName("log.txt"); }},
        {{{"dps", "true"}}, [](auto& s) { return s.setDisablePasswordSystem(true); }},
        {{{"mpl", "8"}}, [](auto& s) { return s.setMinimumPasswordLength(8); }},
        {{{"mtcp", "30"}}, [](auto& s) { return s.setMaximumTimeChangingPassword(30); }},
        {{{"mitwr", "-2"}},
         [](auto& s) { return s.setMaximumInactiveTimeWithoutReAutorization(-2); }},
        {{{"pc", "true"}}, [](auto& s) { return s.setPasswordComplexity(true); }},
        {{{"ae", "true"}}, [](auto& s) { return s.setAuthorizationOnExit(true); }},
        {{{"use_s", "true"}}, [](auto& s) { return s.setUseServer(true); }},
        {{{"s_b_ip", "0.0.0.0"}}, [](auto& s) { return s.setServerBindingIP("0.0.0.0"); }},
        {{{"s_p", "502"}}, [](auto& s) { return s.setServerPort(502); }},
        {{{"s_allowed_ips", "10.0.0.1"}},
         [](auto& s) { return s.setServerAllowedIPs("10.0.0.1"); }},
        {{{"use_a", "true"}, {"a_status", "true"}}, [](auto& s) { return s.setUseArchive(true); }},
        {{{"a_connect", "QPSQL"}}, [](auto& s) { return s.setArchiveConnectionString("QPSQL"); }},
        {{{"a_duration", "17"}}, [](auto& s) { return s.setMaximumArchiveDuration(17); }},
        {{{"a_size", "3"}}, [](auto& s) { return s.setMaximumArchiveSize(3); }},
        {{{"a_dbn", "arch"}}, [](auto& s) { return s.setArchiveDatabaseName("arch"); }},
        {{{"a_un", "user"}}, [](auto& s) { return s.setArchiveUserName("user"); }},
        {{{"a_srv", "db"}}, [](auto& s) { return s.setArchiveServer("db"); }},
        {{{"a_prt", "05432"}}, [](auto& s) { return s.setArchivePort("05432"); }},
        {{{"a_spill_kb", "0"}}, [](auto& s) { return s.setArchiveSpillBudgetKB(0); }},
    };
    for (const auto& c : cases) {
        // Only a label for failure messages. The map is sorted, so the case with two keys is named
        // a_status.
        const std::string key = c.keys.begin()->first;
        ZMARMSettings settings;
        EXPECT_TRUE(c.set(settings)) << key;
        // The second call gives the value already held and must answer false, so that a caller can
        // tell a real edit from a repeated one.
        EXPECT_FALSE(c.set(settings)) << key << ": the same value again";
        EXPECT_EQ(saved(settings), defaultsWith(c.keys)) << key;
    }

    ZMARMSettings settings;
    // 200 is the default period and the password starts empty, so neither call changes anything,
    // even on new settings.
    EXPECT_FALSE(settings.setRecalculationPeriod(200));
    EXPECT_FALSE(settings.setArchivePassword(QString()));
    EXPECT_TRUE(settings.setArchivePassword(kClear));
    EXPECT_FALSE(settings.setArchivePassword(kClear));
    // Compared through the getter, since the saved form is protected and never the same twice.
    EXPECT_EQ(settings.ArchivePassword(), kClear);
}

TEST_F(ARMSettingsTest, EveryStoredValueLoadsBack)
{
    ZMARMSettings original;
    setEveryField(original);
    ptree stored;
    original.Save(stored);

    const ZMARMSettings copy = loaded(stored);
    EXPECT_EQ(copy.ArchivePassword(), kClear);
    // 250000 lies below the limit that loading applies to this key; a larger test value than
    // 1000000 would come back changed.
    EXPECT_EQ(copy.MaximumNumberOfRecords(), 250000u);
    EXPECT_EQ(copy.ProtocolFileName(), QStringLiteral("журнал <1>.log"));
    // The port is a text, so its leading zero is kept.
    EXPECT_EQ(copy.ArchivePort(), QStringLiteral("05432"));
    // Everything but the password's protected form, which changes with every save.
    Properties expected = saved(original);
    Properties again = saved(copy);
    // Both passwords are opened before the comparison. The two saves protected the same text
    // differently, and the lists would otherwise differ in a_pas although nothing was lost.
    for (Properties* list : {&expected, &again}) {
        for (auto& [name, value] : *list) {
            if (name == "a_pas")
                value = ZMProtectedPassword::Unprotect(QString::fromStdString(value)).toStdString();
        }
    }
    EXPECT_EQ(again, expected);
    EXPECT_TRUE(m_lMessages.isEmpty());
}

// What a stored node loads as, shown by what it saves again.
TEST_F(ARMSettingsTest, LoadingFollowsTheReadingRules)
{
    using Node = std::vector<std::pair<std::string, std::optional<std::string>>>;
    struct Case
    {
        const char* what;
        Node stored;
        std::map<std::string, std::string> expected;
    };
    const std::vector<Case> cases = {
        {"no properties at all", {}, {}},
        {"the archive switch is read from use_a only",
         {{"use_a", "false"}, {"a_status", "true"}},
         {}},
        {"a_status alone does not switch the archive on", {{"a_status", "true"}}, {}},
        {"a minimum length without complexity", {{"mpl", "8"}}, {{"mpl", "8"}}},
        {"the port keeps its leading zero", {{"a_prt", "0815"}}, {{"a_prt", "0815"}}},
        {"an older file without the spill budget gets the default",
         {{"use_a", "true"}, {"a_prt", "5432"}},
         {{"use_a", "true"}, {"a_status", "true"}, {"a_prt", "5432"}}},
        {"a spill budget of 0 keeps the samples in memory only",
         {{"a_spill_kb", "0"}},
         {{"a_spill_kb", "0"}}},
        {"flags also as 1 and 0",
         {{"dps", "1"}, {"load_protocol_on_start", "0"}},
         {{"dps", "true"}, {"load_protocol_on_start", "false"}}},
        {"blanks around numbers", {{"s_p", " 8080 "}}, {{"s_p", "8080"}}},
        {"values the editor's lists do not offer are kept",
         {{"recalc_period", "7"}, {"a_duration", "17"}, {"a_size", "17"}},
         {{"recalc_period", "7"}, {"a_duration", "17"}, {"a_size", "17"}}},
        // An archive index past the lists is kept, not taken as the last entry (the 15-minute
        // test retention); the password policy and the periods mean what they say beyond the
        // editor's offers.
        {"numbers past the editor's ranges are kept as stored",
         {{"recalc_period", "120000"},
          {"maximum_message_log_records", "500"},
          {"mpl", "2"},
          {"mtcp", "-1"},
          {"mitwr", "2147483647"},
          {"a_duration", "25"},
          {"a_size", "4000000000"}},
         {{"recalc_period", "120000"},
          {"maximum_message_log_records", "500"},
          {"mpl", "2"},
          {"mtcp", "-1"},
          {"mitwr", "2147483647"},
          {"a_duration", "25"},
          {"a_size", "4000000000"}}},
        {"unsigned values that do not fit keep the default",
         {{"recalc_period", "-1"},
          {"maximum_message_log_records", "4294967296"},
          {"s_p", "-9090"},
          {"a_duration", "1.5"}},
         {}},
        {"values that do not convert keep the default",
         {{"mpl", ""}, {"mitwr", "x"}, {"pc", "yes"}, {"load_protocol_on_start", "FALSE"}},
         {}},
        {"a missing value keeps the default",
         {{"recalc_period", std::nullopt}, {"protocol_filename", std::nullopt}},
         {}},
        {"a later duplicate wins",
         {{"s_p", "1"}, {"s_p", "2"}, {"a_dbn", "a"}, {"a_dbn", "b"}},
         {{"s_p", "2"}, {"a_dbn", "b"}}},
        {"unknown names are skipped",
         {{"comment", "c"}, {"recalc", "5"}, {"A_DBN", "x"}, {"a_un", "u"}},
         {{"a_un", "u"}}},
        {"an empty text replaces a text", {{"s_b_ip", ""}}, {}},
    };
    // The messages are not cleared between the cases: they gather here and are checked together at
    // the end.
    for (const auto& c : cases)
        EXPECT_EQ(saved(loaded(propertiesNode(c.stored))), defaultsWith(c.expected)) << c.what;

    // A missing value keeps the present value, not only the default.
    ZMARMSettings settings;
    settings.setArchiveDatabaseName(QStringLiteral("kept"));
    // mpl was never set, so the unreadable "x" leaves its default of 4. The warning for it is the
    // last one in the list below.
    settings.Load(propertiesNode({{"a_dbn", std::nullopt}, {"mpl", "x"}}));
    EXPECT_EQ(settings.ArchiveDatabaseName(), QStringLiteral("kept"));
    EXPECT_EQ(settings.MinimumPasswordLength(), 4);
    // Each text kept out is told, in the order of the cases, with the value kept.
    const std::pair<const char*, const char*> told[] = {
        {"recalc_period", "-1\", which cannot be read as its value; 200 is used"},
        {"maximum_message_log_records", "4294967296\", which cannot be read"},
        {"s_p", "-9090\", which cannot be read as its value; 9090 is used"},
        {"a_duration", "1.5\", which cannot be read"},
        {"mpl", "\", which cannot be read as its value; 4 is used"},
        {"mitwr", "x\", which cannot be read"},
        {"pc", "yes\", which cannot be read"},
        {"load_protocol_on_start", "FALSE\", which cannot be read as its value; true is used"},
        {"mpl", "x\", which cannot be read"},
    };
    // Stops the test on a different number of messages, since the loop uses the same index for
    // both lists.
    ASSERT_EQ(m_lMessages.size(), int(std::size(told)));
    for (int i = 0; i < m_lMessages.size(); ++i) {
        // The first entry gives: "recalc_period" holds "-1", which cannot be read as its value;
        // 200 is used.
        const QString expected =
            QStringLiteral("\"%1\" holds \"%2").arg(told[i].first, told[i].second);
        EXPECT_TRUE(m_lMessages.at(i).second.contains(expected))
            << m_lMessages.at(i).second.toStdString() << " lacks " << expected.toStdString();
    }
}

// A hand-edited file: a period of 0 turns the cycle without a pause, a record limit of 4e9 lets
// the event log grow in memory without end, a port past 16 bits would be served as another, a
// spill budget past 64 GiB fills the disk. Each such number is brought to the nearer of what the
// station bears with one warning that names the key and the bounds; the bounds themselves, and
// every number past the editor's ranges that the station bears, load as they are, without a word.
TEST_F(ARMSettingsTest, ANumberTheStationCannotBearLoadsAtTheNearerBoundWithAWarning)
{
    struct Case
    {
        const char* key;
        const char* stored;
        const char* used;
        const char* range;
    };
    // These texts all fit an unsigned 32-bit number, so they are read and then limited. That
    // differs from a text that cannot be read: 4000000000 records become 1000000, while 4294967296
    // does not fit and leaves the default. Likewise port 65536 becomes 65535, but -9090 leaves
    // 9090. The spill limit of 67108864 KB is 64 * 1024 * 1024, that is 64 GiB.
    const std::vector<Case> outside = {
        {"recalc_period", "0", "1", "1 to 4294967295"},
        {"maximum_message_log_records", "4000000000", "1000000", "0 to 1000000"},
        {"s_p", "65536", "65535", "0 to 65535"},
        {"a_spill_kb", "4294967295", "67108864", "0 to 67108864"},
    };
    for (const Case& c : outside) {
        // Cleared for each case so that exactly one warning can be expected.
        m_lMessages.clear();
        const ZMARMSettings settings = loaded(propertiesNode({{c.key, std::string(c.stored)}}));
        EXPECT_EQ(saved(settings), defaultsWith({{c.key, c.used}})) << c.key << " " << c.stored;
        ASSERT_EQ(m_lMessages.size(), 1) << c.key << " " << c.stored;
        const QString& warning = m_lMessages.first().second;
        EXPECT_EQ(m_lMessages.first().first, ZMCoreMessageKind::Warning);
        // The warning must name the key, the stored text, the bounds and the number used instead.
        for (const char* part : {c.key, c.stored, c.range, c.used})
            EXPECT_TRUE(warning.contains(QLatin1String(part))) << warning.toStdString();
    }

    m_lMessages.clear();
    // Each map is one node with several keys: first bounds of the limited keys, then numbers for
    // the keys that have no such bounds, up to both ends of a signed 32-bit number for mitwr and
    // the largest unsigned one for a_duration.
    const std::map<std::string, std::string> kept[] = {
        {{"recalc_period", "1"},
         {"maximum_message_log_records", "1000000"},
         {"s_p", "0"},
         {"a_spill_kb", "67108864"}},
        {{"recalc_period", "4294967295"}, {"maximum_message_log_records", "1"}, {"s_p", "65535"}},
        {{"mpl", "-3"}, {"mtcp", "2147483647"}, {"mitwr", "-2147483648"}},
        {{"mpl", "0"},
         {"a_duration", "18"},
         {"a_size", "18"},
         {"maximum_message_log_records", "0"}},
        {{"mpl", "2147483647"}, {"a_duration", "4294967295"}},
    };
    for (const auto& values : kept) {
        std::vector<std::pair<std::string, std::optional<std::string>>> stored;
        // The map hands over its keys in alphabetical order, not in the order Save writes them, so
        // this also shows that loading does not depend on the order of the properties.
        for (const auto& [key, value] : values)
            stored.emplace_back(key, value);
        EXPECT_EQ(saved(loaded(propertiesNode(stored))), defaultsWith(values));
    }
    // The message is built only when the check fails, so first() is not called on an empty list.
    EXPECT_TRUE(m_lMessages.isEmpty()) << m_lMessages.first().second.toStdString();
}

TEST_F(ARMSettingsTest, ThePasswordPolicyAppliesOnlyWhileThePasswordSystemIsOn)
{
    struct Case
    {
        bool disabled;
        int minimum;
        bool complexity;
        QString password;
        bool allowed;
    };
    // With the password system off, "a" passes in spite of a minimum of 8 and complexity. With it
    // on, the length is counted after the blanks at both ends are removed: "  abc \t" has 3
    // characters, "a  b" has 4. Complexity asks for an upper case letter, a lower case letter and
    // a digit in addition. Letters of different alphabets count together, so "Zя 9" passes with Z,
    // я and 9 and its inner blank makes up the fourth character.
    const std::vector<Case> cases = {
        {true, 8, true, "a", true},
        {false, 4, false, "abcd", true},
        {false, 4, false, "abc", false},
        {false, 4, false, "  abc \t", false}, // blanks at the ends do not count
        {false, 4, false, "a  b", true},      // blanks inside do
        {false, 0, false, "", true},
        {false, 4, true, "Abcd1", true},
        {false, 4, true, "abcd1", false},
        {false, 4, true, "ABCD1", false},
        {false, 4, true, "Abcde", false},
        {false, 4, true, "Пароль1", true},
        {false, 4, true, "пароль1", false},
        {false, 4, true, "ПАРОЛЬ1", false},
        {false, 4, true, "Zя 9", true},
        {false, 4, true, "Ab1", false},  // complexity does not lift the length
        {false, 4, true, "Abc١", false}, // only 0 to 9 are digits
    };
    for (const auto& c : cases) {
        // New settings for each case, so no policy is carried over from the case before.
        ZMARMSettings settings;
        settings.setDisablePasswordSystem(c.disabled);
        settings.setMinimumPasswordLength(c.minimum);
        settings.setPasswordComplexity(c.complexity);
        EXPECT_EQ(settings.IsPasswordAllowed(c.password), c.allowed) << c.password.toStdString();
    }
}

TEST_F(ARMSettingsTest, TheArchivePasswordIsStoredProtectedAndFreshForEverySave)
{
    ZMARMSettings settings;
    settings.setArchivePassword(kClear);
    const std::string first = valueOf(saved(settings), "a_pas");
    const std::string second = valueOf(saved(settings), "a_pas");
    // Equal stored texts would show that two files hold the same password.
    EXPECT_NE(first, second);
    for (const std::string& stored : {first, second}) {
        EXPECT_TRUE(ZMProtectedPassword::IsProtected(QString::fromStdString(stored)));
        EXPECT_EQ(stored.find("Pa55"), std::string::npos);
        // Different as they are, both forms open to the same password under the installation's
        // key.
        EXPECT_EQ(loaded(propertiesNode({{"a_pas", stored}})).ArchivePassword(), kClear);
    }
    // The key file comes into being with the first password that is saved; settings with an empty
    // password do not create it.
    EXPECT_TRUE(QFileInfo::exists(keyPath()));
    EXPECT_TRUE(m_lMessages.isEmpty());
}

TEST_F(ARMSettingsTest, AnOlderFilesClearPasswordLoadsAndIsWrittenProtected)
{
    // A text without the protected form is taken as the password itself, without a warning. The
    // next save replaces it by the protected form, so an older file changes over by being loaded
    // and saved.
    const ZMARMSettings settings = loaded(propertiesNode({{"a_pas", "old-clear"}}));
    EXPECT_EQ(settings.ArchivePassword(), QStringLiteral("old-clear"));
    const QString stored = QString::fromStdString(valueOf(saved(settings), "a_pas"));
    EXPECT_TRUE(ZMProtectedPassword::IsProtected(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("old-clear")));
    EXPECT_EQ(ZMProtectedPassword::Unprotect(stored), QStringLiteral("old-clear"));
    EXPECT_TRUE(m_lMessages.isEmpty());
}

// A station without the installation's key: the user is warned, the password is not guessed, and
// saving there neither writes it in clear nor loses the stored value.
TEST_F(ARMSettingsTest, WithoutTheKeyThePasswordIsWarnedAboutAndNeverWrittenInClear)
{
    ZMARMSettings original;
    original.setArchivePassword(kClear);
    // Protected while the installation's key is still in use, so the value is valid and only the
    // key is missing later.
    const std::string stored = valueOf(saved(original), "a_pas");

    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString missingKey = elsewhere.filePath(QStringLiteral("password.key"));
    // The key's path and the permission to create it are static settings that every ZMARMSettings
    // uses. All three calls are needed: the new path leads to no file, creation is forbidden so
    // that saving cannot make one there, and releasing the key keeps the one already in use from
    // opening the value after all.
    ZMProtectedPassword::SetKeyFilePath(missingKey);
    ZMProtectedPassword::SetKeyCreationAllowed(false);
    ZMProtectedPassword::ReleaseKey();

    ZMARMSettings settings = loaded(propertiesNode({{"a_pas", stored}}));
    EXPECT_EQ(settings.ArchivePassword(), QString());
    // The count is asserted first because the next lines index into the list.
    ASSERT_EQ(m_lMessages.size(), 1);
    EXPECT_EQ(m_lMessages[0].first, ZMCoreMessageKind::Warning);
    EXPECT_TRUE(m_lMessages[0].second.contains(missingKey)) << m_lMessages[0].second.toStdString();
    EXPECT_FALSE(m_lMessages[0].second.contains(QStringLiteral("Pa55")));

    // Unchanged, the stored value goes back as it came, and a copy keeps it too.
    EXPECT_EQ(valueOf(saved(settings), "a_pas"), stored);
    EXPECT_EQ(valueOf(saved(ZMARMSettings(settings)), "a_pas"), stored);
    // Writing the kept value back gives no second warning.
    EXPECT_EQ(m_lMessages.size(), 1);

    // A new password cannot be protected here: the empty text and a warning, never the clear one.
    EXPECT_TRUE(settings.setArchivePassword(QStringLiteral("new-secret")));
    EXPECT_EQ(valueOf(saved(settings), "a_pas"), "");
    ASSERT_EQ(m_lMessages.size(), 2);
    EXPECT_EQ(m_lMessages[1].first, ZMCoreMessageKind::Warning);
    EXPECT_FALSE(m_lMessages[1].second.contains(QStringLiteral("new-secret")));
    // The failed save must not have created a key despite the ban.
    EXPECT_FALSE(QFileInfo::exists(missingKey));

    // Emptied on purpose, the password stays empty.
    EXPECT_TRUE(settings.setArchivePassword(QString()));
    EXPECT_EQ(valueOf(saved(settings), "a_pas"), "");
}

// Here a key is present but it is the wrong one, unlike the test before, where there is none. The
// wrong key must be noticed, not yield a garbled password.
TEST_F(ARMSettingsTest, AValueProtectedUnderAnotherKeyLoadsEmptyWithAWarning)
{
    ZMARMSettings original;
    original.setArchivePassword(kClear);
    const std::string stored = valueOf(saved(original), "a_pas");

    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    ZMProtectedPassword::SetKeyFilePath(other.filePath(QStringLiteral("password.key")));
    // Without this the first installation's key could stay in use and open the value.
    ZMProtectedPassword::ReleaseKey();
    ZMARMSettings otherKey;
    // Any text that is not empty will do: an empty password needs no key and would leave the new
    // path without one.
    otherKey.setArchivePassword(QStringLiteral("x"));
    saved(otherKey); // creates the other installation's key

    // Loaded after the other key exists, so the empty result comes from a key that does not fit
    // and not from a missing file.
    const ZMARMSettings settings = loaded(propertiesNode({{"a_pas", stored}}));
    EXPECT_EQ(settings.ArchivePassword(), QString());
    ASSERT_EQ(m_lMessages.size(), 1);
    EXPECT_EQ(m_lMessages[0].first, ZMCoreMessageKind::Warning);
}

TEST_F(ARMSettingsTest, ThePropertySheetGetsNoRowsAndEditsChangeNothing)
{
    ZMARMSettings settings;
    ptree tree;
    tree.put("caption.<xmlattr>.title", "T");
    const std::string before = toXml(tree);
    // The same tree must come back, by address and not just by content, and the XML before and
    // after shows that no row was added to it.
    EXPECT_EQ(&settings.GetProperties(tree), &tree);
    EXPECT_EQ(toXml(tree), before);

    // The edit names a real key with a value that loading would accept, so the unchanged result
    // shows that UpdateProperties passes over it, not that the edit was unreadable.
    ptree edit;
    ptree& row = edit.add_child("group.property", ptree());
    row.put("<xmlattr>.name", "recalc_period");
    row.put("<xmlattr>.value", "5");
    settings.UpdateProperties(edit, QVariant());
    EXPECT_EQ(saved(settings), defaultWorkstationProperties());
}

} // namespace
