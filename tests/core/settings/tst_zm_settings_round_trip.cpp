// Every settings class on a field table, through the same checks: an object whose every stored
// field differs from its default is saved, loaded into a fresh object and compared field by field;
// the stored keys come in the table's order; the file is byte for byte the one the class wrote
// before it moved onto its table (tests/data/core/settings, passwords masked: their nonce changes
// at every save); the property sheet's description, taken back, gives the shown fields.
//
// A class joins with a case: the settings type, its fixture name, and a function that changes
// every field. A class not yet on a table can join too, by giving the case its own Differences,
// ReadKeys and StoredKeys in place of those of TableCase.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/settings/zm_settings_field_table.h"
#include "tests/core/settings/zm_settings_round_trip_support.h"
#include "tests/core/zm_workstation_test_support.h"
#include "tests/zm_common/zm_link_test_elements.h"

#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zm_test;
using Keys = std::vector<std::string>;

// The comparisons of a class on a field table.
template <class S> struct TableCase
{
    using Settings = S;

    static Keys Differences(const S& a, const S& b) { return S::Fields().Differences(a, b); }
    // The keys Load reads.
    static Keys ReadKeys()
    {
        Keys keys;
        for (const auto& row : S::Fields().Rows()) {
            if (row.IsRead())
                keys.emplace_back(row.Key());
        }
        return keys;
    }
    // The children Save writes, in order: stored rows by key, a link end as its "link" children.
    static Keys StoredKeys()
    {
        Keys keys;
        for (const auto& row : S::Fields().Rows()) {
            if (row.GetStorage() != zm_settings::Storage::NotStored)
                keys.emplace_back(row.Key());
        }
        return keys;
    }
    // The rows the property sheet shows.
    static Keys ShownKeys()
    {
        Keys keys;
        for (const auto& row : S::Fields().Rows()) {
            if (row.IsShown())
                keys.emplace_back(row.Key());
        }
        return keys;
    }
    // The class's own storage and sheet operations; node is the settings' own node.
    static void Save(S& s, ptree& node) { s.Save(node); }
    static bool Load(S& s, const ptree& node) { return s.Load(node); }
    static void Describe(const S& s, ptree& tree) { s.GetProperties(tree); }
    static void TakeBack(S& s, ptree& tree) { s.UpdateProperties(tree, QVariant()); }
};

struct WorkstationCase : TableCase<ZMARMSettings>
{
    static constexpr char kFixture[] = "workstation";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

// A part of the driver settings: it has no sheet operations of its own, its table has.
struct ExternalDataCase : TableCase<ZMExternalDataSettings>
{
    static constexpr char kFixture[] = "external_data";
    void SetEveryField(Settings& s) { setEveryField(s); }
    static void Describe(const Settings& s, ptree& tree)
    {
        Settings::Fields().GetProperties(s, tree);
    }
    static void TakeBack(Settings& s, ptree& tree) { Settings::Fields().UpdateProperties(s, tree); }
};

struct FilterCase : TableCase<ZMFilterSettings>
{
    static constexpr char kFixture[] = "filter";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

struct VariableCase : TableCase<ZMVariableSettings>
{
    static constexpr char kFixture[] = "variable";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

struct DatabaseCase : TableCase<ZMDatabaseSettings>
{
    static constexpr char kFixture[] = "database";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

struct GeneratorCase : TableCase<ZMGeneratorSettings>
{
    static constexpr char kFixture[] = "generator";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

// The query copies the text and usage of the filter it names at every save, so a registered
// filter with changed fields stands behind it.
struct SQLQueryCase : TableCase<ZMSQLDatabaseSettings>
{
    static constexpr char kFixture[] = "sql_query";
    static constexpr long kFilterId = 300;

    SQLQueryCase()
        : m_pFilter(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, ZMElementType::Filter,
                                                                     -1, QString(), kFilterId))
    {
        ZMFilterSettings filter;
        setEveryField(filter);
        ptree stored;
        filter.Save(stored);
        m_pFilter->Load(stored, std::string());
    }
    void SetEveryField(Settings& s) { setEveryField(s, static_cast<int>(kFilterId)); }

    std::unique_ptr<ZMCoreBaseElement> m_pFilter;
};

// --- Variables of screens and programs, users groups, project.

struct ScreenVariableCase : TableCase<ZMScreenVariableSettings>
{
    static constexpr char kFixture[] = "screen_variable";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

struct ProgramSTVariableCase : TableCase<ZMProgramSTVariableSettings>
{
    static constexpr char kFixture[] = "program_st_variable";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

struct ProgramFBDVariableCase : TableCase<ZMProgramFBDVariableSettings>
{
    static constexpr char kFixture[] = "program_fbd_variable";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

struct UsersDefaultGroupCase : TableCase<ZMUsersDefaultGroupSettings>
{
    static constexpr char kFixture[] = "users_default_group";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

struct UsersStandardGroupCase : TableCase<ZMUsersStandardGroupSettings>
{
    static constexpr char kFixture[] = "users_standard_group";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

// The project keeps its rows in a "project_settings" child of the file's root; the case works on
// that child.
struct ProjectCase : TableCase<ZMProjectSettings>
{
    static constexpr char kFixture[] = "project";
    void SetEveryField(Settings& s) { setEveryField(s); }
    static void Save(Settings& s, ptree& node)
    {
        ptree root;
        s.Save(root);
        node = root.get_child("project_settings");
    }
    static bool Load(Settings& s, const ptree& node)
    {
        ptree root;
        root.add_child("project_settings", node);
        return s.Load(root);
    }
    static void Describe(const Settings& s, ptree& tree) { tree = s.GetProperties({}); }
};

// --- End of variables of screens and programs, users groups, project.

// The stored form as the fixtures hold it.
std::string storedFile(const ptree& node)
{
    ptree root;
    root.add_child("settings", node);
    QString xml = QString::fromStdString(toTabbedXml(root));
    xml.replace(QRegularExpression(QStringLiteral("zmenc1:[A-Za-z0-9+/=]*")),
                QStringLiteral("zmenc1:*"));
    return xml.toStdString();
}

Keys childKeys(const ptree& node)
{
    Keys keys;
    for (const auto& child : node) {
        const std::string name = child.second.get("<xmlattr>.name", std::string());
        // The link children of a link end count once, as its row does.
        if (child.first == "link" && !keys.empty() && keys.back() == "link")
            continue;
        keys.push_back(child.first == "property" ? name : child.first);
    }
    return keys;
}

template <class Case> class SettingsRoundTripTest : public WorkstationTest
{
};

using Cases = ::testing::Types<WorkstationCase, ExternalDataCase, FilterCase, VariableCase,
                               DatabaseCase, GeneratorCase, SQLQueryCase,
                               // --- Variables of screens and programs, users groups, project.
                               ScreenVariableCase, ProgramSTVariableCase, ProgramFBDVariableCase,
                               UsersDefaultGroupCase, UsersStandardGroupCase, ProjectCase
                               // --- End of variables of screens and programs, users groups,
                               // project.
                               >;
TYPED_TEST_SUITE(SettingsRoundTripTest, Cases);

TYPED_TEST(SettingsRoundTripTest, EveryChangedFieldLoadsBackIntoAFreshObject)
{
    using Settings = typename TypeParam::Settings;
    TypeParam c;
    const Settings defaults;
    Settings changed;
    c.SetEveryField(changed);
    ptree stored;
    c.Save(changed, stored); // a query's filter copy is taken at saving
    EXPECT_EQ(childKeys(stored), c.StoredKeys());

    // A field left at its default would hide a key that Load skips.
    const Keys differing = c.Differences(defaults, changed);
    Keys unchanged;
    for (const std::string& key : c.ReadKeys()) {
        if (std::find(differing.begin(), differing.end(), key) == differing.end())
            unchanged.push_back(key);
    }
    EXPECT_EQ(unchanged, Keys()) << "fields the case leaves at their defaults";

    Settings loaded;
    EXPECT_TRUE(c.Load(loaded, stored));
    // Fields kept in memory only (a sheet-only password) do not come back from a file.
    const Keys read = c.ReadKeys();
    Keys notLoaded;
    for (const std::string& key : c.Differences(changed, loaded)) {
        if (std::find(read.begin(), read.end(), key) != read.end())
            notLoaded.push_back(key);
    }
    EXPECT_EQ(notLoaded, Keys()) << "fields that did not load back";
    EXPECT_TRUE(this->m_lMessages.isEmpty());
}

TYPED_TEST(SettingsRoundTripTest, TheStoredFileIsTheOneTheClassAlwaysWrote)
{
    using Settings = typename TypeParam::Settings;
    TypeParam c;
    Settings changed;
    c.SetEveryField(changed);
    ptree stored;
    c.Save(changed, stored);
    const std::string fixture =
        QString::fromUtf8(
            zm_test::fixture((std::string("settings/") + TypeParam::kFixture + ".xml").c_str()))
            .toStdString();
    EXPECT_EQ(storedFile(stored), fixture);

    // Loaded and saved again, the same file.
    Settings loaded;
    c.Load(loaded, stored);
    ptree again;
    c.Save(loaded, again);
    EXPECT_EQ(storedFile(again), fixture);
}

TYPED_TEST(SettingsRoundTripTest, TheSheetDescriptionTakenBackGivesTheShownFields)
{
    using Settings = typename TypeParam::Settings;
    TypeParam c;
    Settings changed;
    c.SetEveryField(changed);
    ptree description;
    c.Describe(changed, description);

    Settings edited;
    c.TakeBack(edited, description);
    const Keys shown = c.ShownKeys();
    Keys notTaken;
    for (const std::string& key : c.Differences(changed, edited)) {
        if (std::find(shown.begin(), shown.end(), key) != shown.end())
            notTaken.push_back(key);
    }
    EXPECT_EQ(notTaken, Keys()) << "shown fields the edited description did not give back";
}

} // namespace

