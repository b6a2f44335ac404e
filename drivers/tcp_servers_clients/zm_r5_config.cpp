#include "drivers/tcp_servers_clients/zm_r5_config.h"

#include "zm_common/files/zm_writable_folder.h"

#include <boost/algorithm/string.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <cstdio>
#include <sstream>

namespace zm_r5_config {

namespace {

// The attribute's text, trimmed, when parse takes all of it.
template <typename Number, typename Parse>
std::optional<Number> wholeAttribute(const boost::property_tree::ptree& node,
                                     const std::string& name, Parse parse)
{
    const auto text = node.get_optional<std::string>("<xmlattr>." + name);
    if (!text)
        return std::nullopt;
    try {
        std::size_t used = 0;
        const std::string trimmed = boost::algorithm::trim_copy(*text);
        const Number value = parse(trimmed, &used);
        if (used != trimmed.size())
            return std::nullopt;
        return value;
    } catch (const std::exception&) {
        // Not a number, or out of the type's range.
        return std::nullopt;
    }
}

} // namespace

std::optional<boost::property_tree::ptree> readParameters(const std::string& text,
                                                          std::string& parseError)
{
    boost::property_tree::ptree tree;
    try {
        std::istringstream stream(text);
        boost::property_tree::read_xml(stream, tree);
    } catch (const std::exception& error) {
        // A parser exception must not cross into the host.
        parseError = error.what();
        return std::nullopt;
    }
    const auto node = tree.get_child_optional("Parameters");
    if (!node || node->empty())
        return std::nullopt;
    return *node;
}

std::optional<long long> integerAttribute(const boost::property_tree::ptree& node,
                                          const std::string& name)
{
    return wholeAttribute<long long>(node, name, [](const std::string& text, std::size_t* used) {
        return std::stoll(text, used);
    });
}

std::optional<double> decimalAttribute(const boost::property_tree::ptree& node,
                                       const std::string& name)
{
    return wholeAttribute<double>(node, name, [](const std::string& text, std::size_t* used) {
        return std::stod(text, used);
    });
}

std::string makeLogFolder(const std::string& projectDir, const std::string& subfolder)
{
    if (projectDir.empty())
        return std::string();
    // Beside the executables when that folder takes files, else in the user's state folder: an
    // installed, read-only program folder must not cost the log its lines.
    const zm_folders::WritableFolder log =
        zm_folders::FindWritableFolder(projectDir, "LOG/" + subfolder, zm_folders::FolderUse::Logs);
    if (log.path.empty())
        std::fprintf(stderr, "R5 %s: no log: %s\n", subfolder.c_str(), log.why.c_str());
    return log.path;
}

} // namespace zm_r5_config
