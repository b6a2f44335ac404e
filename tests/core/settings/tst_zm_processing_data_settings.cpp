// The shared data-source settings parts: the stored keys in their order with their defaults,
// doubles that read back exactly under a comma locale too, what unreadable values leave, which
// fields a reset and a load leave alone, and the two parts read side by side from one node.

#include "core/settings/zm_processing_data_settings.h"

#include "core/link_fields/zm_link_fields.h"
#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/zm_common/zm_comma_locale_test_support.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <boost/property_tree/ptree.hpp>

#include <clocale>
#include <limits>
#include <string>

namespace {

using zm_test::body;
using zm_test::fromXml;
using zm_test::ptree;

// The smallest concrete tag: the part is abstract.
class Tag : public ZMProcessingDataSettings
{
public:
    int Direction() const override { return 0; }
    int Format() const override { return 0; }
    int Execute() const override { return 0; }
    ZMLinkBase& GetLinks() override { return m_Links; }

private:
    ZMLinkBase m_Links{ZMLinkBase::multiple};
};

ptree node(const std::string& xml)
{
    return fromXml("<node>" + xml + "</node>").get_child("node");
}

std::string property(const char* name, const char* value)
{
    return std::string("<property name=\"") + name + "\" value=\"" + value + "\"/>";
}

// The value attribute of the property with name, or "<missing>".
std::string storedValue(const ptree& stored, const std::string& name)
{
    for (const auto& child : stored) {
        if (child.first == "property" && child.second.get("<xmlattr>.name", "") == name)
            return child.second.get("<xmlattr>.value", "<missing>");
    }
    return "<missing>";
}

// --- External data

TEST(ExternalDataSettingsTest, DefaultsAreStoredInTheirOrder)
{
    const ZMExternalDataSettings settings;
    ptree stored;
    settings.Save(stored);
    EXPECT_EQ(body(stored), property("use_extd", "false") + property("b_ip", "") +
                                property("cl_ip", "127.0.0.1") + property("cl_p", "9090"));
}

TEST(ExternalDataSettingsTest, ValuesSurviveSavingAndLoadingAndToDefaultResetsThem)
{
    ZMExternalDataSettings settings;
    settings.setUseExternalData(true);
    settings.setBindingIP(QStringLiteral("10.0.0.5"));
    settings.setClientIP(QStringLiteral("station-2.local"));
    settings.setClientPort(65535u);
    ptree stored;
    settings.Save(stored);

    ZMExternalDataSettings back;
    EXPECT_TRUE(back.Load(stored));
    EXPECT_TRUE(back.UseExternalData());
    EXPECT_EQ(back.BindingIP(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(back.ClientIP(), QStringLiteral("station-2.local"));
    EXPECT_EQ(back.ClientPort(), 65535u);

    back.ToDefault();
    ptree reset;
    back.Save(reset);
    ptree fresh;
    ZMExternalDataSettings().Save(fresh);
    EXPECT_EQ(body(reset), body(fresh));
}

TEST(ExternalDataSettingsTest, UnreadableValuesKeepWhatWasThere)
{
    const struct
    {
        std::string xml;
        bool use;
        const char* clientIP;
        quint32 port;
    } cases[] = {
        {"", false, "127.0.0.1", 9090},
        {property("cl_p", " 502 "), false, "127.0.0.1", 502},
        {property("cl_p", "-1"), false, "127.0.0.1", 9090},
        {property("cl_p", "4294967296"), false, "127.0.0.1", 9090},
        {property("cl_p", "90.5"), false, "127.0.0.1", 9090},
        {property("cl_p", ""), false, "127.0.0.1", 9090},
        {"<property name=\"cl_p\"/>", false, "127.0.0.1", 9090},
        {property("use_extd", "1"), true, "127.0.0.1", 9090},
        {property("use_extd", "yes"), false, "127.0.0.1", 9090},
        // A text is taken as it is, even empty; a missing value keeps it.
        {property("cl_ip", ""), false, "", 9090},
        {"<property name=\"cl_ip\"/>", false, "127.0.0.1", 9090},
        // The later duplicate wins; names are exact.
        {property("cl_p", "1") + property("cl_p", "2"), false, "127.0.0.1", 2},
        {property("CL_P", "1") + "<other name=\"cl_p\" value=\"3\"/>", false, "127.0.0.1", 9090},
    };
    for (const auto& c : cases) {
        ZMExternalDataSettings settings;
        EXPECT_TRUE(settings.Load(node(c.xml)));
        EXPECT_EQ(settings.UseExternalData(), c.use) << c.xml;
        EXPECT_EQ(settings.ClientIP(), QString::fromLatin1(c.clientIP)) << c.xml;
        EXPECT_EQ(settings.ClientPort(), c.port) << c.xml;
    }
}

// --- Processing

TEST(ProcessingDataSettingsTest, DefaultsAreStoredInTheirOrder)
{
    const Tag tag;
    ptree stored;
    tag.Save(stored);
    EXPECT_EQ(body(stored),
              property("hl", "0") + property("ha", "0") + property("hw", "0") +
                  property("ll", "0") + property("la", "0") + property("lw", "0") +
                  property("hyst", "0") + property("deadzone", "0") +
                  property("processing_used", "false") + property("borders_used", "false") +
                  property("borders_message_log", "-1") + property("tracking", "false") +
                  property("dimension", "...") + property("to_archive", "false"));
    EXPECT_EQ(tag.getCurrent(), 0.0);
    EXPECT_TRUE(tag.getFirstValue());
}

// Limits written in the C form with 17 significant digits, and the same doubles read back,
// whatever the user's locale.
void checkDoublesRoundTrip()
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        {100.0, "100"},
        {0.0, "0"},
        {0.1, "0.10000000000000001"},
        {-2.5, "-2.5"},
        {1e20, "1e+20"},
        {123456.789, "123456.789"},
        {0.3, "0.29999999999999999"},
        {std::numeric_limits<double>::denorm_min(), "4.9406564584124654e-324"},
    };
    for (const auto& c : cases) {
        Tag tag;
        tag.setHL(c.value);
        tag.setHA(c.value);
        tag.setHW(c.value);
        tag.setLL(-c.value);
        tag.setLA(c.value);
        tag.setLW(c.value);
        tag.setHyst(c.value);
        tag.setDeadZone(c.value);
        ptree stored;
        tag.Save(stored);
        for (const char* key : {"hl", "ha", "hw", "la", "lw", "hyst", "deadzone"})
            EXPECT_EQ(storedValue(stored, key), c.text) << key;

        Tag back;
        back.Load(stored);
        EXPECT_EQ(back.GetHL(), c.value) << c.text;
        EXPECT_EQ(back.GetHA(), c.value) << c.text;
        EXPECT_EQ(back.GetHW(), c.value) << c.text;
        EXPECT_EQ(back.GetLL(), -c.value) << c.text;
        EXPECT_EQ(back.GetLA(), c.value) << c.text;
        EXPECT_EQ(back.GetLW(), c.value) << c.text;
        EXPECT_EQ(back.GetHyst(), c.value) << c.text;
        EXPECT_EQ(back.GetDeadZone(), c.value) << c.text;
    }
    // A comma is never a decimal separator in the file.
    Tag tag;
    tag.Load(node(property("hl", "0,5")));
    EXPECT_EQ(tag.GetHL(), 0.0);
}

TEST(ProcessingDataSettingsTest, DoublesRoundTripExactlyWithAPoint)
{
    checkDoublesRoundTrip();
}

TEST(ProcessingDataSettingsTest, DoublesRoundTripExactlyWithAPointUnderACommaLocale)
{
    const zm_test::CommaLocale german;
    checkDoublesRoundTrip();
}

TEST(ProcessingDataSettingsTest, AllFieldsSurviveSavingAndLoading)
{
    Tag tag;
    tag.setProcessingUsed(true);
    tag.setBordersUsed(true);
    tag.setTracking(true);
    tag.setToArchive(true);
    tag.setBordersMessageLog(5000000000L);
    tag.setDimension(QStringLiteral("м³/ч <flow> & \"rate\""));
    ptree stored;
    tag.Save(stored);

    Tag back;
    back.Load(stored);
    EXPECT_TRUE(back.IsProcessingUsed());
    EXPECT_TRUE(back.IsBordersUsed());
    EXPECT_TRUE(back.IsTracking());
    EXPECT_TRUE(back.ToArchive());
    EXPECT_EQ(back.GetBordersMessageLog(), 5000000000L);
    EXPECT_EQ(back.getDimension(), tag.getDimension());
}

TEST(ProcessingDataSettingsTest, UnreadableValuesKeepWhatWasThere)
{
    const struct
    {
        std::string xml;
        double hl;
        long messageLog;
        bool processing;
        const char* unit;
    } cases[] = {
        {"", 0.0, -1, false, "..."},
        {property("hl", " 7.5e1 "), 75.0, -1, false, "..."},
        {property("hl", "abc"), 0.0, -1, false, "..."},
        {property("hl", "1.5x"), 0.0, -1, false, "..."},
        {property("hl", ""), 0.0, -1, false, "..."},
        {"<property name=\"hl\"/>", 0.0, -1, false, "..."},
        {property("borders_message_log", "-1"), 0.0, -1, false, "..."},
        {property("borders_message_log", "42"), 0.0, 42, false, "..."},
        {property("borders_message_log", "4.2"), 0.0, -1, false, "..."},
        {property("processing_used", "1"), 0.0, -1, true, "..."},
        {property("processing_used", "on"), 0.0, -1, false, "..."},
        {property("dimension", ""), 0.0, -1, false, ""},
        {property("dimension", "kPa"), 0.0, -1, false, "kPa"},
        {property("hl", "1") + property("hl", "2"), 2.0, -1, false, "..."},
        {property("HL", "1") + "<other name=\"hl\" value=\"3\"/>", 0.0, -1, false, "..."},
    };
    for (const auto& c : cases) {
        Tag tag;
        EXPECT_TRUE(tag.Load(node(c.xml)));
        EXPECT_EQ(tag.GetHL(), c.hl) << c.xml;
        EXPECT_EQ(tag.GetBordersMessageLog(), c.messageLog) << c.xml;
        EXPECT_EQ(tag.IsProcessingUsed(), c.processing) << c.xml;
        EXPECT_EQ(tag.getDimension(), QString::fromUtf8(c.unit)) << c.xml;
    }
}

TEST(ProcessingDataSettingsTest, ToDefaultKeepsTheSwitchesAndLoadKeepsTheRuntimeState)
{
    Tag tag;
    tag.setProcessingUsed(true);
    tag.setBordersUsed(true);
    tag.setTracking(true);
    tag.setToArchive(true);
    tag.setHL(5.0);
    tag.setBordersMessageLog(3);
    tag.setDimension(QStringLiteral("kPa"));
    tag.setCurrent(2.0);
    tag.setFirstValue(false);
    tag.ToDefault();
    EXPECT_TRUE(tag.IsProcessingUsed());
    EXPECT_TRUE(tag.IsBordersUsed());
    EXPECT_TRUE(tag.IsTracking());
    EXPECT_FALSE(tag.ToArchive());
    EXPECT_EQ(tag.GetHL(), 0.0);
    EXPECT_EQ(tag.GetBordersMessageLog(), -1);
    EXPECT_EQ(tag.getDimension(), QStringLiteral("..."));
    EXPECT_EQ(tag.getCurrent(), 0.0);
    EXPECT_TRUE(tag.getFirstValue());

    // Neither a stored key of the same name nor anything else touches the runtime state.
    tag.setCurrent(9.0);
    tag.setFirstValue(false);
    tag.Load(
        node(property("current", "1") + property("first_value", "true") + property("hl", "4")));
    EXPECT_EQ(tag.GetHL(), 4.0);
    EXPECT_EQ(tag.getCurrent(), 9.0);
    EXPECT_FALSE(tag.getFirstValue());
}

TEST(ProcessingDataSettingsTest, BothPartsReadTheirOwnKeysFromOneNode)
{
    // The owner's node holds the element's properties, both parts and the owner's keys.
    Tag tag;
    tag.setHL(12.0);
    tag.setDimension(QStringLiteral("°C"));
    ZMExternalDataSettings external;
    external.setClientPort(502);
    ptree stored;
    stored.add("property.<xmlattr>.name", "comment");
    external.Save(stored);
    tag.Save(stored);
    stored.add_child("property", node(property("format", "2")).get_child("property"));

    Tag backTag;
    ZMExternalDataSettings backExternal;
    backTag.Load(stored);
    backExternal.Load(stored);
    EXPECT_EQ(backTag.GetHL(), 12.0);
    EXPECT_EQ(backTag.getDimension(), QStringLiteral("°C"));
    EXPECT_EQ(backExternal.ClientPort(), 502u);
    EXPECT_EQ(backExternal.ClientIP(), QStringLiteral("127.0.0.1"));
}

} // namespace
