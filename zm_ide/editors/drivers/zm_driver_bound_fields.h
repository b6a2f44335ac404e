#pragma once

// The field access a page's binder works through (zm_driver_field_binder.h), made from a settings
// class's field table (core/settings/zm_settings_field_table.h). Include only from the pages'
// .cpp files: it brings in the field table.

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_ide/editors/drivers/zm_driver_field_binder.h"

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

} // namespace zm_driver_pages
