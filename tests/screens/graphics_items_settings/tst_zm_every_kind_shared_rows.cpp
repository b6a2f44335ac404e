// Every screen element kind of the kind table, made by the real factory and saved by the real
// project core, stores the rows every item shares (transparency, visibility, tool-tip and layer)
// with their defaults: a new kind whose settings class leaves them out would lose what the
// engineer sets there at the next save, and fails here with its id. Every kind's sheet takes its
// link rows only at the level it shows them.

#include "screens/base/zm_screen_element_type_ids.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

using namespace zm_test;

const QStringList kShared{"transparency=0", "visibility=true", "tooltip=", "layer=0"};

// The kinds without the shared rows in their element's settings, each with its reason.
struct KindApart
{
    int id;
    const char* why;
};
const KindApart kKindsApart[] = {
    {ZMScreenElementTypeIds::MessageLog,
     "a widget: its settings are the event-log widget's own (protocol/), which hold them"},
    {ZMScreenElementTypeIds::Chart,
     "a widget: its settings are the chart's own (chart/), which hold them"},
    {600, "the timer is not drawn: it has no look to hide, fade or explain"},
};

bool apart(const ZMScreenElementTypeInfo& row)
{
    return !row.library && std::any_of(std::begin(kKindsApart), std::end(kKindsApart),
                                       [&](const KindApart& kind) { return kind.id == row.id; });
}

class EveryKindTest : public ItemSettingsTest
{
};

TEST_F(EveryKindTest, StoresTheRowsEveryItemShares)
{
    ItemProject project;
    for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
        SCOPED_TRACE(testing::Message() << (row.library ? "library id " : "id ") << row.id);
        ZMScreenBaseGraphicsItemElement* item = project.Add(row.id, row.LibraryName());
        ASSERT_NE(item, nullptr);
        const QStringList stored = settingsRows(*item);
        if (apart(row)) {
            EXPECT_FALSE(stored.contains(kShared.first())) << "listed apart, yet stores them";
            continue;
        }
        for (const QString& shared : kShared)
            EXPECT_TRUE(stored.contains(shared))
                << shared.toStdString()
                << " is not stored: the kind's settings table leaves out the shared rows "
                   "(CommonRows)";
    }
}

// The kinds an operator presses or switches (the push buttons, the switches and the
// fire-alarm family's customizable button) go back to layer 0 when their links are all removed,
// as when they leave their screen; every other kind keeps its layer.
TEST_F(EveryKindTest, OnlyButtonsAndSwitchesGoToLayerZeroWhenTheirLinksAreRemoved)
{
    const QString fireAlarm = QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName);
    const auto resets = [&](const ZMScreenElementTypeInfo& row) {
        if (row.library)
            return row.LibraryName() == fireAlarm && row.id == 23;
        return (row.id >= 300 && row.id <= 304) || row.id == 2901 || row.id == 2903 ||
               row.id == 2904;
    };
    ItemProject project;
    int reset = 0;
    for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All()) {
        SCOPED_TRACE(testing::Message() << (row.library ? "library id " : "id ") << row.id);
        ZMScreenBaseGraphicsItemElement* item = project.Add(row.id, row.LibraryName());
        ASSERT_NE(item, nullptr);
        if (apart(row))
            continue;
        ptree node;
        item->Save(node, {});
        for (auto& child : node)
            if (child.first == "property" &&
                child.second.get("<xmlattr>.name", std::string()) == "layer")
                child.second.put("<xmlattr>.value", "4");
        item->Load(node, {});
        ASSERT_EQ(item->GetLayerIndex(), 4);
        item->RemoveLinks();
        EXPECT_EQ(item->GetLayerIndex(), resets(row) ? 0 : 4);
        reset += resets(row);
    }
    EXPECT_EQ(reset, 9); // every kind meant is in the table
}

// A value the sheet could hold for a link row of the given value kind, other than its own.
std::string otherLinkValue(const ptree& row)
{
    const std::string value = row.get("<xmlattr>.value", "");
    switch (row.get("<xmlattr>.dimension", 0)) {
    case 1:
        return value == "true" ? "false" : "true";
    case 13:
        return value == "#FF123456" ? "#FF654321" : "#FF123456";
    case 12:
        return value + "moved";
    default:
        return value == "7" ? "8" : "7";
    }
}

struct LinkRowPlace
{
    std::string key;
    bool atRoot;
};

// The link rows of a sheet with the level the sheet shows each at.
std::vector<LinkRowPlace> linkRowsOf(const ptree& sheet)
{
    std::vector<LinkRowPlace> rows;
    const auto note = [&](const ptree& row, bool atRoot) {
        if (row.get("<xmlattr>.linkable", "") == "true")
            rows.push_back({row.get("<xmlattr>.name", ""), atRoot});
    };
    for (const auto& child : sheet) {
        if (child.first == "property")
            note(child.second, true);
        else if (child.first == "group")
            for (const auto& row : child.second)
                if (row.first == "property")
                    note(row.second, false);
    }
    return rows;
}

// The sheet with the link row key given another value and, when moved, taken out of its own
// level and put at the other one (a group row at the top level, a top-level row in a group).
ptree editedLinkRow(ptree sheet, const LinkRowPlace& place, bool moved)
{
    ptree row;
    const auto takeOut = [&](ptree& parent) {
        for (auto it = parent.begin(); it != parent.end(); ++it) {
            if (it->first == "property" && it->second.get("<xmlattr>.name", "") == place.key) {
                row = it->second;
                parent.erase(it);
                return true;
            }
        }
        return false;
    };
    ptree* home = &sheet;
    if (!place.atRoot || !takeOut(sheet)) {
        for (auto& child : sheet)
            if (child.first == "group" && takeOut(child.second)) {
                home = &child.second;
                break;
            }
    }
    row.put("<xmlattr>.value", otherLinkValue(row));
    ptree* target = home;
    if (moved)
        target = place.atRoot ? &sheet.add_child("group", ptree()) : &sheet;
    target->add_child("property", row);
    return sheet;
}

// A link row is taken where the sheet shows it and nowhere else: a group's link row met at the
// top level, or a top-level one met inside a group, changes nothing, as for every plain row.
TEST_F(EveryKindTest, LinkRowsAreTakenOnlyAtTheLevelTheSheetShowsThem)
{
    ItemProject project;
    for (const ZMScreenElementTypeInfo& kind : ZMScreenElementTypeIds::All()) {
        if (apart(kind))
            continue;
        ZMScreenBaseGraphicsItemElement* item = project.Add(kind.id, kind.LibraryName());
        ASSERT_NE(item, nullptr);
        const ptree sheet = item->GetProperties(QFlags<GetPropertiesFlag>());
        for (const LinkRowPlace& place : linkRowsOf(sheet)) {
            SCOPED_TRACE(testing::Message()
                         << (kind.library ? "library id " : "id ") << kind.id << " " << place.key
                         << (place.atRoot ? " (top level)" : " (group)"));
            const QString key = QString::fromStdString(place.key);
            const QString before = storedValue(*item, key);
            EditedItem editor(*item);
            ptree moved = editedLinkRow(sheet, place, true);
            item->UpdateProperties(moved, QVariant());
            EXPECT_EQ(storedValue(*item, key), before);
            ptree inPlace = editedLinkRow(sheet, place, false);
            item->UpdateProperties(inPlace, QVariant());
            EXPECT_NE(storedValue(*item, key), before) << "the row in its place is taken";
        }
    }
}

} // namespace
