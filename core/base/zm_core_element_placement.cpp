/*
 * Answers where an element kind may stand, from one map of placed kinds that is built on the first
 * query and stays constant afterwards. The build enters the three screen item kinds directly and
 * derives the rest from the driver family rows, merging the parents when several families name the
 * same kind. The queries look a kind up through FindElementPlacement, and a kind without an entry
 * may stand anywhere.
 */
#include "core/base/zm_core_element_placement.h"

#include "core/base/zm_driver_family.h"

#include <algorithm>
#include <map>

namespace {

using T = ZMElementType;

template <class V> void addOnce(std::vector<V>& list, V value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

using Table = std::map<T, ZMElementPlacement>;

void placeFamily(Table& table, const ZMDriverFamily& family)
{
    if (family.driver) {
        ZMElementPlacement& driver = table[family.driver->type];
        addOnce(driver.parents, family.category);
        // The type is spelled out because deduction would find a string_view in the list and a
        // character pointer in the constant, and fail on the conflict.
        addOnce<std::string_view>(driver.sections, kRuntimeDriversSection);
    }
    for (const ZMDriverFamilyKind* tag : family.tags) {
        ZMElementPlacement& placement = table[tag->type];
        // Assigned, not merged: if two families name the same tag kind, the later one decides this
        // flag, while the parents of both are kept.
        placement.inertElsewhere = family.driver != nullptr;
        addOnce(placement.parents, family.driver ? family.driver->type : family.category);
        if (family.group)
            addOnce(placement.parents, family.group->type);
        if (!family.driver)
            addOnce<std::string_view>(placement.sections, kRuntimeDriversSection);
    }
    for (const ZMDriverFamilyKind* status : family.status) {
        if (!family.driver)
            continue;
        ZMElementPlacement& placement = table[status->type];
        placement.inertElsewhere = true;
        addOnce(placement.parents, family.driver->type);
    }
}

const Table& table()
{
    static const Table placed = [] {
        Table built;
        for (const T item : {T::Screen_Graphics_Item, T::Screen_Variable, T::Screen_Layer})
            built[item].parents = {T::Screen};
        for (const ZMDriverFamily& family : GetDriverFamilies())
            placeFamily(built, family);
        return built;
    }();
    return placed;
}

} // namespace

const ZMElementPlacement* FindElementPlacement(ZMElementType type)
{
    const auto found = table().find(type);
    return found != table().end() ? &found->second : nullptr;
}

bool MayStandBelow(ZMElementType type, ZMElementType parent)
{
    const ZMElementPlacement* placement = FindElementPlacement(type);
    return !placement || std::find(placement->parents.begin(), placement->parents.end(), parent) !=
                             placement->parents.end();
}

// Does not check whether the place is a permitted one, so ask MayStandBelow first: a tag below its
// own driver gives true here as well.
bool MayOpenMisplacedBelow(ZMElementType type, ZMElementType parent)
{
    const ZMElementPlacement* placement = FindElementPlacement(type);
    const bool holdsScreenItems =
        parent == T::Screen || parent == T::Group_Screens || parent == T::Graphic_Objects;
    return placement && placement->inertElsewhere && !holdsScreenItems;
}

bool MayStandAtTopOf(ZMElementType type, std::string_view section)
{
    const ZMElementPlacement* placement = FindElementPlacement(type);
    return !placement || std::find(placement->sections.begin(), placement->sections.end(),
                                   section) != placement->sections.end();
}
