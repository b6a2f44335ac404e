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
#include "core/settings/zm_channel_settings.h"
#include "core/settings/zm_group_node_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/core/settings/zm_settings_round_trip_support.h"
#include "tests/core/zm_workstation_test_support.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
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
    // A new object, as its element makes it.
    static S Make() { return S(); }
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

// --- The system variables, resources, read/write and Modbus drivers and their tags.

// A registered filter with changed fields, copied by the driver tags at every save.
struct WithRegisteredFilter
{
    static constexpr long kFilterId = 300;

    WithRegisteredFilter()
        : m_pFilter(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, ZMElementType::Filter,
                                                                     -1, QString(), kFilterId))
    {
        ZMFilterSettings filter;
        setEveryField(filter);
        ptree stored;
        filter.Save(stored);
        m_pFilter->Load(stored, std::string());
    }

    std::unique_ptr<ZMCoreBaseElement> m_pFilter;
};

struct SystemVariableCase : TableCase<ZMSystemVariableSettings>
{
    static constexpr char kFixture[] = "system_variable";
    void SetEveryField(Settings& s) { setEveryField(s); }
    static void TakeBack(Settings& s, ptree& tree) { s.UpdateProperties(tree); }
};

struct SystemMessageVariableCase : TableCase<ZMSystemMessageVariableSettings>
{
    static constexpr char kFixture[] = "system_message_variable";
    void SetEveryField(Settings& s) { setEveryField(s); }
    static void TakeBack(Settings& s, ptree& tree) { s.UpdateProperties(tree); }
};

struct ModbusStatusCase : TableCase<ZMDriverModbusErrorSettings>
{
    static constexpr char kFixture[] = "modbus_status";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

// The four libraries store the same form.
template <class Library> struct ResourcesLibraryCase : TableCase<Library>
{
    static constexpr char kFixture[] = "resources_library";
    void SetEveryField(Library& s) { setEveryLibraryField(s); }
};

struct ResourcesTextCase : TableCase<ZMResourcesLibraryTextSettings>
{
    static constexpr char kFixture[] = "resources_text";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

struct RWDriverCase : TableCase<ZMDriverRWSettings>
{
    static constexpr char kFixture[] = "rw_driver";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

struct RWTagCase : TableCase<ZMDriverRWTagSettings>, WithRegisteredFilter
{
    static constexpr char kFixture[] = "rw_tag";
    void SetEveryField(Settings& s) { setEveryField(s, static_cast<int>(kFilterId)); }
};

struct ModbusRegisterCase : TableCase<ZMDriverModbusRegisterSettings>, WithRegisteredFilter
{
    static constexpr char kFixture[] = "modbus_register";
    void SetEveryField(Settings& s) { setEveryField(s, static_cast<int>(kFilterId)); }
};

struct ModbusTCPCase : TableCase<ZMDriverModbusTCPSettings>
{
    static constexpr char kFixture[] = "modbus_tcp";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

struct ModbusRTUCase : TableCase<ZMDriverModbusRTUSettings>
{
    static constexpr char kFixture[] = "modbus_rtu";
    void SetEveryField(Settings& s) { setEveryField(s); }
};

// No fields: the file stays empty, whatever the case sets.
template <class S> struct EmptyCase : TableCase<S>
{
    void SetEveryField(S&) {}
};
struct ChannelCase : EmptyCase<ZMChannelSettings>
{
    static constexpr char kFixture[] = "channel";
    static void TakeBack(Settings& s, ptree& tree) { s.UpdateProperties(tree); }
};
struct GeneralGroupCase : EmptyCase<ZMGeneralGroupSettings>
{
    static constexpr char kFixture[] = "general_group";
};
struct DiagnosticsAndServiceCase : EmptyCase<ZMDiagnosticsAndServiceSettings>
{
    static constexpr char kFixture[] = "diagnostics_and_service";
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

// --- Classes that keep their hand-written Load and Save, through adaptors.

// One comparison of a hand-written class: named "key" or "key:part" after the stored key it
// belongs to (a key holding several fields has one comparison per field), shown when the sheet
// edits it.
template <class S> struct Comparison
{
    std::string name;
    std::function<bool(const S&, const S&)> same;
    bool shown = false;
};

template <class S, class Get> Comparison<S> compare(std::string name, Get get, bool shown = false)
{
    return {std::move(name), [get](const S& a, const S& b) { return get(a) == get(b); }, shown};
}

// The comparisons of a class without a field table, from the case's Comparisons() in stored
// order. Differences and ReadKeys name the comparisons, StoredKeys the stored keys.
template <class S, class Self> struct HandWrittenCase : TableCase<S>
{
    static Keys Differences(const S& a, const S& b)
    {
        Keys keys;
        for (const Comparison<S>& c : Self::Comparisons()) {
            if (!c.same(a, b))
                keys.push_back(c.name);
        }
        return keys;
    }
    static Keys ReadKeys()
    {
        Keys keys;
        for (const Comparison<S>& c : Self::Comparisons())
            keys.push_back(c.name);
        return keys;
    }
    static Keys StoredKeys()
    {
        Keys keys;
        for (const Comparison<S>& c : Self::Comparisons()) {
            const std::string key = c.name.substr(0, c.name.find(':'));
            if (keys.empty() || keys.back() != key)
                keys.push_back(key);
        }
        return keys;
    }
    static Keys ShownKeys()
    {
        Keys keys;
        for (const Comparison<S>& c : Self::Comparisons()) {
            if (c.shown)
                keys.push_back(c.name);
        }
        return keys;
    }
    // Some of these classes declare their empty GetProperties without const.
    static void Describe(const S& s, ptree& tree) { const_cast<S&>(s).GetProperties(tree); }
};

struct ProgramSTCase : HandWrittenCase<ZMProgramSTSettings, ProgramSTCase>
{
    static constexpr char kFixture[] = "program_st";
    using S = Settings;
    void SetEveryField(S& s) { setEveryField(s); }
    static void Save(S& s, ptree& node) { s.Save(node, SaveFlags()); }
    static std::vector<Comparison<S>> Comparisons()
    {
        return {compare<S>(
                    "execution_method", [](const S& s) { return s.ExecutionMethod(); }, true),
                compare<S>("text", [](const S& s) { return s.m_sText; }),
                compare<S>("code", [](const S& s) { return s.m_sCode; }),
                compare<S>("flags", [](const S& s) { return s.m_uFlags; }),
                compare<S>("ro_indexes", [](const S& s) { return s.m_sROIndexes; }),
                compare<S>(
                    "run_budget", [](const S& s) { return s.RunBudget(); }, true),
                compare<S>("link", [](const S& s) { return s.GetLinks().GetLinkRecords(); })};
    }
};

struct ProgramFBDCase : HandWrittenCase<ZMProgramFBDSettings, ProgramFBDCase>
{
    static constexpr char kFixture[] = "program_fbd";
    using S = Settings;
    void SetEveryField(S& s) { setEveryField(s); }
    static void Save(S& s, ptree& node) { s.Save(node, SaveFlags()); }
    static std::vector<Comparison<S>> Comparisons()
    {
        return {compare<S>(
                    "execution_method", [](const S& s) { return s.ExecutionMethod(); }, true),
                compare<S>("diagram_params", [](const S& s) { return s.DiagramParams(); }),
                compare<S>("link", [](const S& s) { return s.GetLinks().GetLinkRecords(); })};
    }
};

// The stored text of a key, for what has no getter (a password verifier).
template <class S> std::string storedValue(const S& s, const std::string& key)
{
    ptree node;
    s.Save(node);
    for (const auto& child : node) {
        if (child.second.get("<xmlattr>.name", std::string()) == key)
            return child.second.get("<xmlattr>.value", std::string());
    }
    return std::string();
}

// The texts and flags of the user record, then the password verifier and its rules.
template <class S> std::vector<Comparison<S>> userComparisons(bool standard)
{
    std::vector<Comparison<S>> list = {
        compare<S>("user_standard:login", [](const S& s) { return s.Login(); }),
        compare<S>("user_standard:name", [](const S& s) { return s.Name(); }),
        compare<S>("user_standard:surname", [](const S& s) { return s.Surname(); }),
        compare<S>("user_standard:patronymic", [](const S& s) { return s.Patronymic(); }),
        compare<S>("user_standard:phone", [](const S& s) { return s.Phone(); }),
        compare<S>("user_standard:mail", [](const S& s) { return s.Mail(); }),
        compare<S>("user_standard:unavailable", [](const S& s) { return s.Unavailable(); }),
        compare<S>("user_standard:reset_pass", [](const S& s) { return s.ResetPass(); })};
    if constexpr (std::is_same_v<S, ZMUserStandardSettings>) {
        if (standard)
            list.push_back(compare<S>("create_dt", [](const S& s) { return s.CreateDateTime(); }));
    }
    list.push_back(compare<S>("password_verifier",
                              [](const S& s) { return storedValue(s, "password_verifier"); }));
    list.push_back(
        compare<S>("password_rules", [](const S& s) { return s.PasswordOrigin().Text(); }));
    return list;
}

struct UserDefaultCase : HandWrittenCase<ZMUserDefaultSettings, UserDefaultCase>
{
    static constexpr char kFixture[] = "user_default";
    void SetEveryField(Settings& s) { setEveryField(s); }
    static std::vector<Comparison<Settings>> Comparisons()
    {
        return userComparisons<Settings>(false);
    }
};

struct UserStandardCase : HandWrittenCase<ZMUserStandardSettings, UserStandardCase>
{
    static constexpr char kFixture[] = "user_standard";
    void SetEveryField(Settings& s) { setEveryField(s); }
    static std::vector<Comparison<Settings>> Comparisons()
    {
        return userComparisons<Settings>(true);
    }
};

template <class S> std::vector<Comparison<S>> messageComparisons()
{
    return {compare<S>("messages_list", [](const S& s) { return s.GetMessagesList(); })};
}

struct MessageDictionaryCase : HandWrittenCase<ZMMessageDictionarySettings, MessageDictionaryCase>
{
    static constexpr char kFixture[] = "message_dictionary";
    void SetEveryField(Settings& s) { setEveryField(s); }
    static std::vector<Comparison<Settings>> Comparisons()
    {
        return messageComparisons<Settings>();
    }
};

// A new 32-bit dictionary has its standard rows; a loaded one takes the stored rows.
struct MessageDictionaryBitCase
    : HandWrittenCase<ZMMessageDictionaryBitSettings, MessageDictionaryBitCase>
{
    static constexpr char kFixture[] = "message_dictionary_bit";
    static Settings Make() { return Settings(32, true); }
    void SetEveryField(Settings& s) { setEveryField(s); }
    static std::vector<Comparison<Settings>> Comparisons()
    {
        return messageComparisons<Settings>();
    }
};

struct MessageDictionaryBorderCrossingCase
    : HandWrittenCase<ZMMessageDictionaryBorderCrossingSettings,
                      MessageDictionaryBorderCrossingCase>
{
    static constexpr char kFixture[] = "message_dictionary_border_crossing";
    static Settings Make() { return Settings(true); }
    void SetEveryField(Settings& s) { setEveryField(s); }
    static std::vector<Comparison<Settings>> Comparisons()
    {
        return messageComparisons<Settings>();
    }
};

// Pictures compare by their pixels, whatever format the decoder chose.
QImage pixels(const QImage& image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The video frame is a QPixmap, which needs a GUI application (offscreen in tests).
void ensureGuiApplication()
{
    static int argc = 1;
    static char name[] = "tst_zm_settings_round_trip";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        new QGuiApplication(argc, argv);
}

struct ResourcesImageCase : HandWrittenCase<ZMResourcesLibraryImageSettings, ResourcesImageCase>
{
    static constexpr char kFixture[] = "resources_image";
    using S = Settings;
    void SetEveryField(S& s) { setEveryField(s); }
    static std::vector<Comparison<S>> Comparisons()
    {
        return {compare<S>("filename", [](const S& s) { return s.GetFileName(); }),
                compare<S>("image", [](const S& s) { return pixels(s.GetImage()); })};
    }
};

struct ResourcesSVGCase : HandWrittenCase<ZMResourcesLibrarySVGSettings, ResourcesSVGCase>
{
    static constexpr char kFixture[] = "resources_svg";
    using S = Settings;
    void SetEveryField(S& s) { setEveryField(s); }
    static std::vector<Comparison<S>> Comparisons()
    {
        return {compare<S>("filename", [](const S& s) { return s.GetFileName(); }),
                compare<S>("image", [](const S& s) { return s.GetImage(); })};
    }
};

struct ResourcesVideoCase : HandWrittenCase<ZMResourcesLibraryVideoSettings, ResourcesVideoCase>
{
    static constexpr char kFixture[] = "resources_video";
    using S = Settings;
    ResourcesVideoCase() { ensureGuiApplication(); }
    void SetEveryField(S& s) { setEveryField(s); }
    static std::vector<Comparison<S>> Comparisons()
    {
        // The video bytes have a getter for writing only.
        return {compare<S>("filename", [](const S& s) { return s.GetFileName(); }),
                compare<S>("image", [](const S& s) { return const_cast<S&>(s).GetImage(); }),
                compare<S>("frame", [](const S& s) { return pixels(s.GetFrame().toImage()); })};
    }
};

// The system dictionary's rows come with the installation: it stores nothing.
struct MessageSystemDictionaryCase
    : HandWrittenCase<ZMMessageSystemDictionarySettings, MessageSystemDictionaryCase>
{
    static constexpr char kFixture[] = "message_dictionary_system";
    void SetEveryField(Settings&) {}
    static std::vector<Comparison<Settings>> Comparisons() { return {}; }
};

// The screen's sheet needs its screen element (tst_zm_screen_settings covers it); here its
// stored form only. Its plain fields are on a table, but each layer is stored under its own key
// with its links only while switched on, so the comparisons are written out.
struct ScreenCase : HandWrittenCase<ZMScreenSettings, ScreenCase>
{
    static constexpr char kFixture[] = "screen";
    using S = Settings;
    static S Make() { return S(nullptr); }
    void SetEveryField(S& s) { setEveryField(s); }
    static void Save(S& s, ptree& node) { s.Save(node, std::string()); }
    static bool Load(S& s, const ptree& node) { return s.Load(node, std::string()); }
    static void Describe(const S&, ptree&) {}
    static void TakeBack(S&, ptree&) {}
    static Keys ShownKeys() { return Keys(); }
    static std::vector<Comparison<S>> Comparisons()
    {
        std::vector<Comparison<S>> list = {
            compare<S>("variables_panel_width", [](const S& s) { return s.VariablesPanelWidth(); }),
            compare<S>("size_width", [](const S& s) { return s.getSize().width(); }),
            compare<S>("size_height", [](const S& s) { return s.getSize().height(); }),
            compare<S>("color", [](const S& s) { return s.getColor(); }),
            compare<S>("set_as_start", [](const S& s) { return s.getSetAsStart(); }),
            compare<S>("popup_window", [](const S& s) { return s.getPopupWindow(); }),
            compare<S>("panel", [](const S& s) { return s.getPanel(); }),
            compare<S>("popup_group", [](const S& s) { return s.getPopupGroup(); }),
            compare<S>("near_cursor", [](const S& s) { return s.getNearTheCursor(); }),
            compare<S>("popup_pos_x", [](const S& s) { return s.getPopupPosX(); }),
            compare<S>("popup_pos_y", [](const S& s) { return s.getPopupPosY(); }),
            compare<S>("global_coordinates", [](const S& s) { return s.getGlobalCoordinates(); }),
            compare<S>("show_on_start", [](const S& s) { return s.getPopupShowOnStart(); }),
            compare<S>("popup_title", [](const S& s) { return s.getPopupTitle(); }),
            compare<S>("scale_content", [](const S& s) { return s.getScaleContent(); }),
            compare<S>("hot_key", [](const S& s) { return s.getHotKey(); }),
            compare<S>("layer_flags", [](const S& s) { return s.getLayerFlags(); })};
        for (int n = 1; n <= S::kLayerCount; ++n) {
            const std::string key = "layer" + std::to_string(n);
            list.push_back(compare<S>(key, [n](const S& s) {
                ZMLinkBool* field = const_cast<S&>(s).GetLayerField(n);
                return std::make_pair(field->m_Value, field->GetLinkRecords());
            }));
        }
        list.push_back(compare<S>(
            "link", [](const S& s) { return const_cast<S&>(s).GetLinks().GetLinkRecords(); }));
        return list;
    }
};

// The FBD diagram records: no sheet rows; the block's own save flags leave nothing out here.
template <class S, class Self> struct DiagramRecordCase : HandWrittenCase<S, Self>
{
    void SetEveryField(S& s) { setEveryField(s); }
    static void Save(S& s, ptree& node)
    {
        if constexpr (std::is_same_v<S, Zm::CZMEntrySettings>)
            s.Save(node);
        else
            s.Save(node, SaveFlags());
    }
    static void Describe(const S& s, ptree& tree) { s.GetProperties(tree); }
    static void TakeBack(S&, ptree&) {}
};

template <class S> Comparison<S> recordType()
{
    return compare<S>("record_type", [](const S& s) { return s.RecordType; });
}

// A value as stored: its type, dimension and number.
template <class S, class Get> std::vector<Comparison<S>> dataComparisons(Get get)
{
    return {compare<S>("data_type", [get](const S& s) { return get(s).type; }),
            compare<S>("data_dimension", [get](const S& s) { return get(s).dimension; }),
            compare<S>("data_value", [get](const S& s) { return get(s).to_double(); })};
}

struct DiagramHeaderCase : DiagramRecordCase<Zm::CZMHeaderSettings, DiagramHeaderCase>
{
    static constexpr char kFixture[] = "fbd_header";
    using S = Zm::CZMHeaderSettings;
    static std::vector<Comparison<S>> Comparisons()
    {
        return {recordType<S>(), compare<S>("text", [](const S& s) { return s.text; }),
                compare<S>("index_x", [](const S& s) { return s.index_x; }),
                compare<S>("index_y", [](const S& s) { return s.index_y; })};
    }
};

struct DiagramBookmarkCase : DiagramRecordCase<Zm::CZMBookmarkSettings, DiagramBookmarkCase>
{
    static constexpr char kFixture[] = "fbd_bookmark";
    using S = Zm::CZMBookmarkSettings;
    static std::vector<Comparison<S>> Comparisons()
    {
        return {recordType<S>(), compare<S>("number", [](const S& s) { return s.number; }),
                compare<S>("index_x", [](const S& s) { return s.index_x; }),
                compare<S>("index_y", [](const S& s) { return s.index_y; })};
    }
};

struct DiagramBreakpointCase : DiagramRecordCase<Zm::CZMBreakpointSettings, DiagramBreakpointCase>
{
    static constexpr char kFixture[] = "fbd_breakpoint";
    using S = Zm::CZMBreakpointSettings;
    static std::vector<Comparison<S>> Comparisons()
    {
        return {recordType<S>(),
                compare<S>("disabled", [](const S& s) { return s.disabled; }),
                compare<S>("name", [](const S& s) { return s.name; }),
                compare<S>("index", [](const S& s) { return s.index; }),
                compare<S>("target_type", [](const S& s) { return s.TargetType; }),
                compare<S>("main_condition", [](const S& s) { return s.main_condition; }),
                compare<S>("condition", [](const S& s) { return s.condition; }),
                compare<S>("index_x", [](const S& s) { return s.index_x; }),
                compare<S>("index_y", [](const S& s) { return s.index_y; })};
    }
};

struct DiagramCommentCase : DiagramRecordCase<Zm::CZMCommentSettings, DiagramCommentCase>
{
    static constexpr char kFixture[] = "fbd_comment";
    using S = Zm::CZMCommentSettings;
    static std::vector<Comparison<S>> Comparisons()
    {
        return {recordType<S>(),
                compare<S>("text", [](const S& s) { return s.text; }),
                compare<S>("rect_l", [](const S& s) { return s.rect.Left(); }),
                compare<S>("rect_t", [](const S& s) { return s.rect.Top(); }),
                compare<S>("rect_r", [](const S& s) { return s.rect.Right(); }),
                compare<S>("rect_b", [](const S& s) { return s.rect.Bottom(); }),
                compare<S>("index_x", [](const S& s) { return s.index_x; }),
                compare<S>("index_y", [](const S& s) { return s.index_y; }),
                compare<S>("offset_x", [](const S& s) { return s.offset_x; }),
                compare<S>("offset_y", [](const S& s) { return s.offset_y; })};
    }
};

struct DiagramRegisterCase : DiagramRecordCase<Zm::CZMRegisterSettings, DiagramRegisterCase>
{
    static constexpr char kFixture[] = "fbd_register";
    using S = Zm::CZMRegisterSettings;
    static std::vector<Comparison<S>> Comparisons()
    {
        std::vector<Comparison<S>> list = {
            recordType<S>(),
            compare<S>("flags", [](const S& s) { return s.flags; }),
            compare<S>("title", [](const S& s) { return s.title; }),
            compare<S>("index_x", [](const S& s) { return s.index_x; }),
            compare<S>("index_y", [](const S& s) { return s.index_y; }),
            compare<S>("direction", [](const S& s) { return s.direction; })};
        for (auto& c :
             dataComparisons<S>([](const S& s) -> const CZMData& { return s.RegisterConstant; }))
            list.push_back(std::move(c));
        list.push_back(compare<S>("link_type", [](const S& s) { return s.RegisterLinkType; }));
        return list;
    }
};

struct DiagramPinCase : DiagramRecordCase<Zm::CZMEntrySettings, DiagramPinCase>
{
    static constexpr char kFixture[] = "fbd_pin";
    using S = Zm::CZMEntrySettings;
    static std::vector<Comparison<S>> Comparisons()
    {
        std::vector<Comparison<S>> list = {
            recordType<S>(), compare<S>("flags", [](const S& s) { return s.flags; }),
            compare<S>("title", [](const S& s) { return s.title; }),
            compare<S>("direction", [](const S& s) { return s.direction; })};
        for (auto& c : dataComparisons<S>([](const S& s) -> const CZMData& { return s.value; }))
            list.push_back(std::move(c));
        list.push_back(compare<S>("link_type", [](const S& s) { return s.EntryLinkType; }));
        list.push_back(compare<S>("index_0", [](const S& s) { return s.index_0; }));
        list.push_back(compare<S>("index_1", [](const S& s) { return s.index_1; }));
        return list;
    }
};

struct DiagramBlockCase : DiagramRecordCase<Zm::CZMFBDSettings, DiagramBlockCase>
{
    static constexpr char kFixture[] = "fbd_block";
    using S = Zm::CZMFBDSettings;
    static std::vector<Comparison<S>> Comparisons()
    {
        return {recordType<S>(),
                compare<S>("class_id", [](const S& s) { return s.class_id; }),
                compare<S>("lib_name", [](const S& s) { return s.lib_name; }),
                compare<S>("dbl_rect_l", [](const S& s) { return s.rect.Left(); }),
                compare<S>("dbl_rect_t", [](const S& s) { return s.rect.Top(); }),
                compare<S>("dbl_rect_r", [](const S& s) { return s.rect.Right(); }),
                compare<S>("dbl_rect_b", [](const S& s) { return s.rect.Bottom(); }),
                compare<S>("flags", [](const S& s) { return s.flags; }),
                compare<S>("title", [](const S& s) { return s.title; }),
                compare<S>("special_params", [](const S& s) { return s.special_params; }),
                compare<S>("notifier_number", [](const S& s) { return s.notifier_number; }),
                compare<S>("special_id", [](const S& s) { return s.special_id; }),
                compare<S>("index_x", [](const S& s) { return s.index_x; }),
                compare<S>("index_y", [](const S& s) { return s.index_y; }),
                compare<S>("in_count", [](const S& s) { return s.in_count; }),
                compare<S>("out_count", [](const S& s) { return s.out_count; })};
    }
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
    // A password verifier's salt changes at every new password.
    xml.replace(QRegularExpression(QStringLiteral("(pbkdf2-sha256\\$[0-9]+\\$)[A-Za-z0-9+/=$]*")),
                QStringLiteral("\\1*"));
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

// One block of cases per group of classes, so that groups join apart.
// clang-format off
using Cases = ::testing::Types<
    WorkstationCase, ExternalDataCase, FilterCase, VariableCase, DatabaseCase, GeneratorCase,
    SQLQueryCase,
    // --- The system variables, resources, read/write and Modbus drivers and their tags.
    SystemVariableCase, SystemMessageVariableCase, ModbusStatusCase,
    ResourcesLibraryCase<ZMResourcesTextsLibrarySettings>,
    ResourcesLibraryCase<ZMResourcesImagesLibrarySettings>,
    ResourcesLibraryCase<ZMResourcesSVGsLibrarySettings>,
    ResourcesLibraryCase<ZMResourcesVideosLibrarySettings>,
    ResourcesTextCase, RWDriverCase, RWTagCase, ModbusRegisterCase, ModbusTCPCase, ModbusRTUCase,
    ChannelCase, GeneralGroupCase, DiagnosticsAndServiceCase,
    // --- Variables of screens and programs, users groups, project, and the hand-written classes.
    ScreenVariableCase, ProgramSTVariableCase, ProgramFBDVariableCase,
    UsersDefaultGroupCase, UsersStandardGroupCase, ProjectCase, ProgramSTCase,
    ProgramFBDCase, UserDefaultCase, UserStandardCase, MessageDictionaryCase,
    MessageDictionaryBitCase, MessageDictionaryBorderCrossingCase,
    ResourcesImageCase, ResourcesSVGCase, ResourcesVideoCase, ScreenCase,
    DiagramHeaderCase, DiagramBookmarkCase, DiagramBreakpointCase,
    DiagramCommentCase, DiagramRegisterCase, DiagramPinCase, DiagramBlockCase,
    MessageSystemDictionaryCase>;
// clang-format on
TYPED_TEST_SUITE(SettingsRoundTripTest, Cases);

TYPED_TEST(SettingsRoundTripTest, EveryChangedFieldLoadsBackIntoAFreshObject)
{
    using Settings = typename TypeParam::Settings;
    TypeParam c;
    const Settings defaults = c.Make();
    Settings changed = c.Make();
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

    Settings loaded = c.Make();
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
    Settings changed = c.Make();
    c.SetEveryField(changed);
    ptree stored;
    c.Save(changed, stored);
    const std::string fixture =
        QString::fromUtf8(
            zm_test::fixture((std::string("settings/") + TypeParam::kFixture + ".xml").c_str()))
            .toStdString();
    EXPECT_EQ(storedFile(stored), fixture);

    // Loaded and saved again, the same file.
    Settings loaded = c.Make();
    c.Load(loaded, stored);
    ptree again;
    c.Save(loaded, again);
    EXPECT_EQ(storedFile(again), fixture);
}

TYPED_TEST(SettingsRoundTripTest, TheSheetDescriptionTakenBackGivesTheShownFields)
{
    using Settings = typename TypeParam::Settings;
    TypeParam c;
    Settings changed = c.Make();
    c.SetEveryField(changed);
    ptree description;
    c.Describe(changed, description);

    Settings edited = c.Make();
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
