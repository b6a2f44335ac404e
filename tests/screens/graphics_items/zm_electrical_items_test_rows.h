#pragma once

// The electrical items each type id must make, all 100 x 100: one table for the editor's and the
// runtime's tests, each seeing its own program's classes of these names.

#include "tests/screens/graphics_items/zm_item_kind_test_rows.h"

#include <vector>

inline std::vector<ItemKindRow> ElectricalItemRows()
{
    return {
        {1600, typeid(ZMSwitchGraphicsItem), {100, 100}},
        {1601, typeid(ZMRolleyGraphicsItem), {100, 100}},
        {1602, typeid(ZMDisconnectorGraphicsItem), {100, 100}},
        {1603, typeid(ZMSeparatorGraphicsItem), {100, 100}},
        {1604, typeid(ZMGroundingGraphicsItem), {100, 100}},
        {1605, typeid(ZMGroundingKnifeGraphicsItem), {100, 100}},
        {1606, typeid(ZMBreakerGraphicsItem), {100, 100}},
        {1607, typeid(ZMKnifeTwoGraphicsItem), {100, 100}},
        {1608, typeid(ZMBreakerTwoGraphicsItem), {100, 100}},
        {1609, typeid(ZMTransformatorGraphicsItem), {100, 100}},
        {1610, typeid(ZMTransformatorTwoGraphicsItem), {100, 100}},
        {1611, typeid(ZMTransformatorThreeGraphicsItem), {100, 100}},
        {1612, typeid(ZMReactorGraphicsItem), {100, 100}},
        {1613, typeid(ZMDoubleReactorGraphicsItem), {100, 100}},
        {1614, typeid(ZMReactorShGraphicsItem), {100, 100}},
        {1615, typeid(ZMArmatureGraphicsItem), {100, 100}},
        {1616, typeid(ZMAgregatGraphicsItem), {100, 100}},
        {1617, typeid(ZMConditionGraphicsItem), {100, 100}},
        {1618, typeid(ZMBusGraphicsItem), {100, 100}},
    };
}
