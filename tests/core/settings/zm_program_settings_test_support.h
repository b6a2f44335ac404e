#pragma once

// Shared by the tests of the program settings and FBD records: reading a node's stored properties
// back in order.

#include "core/base/zm_core_property_tree.h"

#include <boost/property_tree/xml_parser.hpp>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zm_test {

using Properties = std::vector<std::pair<std::string, std::string>>;

// The (name, value) pairs of node's "property" children, in order.
inline Properties storedProperties(const boost::property_tree::ptree& node)
{
    Properties out;
    zm_ptree::ForEachProperty(
        node, [&out](const std::string& name, const boost::property_tree::ptree& property) {
            out.emplace_back(name, zm_ptree::AttributeText(property, zm_ptree::kValue));
        });
    return out;
}

inline std::vector<std::string> storedNames(const boost::property_tree::ptree& node)
{
    std::vector<std::string> names;
    for (const auto& property : storedProperties(node))
        names.push_back(property.first);
    return names;
}

// The value of the last property named name; "<missing>" when there is none.
inline std::string storedValue(const boost::property_tree::ptree& node, const std::string& name)
{
    std::string value = "<missing>";
    for (const auto& property : storedProperties(node)) {
        if (property.first == name)
            value = property.second;
    }
    return value;
}

// An element node from XML text holding its children.
inline boost::property_tree::ptree elementNode(const std::string& children)
{
    std::istringstream in("<element>" + children + "</element>");
    boost::property_tree::ptree tree;
    boost::property_tree::read_xml(in, tree);
    return tree.get_child("element");
}

inline int countChildren(const boost::property_tree::ptree& node, const std::string& name)
{
    int n = 0;
    for (const auto& child : node)
        n += child.first == name ? 1 : 0;
    return n;
}

} // namespace zm_test
