// The rights word of users groups and the screen list of standard groups, as stored.

#include "core/settings/zm_users_group_settings.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <boost/property_tree/ptree.hpp>

#include <string>
#include <utility>
#include <vector>

namespace {

using boost::property_tree::ptree;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keeps the stored order, so comparing lists also checks the order of the keys. It needs a value
// on every child, because get throws where one is missing.
Pairs properties(const ptree& node)
{
    Pairs list;
    for (const auto& child : node)
        list.emplace_back(child.second.get<std::string>("<xmlattr>.name"),
                          child.second.get<std::string>("<xmlattr>.value"));
    return list;
}

void addProperty(ptree& node, const std::string& name, const std::string& value)
{
    ptree& p = node.add_child("property", ptree());
    p.put("<xmlattr>.name", name);
    p.put("<xmlattr>.value", value);
}

std::string base64(const QByteArray& bytes)
{
    return bytes.toBase64().toStdString();
}

TEST(UsersGroupSettings, NewGroupsSaveTheirDefaults)
{
    ptree defaultNode;
    ZMUsersDefaultGroupSettings().Save(defaultNode);
    EXPECT_EQ(properties(defaultNode), (Pairs{{"user_default", "/////w=="}}));

    ptree standardNode;
    ZMUsersStandardGroupSettings().Save(standardNode);
    EXPECT_EQ(properties(standardNode),
              (Pairs{{"user_standard", "AAAAAA=="}, {"access_screen_id", ""}}));
}

TEST(UsersGroupSettings, RightsAreBitsOfALittleEndianWord)
{
    // Ties a right's setter and getter to its bit through member pointers, so one loop can check
    // all seven rights in the same way.
    struct Case
    {
        void (ZMUsersStandardGroupSettings::*setter)(bool);
        bool (ZMUsersStandardGroupSettings::*getter)() const;
        unsigned mask;
    };
    const std::vector<Case> cases = {
        {&ZMUsersStandardGroupSettings::setAddUsers, &ZMUsersStandardGroupSettings::AddUsers, 0x01},
        {&ZMUsersStandardGroupSettings::setDeleteUsers, &ZMUsersStandardGroupSettings::DeleteUsers,
         0x02},
        {&ZMUsersStandardGroupSettings::setEditingUsers,
         &ZMUsersStandardGroupSettings::EditingUsers, 0x04},
        {&ZMUsersStandardGroupSettings::setReceipt, &ZMUsersStandardGroupSettings::Receipt, 0x08},
        {&ZMUsersStandardGroupSettings::setStartRTM, &ZMUsersStandardGroupSettings::StartRTM, 0x10},
        {&ZMUsersStandardGroupSettings::setStopRTM, &ZMUsersStandardGroupSettings::StopRTM, 0x20},
        {&ZMUsersStandardGroupSettings::setDebug, &ZMUsersStandardGroupSettings::Debug, 0x40},
    };
    for (const Case& c : cases) {
        ZMUsersStandardGroupSettings group;
        // The upper half is set beforehand through the returned reference. Switching a right on
        // and off must then change its own bit and leave the bits no right uses as they were.
        group.GetUsersStandartGroupSettingsRecord() = 0xFFFF0000u;
        (group.*c.setter)(true);
        EXPECT_TRUE((group.*c.getter)());
        EXPECT_EQ(group.GetUsersStandartGroupSettingsRecord(), 0xFFFF0000u | c.mask);
        (group.*c.setter)(false);
        EXPECT_FALSE((group.*c.getter)());
        EXPECT_EQ(group.GetUsersStandartGroupSettingsRecord(), 0xFFFF0000u);
    }

    ZMUsersStandardGroupSettings group;
    group.setAddUsers(true);
    group.setStartRTM(true);
    ptree node;
    group.Save(node);
    // AddUsers is 0x01 and StartRTM 0x10, together 0x11. The low byte is stored first, so the four
    // bytes are 11 00 00 00.
    EXPECT_EQ(properties(node).at(0).second, base64(QByteArray::fromHex("11000000")));
}

TEST(UsersGroupSettings, DefaultGroupWithSystemRightsClearedReloadsThoseCleared)
{
    ZMUsersDefaultGroupSettings saved;
    saved.setReceipt(false);
    saved.setStartRTM(false);
    saved.setStopRTM(false);
    saved.setDebug(false);
    ptree node;
    saved.Save(node);

    ZMUsersDefaultGroupSettings loaded;
    EXPECT_TRUE(loaded.Load(node));
    // A default group starts with every bit set. The four cleared rights are 0x08 + 0x10 + 0x20 +
    // 0x40 = 0x78, which leaves 0x87 in the lowest byte and the rest untouched.
    EXPECT_EQ(loaded.GetUserDefaultGroupSettingsRecord(), 0xFFFFFF87u);
    EXPECT_TRUE(loaded.AddUsers() && loaded.DeleteUsers() && loaded.EditingUsers());
    EXPECT_FALSE(loaded.Receipt() || loaded.StartRTM() || loaded.StopRTM() || loaded.Debug());
}

TEST(UsersGroupSettings, RightsOfTheWrongLengthOrKeyAreIgnored)
{
    // The word has to be exactly four bytes. Zero, three and five bytes are refused whole, with no
    // filling up or cutting.
    for (const char* hex : {"", "112233", "1122334455"}) {
        ptree node;
        addProperty(node, "user_standard", base64(QByteArray::fromHex(hex)));
        ZMUsersStandardGroupSettings group;
        group.Load(node);
        EXPECT_EQ(group.GetUsersStandartGroupSettingsRecord(), 0u) << hex;
    }
    // Each class reads only its own key; the later duplicate wins.
    ptree node;
    addProperty(node, "user_standard", "AAAAAA==");
    addProperty(node, "user_default", base64(QByteArray::fromHex("7f000000")));
    addProperty(node, "user_default", base64(QByteArray::fromHex("01020304")));
    ZMUsersDefaultGroupSettings defaults;
    defaults.Load(node);
    // The bytes 01 02 03 04 are read lowest first, which gives 0x04030201 and not 0x01020304.
    EXPECT_EQ(defaults.GetUserDefaultGroupSettingsRecord(), 0x04030201u);
    ZMUsersStandardGroupSettings standard;
    // Starts from 5 so that a zero read from the node can be told from a word that was never
    // touched.
    standard.GetUsersStandartGroupSettingsRecord() = 5;
    standard.Load(node);
    EXPECT_EQ(standard.GetUsersStandartGroupSettingsRecord(), 0u);
}

TEST(UsersGroupSettings, ScreenListRoundTripAndLenientReading)
{
    ZMUsersStandardGroupSettings saved;
    // The last id is larger than 32 bits can hold, so a conversion through int anywhere on the way
    // would change it. The negative id shows that the sign is kept.
    saved.setScreensID({12, 7, -3, 9000000000L});
    ptree node;
    saved.Save(node);
    EXPECT_EQ(properties(node).at(1),
              (std::pair<std::string, std::string>("access_screen_id", "12,7,-3,9000000000")));
    ZMUsersStandardGroupSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.screensID(), (QList<long>{12, 7, -3, 9000000000L}));

    // An entry that is not a number becomes 0 and keeps its place, so "5,,6" gives three ids and
    // "," gives two. An empty text is the exception and gives no ids, not a single 0.
    const std::vector<std::pair<std::string, QList<long>>> cases = {
        {"12,x", {12, 0}}, {"", {}}, {"5,,6", {5, 0, 6}}, {",", {0, 0}}, {" 4 ,8", {4, 8}}};
    for (const auto& c : cases) {
        ptree n;
        addProperty(n, "access_screen_id", c.first);
        ZMUsersStandardGroupSettings group;
        // Starts with an id that none of the texts contain, so the comparison fails if Load adds
        // to the list instead of replacing it.
        group.setScreensID({99});
        group.Load(n);
        EXPECT_EQ(group.screensID(), c.second) << c.first;
    }
    // A missing value counts as empty.
    ptree bare;
    // Only the name attribute is written, so the property is present but has no value. The list is
    // then emptied, and the 99 set before must not remain.
    bare.add_child("property", ptree()).put("<xmlattr>.name", "access_screen_id");
    ZMUsersStandardGroupSettings group;
    group.setScreensID({99});
    group.Load(bare);
    EXPECT_TRUE(group.screensID().isEmpty());
}

} // namespace
