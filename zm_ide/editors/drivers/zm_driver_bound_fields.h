#pragma once

// The field access a page's binder works through (zm_driver_field_binder.h), made from a settings
// class's field table (core/settings/zm_settings_field_table.h). Include only from the pages'
// .cpp files: it brings in the field table.

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/drivers/zm_driver_field_binder.h"

class QGridLayout;
class QLabel;
class QWidget;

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
    fields.row = [](const char* key) { return S::Fields().Find(key); };
    return fields;
}

// The control the row under key declares, built with its object name and its label (null for
// a check box, whose text is its own); the page places both, and the binder gives them the
// row's range and text when the page binds.
struct RowControl
{
    QLabel* label;
    QWidget* control;
};
RowControl BuildRowControl(QWidget* parent, const zm_settings::FieldRow& row);
// The same for the row of table under key.
RowControl BuildRowControl(QWidget* parent, const zm_settings::FieldTable& table, const char* key);

template <class S> RowControl RowControlOf(QWidget* parent, const char* key)
{
    return BuildRowControl(parent, S::Fields(), key);
}

// The row's control built in parent and placed below its label, at (row, column) and
// (row + 1, column) of grid (a check box, which has no label, at row + 1).
void AddRowAbove(QGridLayout* grid, QWidget* parent, const zm_settings::FieldTable& table,
                 const char* key, int row, int column);

} // namespace zm_driver_pages
