#pragma once

// The field access a page's binder works through (zm_driver_field_binder.h), made from a settings
// class's field table (core/settings/zm_settings_field_table.h). Include only from the pages'
// .cpp files: it brings in the field table.

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/zm_assert.h"
#include "zm_ide/editors/drivers/zm_driver_field_binder.h"

#include <QIntValidator>
#include <QLocale>

#include <string>
#include <utility>

namespace zm_driver_pages {

// The fields of the settings that settings() gives at each use (the element's, asked anew), by
// S's field table.
template <class S, class Settings> BoundFields BoundFieldsOf(Settings settings)
{
    BoundFields fields;
    fields.text = [settings](const char* key, QString* text) {
        std::string stored;
        if (!S::Fields().Text(settings(), key, stored))
            return false;
        *text = zm_ptree::FromText(stored);
        return true;
    };
    fields.take = [settings](const char* key, const QString& text) {
        return S::Fields().TakeText(settings(), key, zm_ptree::Text(text));
    };
    return fields;
}

// The range of the numeric row under key.
template <class S> const zm_settings::FieldRow& RangedRow(const char* key)
{
    const zm_settings::FieldRow* row = S::Fields().Find(key);
    ZM_ASSERT(row != nullptr && row->HasRange());
    return *row;
}

// The spin box of the numeric row under key offers the values the row keeps.
template <class S, class Box> void TakeRowRange(Box* box, const char* key)
{
    const zm_settings::FieldRow& row = RangedRow<S>(key);
    using Value = decltype(box->minimum());
    box->setRange(static_cast<Value>(row.Lowest()), static_cast<Value>(row.Highest()));
}

// The line of the whole-number row under key takes only the values the row keeps.
template <class S> QValidator* RowRangeValidator(const char* key, QObject* parent)
{
    const zm_settings::FieldRow& row = RangedRow<S>(key);
    auto* validator =
        new QIntValidator(static_cast<int>(row.Lowest()), static_cast<int>(row.Highest()), parent);
    validator->setLocale(QLocale::c());
    return validator;
}

} // namespace zm_driver_pages
