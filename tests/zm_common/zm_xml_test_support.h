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

} // namespace zm_test
