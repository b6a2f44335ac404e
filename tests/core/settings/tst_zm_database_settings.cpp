// The database connection and SQL query settings: the stored keys in order with their defaults,
// the password kept out of the file (protected, an older clear value taken, an unreadable value
// kept on a station without the key), the connection values with the port handed on, the
// query's reading rules, its default value and the filter copy refreshed from the filter element
// with a stale id taken as no filter.

#include "core/settings/zm_database_settings.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/core/settings/zm_processing_data_test_support.h"
#include "tests/core/zm_workstation_test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

using namespace zm_test;

// Holds a space, markup characters and a letter outside ASCII, so encoding or escaping errors
// would show. The bytes are UTF-8, which is why the tests convert them with fromUtf8().
constexpr char kClear[] = "Pa55 <wörd>";

// Each call performs a complete save and returns the text written under "password". Two calls on
// the same settings therefore give two separately protected texts.
std::string storedPassword(const ZMDatabaseSettings& settings)
{
    ptree stored;
    settings.Save(stored);
    return valueOf(properties(stored), "password");
}

// The key in a temporary folder, and what the model tells the user recorded.
using DatabaseSettingsTest = WorkstationTest;

// --- Connection

TEST_F(DatabaseSettingsTest, NewConnectionSavesSixEmptyKeysInOrderAndNeedsNoKey)
{
    ZMDatabaseSettings settings;
    ptree stored;
    settings.Save(stored);
    // The comparison covers the order as well as the names and values. An untouched object still
    // writes its six keys, each with an empty value.
    EXPECT_EQ(properties(stored), (Properties{{"dns_driver", ""},
                                              {"login", ""},
                                              {"password", ""},
                                              {"server", ""},
                                              {"port", ""},
                                              {"dbname", ""}}));
    for (const auto& child : stored)
        EXPECT_EQ(child.first, "property");
    // The library name is fixed in the object and is not among the six stored keys.
    EXPECT_EQ(settings.Library(), QStringLiteral("zm_db"));
    EXPECT_FALSE(QFileInfo::exists(keyPath())) << "an empty password needs no key";
    EXPECT_TRUE(m_lMessages.isEmpty());
}

TEST_F(DatabaseSettingsTest, ConnectionReadsBackWithThePasswordProtectedEveryTimeAnew)
{
    ZMDatabaseSettings source;
    source.setDNS_Driver(QStringLiteral("QPSQL"));
    // Letters outside ASCII here and quotation marks in the login must come back unchanged from
    // the stored node.
    source.setDatabaseName(QStringLiteral("архив"));
    source.setLogin(QStringLiteral("\"historian\""));
    source.setPassword(QString::fromUtf8(kClear));
    source.setServer(QStringLiteral("db.local"));
    source.setPort(QStringLiteral("5433"));
    ptree first;
    source.Save(first);
    // A second save of the unchanged object, for comparison with the first.
    const std::string second = storedPassword(source);
    const std::string stored = valueOf(properties(first), "password");

    EXPECT_TRUE(ZMProtectedPassword::IsProtected(QString::fromStdString(stored)));
    // The beginning of the clear password must not appear anywhere in the stored text.
    EXPECT_EQ(stored.find("Pa55"), std::string::npos);
    EXPECT_NE(stored, second) << "a fresh nonce for every save";
    // Saving a password that is not empty creates the key file, in contrast to the empty one of
    // the previous test.
    EXPECT_TRUE(QFileInfo::exists(keyPath()));

    ZMDatabaseSettings loaded;
    EXPECT_TRUE(loaded.Load(first));
    EXPECT_EQ(loaded.DNS_Driver(), QStringLiteral("QPSQL"));
    EXPECT_EQ(loaded.DatabaseName(), QStringLiteral("архив"));
    EXPECT_EQ(loaded.Login(), QStringLiteral("\"historian\""));
    EXPECT_EQ(loaded.Password(), QString::fromUtf8(kClear));
    EXPECT_EQ(loaded.Server(), QStringLiteral("db.local"));
    EXPECT_EQ(loaded.Port(), QStringLiteral("5433"));
    ZMDatabaseSettings again;
    // The second text differs from the first but must give the same password, so the difference
    // lies in the protection and not in the contents.
    again.Load(propertiesNode({{"password", second}}));
    EXPECT_EQ(again.Password(), QString::fromUtf8(kClear));
    EXPECT_TRUE(m_lMessages.isEmpty());
}

TEST_F(DatabaseSettingsTest, AnOlderClearPasswordIsTakenAndWrittenProtectedNextTime)
{
    ZMDatabaseSettings settings;
    // A value without the protected form is taken as the password itself. The "library" entry must
    // have no effect, as the next checks show.
    settings.Load(
        propertiesNode({{"password", std::string(kClear)}, {"library", std::string("other")}}));
    EXPECT_EQ(settings.Password(), QString::fromUtf8(kClear));
    EXPECT_EQ(settings.Library(), QStringLiteral("zm_db"));
    // Loading alone converts nothing in the file; the protected form appears with the next save.
    const std::string stored = storedPassword(settings);
    EXPECT_NE(stored, kClear);
    EXPECT_TRUE(ZMProtectedPassword::IsProtected(QString::fromStdString(stored)));
    ZMDatabaseSettings reloaded;
    reloaded.Load(propertiesNode({{"password", stored}}));
    EXPECT_EQ(reloaded.Password(), QString::fromUtf8(kClear));
}

TEST_F(DatabaseSettingsTest, WithoutTheKeyAStoredPasswordIsKeptAndNeverWrittenInClear)
{
    ZMDatabaseSettings source;
    source.setPassword(QString::fromUtf8(kClear));
    // Written while the fixture's key is available, so the text is properly protected and only the
    // station below lacks the means to read it.
    const std::string stored = storedPassword(source);

    // A station without the installation's key: the runtime does not invent one.
    QTemporaryDir empty;
    // The new path points into an empty folder, and creation is switched off so that no fresh key
    // appears there. ReleaseKey() follows, so that the key used for the save above does not serve
    // the load below.
    ZMProtectedPassword::SetKeyFilePath(empty.filePath(QStringLiteral("password.key")));
    ZMProtectedPassword::SetKeyCreationAllowed(false);
    ZMProtectedPassword::ReleaseKey();
    ZMDatabaseSettings station;
    station.Load(propertiesNode({{"password", stored}, {"login", std::string("op")}}));
    // Callers see an empty password, while the settings keep the unreadable text for the next
    // save. The warning must not contain the password.
    EXPECT_TRUE(station.Password().isEmpty());
    ASSERT_EQ(m_lMessages.size(), 1);
    EXPECT_EQ(m_lMessages.first().first, ZMCoreMessageKind::Warning);
    EXPECT_FALSE(m_lMessages.first().second.contains(QStringLiteral("Pa55")));
    // Otherwise saving the project on this station would destroy the password for the stations
    // that do have the key.
    EXPECT_EQ(storedPassword(station), stored) << "the unreadable value is written back unchanged";

    // A password typed on that station cannot be protected: the empty text, never the clear one.
    station.setPassword(QStringLiteral("new secret"));
    EXPECT_EQ(storedPassword(station), "");
    // The save that wrote the kept text back added no warning of its own, so the count is two and
    // not three.
    EXPECT_EQ(m_lMessages.size(), 2) << "one warning for the load, one for the new password";
    EXPECT_FALSE(QFileInfo::exists(empty.filePath(QStringLiteral("password.key"))));
}

// The runtime and the editor's connection test open the connection with the same values.
TEST_F(DatabaseSettingsTest, ConnectionValuesHandThePortOnAsANumber)
{
    // Spaces around the number are ignored. Text that is no whole number, a negative one, and one
    // above 65535 give 0, while 65535 itself is still accepted. "54x" shows that leading digits
    // alone are not enough.
    const struct
    {
        const char* text;
        int port;
    } cases[] = {{"5432", 5432}, {" 5433 ", 5433}, {"", 0},      {"pg", 0},
                 {"54x", 0},     {"-1", 0},        {"70000", 0}, {"65535", 65535}};
    for (const auto& c : cases) {
        ZMDatabaseSettings settings;
        settings.setDNS_Driver(QStringLiteral("QPSQL"));
        settings.setDatabaseName(QStringLiteral("plant"));
        settings.setLogin(QStringLiteral("op"));
        settings.setPassword(QStringLiteral("pw"));
        settings.setServer(QStringLiteral("10.0.0.5"));
        settings.setPort(QString::fromLatin1(c.text));
        const ZMDatabaseConnection connection = settings.Connection();
        EXPECT_EQ(connection.port, c.port) << c.text;
        // The port is the only value converted. The others are handed on as they were set, also
        // when the port is unusable.
        EXPECT_EQ(connection.driver, QStringLiteral("QPSQL"));
        EXPECT_EQ(connection.databaseName, QStringLiteral("plant"));
        EXPECT_EQ(connection.login, QStringLiteral("op"));
        EXPECT_EQ(connection.password, QStringLiteral("pw"));
        EXPECT_EQ(connection.server, QStringLiteral("10.0.0.5"));
    }
}

// --- SQL query

TEST_F(DatabaseSettingsTest, NewQuerySavesProcessingKeysThenTenKeysWithDefaults)
{
    ZMSQLDatabaseSettings settings;
    ptree stored;
    settings.Save(stored);
    // The keys shared by processing elements come first, followed by the query's own ten. The
    // index -1 stands for no filter, which agrees with the empty parameters and the usage 0.
    EXPECT_EQ(properties(stored), withDefaultProcessing({{"direction", "0"},
                                                         {"format", "0"},
                                                         {"execute", "0"},
                                                         {"work_at_start", "false"},
                                                         {"default_value", "0"},
                                                         {"filter_index", "-1"},
                                                         {"message_log_index", "-1"},
                                                         {"filter_params", ""},
                                                         {"filter_usage", "0"},
                                                         {"sql_text", ""}}));
    for (const auto& child : stored)
        EXPECT_EQ(child.first, "property");
}

TEST_F(DatabaseSettingsTest, BlankDefaultValueBecomesZeroAndOthersAreWrittenAsTyped)
{
    // Only a text made up of white space is replaced by "0". Other texts are not checked or
    // trimmed: " 2.5 " keeps its spaces and "abc" stays although it is no number.
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {{"", "0"}, {"   ", "0"}, {"\t", "0"}, {" 2.5 ", " 2.5 "}, {"abc", "abc"}};
    for (const auto& c : cases) {
        ZMSQLDatabaseSettings settings;
        settings.setDefaultValue(QString::fromLatin1(c.typed));
        ptree stored;
        settings.Save(stored);
        EXPECT_EQ(valueOf(properties(stored), "default_value"), c.stored);
        // The getter is read after the save and must agree with the stored text, so the object and
        // the node do not drift apart.
        EXPECT_EQ(settings.DefaultValue(), QString::fromLatin1(c.stored));
    }
}

TEST_F(DatabaseSettingsTest, QueryReadsItsKeysAndKeepsValuesThatDoNotConvert)
{
    ZMSQLDatabaseSettings source;
    // Quotation marks, both kinds of line break, letters outside ASCII and markup characters must
    // survive saving and loading.
    source.setSQLText(QStringLiteral("SELECT \"t\"\nFROM измерения\r\nWHERE a < 1 & b > 2;"));
    source.setDirection(2);
    // The values set here differ from the defaults of a new query, so a key that is not read back
    // would be noticed.
    source.setFormat(1);
    source.setExecute(1);
    source.setWorkAtStart(true);
    source.setDefaultValue(QStringLiteral("-7"));
    source.setMessageLogIndex(5);
    source.setHW(1e-5);
    ASSERT_TRUE(source.AddLink(3, 9, ZMLinkType::property, tdOUT, dtLREAL, false,
                               QStringLiteral("Value"), QString(), false));
    ptree stored;
    source.Save(stored);

    ZMSQLDatabaseSettings loaded;
    EXPECT_TRUE(loaded.Load(stored));
    EXPECT_EQ(loaded.SQLText(), source.SQLText());
    EXPECT_EQ(loaded.Direction(), 2);
    EXPECT_EQ(loaded.Format(), 1);
    EXPECT_EQ(loaded.Execute(), 1);
    EXPECT_TRUE(loaded.WorkAtStart());
    EXPECT_EQ(loaded.DefaultValue(), QStringLiteral("-7"));
    EXPECT_EQ(loaded.MessageLogIndex(), 5);
    EXPECT_EQ(loaded.GetHW(), 1e-5);
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords(), source.GetLinks().GetLinkRecords());

    // Unconvertible or missing values keep the present ones; a later duplicate wins; a node
    // without link children leaves the links.
    loaded.Load(propertiesNode({{"direction", std::string("out")},
                                {"format", std::string("1.0")},
                                {"work_at_start", std::string("yes")},
                                {"sql_text", std::nullopt},
                                {"execute", std::string("0")},
                                {"execute", std::string(" 1 ")},
                                {"work_at_start", std::string("0")},
                                {"Direction", std::string("0")}}));
    // "out" is no number, so the direction stays 2; the key "Direction" with a capital letter is a
    // different key and is ignored. "1.0" is no whole number, so the format stays 1.
    EXPECT_EQ(loaded.Direction(), 2);
    EXPECT_EQ(loaded.Format(), 1);
    // Of the two entries the later " 1 " wins over "0", and its spaces do no harm.
    EXPECT_EQ(loaded.Execute(), 1);
    // "yes" does not convert and would have left the flag true; the later "0" does convert and
    // clears it.
    EXPECT_FALSE(loaded.WorkAtStart());
    EXPECT_EQ(loaded.SQLText(), source.SQLText());
    // The node had no link children, so the link added to the source and loaded earlier is still
    // there.
    EXPECT_EQ(loaded.GetLinks().GetLinkRecords().size(), 1);
}

// The copy of the filter follows the filter element at every save, as the other tags' copies do;
// an id that names no filter (any more) is no filter, and saving still succeeds.
TEST_F(DatabaseSettingsTest, SaveRefreshesTheFilterCopyAndTakesAStaleIdAsNoFilter)
{
    // Created without a parent, so the test owns the element. The query settings know it only by
    // the id 300.
    std::unique_ptr<ZMCoreBaseElement> filter(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Filter, -1, QString(), 300));
    filter->Load(propertiesNode({{"filter_value", std::string("11;11;1;2;0;0=0")},
                                 {"filter_usage", std::string("1")}}),
                 std::string());
    // An element that exists but is no filter. Its id 301 checks that finding an element is not
    // enough; its kind matters too.
    std::unique_ptr<ZMCoreBaseElement> variable(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        nullptr, ZMElementType::Channel, -1, QString(), 301));
    // The cases below rely on the factory having used the requested id.
    ASSERT_EQ(filter->GetID(), 300);

    const struct
    {
        int id;
        const char* params;
        // A valid filter, no filter, an id that nothing bears, and the id of the channel. Only the
        // first may give a copy; the other three end with empty parameters and usage 0.
        const char* usage;
    } cases[] = {{300, "11;11;1;2;0;0=0", "1"}, {-1, "", "0"}, {9999, "", "0"}, {301, "", "0"}};
    for (const auto& c : cases) {
        ZMSQLDatabaseSettings settings;
        settings.setFilterIndex(c.id);
        // Leftovers from an earlier state. The save must replace them even when there is no
        // filter, or the stored parameters would belong to none.
        settings.setFilterParams(QStringLiteral("old"));
        settings.setFilterUsage(1);
        ptree stored;
        settings.Save(stored);
        const Properties list = properties(stored);
        // A stale id is written back as it is; only the copied parameters and the usage are reset.
        EXPECT_EQ(valueOf(list, "filter_index"), std::to_string(c.id));
        EXPECT_EQ(valueOf(list, "filter_params"), c.params) << c.id;
        EXPECT_EQ(valueOf(list, "filter_usage"), c.usage) << c.id;
        EXPECT_EQ(settings.FilterParams(), QString::fromLatin1(c.params));
        EXPECT_EQ(valueOf(list, "sql_text"), "") << "the save went through to the end";
    }

    // The filter changed since the last save: the next save takes its present text.
    filter->Load(propertiesNode({{"filter_value", std::string("11;11;5;6;0;0=0")}}), std::string());
    ZMSQLDatabaseSettings settings;
    settings.setFilterIndex(300);
    ptree stored;
    settings.Save(stored);
    // The copy is made at the save and not when the index is set, so it holds the text the filter
    // has at that moment.
    EXPECT_EQ(settings.FilterParams(), QStringLiteral("11;11;5;6;0;0=0"));

    // Without an open project there is no filter to copy from.
    filter.reset();
    variable.reset();
    // The elements are destroyed first and the registry of ids is released afterwards, which
    // leaves the process without an instance.
    ZMCoreIDContainer::releaseInstance();
    // The index is still 300 and the parameters still hold the last copy. The save must empty them
    // without asking for a registry instance, as that would bring one into being.
    settings.Save(stored);
    EXPECT_TRUE(settings.FilterParams().isEmpty());
    EXPECT_FALSE(ZMCoreIDContainer::isInstance()) << "saving does not create the registry";
}

} // namespace
