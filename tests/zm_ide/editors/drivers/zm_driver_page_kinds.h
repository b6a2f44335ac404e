#pragma once

// Every data-source editor page kind, for the tests that walk them all: how its element is made
// in a project in memory, how its page opens, and how a field of its settings is read and stored
// by key through the settings class's own table (not through the page).

#include "zm_ide/editors/drivers/zm_database_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_editor_page.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_error_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_register_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_rtu_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_modbus_tcp_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_rw_editor_widget.h"
#include "zm_ide/editors/drivers/zm_driver_rw_tag_editor_widget.h"
#include "zm_ide/editors/drivers/zm_generator_editor_widget.h"
#include "zm_ide/editors/drivers/zm_sql_database_editor_widget.h"

#include "core/base/zm_core_property_tree.h"
#include "core/elements/zm_core_database_elements.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_generator_elements.h"
#include "core/settings/zm_settings_field_table.h"
#include "tests/zm_ide/editors/drivers/zm_driver_pages_test_support.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace zm_driver_pages_test {

// A page kind: how its element is made, how its page opens, and how a field of its settings is
// read and stored by key through the settings class's own table (not through the page).
struct PageKind
{
    const char* name;
    std::function<ZMCoreBaseElement*(Project&)> make;
    std::function<std::unique_ptr<QWidget>(Project&, ZMCoreBaseElement*, TabView&)> open;
    std::function<bool(ZMCoreBaseElement*, const char* key, QString* text)> read;
    std::function<bool(ZMCoreBaseElement*, const char* key, const QString& text)> store;
    // The field as a project file gives it, read as the element's load reads it.
    std::function<void(ZMCoreBaseElement*, const char* key, const QString& text)> load;
    // The rows of the page's settings table, as the table declares them.
    std::function<const std::vector<zm_settings::FieldRow>&()> rows;
};

template <class Element, class Page>
PageKind kind(const char* name, std::function<ZMCoreBaseElement*(Project&)> make)
{
    using Settings = std::remove_reference_t<decltype(std::declval<Element&>().GetSettings())>;
    PageKind k;
    k.name = name;
    k.make = std::move(make);
    k.open = [](Project& project, ZMCoreBaseElement* element, TabView& tabs) {
        return std::unique_ptr<QWidget>(openPage<Page>(project, element, tabs));
    };
    k.read = [](ZMCoreBaseElement* element, const char* key, QString* text) {
        std::string stored;
        if (!Settings::Fields().Text(static_cast<Element*>(element)->GetSettings(), key, stored))
            return false;
        *text = zm_ptree::FromText(stored);
        return true;
    };
    k.rows = []() -> const std::vector<zm_settings::FieldRow>& {
        return Settings::Fields().Rows();
    };
    k.store = [](ZMCoreBaseElement* element, const char* key, const QString& text) {
        return Settings::Fields().TakeText(static_cast<Element*>(element)->GetSettings(), key,
                                           zm_ptree::Text(text));
    };
    k.load = [](ZMCoreBaseElement* element, const char* key, const QString& text) {
        boost::property_tree::ptree node;
        zm_ptree::AppendProperty(node, key, zm_ptree::Text(text));
        Settings::Fields().Load(static_cast<Element*>(element)->GetSettings(), node);
    };
    return k;
}

inline ZMCoreBaseElement* modbusDriver(Project& project, ZMElementType type)
{
    ZMCoreBaseElement* folder = project.add(project.m_pSources, ZMElementType::Net_RS_Protocols);
    return AddModbusDriver(folder, type);
}

// A project with a dictionary for the tags' own lists and one for the limit crossings, so that
// both lists offer a dictionary besides "None".
inline std::unique_ptr<Project> projectWithDictionaries()
{
    auto project = std::make_unique<Project>();
    project->add(project->m_pDictionaries, ZMElementType::Message_Dictionary, "Alarms");
    project->add(project->m_pDictionaries, ZMElementType::Message_Dictionary_Border_Crossings,
                 "Limits");
    return project;
}

// A new element of each type in turn, each below the one before, the first in the data sources.
inline ZMCoreBaseElement* chain(Project& project, std::initializer_list<ZMElementType> types)
{
    ZMCoreBaseElement* element = project.m_pSources;
    for (const ZMElementType type : types)
        element = project.add(element, type);
    return element;
}

inline const std::vector<PageKind>& pageKinds()
{
    using T = ZMElementType;
    static const std::vector<PageKind> kinds{
        kind<ZMCoreDriverModbusTCPElement, ZMDriverModbusTCPEditorWidget>(
            "Modbus TCP", [](Project& p) { return modbusDriver(p, T::Modbus); }),
        kind<ZMCoreDriverModbusRTUElement, ZMDriverModbusRTUEditorWidget>(
            "Modbus RTU", [](Project& p) { return modbusDriver(p, T::Modbus_RTU); }),
        kind<ZMCoreDriverModbusRegisterElement, ZMDriverModbusRegisterEditorWidget>(
            "Modbus register",
            [](Project& p) {
                ZMCoreBaseElement* group = p.add(modbusDriver(p, T::Modbus), T::Group_Modbus);
                return p.add(group, T::Modbus_Register);
            }),
        kind<ZMCoreDriverModbusErrorElement, ZMDriverModbusErrorEditorWidget>(
            "Modbus status variable",
            [](Project& p) { return modbusDriver(p, T::Modbus)->GetChildren().at(0).data(); }),
        kind<ZMCoreDriverRWElement, ZMDriverRWEditorWidget>(
            "RW driver",
            [](Project& p) {
                return chain(p, {T::Custom_Drivers, T::Read_Write_Driver});
            }),
        kind<ZMCoreDriverRWTagElement, ZMDriverRWTagEditorWidget>(
            "RW tag",
            [](Project& p) {
                return chain(p, {T::Custom_Drivers, T::Read_Write_Driver,
                                 T::Group_Read_Write_Driver, T::Read_Write_Driver_Tag});
            }),
        kind<ZMCoreGeneratorElement, ZMGeneratorEditorWidget>(
            "generator",
            [](Project& p) {
                return chain(p, {T::Generator_Source, T::Group_Generators, T::Generator});
            }),
        kind<ZMCoreDatabaseElement, ZMDatabaseEditorWidget>(
            "database",
            [](Project& p) {
                return chain(p, {T::Databases, T::Database});
            }),
        kind<ZMCoreSQLDatabaseElement, ZMSQLDatabaseEditorWidget>(
            "SQL query",
            [](Project& p) {
                return chain(p, {T::Databases, T::Database, T::SQL_Database});
            }),
    };
    return kinds;
}

inline const zm_driver_pages::FieldBinder* binderOf(const std::unique_ptr<QWidget>& page)
{
    auto* frame = qobject_cast<ZMDriverEditorPage*>(page.get());
    return frame ? frame->Binder() : nullptr;
}

} // namespace zm_driver_pages_test
