// Link tooltips: exact plain and rich texts built from elements in the real registry.

#include "core/link_fields/zm_link_fields.h"

#include "tests/core/link_fields/zm_link_test_elements.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zm_test;

namespace {

// Checks the tooltips of link fields against literal strings, so a changed space, colour or tag
// fails a test. The fixture registers a small element tree; tests add link records to a field,
// which finds the names and ancestors of both ends through the ids in a record. GetLinksToolTip is
// overloaded on its last argument: an int picks one record and gives a short plain line, a
// direction gives rich paragraphs for the records it selects. The expected rich text is put
// together by the helpers below, apart from the formatters under test.
const QString kP = "<p style=\" white-space: nowrap; margin-top:0px; margin-bottom:0px; "
                   "margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;\">";

// Ends with a newline, while line() does not, so a caption and the line after it are joined by
// plain concatenation.
QString incomingCaption()
{
    return kP + "<span style=\" font-weight:bold; color:#FF0000;\"> Incoming communications: "
                "</span></p>\n";
}

QString outgoingCaption()
{
    return kP + "<span style=\" font-weight:bold; color:#FF0000;\"> Outgoing communications: "
                "</span></p>\n";
}

// The arguments go in as they are, so callers pass names and arrows with their HTML entities
// already in place.
QString line(const QString& thisEnd, const QString& arrow, const QString& farEnd)
{
    return kP + "<span style=\" font-weight:normal; color:#000000;\">" + thisEnd +
           "</span><span style=\" font-weight:bold; color:#FF0000;\">" + arrow +
           "</span><span style=\" font-weight:normal; color:#000000;\">" + farEnd + "</span></p>";
}

// Project > ARM 1 > Variables > Pumps > "Pump #12 main", and ARM 1 > Graphics > Screen 1 > Rect.
class LinkTooltipTest : public LinkTest
{
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        project = std::make_unique<Node>(nullptr, 100, "Project");
        arm = std::make_unique<Node>(project.get(), 101, "ARM 1", ZMElementType::ARM);
        variables = std::make_unique<Node>(arm.get(), 102, "Variables", ZMElementType::Channels);
        pumps = std::make_unique<Node>(variables.get(), 103, "Pumps");
        pump = std::make_unique<LinkEnd>(pumps.get(), 104, "Pump #12 main");
        graphics = std::make_unique<Node>(arm.get(), 105, "Graphics");
        screen = std::make_unique<LinkEnd>(graphics.get(), 106, "Screen 1", ZMElementType::Screen);
        item = std::make_unique<ScreenItem>(screen.get(), 107, "Rect");
    }
    void TearDown() override
    {
        // The ends that own link fields go first, while their parents still exist, because their
        // destructors call RemoveLinks. The item goes before the screen, which is its parent.
        item.reset();
        pump.reset();
        screen.reset();
        LinkTest::TearDown();
    }

    std::unique_ptr<Node> project, arm, variables, pumps, graphics;
    std::unique_ptr<LinkEnd> pump, screen;
    std::unique_ptr<ScreenItem> item;
};

TEST_F(LinkTooltipTest, PlainLineNamesBothEndsWithTheSubnameAtTheChosenEnd)
{
    // The item gets a tdIN half and the pump a tdOUT half, so the same link reads with <== from
    // the item's field and with ==> from the pump's. The bool puts the subname at the near end
    // (false) or the far end (true).
    linkFieldTo(*item, item->m_Fill, "Filling | Color", *pump, dtCOLOR);
    EXPECT_EQ(item->m_Fill.GetLinksToolTip(false, 0),
              "Screen 1 | Rect | Filling | Color <== Pumps | Pump  main");
    EXPECT_EQ(item->m_Fill.GetLinksToolTip(true, 0),
              "Screen 1 | Rect <== Pumps | Pump  main | Filling | Color");
    EXPECT_EQ(pump->m_Links.GetLinksToolTip(true, 0),
              "Pumps | Pump  main ==> Screen 1 | Rect | Filling | Color");
    for (int index : {-1, 1})
        EXPECT_TRUE(item->m_Fill.GetLinksToolTip(false, index).isEmpty()) << index;

    // Links to a whole element show no subname at either end.
    pump->m_Links.Clear();
    pump->m_Links.AddLink(104, 107, ZMLinkType::element_link, tdOUT, dtDINT, false, "Sub", "", {},
                          false);
    EXPECT_EQ(pump->m_Links.GetLinksToolTip(false, 0), "Pumps | Pump  main ==> Screen 1 | Rect");
    EXPECT_EQ(pump->m_Links.GetLinksToolTip(true, 0), "Pumps | Pump  main ==> Screen 1 | Rect");
}

TEST_F(LinkTooltipTest, PlainLineIsEmptyForOtherDirectionsAndMissingEnds)
{
    // A free-standing field will do, since both ends come from the ids in a record. The three
    // records give no text for different reasons: a direction that is neither in nor out, an
    // unregistered far end and an unregistered near end.
    ZMLinkBase field(ZMLinkBase::multiple);
    field.AddLink(104, 107, ZMLinkType::property, tdINOUT, dtDINT, false, "s", "", {}, false);
    field.AddLink(104, 999, ZMLinkType::property, tdOUT, dtDINT, false, "s", "", {}, false);
    field.AddLink(999, 107, ZMLinkType::property, tdOUT, dtDINT, false, "s", "", {}, false);
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(field.GetLinksToolTip(false, index).isEmpty()) << index;
    EXPECT_TRUE(ZMLinkBase(ZMLinkBase::single).GetLinksToolTip(false, 0).isEmpty());
    EXPECT_TRUE(ZMLinkBase(ZMLinkBase::single).GetLinksToolTip(false, tdBOTH).isEmpty());
}

// Up to three ancestors are kept; with four or five the outermost three are dropped, and what is
// left starts below the workstation. The workstation and the nodes above it count too: the
// fixture's Rect has Project, ARM 1, Graphics and Screen 1 above it, so four less three leaves
// only Screen 1.
TEST_F(LinkTooltipTest, PlainLineShowsFewAncestorsAndNothingFromTheWorkstationUp)
{
    struct Case
    {
        const char* name;
        std::vector<ZMElementType> ancestors; // outermost first, named A1, A2, ...
        QString path;
    };
    const ZMElementType o = ZMElementType::Objects;
    const ZMElementType w = ZMElementType::ARM;
    const QList<Case> cases = {
        {"no ancestor", {}, "E"},
        {"three ancestors", {o, o, o}, "A1 | A2 | A3 | E"},
        {"parent is the workstation", {o, o, w}, "E"},
        {"workstation above the parent", {w, o, o}, "A2 | A3 | E"},
        {"four ancestors: the parent only", {o, o, o, o}, "A4 | E"},
        {"five ancestors: all but the outermost three", {o, o, o, o, o}, "A4 | A5 | E"},
        {"five, the grandparent is the workstation", {o, o, o, w, o}, "A5 | E"},
    };
    LinkEnd far(nullptr, 500, "F");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ids from 600 and 700 can recur because all that is built for one case is destroyed
        // at the end of its turn, the element before its ancestors.
        std::vector<std::unique_ptr<Node>> chain;
        ZMCoreBaseElement* parent = nullptr;
        for (std::size_t i = 0; i < c.ancestors.size(); ++i) {
            chain.push_back(std::make_unique<Node>(parent, 600 + long(i), QString("A%1").arg(i + 1),
                                                   c.ancestors[i]));
            parent = chain.back().get();
        }
        Node element(parent, 700, "E");
        ZMLinkBase field(ZMLinkBase::multiple);
        field.AddLink(700, 500, ZMLinkType::element_link, tdOUT, dtDINT, false, "", "", {}, false);
        EXPECT_EQ(field.GetLinksToolTip(false, 0), c.path + " ==> F");
    }
}

TEST_F(LinkTooltipTest, NumberTagsAreCutFromNames)
{
    // A tag runs from the first # up to the next space, which stays, so "Pump #12 main" keeps two
    // spaces. With no space after the tag nothing is cut, and a second tag is left in place.
    const QList<QPair<QString, QString>> names = {
        {"Pump #12 main", "Pump  main"}, {"Pump #12", "Pump #12"}, {"Pump", "Pump"},
        {"#1 a #2 b", " a #2 b"},        {"a#b c", "a c"},         {"# x", " x"},
    };
    for (const auto& n : names) {
        LinkEnd far(nullptr, 500, n.first);
        ZMLinkBase field(ZMLinkBase::multiple);
        field.AddLink(107, 500, ZMLinkType::element_link, tdIN, dtDINT, false, "", "", {}, false);
        EXPECT_EQ(field.GetLinksToolTip(false, 0), "Screen 1 | Rect <== " + n.second)
            << n.first.toStdString();
    }
}

TEST_F(LinkTooltipTest, RichTextListsIncomingBeforeOutgoingWithFullPaths)
{
    LinkEnd tag(nullptr, 200, "Tag 1");
    pump->AddLink(200, ZMLinkType::property, tdIN, dtDINT, false, "Value", "", false);
    linkFieldTo(*item, item->m_Fill, "Filling | Color", *pump, dtCOLOR);

    // The rich form shows the path from the root, Project and ARM 1 included, but number tags are
    // still cut.
    const QString pumpPath = "Project | ARM 1 | Variables | Pumps | Pump  main";
    const QString in = line(pumpPath + " | Value", " &lt;== ", "Tag 1");
    const QString out = line(pumpPath + " | Filling | Color", " ==&gt; ",
                             "Project | ARM 1 | Graphics | Screen 1 | Rect");
    EXPECT_EQ(pump->m_Links.GetLinksToolTip(false, tdBOTH),
              incomingCaption() + in + outgoingCaption() + out);
    EXPECT_EQ(pump->m_Links.GetLinksToolTip(false, tdIN), incomingCaption() + in);
    EXPECT_EQ(pump->m_Links.GetLinksToolTip(false, tdOUT), outgoingCaption() + out);
    EXPECT_TRUE(pump->m_Links.GetLinksToolTip(false, tdINOUT).isEmpty());

    LinkEnd tag2(nullptr, 201, "Tag 2");
    pump->AddLink(201, ZMLinkType::property, tdIN, dtDINT, false, "Value", "", false);
    // Lines of one direction are joined by a newline, with none after the last.
    EXPECT_EQ(pump->m_Links.GetLinksToolTip(false, tdIN),
              incomingCaption() + in + "\n" + line(pumpPath + " | Value", " &lt;== ", "Tag 2"));
}

TEST_F(LinkTooltipTest, RichTextIsEmptyWhenASelectedRecordLeadsNowhere)
{
    // The first record reaches the item, the second an id that is not registered. One such record
    // empties the whole text instead of losing just its own line; tdOUT does not select it, so
    // that text survives.
    pump->AddLink(107, ZMLinkType::property, tdOUT, dtDINT, false, "Filling | Color", "", false);
    pump->AddLink(999, ZMLinkType::property, tdIN, dtDINT, false, "Value", "", false);
    EXPECT_TRUE(pump->m_Links.GetLinksToolTip(false, tdBOTH).isEmpty());
    EXPECT_TRUE(pump->m_Links.GetLinksToolTip(false, tdIN).isEmpty());
    EXPECT_FALSE(pump->m_Links.GetLinksToolTip(false, tdOUT).isEmpty());
}

TEST_F(LinkTooltipTest, RichTextEscapesNamesAndSubnames)
{
    LinkEnd odd(nullptr, 300, "Tank <A> & \"B\"");
    odd.AddLink(107, ZMLinkType::property, tdOUT, dtDINT, false, "Level <%>", "", false);
    EXPECT_EQ(odd.m_Links.GetLinksToolTip(false, tdOUT),
              outgoingCaption() + line("Tank &lt;A&gt; &amp; &quot;B&quot; | Level &lt;%&gt;",
                                       " ==&gt; ", "Project | ARM 1 | Graphics | Screen 1 | Rect"));
    // The plain form is plain text and stays as written.
    EXPECT_EQ(odd.m_Links.GetLinksToolTip(false, 0),
              "Tank <A> & \"B\" | Level <%> ==> Screen 1 | Rect");
}

TEST_F(LinkTooltipTest, LineHelpersGiveTheirLayouts)
{
    // Each helper puts a space before its text and ends the paragraph with a newline.
    EXPECT_EQ(ZMLinkBase::GetColorArgStr("#008000", "On"),
              kP + "<span style=\" font-weight:bold; color:#008000;\"> On</span></p>\n");
    EXPECT_EQ(ZMLinkBase::GetTwoArgStr("Value:", "12"),
              kP + "<span style=\" font-weight:normal; color:#000000;\"> Value:</span>"
                   "<span style=\" font-weight:bold; color:#008000;\"> 12</span></p>\n");
    EXPECT_EQ(ZMLinkBase::GetTwoColorArgStr("#111111", "a", "#222222", "b"),
              kP + "<span style=\" font-weight:normal; color:#111111;\"> a</span>"
                   "<span style=\" font-weight:bold; color:#222222;\"> b</span></p>\n");
    EXPECT_EQ(ZMLinkBase::GetIncomingCommunicationsStr(), incomingCaption());
    EXPECT_EQ(ZMLinkBase::GetOutgoingCommunicationsStr(), outgoingCaption());
}

} // namespace
