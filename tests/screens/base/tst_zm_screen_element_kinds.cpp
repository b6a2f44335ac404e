// Every screen element kind is complete in the development environment's build: its element, its
// editor item and its palette entry, and its item built at its row's default size (see
// zm_screen_element_kinds_completeness.h).

#include "tests/screens/base/zm_screen_element_kinds_completeness.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/settings/zm_project_settings.h"
#include "core/settings/zm_settings_field_table.h"

#include <map>
#include <memory>

TEST(ScreenElementKinds, EveryKindHasItsElementEditorItemAndPaletteEntry)
{
    zm_test::expectEveryKindComplete();
}

TEST(ScreenElementKinds, TheEditorFactoryBuildsEveryKindAtItsRowsDefaultSize)
{
    zm_test::expectEveryKindBuiltAtItsRowsSize();
}

// Every text row of every settings class has a length, so that no text from a file is read or
// used without bound. The walk goes over the tables of all kinds of element this program makes
// (each built with its first element) and of the project settings, and over every row of each.
TEST(ScreenElementKinds, EveryTextRowOfEveryKindHasALength)
{
    zm_test::ensureApplication();
    std::vector<std::unique_ptr<ZMCoreBaseElement>> made;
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
    const ZMProjectSettings project;

    using zm_settings::Codec;
    std::map<std::string, std::size_t> longest; // by key, the longest length any row has
    for (const zm_settings::FieldTable* table : zm_settings::FieldTable::Built()) {
        for (const zm_settings::FieldRow& row : table->Rows()) {
            const Codec codec = row.GetCodec();
            const bool text = codec == Codec::Text || codec == Codec::Font ||
                              codec == Codec::Password || codec == Codec::Custom;
            if (!text && !row.HasLength())
                continue;
            EXPECT_TRUE(row.HasLength()) << row.Key() << " has no length: give the row one";
            EXPECT_LE(row.Longest(), zm_settings::kMediaLength) << row.Key();
            std::size_t& most = longest[row.Key()];
            most = std::max(most, row.Longest());
        }
    }
    // The wider lengths where a row holds more than a name.
    const std::map<std::string, std::size_t> wide = {
        {"text_font", 4096},     {"comment", 65536},          {"sql_text", 1048576},
        {"polygon", 1048576},    {"diagram_params", 1048576}, {"code", 16777216},
        {"image", 268435456},    {"frame", 268435456},        {"access_screen_id", 65536},
        {"ro_indexes", 1048576},
    };
    for (const auto& [key, length] : wide)
        EXPECT_EQ(longest[key], length) << key;
}
