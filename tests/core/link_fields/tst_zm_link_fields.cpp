// Link records and the link field's list operations, with real link ends in the real registry.

#include "core/link_fields/zm_link_fields.h"

#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>

using namespace zm_test;

namespace {

// Checks how link fields keep their record lists: adding in single and multiple mode, removing,
// clearing, filtering by direction, and what makes two records or two GUIDs equal. The fixture
// builds a screen, an item on it and two variables anew for each test, so that a change in one
// field can reach the field at its far end. Tests that look at one list alone fill a bare
// multiple-mode field instead. The variables count the remove calls they get, which shows whether
// an operation told the far end or changed only its own half.
const QString kFill = QStringLiteral("Filling | Color");

// The far half of a record: same subname, ids exchanged, direction mirrored.
void expectMirrored(const LinkRecord& near, const LinkRecord& far)
{
    EXPECT_EQ(near.self_id, far.external_id);
    EXPECT_EQ(near.external_id, far.self_id);
    EXPECT_EQ(near.subname, far.subname);
    // A near half with tdIN needs a far half with tdOUT, while tdINOUT stands the same on both
    // sides.
    EXPECT_EQ(MirrorDirection(near.direction), far.direction);
}

class LinkFieldTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The screen comes first because the item is built with a pointer to it.
        screen = std::make_unique<LinkEnd>(nullptr, 1, "Screen 1", ZMElementType::Screen);
        item = std::make_unique<ScreenItem>(screen.get(), 2, "Rect");
        var1 = std::make_unique<LinkEnd>(nullptr, 10, "Level");
        var2 = std::make_unique<LinkEnd>(nullptr, 11, "Pressure");
    }
    void TearDown() override
    {
        // The item goes while both variables still exist, since destroying a link end also takes
        // its halves out of the fields at the far ends. The screen outlives the item that points
        // to it.
        item.reset();
        var1.reset();
        var2.reset();
        screen.reset();
        LinkTest::TearDown();
    }

    std::unique_ptr<LinkEnd> screen;
    std::unique_ptr<ScreenItem> item;
    std::unique_ptr<LinkEnd> var1;
    std::unique_ptr<LinkEnd> var2;
};

TEST_F(LinkFieldTest, SingleModeReplacesADifferentLinkAndKeepsBothHalvesInStep)
{
    linkFieldTo(*item, item->m_Fill, kFill, *var1, dtCOLOR, "p1");
    ASSERT_EQ(item->m_Fill.GetLinkRecords().size(), 1);
    ASSERT_EQ(var1->m_Links.GetLinkRecords().size(), 1);
    expectMirrored(item->m_Fill.GetLinkRecords().at(0), var1->m_Links.GetLinkRecords().at(0));

    // The same link again keeps the present record, old parameters included.
    EXPECT_FALSE(item->m_Fill.AddLink(2, 10, ZMLinkType::property, tdIN, dtCOLOR, false, kFill,
                                      "p2", QString(), false));
    ASSERT_EQ(item->m_Fill.GetLinkRecords().size(), 1);
    EXPECT_EQ(item->m_Fill.GetLinkRecords().at(0).params, "p1");
    // Refusing the repeated link is no replacement, so the variable must not be asked to drop its
    // half.
    EXPECT_EQ(var1->m_iRemoveCalls, 0);

    // A link to another variable replaces it, and the first variable drops its half.
    linkFieldTo(*item, item->m_Fill, kFill, *var2, dtCOLOR);
    ASSERT_EQ(item->m_Fill.GetLinkRecords().size(), 1);
    EXPECT_EQ(item->m_Fill.GetLinkRecords().at(0).external_id, 11);
    // The replaced record pointed at id 10, so that variable is told once and its own list becomes
    // empty.
    EXPECT_EQ(var1->m_iRemoveCalls, 1);
    EXPECT_FALSE(var1->m_Links.IsLinks());
    ASSERT_EQ(var2->m_Links.GetLinkRecords().size(), 1);
    expectMirrored(item->m_Fill.GetLinkRecords().at(0), var2->m_Links.GetLinkRecords().at(0));
}

TEST_F(LinkFieldTest, MultipleModeKeepsDistinctLinksAndAppendsDuplicatesOnlyWhenForced)
{
    linkFieldTo(*item, item->m_Fill, kFill, *var1, dtCOLOR);
    linkFieldTo(*item, item->m_Transparency, "Transparency", *var1, dtDINT);
    // Both of the item's fields point at one variable, whose field takes several links, so neither
    // half pushes out the other.
    ASSERT_EQ(var1->m_Links.GetLinkRecords().size(), 2);

    // The last argument forces an append. Without it, a record equal to a present one is refused
    // and the list stays at two.
    EXPECT_FALSE(var1->AddLink(2, ZMLinkType::property, tdOUT, dtCOLOR, false, kFill, "", false));
    EXPECT_EQ(var1->m_Links.GetLinkRecords().size(), 2);
    EXPECT_TRUE(var1->AddLink(2, ZMLinkType::property, tdOUT, dtCOLOR, false, kFill, "", true));
    ASSERT_EQ(var1->m_Links.GetLinkRecords().size(), 3);
    // The forced duplicate is added at the end, so index 2 repeats index 0 and the transparency
    // record stays between them.
    EXPECT_EQ(var1->m_Links.GetLinkRecords().at(0), var1->m_Links.GetLinkRecords().at(2));
}

TEST_F(LinkFieldTest, RemovingAnElementDropsTheFarHalves)
{
    linkFieldTo(*item, item->m_Fill, kFill, *var1, dtCOLOR);
    linkFieldTo(*item, item->m_Transparency, "Transparency", *var2, dtDINT);
    // This moves the single-mode transparency field from the second variable to the first, which
    // then holds two halves while the second holds none.
    linkFieldTo(*item, item->m_Transparency, "Transparency", *var1, dtDINT);
    ASSERT_EQ(var1->m_Links.GetLinkRecords().size(), 2);
    ASSERT_FALSE(var2->m_Links.IsLinks()); // replaced in the single-mode field

    // One destroyed variable has to clear two fields of the same item, each found through its own
    // record.
    var1.reset();
    EXPECT_FALSE(item->m_Fill.IsLinks());
    EXPECT_FALSE(item->m_Transparency.IsLinks());

    linkFieldTo(*item, item->m_Fill, kFill, *var2, dtCOLOR);
    // The same rule from the other side: destroying the item clears the variable's half.
    item.reset();
    EXPECT_FALSE(var2->m_Links.IsLinks());
}

TEST_F(LinkFieldTest, RemoveLinksSkipsFarEndsThatAreGoneAndNeedsTheRegistry)
{
    ZMLinkBase field(ZMLinkBase::multiple);
    // No element has id 99, so there is no far end to tell. The record still goes, although the
    // call returns false.
    field.AddLink(2, 99, ZMLinkType::property, tdIN, dtDINT, false, kFill, "", QString(), false);
    EXPECT_FALSE(field.RemoveLinks());
    EXPECT_FALSE(field.IsLinks());

    field.AddLink(2, 10, ZMLinkType::property, tdIN, dtDINT, false, kFill, "", QString(), false);
    // Id 10 is a living variable, but without the registry it cannot be looked up. The call then
    // returns false and keeps the record, so the list, not the result, tells this case from the
    // one above.
    ZMCoreIDContainer::releaseInstance();
    EXPECT_FALSE(field.RemoveLinks());
    EXPECT_TRUE(field.IsLinks());
}

struct RemoveCase
{
    const char* name;
    long externalId;
    QString subname;
    QList<int> kept; // indexes into the starting records
};

TEST_F(LinkFieldTest, RemoveLinkByFarEndAndSubname)
{
    // The records start as 0: id 10 with the fill subname, 1: id 10 with "Other", 2: id 11 with
    // the fill subname. Removing id 10 with the fill subname must match both values, so only 0
    // goes and 1 and 2 stay.
    const QList<RemoveCase> cases = {
        {"empty subname removes every record to that element", 10, QString(), {2}},
        {"a subname removes only the records that carry it", 10, kFill, {1, 2}},
        {"another element keeps everything", 12, QString(), {0, 1, 2}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ZMLinkBase field(ZMLinkBase::multiple);
        field.AddLink(2, 10, ZMLinkType::property, tdIN, dtDINT, false, kFill, "", {}, false);
        field.AddLink(2, 10, ZMLinkType::property, tdIN, dtDINT, false, "Other", "", {}, false);
        field.AddLink(2, 11, ZMLinkType::property, tdIN, dtDINT, false, kFill, "", {}, false);
        const QList<LinkRecord> start = field.GetLinkRecords();
        // The result is true exactly when a record went: for id 12 all three stay, 3 equals 3, and
        // false is expected.
        EXPECT_EQ(field.RemoveLink(c.externalId, c.subname), c.kept.size() != start.size());
        QList<LinkRecord> expected;
        for (int i : c.kept)
            expected << start.at(i);
        EXPECT_EQ(field.GetLinkRecords(), expected);
        // The variable with id 10 exists, yet is not called: removing by far end changes this half
        // only.
        EXPECT_EQ(var1->m_iRemoveCalls, 0);
    }
}

TEST_F(LinkFieldTest, ClearBySubnameTellsNobodyAndNeverTakesEmptySubnames)
{
    ZMLinkBase field(ZMLinkBase::multiple);
    field.AddLink(2, 10, ZMLinkType::property, tdIN, dtDINT, false, kFill, "", {}, false);
    // This record has no subname and lies between two that match, so clearing must drop the first
    // and last and leave it.
    field.AddLink(2, 11, ZMLinkType::property, tdIN, dtDINT, false, QString(), "", {}, false);
    field.AddLink(2, 12, ZMLinkType::property, tdIN, dtDINT, false, kFill, "", {}, false);
    field.Clear(kFill);
    ASSERT_EQ(field.GetLinkRecords().size(), 1);
    EXPECT_EQ(field.GetLinkRecords().at(0).external_id, 11);
    EXPECT_EQ(var1->m_iRemoveCalls, 0);
}

TEST_F(LinkFieldTest, DirectionQueriesKeepListOrder)
{
    ZMLinkBase field(ZMLinkBase::multiple);
    field.AddLink(2, 10, ZMLinkType::property, tdIN, dtDINT, false, "a", "", {}, false);
    field.AddLink(2, 11, ZMLinkType::property, tdOUT, dtDINT, false, "b", "", {}, false);
    field.AddLink(2, 12, ZMLinkType::property, tdINOUT, dtDINT, false, "c", "", {}, false);
    field.AddLink(2, 13, ZMLinkType::property, tdIN, dtDINT, false, "d", "", {}, false);
    // Ids 11 (out) and 12 (in and out) are passed over, and 10 still comes before 13.
    const QList<LinkRecord> in = field.GetLinkRecords_IN();
    ASSERT_EQ(in.size(), 2);
    EXPECT_EQ(in.at(0).external_id, 10);
    EXPECT_EQ(in.at(1).external_id, 13);
    ASSERT_EQ(field.GetLinkRecords_OUT().size(), 1);

    // A tdINOUT record counts as a link but belongs to neither directional query, so both being
    // empty does not mean that the field is.
    ZMLinkBase neither(ZMLinkBase::multiple);
    neither.AddLink(2, 12, ZMLinkType::property, tdINOUT, dtDINT, false, "c", "", {}, false);
    EXPECT_TRUE(neither.IsLinks());
    EXPECT_FALSE(neither.IsLinks_IN());
    EXPECT_FALSE(neither.IsLinks_OUT());
}

TEST(LinkRecordTest, EqualityIgnoresTheFarGuidAndTheCopiesOfTheOtherHalf)
{
    LinkRecord base;
    base.self_id = 1;
    base.external_id = 2;
    base.subname = "s";

    LinkRecord sameLink = base;
    sameLink.external_guid = "{x}";
    sameLink.external_link_type = ZMLinkType::event_link;
    sameLink.external_dimension = dtBOOL;
    sameLink.external_subname = "t";
    sameLink.external_params = "q";
    EXPECT_EQ(base, sameLink);

    // Each entry changes one field that equality must compare. The new value has to differ from
    // what the base record holds: if tdIN became the default direction, for example, that entry
    // would compare equal and fail. A field added to the comparison needs an entry here.
    const QList<void (*)(LinkRecord&)> changes = {
        [](LinkRecord& r) { r.self_id = 9; },
        [](LinkRecord& r) { r.external_id = 9; },
        [](LinkRecord& r) { r.link_type = ZMLinkType::property; },
        [](LinkRecord& r) { r.subname = "other"; },
        [](LinkRecord& r) { r.params = "1;2"; },
        [](LinkRecord& r) { r.direction = tdIN; },
        [](LinkRecord& r) { r.dimension = dtLREAL; },
        [](LinkRecord& r) { r.is_event = true; },
    };
    for (int i = 0; i < changes.size(); ++i) {
        LinkRecord other = base;
        changes.at(i)(other);
        EXPECT_NE(base, other) << "change " << i;
    }
}

TEST(LinkRecordTest, MirroringSwapsOnlyInAndOut)
{
    EXPECT_EQ(MirrorDirection(tdIN), tdOUT);
    EXPECT_EQ(MirrorDirection(tdOUT), tdIN);
    EXPECT_EQ(MirrorDirection(tdINOUT), tdINOUT);
    // Values with no opposite come back as they are, so mirroring twice gives the first value
    // again.
    EXPECT_EQ(MirrorDirection(tdBOTH), tdBOTH);
}

TEST(LinkGuidTest, EachFieldHasItsOwnGuidAndCopiesKeepIt)
{
    const ZMLinkBase a(ZMLinkBase::single);
    const ZMLinkBase b(ZMLinkBase::single);
    // Braces, lower-case hex digits in groups of 8, 4, 4, 4 and 12, and a 4 leading the third
    // group, as in a random (version 4) UUID.
    const QRegularExpression form(
        "^\\{[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[0-9a-f]{4}-[0-9a-f]{12}\\}$");
    EXPECT_TRUE(form.match(a.GetLinkGUID()).hasMatch()) << a.GetLinkGUID().toStdString();
    EXPECT_NE(a.GetLinkGUID(), b.GetLinkGUID());

    const ZMLinkBase copy = a;
    EXPECT_EQ(copy.GetLinkGUID(), a.GetLinkGUID());
    EXPECT_EQ(a.IsGUID(a.GetLinkGUID()), &a);
    // The lookup compares case as well, so the same GUID in upper case finds no field.
    EXPECT_EQ(a.IsGUID(a.GetLinkGUID().toUpper()), nullptr);

    ZMLinkColor colour(Qt::blue, "Border | Color");
    ZMLinkColor assigned;
    // Assignment replaces the GUID the target was created with, along with its value and field
    // name. Two fields then share one GUID.
    assigned = colour;
    EXPECT_EQ(assigned.GetLinkGUID(), colour.GetLinkGUID());
    EXPECT_EQ(assigned.m_Value, QColor(Qt::blue));
    EXPECT_EQ(assigned.getFieldName(), "Border | Color");
    EXPECT_EQ(assigned.GetAddLinkMode(), ZMLinkBase::single);
}

} // namespace
