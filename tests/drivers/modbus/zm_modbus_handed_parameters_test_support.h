#pragma once

// What a Modbus plug-in takes of the "Parameters" its driver's settings hand on. The test names
// a stored value apart from its default for every row that reaches the plug-in, the settings make
// the attributes of them, and the real plug-in's configuration reader parses them. Each attribute
// handed on is then one the plug-in took with the value set (the test's literal expectation) or
// one named with the reason the plug-in goes without it: a row handed on under a name the
// plug-in does not read, or read under another spelling, fails by its name.

#include "core/settings/zm_settings_field_table.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zm_modbus_test {

// Stored key -> a value other than the row's default, as the sheet takes it.
using StoredValues = std::map<std::string, std::string>;
// Attribute -> why the plug-in goes without it.
using GoneWithout = std::map<std::string, const char*>;

// One attribute the plug-in reads: the value it took of it, as text, and the one expected.
struct TakenAttribute
{
    const char* attribute;
    std::string parsed;
    const char* expected;
};

// The "Parameters" node of settings whose every row handed to the plug-in holds its value of
// stored. A row handed on without a value there, or with its default, fails by its key.
template <class Settings> boost::property_tree::ptree HandedParameters(const StoredValues& stored)
{
    const auto& table = Settings::Fields();
    const Settings defaults;
    Settings settings;
    for (const zm_settings::FieldRow& row : table.Rows()) {
        if (!row.PluginName())
            continue;
        const auto value = stored.find(row.Key());
        if (value == stored.end()) {
            ADD_FAILURE()
                << row.Key() << " reaches the plug-in as " << row.PluginName()
                << " but the test sets no value of it: give it one apart from its default";
            continue;
        }
        std::string initial;
        EXPECT_TRUE(table.Text(defaults, row.Key(), initial)) << row.Key();
        EXPECT_NE(initial, value->second)
            << row.Key() << ": the value set is the default, which shows nothing taken";
        EXPECT_TRUE(table.TakeText(settings, row.Key(), value->second))
            << row.Key() << " refuses " << value->second;
    }
    for (const auto& [key, value] : stored)
        EXPECT_NE(table.Find(key), nullptr)
            << key << " (set to " << value << ") is no row of the table";
    boost::property_tree::ptree node;
    settings.PluginParameters(node.add("Parameters", ""));
    return node;
}

// The configuration text the plug-in is handed, "Parameters" first, then more (registers).
inline std::string ConfigurationText(const boost::property_tree::ptree& parameters,
                                     const std::string& more)
{
    std::ostringstream text;
    boost::property_tree::write_xml(text, parameters);
    return text.str() + more;
}

// Every attribute of parameters is taken or named, each taken one with its expected value.
inline void ExpectEveryAttributeTakenOrNamed(const boost::property_tree::ptree& parameters,
                                             const std::vector<TakenAttribute>& taken,
                                             const GoneWithout& goneWithout)
{
    std::set<std::string> handed;
    for (const auto& attribute : parameters.get_child("Parameters.<xmlattr>"))
        handed.insert(attribute.first);
    std::set<std::string> read;
    for (const TakenAttribute& t : taken) {
        read.insert(t.attribute);
        EXPECT_TRUE(handed.count(t.attribute))
            << "the plug-in reads " << t.attribute << ", which no row hands over";
        EXPECT_EQ(t.parsed, t.expected)
            << "the plug-in did not take the value set of " << t.attribute;
    }
    for (const std::string& attribute : handed)
        EXPECT_TRUE(read.count(attribute) || goneWithout.count(attribute))
            << attribute
            << " is handed to the plug-in, which reads no such attribute: mend the "
               "row's plug-in name or the plug-in's reader, or name it here with the reason";
    for (const auto& [attribute, why] : goneWithout)
        EXPECT_TRUE(handed.count(attribute) && !read.count(attribute))
            << attribute << " (" << why << ") is read by the plug-in or not handed on at all";
}

// What the plug-in's object parsed, read through the class behind its interface. That class
// lives in the loaded library, whose type information the test program does not link, so the
// undefined-behaviour sanitizer's type check of this cast and call is left out here.
template <class Core, class Interface, class Parameters>
__attribute__((no_sanitize("vptr"))) const Parameters&
ParsedBy(Interface* object, const Parameters& (Core::*parameters)() const)
{
    return (static_cast<const Core*>(object)->*parameters)();
}

} // namespace zm_modbus_test
