#pragma once

// A row of the kinds tables of the item families' tests: a type id, the item class the factory
// of the program under test makes for it (each program sees its own classes of these names) and
// the item's default size there.

#include <QSizeF>

#include <typeindex>

struct ItemKindRow
{
    int id;
    std::type_index type;
    QSizeF size;
};
