#pragma once

// The helpers the three driver group tables build their column tables from: reading a
// written value in the form a field stores (refusing what it cannot hold) and storing it only when
// it differs.

#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_model.h"

#include "core/base/zm_core_base_element.h"
#include "core/elements/zm_core_general_group_element.h"

#include <QCoreApplication>
#include <QVariant>

#include <cmath>
#include <limits>
#include <optional>

namespace zm_driver_columns {

using Model = ZMDriverTableGroupModel;
using Write = ZMDriverCellWrite;

inline QString tr(const char* text)
{
    return QCoreApplication::translate("ZMDriverTableGroupModel", text);
}

// A whole number from an integer, a whole-valued double or a decimal text; none otherwise.
inline std::optional<qint64> wholeNumber(const QVariant& value)
{
    switch (static_cast<QMetaType::Type>(value.userType())) {
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = value.toDouble();
        if (!std::isfinite(x) || std::fabs(x) >= 9.2e18 || x != std::trunc(x))
            return std::nullopt;
        return static_cast<qint64>(x);
    }
    default: {
        bool ok = false;
        const qint64 x = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        return x;
    }
    }
}

// A finite number from a number or a text with "," or "." as separator; none otherwise.
inline std::optional<double> realNumber(const QVariant& value)
{
    bool ok = false;
    QString text = value.toString().trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const double x = text.toDouble(&ok);
    if (!ok || !std::isfinite(x))
        return std::nullopt;
    return x;
}

template <class T, class Set> Write storeIf(const T& current, const T& next, Set set)
{
    if (next == current)
        return Write::Same;
    set(next);
    return Write::Stored;
}

template <class Set>
Write writeWhole(Model& model, ZMCoreBaseElement* element, const QVariant& value, qint64 current,
                 Set set, qint64 minimum = std::numeric_limits<int>::min(),
                 qint64 maximum = std::numeric_limits<int>::max())
{
    const std::optional<qint64> x = wholeNumber(value);
    if (!x || *x < minimum || *x > maximum) {
        model.Refuse(element, tr("\"%1\" is not a whole number from %2 to %3.")
                                  .arg(value.toString())
                                  .arg(minimum)
                                  .arg(maximum));
        return Write::Refused;
    }
    return storeIf(current, *x, set);
}

// The ends of the whole-number row under key of the settings class, for a column that writes it.
template <class Settings> qint64 lowestOf(const char* key)
{
    return static_cast<qint64>(Settings::Fields().Find(key)->Lowest());
}

template <class Settings> qint64 highestOf(const char* key)
{
    return static_cast<qint64>(Settings::Fields().Find(key)->Highest());
}

template <class Set> Write writeFlag(const QVariant& value, bool current, Set set)
{
    return storeIf(current, value.toBool(), set);
}

template <class Set> Write writeText(const QVariant& value, const QString& current, Set set)
{
    return storeIf(current, value.toString(), set);
}

inline Write writeName(Model& model, ZMCoreBaseElement* element, const QVariant& value)
{
    const QString name = value.toString();
    if (name == element->GetName())
        return Write::Same;
    if (model.UniqueNames() && model.NameTaken(name, element)) {
        model.Refuse(element,
                     tr("Sorry, but item with that name \"%1\" already exists!").arg(name));
        return Write::Refused;
    }
    model.Rename(element, name);
    return Write::Stored;
}

inline QVariant readName(const Model&, ZMCoreBaseElement* element)
{
    return element->GetName();
}

} // namespace zm_driver_columns

// The read and write pair of a whole-number column and of a flag column, from the settings'
// getter and setter. Each table's file defines S(element), its settings of a row.
#define ZM_WHOLE_IN(get, set, minimum, maximum)                                                    \
    [](const Model&, ZMCoreBaseElement* e) { return QVariant(S(e).get()); },                       \
        [](Model& m, ZMCoreBaseElement* e, const QVariant& v) {                                    \
            return writeWhole(                                                                     \
                m, e, v, S(e).get(), [e](qint64 x) { S(e).set(int(x)); }, minimum, maximum);       \
        }
#define ZM_WHOLE(get, set)                                                                         \
    ZM_WHOLE_IN(get, set, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
#define ZM_FLAG(get, set)                                                                          \
    [](const Model&, ZMCoreBaseElement* e) { return QVariant(S(e).get()); },                       \
        [](Model&, ZMCoreBaseElement* e, const QVariant& v) {                                      \
            return writeFlag(v, S(e).get(), [e](bool x) { S(e).set(x); });                         \
        }
