#pragma once

// Shared by the Modbus settings and element tests: stored nodes as "name=value" lists, nodes
// built from such lists, and XML round trips.

#include "tests/core/zm_core_test_support.h"

#include <QString>
#include <QStringList>

#include <boost/property_tree/ptree.hpp>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zm_test {

// The children of node, in order: "name=value" for properties, the tag otherwise.
inline QStringList storedChildren(const ptree& node)
{
    QStringList out;
    for (const auto& child : node) {
        const auto name = child.second.get_optional<std::string>("<xmlattr>.name");
        if (child.first == "property" && name)
            out << QString::fromStdString(*name + "=" +
                                          child.second.get("<xmlattr>.value", std::string("?")));
        else
            out << QString::fromStdString(child.first);
    }
    return out;
}

// A node with one property per pair, in order.
inline ptree propertiesNode(const std::vector<std::pair<std::string, std::string>>& properties)
{
    ptree node;
    for (const auto& p : properties) {
        ptree& child = node.add_child("property", ptree());
        child.put("<xmlattr>.name", p.first);
        child.put("<xmlattr>.value", p.second);
    }
    return node;
}

inline ptree fromXml(const std::string& xml)
{
    std::istringstream in(xml);
    ptree tree;
    boost::property_tree::read_xml(in, tree);
    return tree;
}

// The XML of a node's content, for exact comparisons.
inline std::string body(const ptree& tree)
{
    return toXml(tree);
}

inline const QStringList kDefaultExternalData = {"use_extd=false", "b_ip=", "cl_ip=127.0.0.1",
                                                 "cl_p=9090"};

} // namespace zm_test
