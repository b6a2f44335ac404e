// The runtime's link fields: links are only read there, so removing, the editor's verbs and the
// single mode's replacement change nothing, and saving names no far field.

#include "core/link_fields/zm_link_fields.h"

#include "core/link_fields/zm_events_link_types.h"
#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

using namespace zm_test;

namespace {

// Two far ends with ids 10 and 11 each hold a tdIN half naming self id 1. They count the removals
// they are told of in m_iRemoveCalls, so a test can see whether a field's action reached them.
class RuntimeLinkTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        level = std::make_unique<LinkEnd>(nullptr, 10, "Level");
        pump = std::make_unique<LinkEnd>(nullptr, 11, "Pump");
        // The far ends hold their halves as a loaded project has them.
        level->AddLink(1, ZMLinkType::property, tdIN, dtDINT, false, "Fill", QString(), false);
        pump->AddLink(1, ZMLinkType::property, tdIN, dtDINT, false, "Fill", QString(), false);
    }
    void TearDown() override
    {
        level.reset();
        pump.reset();
        LinkTest::TearDown();
    }
    // Self id, name and dimension match the halves held by the far ends, and only the far id
    // varies. Calling this twice with one id thus offers the field an identical record.
    void addTo(ZMLinkBase& field, long far)
    {
        field.AddLink(1, far, ZMLinkType::property, tdOUT, dtDINT, false, "Fill", QString(),
                      QString(), false);
    }

    std::unique_ptr<LinkEnd> level;
    std::unique_ptr<LinkEnd> pump;
};

TEST_F(RuntimeLinkTest, SingleModeKeepsEveryLinkAndRemovingTellsNoFarEnd)
{
    ZMLinkInt field(0, QStringLiteral("Fill"));
    addTo(field, 10);
    addTo(field, 11);
    addTo(field, 11); // the same link again is not added
    ASSERT_EQ(field.GetLinkRecords().size(), 2);

    // The answer is false and both records stay. The zero counters and the half still held by pump
    // show that the refusal also stops short of the far ends.
    EXPECT_FALSE(field.RemoveLinks());
    EXPECT_EQ(field.GetLinkRecords().size(), 2);
    EXPECT_EQ(level->m_iRemoveCalls, 0);
    EXPECT_EQ(pump->m_iRemoveCalls, 0);
    EXPECT_TRUE(pump->m_Links.IsLinks());

    // The plain removals still work on the own list.
    EXPECT_TRUE(field.RemoveLink(1, 10, QStringLiteral("Fill")));
    // Of the records to 10 and 11 only the one to 11 is left, since RemoveLink names its record by
    // self id, far id and name.
    EXPECT_EQ(field.GetLinkRecords().size(), 1);
}

TEST_F(RuntimeLinkTest, NoMaintenanceVerbChangesAnything)
{
    ZMLinkInt field(0, QStringLiteral("Fill"));
    addTo(field, 10);
    // A copy of the list taken before the first verb is the measure for all of them, so a change
    // by any verb would show up from then on.
    const QList<LinkRecord> before = field.GetLinkRecords();
    for (const char* verb : {"save", "restore", "remove fail", "restore links", "create clone",
                             "update self id", "update subname", "config_link_undo_redo", "x"}) {
        // The argument "7" differs from the record's self id 1, so a verb that took it over would
        // be noticed.
        EXPECT_FALSE(field.UpdateLink(QString::fromLatin1(verb), QStringLiteral("7"))) << verb;
        EXPECT_EQ(field.GetLinkRecords(), before) << verb;
        EXPECT_EQ(field.GetLinkRecords().first().self_id, 1) << verb;
    }

    ZMEventsContainer events(ZMContainerEventsType::Mouse);
    EXPECT_FALSE(events.UpdateLink(QStringLiteral("save events"), QVariant()));
    EXPECT_FALSE(events.UpdateLink(QStringLiteral("restore events"), QVariant()));
    EXPECT_FALSE(events.RemoveLinks());
}

TEST_F(RuntimeLinkTest, SavingWritesTheOwnGuidButNoFarFieldAndLoadingKeepsEveryLink)
{
    ZMLinkInt field(5, QStringLiteral("Fill"));
    addTo(field, 10);
    addTo(field, 11);
    ptree node;
    field.Save(node, "fill", "save guid");
    const std::string xml = toXml(node);
    // The mode "save guid" puts the field's own guid into the text. The far one must be missing
    // even though both far ends exist, and the search for level's guid would find it under any
    // attribute name.
    EXPECT_NE(xml.find(field.GetLinkGUID().toStdString()), std::string::npos) << xml;
    EXPECT_EQ(xml.find("external_guid"), std::string::npos) << xml;
    EXPECT_EQ(xml.find(level->m_Links.GetLinkGUID().toStdString()), std::string::npos);

    ptree plain;
    field.ToPropertyTree(plain, "save guid");
    EXPECT_EQ(toXml(plain).find("external_guid"), std::string::npos);

    ZMLinkInt loaded(0, QStringLiteral("Fill"));
    ASSERT_TRUE(loaded.Load(node, "fill", ""));
    EXPECT_EQ(loaded.m_Value, 5);
    // Loading adds two records one after the other; the second does not push out the first, and
    // level hears of no removal.
    EXPECT_EQ(loaded.GetLinkRecords().size(), 2);
    EXPECT_EQ(level->m_iRemoveCalls, 0);
}

} // namespace
