// Every screen element kind is complete in the development environment's build: its element, its
// editor item and its palette entry, and its item built at its row's default size (see
// zm_screen_element_kinds_completeness.h).

#include "tests/screens/base/zm_screen_element_kinds_completeness.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/settings/zm_project_settings.h"
#include "core/settings/zm_settings_field_table.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>

TEST(ScreenElementKinds, EveryKindHasItsElementEditorItemAndPaletteEntry)
{
    zm_test::expectEveryKindComplete();
}

TEST(ScreenElementKinds, TheEditorFactoryBuildsEveryKindAtItsRowsDefaultSize)
{
    zm_test::expectEveryKindBuiltAtItsRowsSize();
}

namespace {

std::string demangled(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const std::string text = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return text;
}

// One element of every kind this program makes, so that every settings table is built (each with
// its first element), and the project settings.
struct EveryTableBuilt
{
    EveryTableBuilt()
    {
        zm_test::ensureApplication();
        long id = 1;
        for (int number = kFirstElementType; number <= kLastElementType; ++number) {
            const auto type = static_cast<ZMElementType>(number);
            if (type != ZMElementType::Screen_Graphics_Item)
                made.emplace_back(ZMTreeNodeElementsFactory::GetTreeNodeElement(
                    nullptr, type, id++, QStringLiteral("E"), -1, QString(), false));
        }
        for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
            if (!ZMTreeNodeGraphicsElementFactory::HasCreator(row.id, row.library))
                continue;
            made.emplace_back(ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
                nullptr, ZMElementType::Screen_Graphics_Item, id++, QStringLiteral("I"), row.id,
                row.LibraryName(), std::any(), false, nullptr));
        }
    }

    std::vector<std::unique_ptr<ZMCoreBaseElement>> made;
    const ZMProjectSettings project;
};

} // namespace

// Every text row of every settings class has a length, so that no text from a file is read or
// used without bound. The walk goes over the tables of all kinds of element this program makes
// (each built with its first element) and of the project settings, and over every row of each.
TEST(ScreenElementKinds, EveryTextRowOfEveryKindHasALength)
{
    const EveryTableBuilt built;

    using zm_settings::Codec;
    std::map<std::string, std::size_t> longest; // by key, the longest length any row has
    for (const zm_settings::FieldTable* table : zm_settings::FieldTable::Built()) {
        for (const zm_settings::FieldRow& row : table->Rows()) {
            const Codec codec = row.GetCodec();
            const bool text = codec == Codec::Text || codec == Codec::Font ||
                              codec == Codec::Password || codec == Codec::Custom;
            if (!text && !row.HasLength())
                continue;
            EXPECT_TRUE(row.HasLength()) << demangled(table->SettingsType()) << " " << row.Key()
                                         << " has no length: give the row one";
            EXPECT_LE(row.Longest(), zm_settings::kMediaLength) << row.Key();
            std::size_t& most = longest[row.Key()];
            most = std::max(most, row.Longest());
        }
    }
    // The wider lengths where a row holds more than a name.
    const std::map<std::string, std::size_t> wide = {
        {"text_font", 4096},
        {"comment", 65536},
        {"sql_text", 1048576},
        {"polygon", 1048576},
        {"diagram_params", 1048576},
        {"code", 16777216},
        {"image", zm_settings::kMediaLength},
        {"frame", zm_settings::kMediaLength},
        {"access_screen_id", 65536},
        {"ro_indexes", 1048576},
    };
    for (const auto& [key, length] : wide)
        EXPECT_EQ(longest[key], length) << key;
}

namespace {

// The rows left without a range, each with its reason. The screen elements' sheet choices keep a
// code they do not know as stored, and their items paint it as one of their styles within
// bounded time and memory (tst_zm_stored_numbers_rtm steps every such number to its extremes);
// an exemption is by the sheet's editor kind, which only screen element rows are shown with.
struct UnrangedChoice
{
    const char* editor;
    const char* chooses;
};
const UnrangedChoice kScreenChoices[] = {
    {"rotation_type_editor", "how an item turns: a style of its own"},
    {"rotation_center_editor", "the point an item turns about"},
    {"direction_of_rotation_editor", "clockwise or not"},
    {"border_style", "a pen style"},
    {"filling_style", "a brush style"},
    {"gradient_style", "a gradient's shape"},
    {"container_ring_type", "a vessel ring's shape"},
    {"container_part_type", "a vessel part's shape"},
    {"horz_alignment", "a horizontal alignment"},
    {"vert_alignment", "a vertical alignment"},
    {"orientation", "horizontal or vertical"},
    {"border_edge", "the edge a scale stands at"},
    {"progress_bar_edge", "the edge a bar grows from"},
    {"marks", "a mark's shape"},
    {"coil", "a coil's shape"},
    {"image_location", "where a button's picture stands"},
    {"value_type", "how a slider shows its value"},
    {"groundcolor", "a grounding symbol's colour scheme"},
    {"format", "how a heading shows its value"},
    {"actuator_type", "an actuator's symbol"},
    {"actuator_type2", "an actuator's symbol"},
    {"time_units", "the chart's time unit"},
    {"status_indicator1", "a status lamp's style"},
    {"status_indicator2", "a status lamp's style"},
    {"labels_style", "how a scale writes its labels"},
    {"date_time_format", "a date and time text form"},
    {"date_and_time_type", "date, time or both"},
    {"cb_type", "a check box's look"},
};
// Rows without a sheet editor, by class and key.
const char* const kUnrangedRows[][3] = {
    {"ZMResourcesTextSettings", "text_horz",
     "a text's alignment, kept as stored for its sheet row"},
    {"ZMResourcesTextSettings", "text_vert",
     "a text's alignment, kept as stored for its sheet row"},
};

bool exempt(const std::string& owner, const zm_settings::FieldRow& row)
{
    for (const UnrangedChoice& choice : kScreenChoices) {
        if (row.IsShown() && row.Editor() != nullptr && std::string(row.Editor()) == choice.editor)
            return true;
    }
    for (const auto& listed : kUnrangedRows) {
        if (owner == listed[0] && std::string(row.Key()) == listed[1])
            return true;
    }
    return false;
}

} // namespace

// Every numeric row a settings table reads from a file has the values it accepts, so that no
// number from a file reaches a loop, an allocation, a list or a device without bound: the tables
// of the drivers, tags, variables, stations and programs as much as the screen elements'. The
// walk is that of the text rows above; a row without its range, and not listed above, fails
// with its class, key and editor.
TEST(ScreenElementKinds, EveryNumberEveryTableReadsHasItsRange)
{
    const EveryTableBuilt built;
    using zm_settings::Codec;
    std::set<std::string> unranged;
    std::set<std::string> classes;
    for (const zm_settings::FieldTable* table : zm_settings::FieldTable::Built()) {
        const std::string owner = demangled(table->SettingsType());
        classes.insert(owner);
        for (const zm_settings::FieldRow& row : table->Rows()) {
            const Codec codec = row.GetCodec();
            const bool numeric =
                codec == Codec::Int || codec == Codec::UInt || codec == Codec::Double;
            if (numeric && row.IsRead() && !row.HasRange() && !exempt(owner, row))
                unranged.insert(owner + " " + row.Key() + " (" +
                                (row.Editor() ? row.Editor() : "no editor") + ")");
        }
    }
    std::string listed;
    for (const std::string& row : unranged)
        listed += "\n  " + row;
    EXPECT_TRUE(unranged.empty())
        << "numeric rows without a range (settings class, key, editor); give each a Range() in "
           "its table:"
        << listed;
    // The walk reaches the tables beyond the screen elements.
    for (const char* owner : {"ZMARMSettings", "ZMGeneratorSettings", "ZMDriverRWTagSettings",
                              "ZMProcessingDataSettings", "ZMVariableSettings",
                              "zm_modbus_detail::DriverValues<zm_modbus_detail::TCPFlavour>"})
        EXPECT_EQ(classes.count(owner), 1u) << owner << " was not built";
}

// The property sheet offers each number row its editor kind's range (a "percent" row 0 to 100, an
// "int" row -65535 to 65535, a floating row all its type holds), whatever range the row's table
// states for loading: a row's own range narrower than its kind's would refuse a number the
// engineer may type. The screen's sides are the one exception, bounded at the largest screen's
// side. The walk is that of the text rows above.
TEST(ScreenElementKinds, OnlyTheScreensSidesOfferLessOnTheSheetThanTheirEditorKind)
{
    const EveryTableBuilt built;
    std::set<std::string> narrowed;
    for (const zm_settings::FieldTable* table : zm_settings::FieldTable::Built()) {
        for (const zm_settings::FieldRow& row : table->Rows()) {
            double lowest = 0;
            double highest = 0;
            if (!zm_settings::FieldTable::SheetRangeOf(row, lowest, highest))
                continue;
            std::ostringstream offered;
            offered << demangled(table->SettingsType()) << " " << row.Key() << " ("
                    << (row.Editor() ? row.Editor() : "text") << "): " << lowest << " to "
                    << highest;
            narrowed.insert(offered.str());
        }
    }
    const std::set<std::string> sides = {"ZMScreenSettings size_height (uint): 0 to 8192",
                                         "ZMScreenSettings size_width (uint): 0 to 8192"};
    std::string listed;
    for (const std::string& row : narrowed)
        listed += "\n  " + row;
    EXPECT_EQ(narrowed, sides) << "rows whose sheet editor offers other than its kind's range:"
                               << listed;
}
