#pragma once

// Property trees as XML texts and back, for building stored nodes and comparing them exactly.

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <sstream>
#include <string>

namespace zm_test {

using ptree = boost::property_tree::ptree;

inline ptree fromXml(const std::string& xml)
{
    std::istringstream in(xml);
    ptree tree;
    boost::property_tree::read_xml(in, tree);
    return tree;
}

inline std::string toXml(const ptree& tree)
{
    std::ostringstream out;
    boost::property_tree::write_xml(out, tree);
    return out.str();
}

// Indented with tabs, as the project file is written.
inline std::string toTabbedXml(const ptree& tree)
{
    std::ostringstream out;
    boost::property_tree::write_xml(
        out, tree,
        boost::property_tree::xml_writer_make_settings<std::string>('\t', 1, std::string("utf-8")));
    return out.str();
}

// The XML of a node's content on one line, without the declaration, for exact comparisons.
inline std::string body(const ptree& tree)
{
    const std::string xml = toXml(tree);
    return xml.substr(xml.find("?>") + 3);
}

// Every key and value of an element node as "path = value" lines in document order, the element
// nodes below it left out (they are elements of their own). The blanks between child nodes are
// the file's layout.
inline std::string keysOf(const ptree& node, const std::string& prefix = std::string())
{
    std::string lines;
    int index = 0;
    for (const auto& child : node) {
        if (child.first == "element")
            continue;
        const std::string key = prefix + "/" + child.first + "#" + std::to_string(index++);
        const std::string& data = child.second.data();
        const bool layout =
            !child.second.empty() && data.find_first_not_of(" \t\r\n") == std::string::npos;
        lines += key + " = " + (layout ? std::string() : data) + "\n" + keysOf(child.second, key);
    }
    return lines;
}

// The element node below node, at any depth, whose first property holds id as its value (the
// id, as the writers store it first); null when there is none.
inline const ptree* findElement(const ptree& node, long id)
{
    for (const auto& child : node) {
        if (child.first != "element")
            continue;
        const auto header = child.second.find("property");
        if (header != child.second.not_found() &&
            header->second.get<long>("<xmlattr>.value", -1) == id)
            return &child.second;
        if (const ptree* found = findElement(child.second, id))
            return found;
    }
    return nullptr;
}

} // namespace zm_test
