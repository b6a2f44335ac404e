/*
 * Runs the settings element of screen widgets through lookup, removal, upkeep, editing and undo of
 * its links, on an event log, which is given no graphics item, and on a trend chart, which also
 * has curves. The fixture puts both on one screen and joins the chart alone to an editor widget,
 * so edits of the chart reach an undo stack. Link records are mostly loaded straight into the
 * fields, curves and event parameters, and the checks then show which of these three places
 * answered. Undo steps go to a recorder that only notes their kind, except in the last test, which
 * plays them on a real stack.
 */
#include "core/base/zm_core_widget_settings_item_element.h"

#include "tests/core/base/zm_settings_item_test_fixtures.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget_undo_redo.h"

#include <gtest/gtest.h>

#include <memory>

using namespace zm_test;

namespace {

using LogElement = ZMWidgetSettingsGraphicsItemElement<WidgetFixtureSettings>;
using ChartElement = ZMWidgetSettingsGraphicsItemElement<ChartFixtureSettings>;

// The override does not call the base, so a test sees how many steps an edit recorded and of what
// kind, but nothing can be undone through it.
struct KindRecorder : RecordingUndoStack
{
    void addItemPropertiesUndo(ZMCoreScreenElement*, int, const ptree&, const ptree&,
                               ZMUndoScreenItemKind kind) override
    {
        m_lKinds << kind;
    }
    QList<ZMUndoScreenItemKind> m_lKinds;
};

bool hasRow(const ptree& tree, const std::string& name)
{
    // Rows sit two levels down, as children of a group. A row without a name attribute reads as an
    // empty name and so matches no real one.
    for (const auto& group : tree)
        for (const auto& row : group.second)
            if (row.second.get("<xmlattr>.name", "") == name)
                return true;
    return false;
}

// A screen on an open editor with an event log (index 0) and a trend chart (index 1).
class WidgetItemTest : public CoreTest
{
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        m_pScreen = std::make_unique<ZMCoreScreenElement>(
            nullptr, ZMElementType::Screen, 50, QStringLiteral("S"), false, -1, QString());
        // The fixture keeps the log and the chart as plain pointers and never deletes them itself;
        // they are handed to the screen below.
        m_pLog = new LogElement(m_pScreen.get(), ZMElementType::Screen_Graphics_Item, 60,
                                QStringLiteral("Log"), 2600, QString());
        m_pChart = new ChartElement(m_pScreen.get(), ZMElementType::Screen_Graphics_Item, 61,
                                    QStringLiteral("Chart"), 2700, QString());
        m_pScreen->Add(m_pLog);
        m_pScreen->Add(m_pChart);
        // Number 80 is the far end that the loaded records name, as 60 and 61 are the log and the
        // chart.
        m_pVar = std::make_unique<LinkEnd>(nullptr, 80, QStringLiteral("V"));
        m_Widget.m_pScreen = m_pScreen.get();
        m_Widget.m_pUndoRedo = &m_Recorder;
        // Only the chart gets a graphics item. The log stays without one, and the editing test
        // relies on that for its dropped edit.
        m_Graphics.m_pWidget = &m_Widget;
        m_Graphics.m_pHolder = m_pChart;
        m_pChart->SetGraphicsElement(&m_Graphics);
    }
    void TearDown() override
    {
        // The variable goes while the screen is still there, and both go before the base fixture
        // is taken down.
        m_pVar.reset();
        m_pScreen.reset();
        CoreTest::TearDown();
    }
    ChartFixtureSettings& chart() { return m_pChart->GetSettings(); }
    ZMEvent& chartEventParameter()
    {
        // Each call adds another action to the chart's events. The returned reference points into
        // the event tree, so it must not be used after an edit has rebuilt the nodes.
        ZMEvent& action =
            addAction(chart().m_Events, ZMEventID::MousePress, ZMEventAction::OpenScreen);
        return parameterOf(action, ZMEventAction::OpenScreen);
    }
    // Loads a record to element 80 with subname into a link part of the chart.
    static void load(ZMLinkBase& part, const QString& subname, bool event = false)
    {
        // Writes one side of a link only: nothing is added to the variable. The event flag
        // switches type and direction together, so a property record comes in and an event record
        // goes out.
        part.LoadLink(61, 80, event ? ZMLinkType::event_link : ZMLinkType::property,
                      event ? tdOUT : tdIN, dtDINT, event, subname, QString(), QString());
    }

    std::unique_ptr<ZMCoreScreenElement> m_pScreen;
    LogElement* m_pLog = nullptr;
    ChartElement* m_pChart = nullptr;
    std::unique_ptr<LinkEnd> m_pVar;
    FixtureScreenWidget m_Widget;
    PlacedGraphicsItem m_Graphics;
    KindRecorder m_Recorder;
};

TEST_F(WidgetItemTest, SheetNeverOffersAnAngle_StorageRoundTrips_LayerStaysPlain)
{
    const GetPropertiesFlags none;
    EXPECT_FALSE(hasRow(m_pChart->GetProperties(none), "angle"));
    EXPECT_FALSE(hasRow(m_pLog->GetProperties(none), "angle"));
    // These two rows must be found, or the checks for a missing angle would also pass with a
    // search that never finds anything.
    EXPECT_TRUE(hasRow(m_pLog->GetProperties(none), "width"));
    EXPECT_TRUE(hasRow(m_pLog->GetProperties(none), "tooltip"));

    EXPECT_EQ(m_pLog->GetLayerIndex(), 0);
    m_pLog->ResetLayer();
    EXPECT_EQ(m_pLog->GetSettings().m_iLayer, 4);

    m_pLog->GetSettings().m_Transparency.m_Value = 30;
    m_pLog->SetTop(7);
    ptree node;
    m_pLog->Save(node, std::string());
    // The copy has another number and name and no parent. The 30 and the 7 were set on the log
    // alone, so they show what the node carried over.
    LogElement copy(nullptr, ZMElementType::Screen_Graphics_Item, 70, QStringLiteral("L"), 2600,
                    QString());
    EXPECT_TRUE(copy.Load(node, std::string()));
    EXPECT_EQ(copy.GetSettings().m_Transparency.m_Value, 30);
    EXPECT_EQ(copy.GetTop(), 7);
    EXPECT_EQ(copy.GetSettings().m_iLayer, 4);
}

TEST_F(WidgetItemTest, LookupsAskTheFieldsThenTheEventsThenTheCurves)
{
    EXPECT_EQ(m_pLog->GetLink(60, 80, QString()), nullptr);
    EXPECT_EQ(m_pChart->GetLink(QStringLiteral("{none}")), nullptr);

    // All parts get the same key (61, 80, "x"), so only the order of the search decides. First the
    // event parameter wins over the curve, then the newly loaded visibility field wins over the
    // event.
    ZMEvent& parameter = chartEventParameter();
    load(parameter.GetLinks(), QStringLiteral("x"), true);
    load(chart().m_Curves.m_lCurves[1], QStringLiteral("x"));
    EXPECT_EQ(m_pChart->GetLink(61, 80, QStringLiteral("x")), &parameter.GetLinks());
    load(chart().m_Visibility, QStringLiteral("x"));
    EXPECT_EQ(m_pChart->GetLink(61, 80, QStringLiteral("x")), &chart().m_Visibility);
    // A link's own GUID still finds the curve and the event parameter that the shared key now
    // hides behind the field.
    EXPECT_EQ(m_pChart->GetLink(chart().m_Curves.m_lCurves[1].GetLinkGUID()),
              &chart().m_Curves.m_lCurves[1]);
    EXPECT_EQ(m_pChart->GetLink(parameter.GetLinks().GetLinkGUID()), &parameter.GetLinks());
}

TEST_F(WidgetItemTest, RemoveLinkCountsCurvesAsPropertyLinks)
{
    struct Case
    {
        const char* name;
        int command;
        const char* subname;
        bool result;
        const char* after; // records of tooltip, curve 1, event parameter
    };
    // Command 0 takes any link, 1 property links and 2 event links, and an empty subname matches
    // every one. A call removes from the first part that matches: with command 1 and an empty
    // subname both the tooltip and the curve fit, yet only the tooltip's record goes, giving "0 1
    // 1".
    const Case cases[] = {
        {"property: an event-only link stays", 1, "Event", false, "1 1 1"},
        {"any: the event link goes", 0, "Event", true, "1 1 0"},
        {"property: a curve's link goes", 1, "Curve 1", true, "1 0 1"},
        {"property: the fields before the curves", 1, "", true, "0 1 1"},
        {"event: curves and fields untouched", 2, "", true, "1 1 0"},
        {"event: a curve's subname", 2, "Curve 1", false, "1 1 1"},
        {"unknown command", 3, "", false, "1 1 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new element for each row, since a removal would carry over to the next. Each part
        // starts with one record, so a 0 in the result marks the part that lost it.
        ChartElement element(nullptr, ZMElementType::Screen_Graphics_Item, 61, QStringLiteral("C"),
                             2700, QString());
        ChartFixtureSettings& s = element.GetSettings();
        load(s.m_Tooltip, QStringLiteral("Tooltip"));
        load(s.m_Curves.m_lCurves[0], QStringLiteral("Curve 1"));
        ZMEvent& action = addAction(s.m_Events, ZMEventID::MousePress, ZMEventAction::OpenScreen);
        ZMEvent& parameter = parameterOf(action, ZMEventAction::OpenScreen);
        load(parameter.GetLinks(), QStringLiteral("Event"), true);

        EXPECT_EQ(element.RemoveLink(80, QString::fromLatin1(c.subname),
                                     static_cast<ZMLinkRemoveCmd>(c.command)),
                  c.result);
        // Comparing all three counts at once also catches a removal from a part that should have
        // been left alone.
        EXPECT_EQ(QStringLiteral("%1 %2 %3")
                      .arg(s.m_Tooltip.GetLinkRecords().size())
                      .arg(s.m_Curves.m_lCurves[0].GetLinkRecords().size())
                      .arg(parameter.GetLinks().GetLinkRecords().size()),
                  QString::fromLatin1(c.after));
    }
}

TEST_F(WidgetItemTest, ClearLinksEmptiesEventsAndCurvesButNotTheFields)
{
    // One record in each kind of place, so the field that keeps its link can be told from the two
    // that lose theirs.
    load(chart().m_Transparency, QStringLiteral("Transparency"));
    load(chart().m_Curves.m_lCurves[0], QStringLiteral("Curve 1"));
    ZMEvent& parameter = chartEventParameter();
    load(parameter.GetLinks(), QStringLiteral("Event"), true);
    m_pChart->ClearLinks();
    EXPECT_TRUE(chart().m_Transparency.IsLinks());
    EXPECT_FALSE(chart().m_Curves.m_lCurves[0].IsLinks());
    EXPECT_FALSE(parameter.GetLinks().IsLinks());
}

TEST_F(WidgetItemTest, MaintenanceVerbsReachFieldsCurvesAndEventsAsTheyChoose)
{
    ZMEvent& parameter = chartEventParameter();
    linkParameterTo(*m_pChart, parameter, *m_pVar);
    linkField(*m_pChart, chart().m_Tooltip, QStringLiteral("Tooltip"), *m_pVar);
    // Empties the variable's side while the chart keeps its own records, which gives the restore
    // verbs something to put back.
    m_pVar->ClearLinks();
    const auto verb = [this](const char* text) {
        return m_pChart->UpdateLink(QVariant(QString::fromLatin1(text)), QVariant());
    };

    EXPECT_TRUE(verb("restore events links"));
    EXPECT_TRUE(chart().m_Curves.m_lVerbs.isEmpty());
    // Only the event's record is back; the tooltip's link has to wait for the wider verb.
    ASSERT_EQ(m_pVar->GetLinks().GetLinkRecords().size(), 1);
    EXPECT_TRUE(m_pVar->GetLinks().GetLinkRecords().first().is_event);

    EXPECT_TRUE(verb("restore links"));
    EXPECT_EQ(chart().m_Curves.m_lVerbs, QStringList{QStringLiteral("restore links")});
    // Two and not three: the tooltip's record is added, and the event's record restored before is
    // not doubled.
    EXPECT_EQ(m_pVar->GetLinks().GetLinkRecords().size(), 2);

    EXPECT_FALSE(verb("Restore links"));
    EXPECT_TRUE(verb("save items links") == false);
    // The verbs are case-sensitive, and a text the element does not know is still passed to the
    // curves: one verb from before and these two make 3.
    EXPECT_EQ(chart().m_Curves.m_lVerbs.size(), 3);
    EXPECT_FALSE(m_pLog->UpdateLink(QVariant(QStringLiteral("restore items links")), QVariant()));
}

TEST_F(WidgetItemTest, EditsPassTheHintToTheSettings_AndACloneKeepsItsEventLinks)
{
    ZMEvent& parameter = chartEventParameter();
    // Copied before the edit, because the parameter it comes from does not outlive the rebuilding
    // of the event nodes.
    const QString subname = parameter.GetEventSubName();
    parameter.GetLinks().LoadLink(61, 999, ZMLinkType::event_link, tdOUT, dtDINT, true, subname,
                                  QString(), QString());
    ptree edited = m_pChart->GetProperties(GetPropertiesFlags());
    const QVariant hint = hintOf({"adding_clone_undo_redo"});
    m_pChart->UpdateProperties(edited, hint);
    ASSERT_EQ(chart().m_lHints.size(), 1);
    EXPECT_EQ(chart().m_lHints.first(), hint);
    EXPECT_EQ(m_Recorder.m_lKinds, QList<ZMUndoScreenItemKind>{ZMUndoScreenItemKind::AddingClone});
    // The applied description rebuilt the event nodes: asked through the container.
    EXPECT_NE(chart().m_Events.IsLink(61, 999, subname), nullptr);

    // Folding: the snapshot serves every restore until the next save.
    m_pChart->UpdateProperties(edited, hintOf({"save_undo_redo"}));
    m_pChart->UpdateProperties(edited, hintOf({"restore_undo_redo"}));
    m_pChart->UpdateProperties(edited, hintOf({"restore_undo_redo"}));
    // The clone gave one step, the save adds none and each of the two restores adds one: 1 + 0 + 2
    // = 3.
    EXPECT_EQ(m_Recorder.m_lKinds.size(), 3);

    // Replaying passes the hint on too, and clears the events' links when asked.
    m_pChart->UndoUpdateProperties(edited, hintOf({"clear_events_links"}));
    EXPECT_FALSE(chart().m_Events.IsLinks());
    // Replaying a step must not record a new one, so the count stays at 3.
    EXPECT_EQ(m_Recorder.m_lKinds.size(), 3);

    // Not on an open editor: dropped.
    m_pLog->UpdateProperties(edited, QVariant());
    // The settings note every hint they are handed, so an empty list shows that the edit never got
    // to them.
    EXPECT_TRUE(m_pLog->GetSettings().m_lHints.isEmpty());
}

TEST_F(WidgetItemTest, LinkConfigurationStepRoundTripsThroughTheUndoStack)
{
    // A real stack takes the recorder's place here, because the steps have to be undone and
    // redone.
    ZMScreenEditorWidgetUndoRedo stack;
    m_Widget.m_pUndoRedo = &stack;
    ZMLinkBase& curve = chart().m_Curves.m_lCurves[0];
    curve.LoadLink(61, 80, ZMLinkType::property, tdIN, dtLREAL, false, QStringLiteral("Curve 1"),
                   QStringLiteral("new"), QString());
    // The value holds the link's GUID, the old parameters and the new ones, parted by "~". The
    // record already holds "new": the call notes a change that has been made.
    m_pChart->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                               QVariant(curve.GetLinkGUID() + "~old~new"));
    ASSERT_EQ(stack.undoCount(), 1);
    m_pChart->UpdateProperties(QVariant(QStringLiteral("restore links")),
                               QVariant(curve.GetLinkGUID() + "~old~new"));
    // The same value under another verb records no step.
    EXPECT_EQ(stack.undoCount(), 1);
    // The chart hands the verb to its curves; a curve link is configured by its container.
    stack.undo();
    EXPECT_TRUE(chart().m_Curves.m_lVerbs.contains(QStringLiteral("config_link_undo_redo")));

    // The tooltip is a field, so the element sets its parameters itself and the effect can be read
    // from the record: "b" at first, "a" after undo, "b" again after redo.
    ZMLinkString& tooltip = chart().m_Tooltip;
    tooltip.LoadLink(61, 80, ZMLinkType::property, tdIN, dtSTRING, false, QStringLiteral("Tooltip"),
                     QStringLiteral("b"), QString());
    m_pChart->UpdateProperties(QVariant(QStringLiteral("config_link_undo_redo")),
                               QVariant(tooltip.GetLinkGUID() + "~a~b"));
    ASSERT_TRUE(stack.undo());
    EXPECT_EQ(tooltip.GetLinkRecords().first().params, QStringLiteral("a"));
    ASSERT_TRUE(stack.redo());
    EXPECT_EQ(tooltip.GetLinkRecords().first().params, QStringLiteral("b"));
}

} // namespace
