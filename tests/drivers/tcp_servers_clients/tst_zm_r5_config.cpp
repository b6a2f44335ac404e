// The configuration reader both R5 plug-ins share: numeric attributes that are missing, damaged or
// out of range give nothing (each plug-in then applies its own rule), the "Parameters" element is
// found only in XML that has it with content, and the log folder is made where the plug-ins say,
// or in the user's state folder when the program folder takes none.

#include "drivers/tcp_servers_clients/zm_r5_config.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

using boost::property_tree::ptree;

ptree withAttribute(const std::optional<std::string>& text)
{
    ptree node;
    if (text)
        node.put("<xmlattr>.value", *text);
    return node;
}

TEST(R5Config, NumericAttributesTakeOnlyAWholeNumberInRange)
{
    struct Case
    {
        std::optional<std::string> text; // none: the attribute is missing
        std::optional<long long> integer;
        std::optional<double> decimal;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"5", 5, 5.0},
        {" 5\t", 5, 5.0},
        {"-3", -3, -3.0},
        {"+7", 7, 7.0},
        {"0.5", std::nullopt, 0.5},
        {"1e3", std::nullopt, 1000.0},
        {"5x", std::nullopt, std::nullopt},
        {"5 5", std::nullopt, std::nullopt},
        {"x5", std::nullopt, std::nullopt},
        {"9223372036854775807", 9223372036854775807LL, 9223372036854775807.0},
        {"9223372036854775808", std::nullopt, 9223372036854775808.0},
        {"-99999999999999999999", std::nullopt, -99999999999999999999.0},
        {"1e400", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const ptree node = withAttribute(c.text);
        const std::string shown = c.text ? "\"" + *c.text + "\"" : "missing";
        EXPECT_EQ(zm_r5_config::integerAttribute(node, "value"), c.integer) << shown;
        EXPECT_EQ(zm_r5_config::decimalAttribute(node, "value"), c.decimal) << shown;
    }
}

TEST(R5Config, ParametersAreFoundOnlyInXmlThatHoldsThemWithContent)
{
    struct Case
    {
        std::string text;
        bool found;
        bool parseError;
    } cases[] = {
        {"<Parameters port=\"5020\"/>", true, false},
        {"<Parameters><DataUnits/></Parameters>", true, false},
        {"<Parameters/>", false, false},
        {"<Other port=\"5020\"/>", false, false},
        {"", false, false},
        {"not xml <", false, true},
        {"<Parameters port=\"5020\">", false, true},
    };
    for (const Case& c : cases) {
        std::string parseError;
        const auto node = zm_r5_config::readParameters(c.text, parseError);
        EXPECT_EQ(node.has_value(), c.found) << c.text;
        EXPECT_EQ(!parseError.empty(), c.parseError) << c.text;
    }
    std::string parseError;
    const auto node = zm_r5_config::readParameters(
        "<Parameters client_ip=\"10.0.0.1\"><DataUnits><dataUnit ID=\"3\"/></DataUnits>"
        "</Parameters>",
        parseError);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->get<std::string>("<xmlattr>.client_ip"), "10.0.0.1");
    EXPECT_EQ(zm_r5_config::integerAttribute(node->get_child("DataUnits.dataUnit"), "ID"), 3);
}

TEST(R5Config, TheLogFolderIsMadeBelowTheProjectWithForwardSlashes)
{
    QTemporaryDir project;
    ASSERT_TRUE(project.isValid());
    const std::string root = project.path().toStdString();
    const std::string expected = root + "/LOG/CLIENT_TCP/";
    for (const std::string& given : {root, root + "/", root + "\\"}) {
        EXPECT_EQ(zm_r5_config::makeLogFolder(given, "CLIENT_TCP"), expected) << given;
        EXPECT_TRUE(std::filesystem::is_directory(expected)) << given;
    }
    EXPECT_EQ(zm_r5_config::makeLogFolder(std::string(), "SERVER_TCP"), std::string());
}

TEST(R5Config, AProgramFolderThatTakesNoLogSendsItToTheUsersStateFolder)
{
    // A file where the log folder should be: nothing can be made below it, for root too, as a
    // read-only installed program folder is for its users.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString();
    std::filesystem::create_directories(root + "/bin");
    {
        std::ofstream(root + "/bin/LOG") << "not a folder";
    }
    const char* old = std::getenv("XDG_STATE_HOME");
    const std::string kept = old ? old : "";
    setenv("XDG_STATE_HOME", (root + "/state").c_str(), 1);
    for (const char* plugIn : {"SERVER_TCP", "CLIENT_TCP"}) {
        const std::string expected = root + "/state/zm_scada/LOG/" + plugIn + "/";
        EXPECT_EQ(zm_r5_config::makeLogFolder(root + "/bin", plugIn), expected);
        EXPECT_TRUE(std::filesystem::is_directory(expected)) << expected;
    }
    if (old)
        setenv("XDG_STATE_HOME", kept.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

} // namespace
