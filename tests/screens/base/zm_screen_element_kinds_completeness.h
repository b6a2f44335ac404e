#pragma once

// The completeness of the screen element kinds, shared by the editor's and the runtime's test
// programs: every id of the type-id table has its project-tree element, its graphics item in the
// program at hand and a palette entry, or is listed below as intentionally without. A kind added
// to a family list without its settings class or item registered, or a registration dropped,
// fails here with the id. Every row holds a default size in range, and the program's factory
// builds the row's item at it: an item class with a size of its own fails with the id.

#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "tests/screens/base/zm_screen_factory_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <initializer_list>
#include <string>

namespace zm_test {

struct KindWithout
{
    int id;
    bool library;
    const char* why;
};

// The kinds without a palette entry of the built-in palette.
inline const std::initializer_list<KindWithout> kKindsWithoutPaletteEntry = {
    {2907, false, "the round slider never had one; stored projects still hold it"},
    {ZMScreenElementTypeIds::BitmapImage, false, "dragged from the project's resources"},
    {ZMScreenElementTypeIds::VectorImage, false, "dragged from the project's resources"},
    {ZMScreenElementTypeIds::VideoClip, false, "dragged from the project's resources"},
    {ZMScreenElementTypeIds::Text, false, "dragged from the project's resources"},
};

inline bool listed(const std::initializer_list<KindWithout>& kinds,
                   const ZMScreenElementTypeInfo& row)
{
    // The fire-alarm library's palette entries are its plug-in's.
    return row.library || std::any_of(kinds.begin(), kinds.end(), [&](const KindWithout& kind) {
               return kind.id == row.id && kind.library == row.library;
           });
}

inline void expectEveryKindComplete()
{
    ASSERT_FALSE(ZMScreenElementTypeIds::All().empty());
    for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
        SCOPED_TRACE(testing::Message() << (row.library ? "library id " : "id ") << row.id);
        EXPECT_TRUE(ZMTreeNodeGraphicsElementFactory::HasCreator(row.id, row.library))
            << "no project-tree element (settings class) registered";
        EXPECT_TRUE(ZMScreenGraphicsItemFactory::HasCreator(row.id, row.library))
            << "no graphics item registered in this program";
        const bool without = listed(kKindsWithoutPaletteEntry, row);
        EXPECT_EQ(row.HasPaletteEntry(), !without)
            << (without ? "listed as without a palette entry, yet has one" : "no palette entry");
        if (row.HasPaletteEntry()) {
            EXPECT_FALSE(row.PalettePicturePath(QString()).isEmpty());
            EXPECT_NE(row.paletteGroup, nullptr);
        }
    }
}

inline std::string sizeText(const QSizeF& size)
{
    return (QString::number(size.width()) + QStringLiteral(" x ") + QString::number(size.height()))
        .toStdString();
}

inline void expectEveryKindBuiltAtItsRowsSize()
{
    ensureApplication();
    const double most = ZMScreenElementTypeIds::kMaxDefaultSize;
    for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
        SCOPED_TRACE(testing::Message() << (row.library ? "library id " : "id ") << row.id);
        const QSizeF size = row.DefaultSize();
        EXPECT_TRUE(size.width() >= 1 && size.height() >= 1 && size.width() <= most &&
                    size.height() <= most)
            << "default size " << sizeText(size) << " is not within 1 to " << most
            << ": mend the kind's width and height in screens/base/zm_screen_element_kinds.h (the "
               "resources' and widgets' in zm_screen_element_type_ids.cpp)";
        // No stored size and, for the resources, no content: as the editor's palette builds one.
        IZMScreenBaseGraphicsItemInterface* item =
            ZMScreenGraphicsItemFactory::GetScreenGraphicsItem(row.id, row.LibraryName(),
                                                               std::any(), nullptr);
        ASSERT_NE(item, nullptr);
        const auto owner = owned(item);
        EXPECT_EQ(sizeText(item->getDefaultSize()), sizeText(size))
            << "the item is not built at its row's size: its class or creator sets one of its own";
    }
}

} // namespace zm_test
