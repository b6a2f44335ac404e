#pragma once

// The ventilation items each type id must make, at their default sizes: one table for the
// editor's and the runtime's tests, each seeing its own program's classes of these names.

#include "tests/screens/graphics_items/zm_item_kind_test_rows.h"

#include <vector>

inline std::vector<ItemKindRow> VentilationItemRows()
{
    return {
        {1700, typeid(ZMxBoxGraphicsItem), {100, 100}},
        {1701, typeid(ZMxGridGraphicsItem), {100, 100}},
        {1702, typeid(ZMxShutterGraphicsItem), {100, 100}},
        {1703, typeid(ZMyBoxGraphicsItem), {100, 100}},
        {1704, typeid(ZMyGridGraphicsItem), {100, 100}},
        {1705, typeid(ZMyShutterGraphicsItem), {100, 100}},
        {1706, typeid(ZMzBoxGraphicsItem), {100, 100}},
        {1707, typeid(ZMzGridGraphicsItem), {100, 100}},
        {1708, typeid(ZMzShutterGraphicsItem), {100, 100}},
        {1709, typeid(ZMxTransitOneGraphicsItem), {100, 100}},
        {1710, typeid(ZMyTransitOneGraphicsItem), {100, 100}},
        {1711, typeid(ZMzTransitOneGraphicsItem), {100, 100}},
        {1712, typeid(ZMxTransitTwoGraphicsItem), {100, 100}},
        {1713, typeid(ZMyTransitTwoGraphicsItem), {100, 100}},
        {1714, typeid(ZMzTransitTwoGraphicsItem), {100, 100}},
        {1715, typeid(ZMyzElemGraphicsItem), {120, 60}},
    };
}
