// The catalogue of built-in blocks the palette offers: its tabs, their blocks and their order,
// and that it names exactly the block classes there are.

#include "fbd/model/qzm_fbd_embedded.h"

#include "fbd/blocks/qzm_embedded_fbd_base.h"
#include "fbd/model/qzm_fs_fbd_libraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using namespace zm_fbd_embedded;

// The ids a group's tab offers, in palette order.
std::vector<Zm::uint32_t> offered(unsigned group)
{
    std::vector<Zm::uint32_t> ids;
    for (const ZMFBDEmbeddedBlock& b : fbds_map.at(group)->blocks)
        if (b.enabled)
            ids.push_back(b.classId);
    return ids;
}

TEST(FBDEmbeddedCatalogue, TabsInGroupOrder)
{
    std::vector<unsigned> tabs;
    for (int i = 0; i < kGroups; ++i)
        if (TabEnable[std::size_t(i)] && fbds_map.count(unsigned(TabNumber[std::size_t(i)])))
            tabs.push_back(unsigned(TabNumber[std::size_t(i)]));
    EXPECT_EQ(tabs, (std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
    EXPECT_STREQ(TabHeader[5], "Camporison Functions");
    EXPECT_EQ(Groups.count(12), 0u);
    std::size_t blocks = 0;
    for (const auto& [number, group] : Groups)
        blocks += group.blocks.size();
    EXPECT_EQ(blocks, 186u);
}

TEST(FBDEmbeddedCatalogue, OfferedBlocks)
{
    EXPECT_EQ(offered(4), (std::vector<Zm::uint32_t>{401, 402, 403, 404, 406, 407}));
    EXPECT_EQ(offered(9).size(), 8u);
    EXPECT_EQ(fbds_map.at(0)->blocks.front().classId, 8u);
    EXPECT_STREQ(fbds_map.at(0)->blocks.front().name, "Exit from program");
    EXPECT_EQ(offered(7), (std::vector<Zm::uint32_t>{701, 702, 703, 704, 705, 706, 707, 708, 718,
                                                     719, 720, 716, 717, 709, 710, 714, 715}));
}

// The palette's rows and the block classes are written apart: a row the palette offers with an
// id no class has would offer a block that cannot be placed, and a class no row names can only
// come from a program that holds it. The archiving classes are of that kind; rows the palette
// does not offer (switched off, or in a group without a tab) may name ids no class has.
TEST(FBDEmbeddedCatalogue, OffersOnlyBlockClassesThereAreAndNamesAllOthers)
{
    const std::vector<Zm::uint32_t> linked = zm_embedded_fbd::ClassIds();
    const std::set<Zm::uint32_t> onlyFromPrograms = {1301, 1302, 1303, 1304, 1305};
    std::set<Zm::uint32_t> catalogued;
    for (const auto& [number, group] : Groups)
        for (const ZMFBDEmbeddedBlock& b : group.blocks)
            EXPECT_TRUE(catalogued.insert(b.classId).second) << b.classId << " is catalogued twice";
    for (const auto& [number, group] : fbds_map)
        for (const ZMFBDEmbeddedBlock& b : group->blocks) {
            if (!b.enabled)
                continue;
            EXPECT_TRUE(std::binary_search(linked.begin(), linked.end(), b.classId))
                << "the tab of group " << number << " offers " << b.classId << " (" << b.name
                << "), which no block class has";
            EXPECT_NE(ZMFBDEmbeddedCatalogue::Find(b.classId).maker, nullptr) << b.classId;
        }
    for (Zm::uint32_t id : linked)
        EXPECT_NE(catalogued.count(id) == 1, onlyFromPrograms.count(id) == 1)
            << "block class " << id
            << (catalogued.count(id) ? " has a palette row" : " has no palette row");
}

} // namespace
