#pragma once

// How a named converter model and delegate class is made: the shared table model and delegate
// with the class's shape. The colour, value and text families (color/, value/, text/) declare
// their classes with these macros, one table line per class.

#include "zm_ide/converters/zm_converters_table_delegate.h"
#include "zm_ide/converters/zm_converters_table_model.h"

#define ZM_CONVERTERS_TABLE_CLASSES(Stem, Layout, Result, Kind, FlagsAsStored, AllBits, FromZero)  \
    class Stem##Model : public ZMConvertersTableModel                                              \
    {                                                                                              \
    public:                                                                                        \
        static constexpr zm_converters::Shape kShape{                                              \
            Layout, Result, Kind, #Stem "Model", FlagsAsStored, AllBits, FromZero};                \
        Stem##Model(paramsTuple_t& tuple, Zm::bool_t reset, QObject* parent)                       \
            : ZMConvertersTableModel(kShape, tuple, reset, parent)                                 \
        {                                                                                          \
        }                                                                                          \
    };                                                                                             \
    class Stem##Delegate : public ZMConvertersTableDelegate                                        \
    {                                                                                              \
    public:                                                                                        \
        Stem##Delegate(paramsTuple_t& tuple, Zm::bool_t /*reset*/, QObject* parent)                \
            : ZMConvertersTableDelegate(Stem##Model::kShape, tuple, parent)                        \
        {                                                                                          \
        }                                                                                          \
    }

#define ZM_CONVERTERS_DEFAULT_CLASSES(Stem, Result)                                                \
    class Stem##Model : public ZMConvertersDefaultModel                                            \
    {                                                                                              \
    public:                                                                                        \
        Stem##Model(paramsTuple_t& tuple, Zm::bool_t /*reset*/, QObject* parent)                   \
            : ZMConvertersDefaultModel(Result, tuple, parent)                                      \
        {                                                                                          \
        }                                                                                          \
    };                                                                                             \
    class Stem##Delegate : public ZMConvertersTableDelegate                                        \
    {                                                                                              \
    public:                                                                                        \
        Stem##Delegate(paramsTuple_t& tuple, Zm::bool_t /*reset*/, QObject* parent)                \
            : ZMConvertersTableDelegate(Result, tuple, parent)                                     \
        {                                                                                          \
        }                                                                                          \
    }

namespace zm_converters {

// The models and delegates of one page: the table and, for the list kinds, the default row.
struct PageModels
{
    QAbstractListModel* model = nullptr;
    QAbstractItemDelegate* delegate = nullptr;
    QAbstractListModel* defaultModel = nullptr;
    QAbstractItemDelegate* defaultDelegate = nullptr;
};

// The classes of the result kind (output dimension 13 colour, 12 text, else a value) for a
// processing kind 1 to 10, made with the page as parent; nothing for kind 0 or another number.
PageModels CreatePageModels(CZMDataDimension output, ZMProcessing kind, paramsTuple_t& tuple,
                            bool reset, QObject* page);

} // namespace zm_converters
