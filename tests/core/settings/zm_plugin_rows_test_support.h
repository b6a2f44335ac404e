#pragma once

// The rows of a driver's settings table that its plug-in never receives: each is named by the
// test with its reason, and every other row reaches the plug-in's "Parameters" element. A row
// added without its plug-in parameter fails by its key; a named row that is handed on after all,
// or no longer in the table, fails too, so the list stays true.

#include "core/settings/zm_settings_field_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace zm_settings_test {

// key -> why the plug-in does without it.
using KeptFromPlugIn = std::map<std::string, const char*>;

inline void ExpectOnlyNamedRowsKeptFromPlugIn(const zm_settings::FieldTable& table,
                                              const KeptFromPlugIn& kept)
{
    std::set<std::string> seen;
    for (const zm_settings::FieldRow& row : table.Rows()) {
        seen.insert(row.Key());
        const bool named = kept.count(row.Key()) > 0;
        if (row.PluginName())
            EXPECT_FALSE(named) << row.Key() << " reaches the plug-in as " << row.PluginName()
                                << ": take it off the list";
        else
            EXPECT_TRUE(named) << row.Key()
                               << " is stored but never handed to the plug-in: give its row a "
                                  ".PluginParameter, or name it here with the reason";
    }
    for (const auto& [key, why] : kept)
        EXPECT_TRUE(seen.count(key)) << key << " (" << why << ") is no row of the table";
}

} // namespace zm_settings_test
