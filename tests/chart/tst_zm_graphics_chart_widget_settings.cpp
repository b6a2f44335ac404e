// The trend chart's settings, curves and element: the stored form key for key through the real
// factory and project core, the property sheet with its curves as items, the items edit that
// rebuilds the curves with their links, and the undo verbs that keep far ends in step.

#include "chart/zm_graphics_chart_widget_settings.h"

#include "core/base/zm_core_widget_settings_item_element.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QApplication>
#include <QFont>

namespace {

using namespace zm_test;
using Element = ZMWidgetSettingsGraphicsItemElement<ZMChartSettings>;

// The rows are compared in stored order and letter for letter, "grig_color" included, so a renamed
// or moved key fails the tests. The last entry has no "=" because curves is a node of its own and
// not a property.
QStringList defaultRows()
{
    // Taken from the running application, since the default font family differs between machines.
    const QString family = QApplication::font().family();
    return {"widget_fon_color=#FF626262",
            "chart_fon_color=#FFFFFFFF",
            "is_heading=false",
            "heading=Heading",
            "heading_color=#FF000000",
            "heading_font=" + family + ",10",
            "is_use_grid=true",
            "grig_color=#FF000000",
            "grid_style=1",
            "is_use_legend=false",
            "legend_font=" + family + ",7",
            "range=60",
            "time_splitting=6",
            "units=1",
            "time_axis_color=#FF000000",
            "time_signature_color=#FF000000",
            "time_signature_font=" + family + ",7",
            "time_format=0",
            "values_splitting=5",
            "values_axis_color=#FF000000",
            "values_signature_color=#FF000000",
            "values_signature_font=" + family + ",7",
            "is_scrolling=true",
            "values_max=100",
            "values_min=0",
            "is_use_archive=false",
            "buffer=500",
            "use_panel_with_buttons=true",
            "transparency=0",
            "visibility=true",
            "tooltip=",
            "layer=0",
            "curves"};
}

// Reads only the direct property children. A missing attribute turns into an empty text, so
// "title=" stands for an empty value as well as for one that was not written.
QStringList curveRows(const ptree& curve)
{
    QStringList rows;
    for (const auto& child : curve)
        if (child.first == "property")
            rows << QString::fromStdString(child.second.get("<xmlattr>.name", "") + "=" +
                                           child.second.get("<xmlattr>.value", ""));
    return rows;
}

ptree propertyNode(const std::string& name, const std::string& value)
{
    ptree row;
    // Property trees keep XML attributes under the <xmlattr> key, the same place where the
    // settings look for name and value.
    row.put("<xmlattr>.name", name);
    row.put("<xmlattr>.value", value);
    return row;
}

// Each test gets its own temporary directory, which QTemporaryDir removes along with the fixture,
// so project files from one test cannot reach another.
class ChartSettingsTest : public FactoryTest
{
protected:
    void SetUp() override
    {
        FactoryTest::SetUp();
        ASSERT_TRUE(m_Dir.isValid());
    }
    QTemporaryDir m_Dir;
};

TEST_F(ChartSettingsTest, TheChartElementStoresEveryKeyAndItsCurveInOrder)
{
    const QString file = m_Dir.filePath(QStringLiteral("chart.zm_scada_prj"));
    // Declared outside the block because the id is what finds the element again, first in the file
    // and then in the reopened project.
    long id = 0;
    {
        // The inner block ends the project's life before the file is read and the singletons are
        // released; only the file and the id remain.
        ItemProject project;
        ZMScreenBaseGraphicsItemElement* item = project.Add(2700);
        ASSERT_NE(dynamic_cast<Element*>(item), nullptr);
        id = item->GetID();
        ASSERT_TRUE(project.Save(file));
    }
    const ptree stored = storedElement(readProjectFile(file), id);
    EXPECT_EQ(settingsRows(stored), defaultRows());
    const ptree& curves = stored.get_child("curves");
    // An ASSERT, since get_child below throws when there is no curve node.
    ASSERT_EQ(curves.count("curve"), 1u);
    EXPECT_EQ(curveRows(curves.get_child("curve")),
              (QStringList{"curve_name=Curve 1", "title=", "value=", "line_color=#FFFF0000",
                           "line_style=0", "line_thickness=1", "max_val=100", "min_val=0",
                           "curve_type=0"}));

    // Clears the shared state of the first project, so that whatever the id lookup finds
    // afterwards comes from the file.
    releaseCoreSingletons();
    // Has to stay in scope as long as item is used, because the element belongs to the project
    // opened here.
    const auto core = reopen(file);
    auto* item = dynamic_cast<Element*>(ZMCoreIDContainer::instance()->Get(id));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(settingsRows(*item), defaultRows());
}

TEST_F(ChartSettingsTest, CurvesAndHiddenSwitchesSurviveTheProjectFile)
{
    const QString file = m_Dir.filePath(QStringLiteral("curves.zm_scada_prj"));
    long id = 0;
    {
        ItemProject project;
        auto* item = dynamic_cast<Element*>(project.Add(2700));
        ASSERT_NE(item, nullptr);
        ZMChartSettings& s = item->GetSettings();
        // The values chosen here differ from the defaults, for example range 40 against 60 and
        // scrolling off against on. A key lost in saving or loading would bring the default back
        // and show up below.
        s.setIsScrolling(false);
        s.setUseArchive(true);
        s.setRange(40);
        // The alpha of 128 shows that transparency is stored with the colour.
        s.setWidgetFonColor(QColor(255, 0, 0, 128));
        auto& list = s.GetCurvesContainer()->GetCurvesSettings();
        list.append(ZMCurveSettings_sp::create(1, s.m_iBuffer, QStringLiteral("Pressure")));
        // The comma shows that a title passes through the file unchanged.
        list[1]->setTitle(QStringLiteral("P, bar"));
        list[1]->setCurveType(1);
        list[1]->setLineStyle(7);
        id = item->GetID();
        ASSERT_TRUE(project.Save(file));
    }
    const ptree stored = storedElement(readProjectFile(file), id);
    EXPECT_EQ(stored.get_child("curves").count("curve"), 2u);
    releaseCoreSingletons();
    const auto core = reopen(file);
    auto* item = dynamic_cast<Element*>(ZMCoreIDContainer::instance()->Get(id));
    ASSERT_NE(item, nullptr);
    ZMChartSettings& s = item->GetSettings();
    EXPECT_FALSE(s.getIsScrolling());
    EXPECT_TRUE(s.getUseArchive());
    EXPECT_EQ(s.getRange(), 40);
    EXPECT_EQ(s.getWidgetFonColor(), QColor(255, 0, 0, 128));
    const auto& list = s.GetCurvesContainer()->GetCurvesSettings();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1]->CurveName(), QStringLiteral("Pressure"));
    EXPECT_EQ(list[1]->Title(), QStringLiteral("P, bar"));
    EXPECT_EQ(list[1]->CurveType(), 1);
    EXPECT_EQ(list[1]->LineStyle(), 7);
    // Neither the index nor the buffer size is among a curve's stored rows. Loading has to derive
    // the index from the curve's place in the list and the size from the chart's own buffer, which
    // is 500 by default.
    EXPECT_EQ(list[1]->Index(), 1);
    EXPECT_EQ(list[1]->BufferSize(), 500);
}

TEST_F(ChartSettingsTest, ReadingCurvesKeepsWhatItCannotReadAndNeverLeavesNone)
{
    // Declared first, so that it outlives the container and the curves that are built with it.
    int buffer = 500;
    ZMCurvesContainer curves(buffer);
    ptree empty;
    // A node without curves still has to leave one, the default "Curve 1".
    curves.Load(empty, std::string());
    ASSERT_EQ(curves.GetCurvesSettings().size(), 1);
    EXPECT_EQ(curves.GetCurvesSettings()[0]->CurveName(), QStringLiteral("Curve 1"));

    ptree node;
    ptree& curve = node.add_child("curve", ptree());
    // Three properties, two of them unreadable: "spline" is not a number and leaves type 0,
    // "nocolour" gives an invalid colour, and the thickness of 3 between them is still read. One
    // bad value does not stop the rest.
    curve.add_child("property", propertyNode("curve_type", "spline"));
    curve.add_child("property", propertyNode("line_thickness", "3"));
    curve.add_child("property", propertyNode("line_color", "nocolour"));
    node.add_child("other", ptree());
    // The container already holds the default curve from the first load. A size of 1 afterwards
    // shows that loading replaces the list, and that the "other" node is not counted as a curve.
    curves.Load(node, std::string());
    ASSERT_EQ(curves.GetCurvesSettings().size(), 1);
    const ZMCurveSettings& read = *curves.GetCurvesSettings()[0];
    EXPECT_EQ(read.CurveType(), 0);
    EXPECT_EQ(read.LineThickness(), 3);
    EXPECT_FALSE(read.LineColor().isValid());

    // Two curves that keep their default names share their subname.
    ZMCurveSettings a(0, buffer), b(1, buffer);
    // The indexes 0 and 1 do not enter the name, so a subname alone cannot tell two such curves
    // apart.
    EXPECT_EQ(a.LinkSubname(), QStringLiteral("Curve 1 | Value"));
    EXPECT_EQ(b.LinkSubname(), a.LinkSubname());
}

TEST_F(ChartSettingsTest, ACurveLinkGuidTravelsOnlyWithTheGuidModes)
{
    int buffer = 500;
    ZMCurveSettings curve(0, buffer);
    // Copied before saving, as the value both restored curves are measured against.
    const QString guid = curve.getLink()->GetLinkGUID();
    ptree curves;
    curve.Save(curves, "save guid");
    const ptree& stored = curves.get_child("curve");

    ZMCurveSettings restored(0, buffer);
    restored.Load(stored, "restore guid");
    EXPECT_EQ(restored.getLink()->GetLinkGUID(), guid);
    ZMCurveSettings plain(0, buffer);
    const QString own = plain.getLink()->GetLinkGUID();
    // The node does hold the GUID, but this load names no mode, so the curve has to keep the one
    // it was created with. Otherwise a copied curve would share the identity of its model.
    plain.Load(stored, std::string());
    EXPECT_EQ(plain.getLink()->GetLinkGUID(), own);
}

TEST_F(ChartSettingsTest, TheSheetListsItsGroupsThenTheCurvesAsItems)
{
    ItemProject project;
    auto* item = dynamic_cast<Element*>(project.Add(2700));
    ASSERT_NE(item, nullptr);
    const ptree sheet = item->GetProperties(QFlags<GetPropertiesFlag>());
    EXPECT_EQ(sheet.get("options.<xmlattr>.items", ""), "true");
    EXPECT_EQ(sheet.get("options.<xmlattr>.items_caption", ""), "Curves");
    EXPECT_EQ(sheetRow(sheet, "angle"), "<none>");

    QStringList order;
    // The rows before the "Background" group are skipped. From there on a group is noted as title
    // and property count, so two properties give "Background:2", a loose property by its name, and
    // any other node by its tag, such as "items".
    bool seenBackground = false;
    for (const auto& child : sheet) {
        const std::string title = child.second.get("<xmlattr>.title", "");
        if (child.first == "group" && (seenBackground || title == "Background")) {
            seenBackground = true;
            order << QString::fromStdString(title + ":" +
                                            std::to_string(child.second.count("property")));
        } else if (seenBackground) {
            order << QString::fromStdString(
                child.first == "property" ? child.second.get("<xmlattr>.name", "") : child.first);
        }
    }
    EXPECT_EQ(order,
              (QStringList{"Background:2", "Heading:4", "Grid:3", "Legend:2", "Time Axis:7",
                           "Values Axis:6", "Data Presentation:1", "Panel With Buttons:1",
                           "transparency", "visibility", "tooltip", "layer", "items", "events"}));
    // The counts above say nothing about the order inside a group, so two pairs are checked here:
    // units before range, and the minimum before the maximum.
    const QStringList rows = sheetRows(sheet);
    EXPECT_LT(rows.indexOf(QRegularExpression("^Time Axis/units=.*")),
              rows.indexOf(QRegularExpression("^Time Axis/range=.*")));
    EXPECT_LT(rows.indexOf(QRegularExpression("^Values Axis/values_min=.*")),
              rows.indexOf(QRegularExpression("^Values Axis/values_max=.*")));
    // The grid style row names is_use_grid as the switch that disables it.
    EXPECT_EQ(sheetRow(sheet, "grid_style"),
              "Grid Style:border_style:disable_if_false:is_use_grid");
    const ptree& items = sheet.get_child("items");
    EXPECT_EQ(items.get("<xmlattr>.items_category", ""), "1");
    EXPECT_EQ(items.get("item.<xmlattr>.item_title", ""), "Curve 1");
}

TEST_F(ChartSettingsTest, AnEditedGroupMayCarryTheHiddenSwitchesButNotRootOrLayerRows)
{
    ZMChartSettings s;
    ptree edited;
    // The group has no title, and its is_scrolling row is still applied, so the edit does not
    // depend on which group a row comes from.
    ptree& group = edited.add_child("group", ptree());
    group.add_child("property", propertyNode("is_scrolling", "false"));
    // Ignored although it sits inside a group: the layer keeps its default of 0.
    group.add_child("property", propertyNode("layer", "5"));
    // Ignored because it lies at the root. The same property counts only inside a group, so the
    // heading stays "Heading".
    edited.add_child("property", propertyNode("heading", "changed"));
    s.UpdateProperties(edited, QVariant());
    EXPECT_FALSE(s.getIsScrolling());
    EXPECT_EQ(s.Layer(), 0);
    EXPECT_EQ(s.getHeading(), QStringLiteral("Heading"));
}

TEST_F(ChartSettingsTest, AnItemsEditRebuildsTheCurvesWithTheirLinks)
{
    ItemProject project;
    auto* item = dynamic_cast<Element*>(project.Add(2700));
    ASSERT_NE(item, nullptr);
    // A local object registered by id so that the link has a far end to find. It must be taken out
    // of the container before it goes out of scope, which the last line does.
    LinkEnd end(nullptr, 901, QStringLiteral("end"));
    ZMCoreIDContainer::instance()->Add(901, &end);
    ZMCurvesContainer& curves = *item->GetSettings().GetCurvesContainer();
    ZMCurveSettings& first = *curves.GetCurvesSettings()[0];
    linkField(*item, *first.getLink(), first.LinkSubname(), end);
    // Copied now because the update below rebuilds the curves, after which the reference first
    // must no longer be used. The container itself stays, so curves remains usable.
    const QString guid = first.getLink()->GetLinkGUID();

    // The sheet's items with the first renamed and a second curve added.
    ptree sheet = item->GetProperties(QFlags<GetPropertiesFlag>());
    ptree& items = sheet.get_child("items");
    items.get_child("item").put("<xmlattr>.item_title", "Flow");
    // A copy of the renamed first item, which brings along the first curve's GUID and link.
    ptree added = items.get_child("item");
    added.put("<xmlattr>.item_title", "Level");
    // Gives the copied "value" row another GUID and drops its link. Left as copied, both items
    // would claim the same link.
    for (auto& row : added)
        if (row.first == "property" && row.second.get("<xmlattr>.name", "") == "value") {
            row.second.put("<xmlattr>.link_guid", "{other}");
            row.second.erase("link");
        }
    items.add_child("item", added);
    EditedItem edited(*item);
    item->UpdateProperties(sheet, QVariant());

    ASSERT_EQ(curves.GetCurvesSettings().size(), 2);
    EXPECT_EQ(curves.GetCurvesSettings()[0]->CurveName(), QStringLiteral("Flow"));
    // The curve was renamed and rebuilt, yet it keeps its GUID and its link, so the GUID carries
    // the identity and not the name.
    EXPECT_EQ(curves.GetCurvesSettings()[0]->getLink()->GetLinkGUID(), guid);
    EXPECT_TRUE(curves.GetCurvesSettings()[0]->IsLinks());
    EXPECT_EQ(curves.GetCurvesSettings()[1]->CurveName(), QStringLiteral("Level"));
    EXPECT_FALSE(curves.GetCurvesSettings()[1]->IsLinks());
    // Looking the GUID up through the element has to lead to the link of the rebuilt curve, not to
    // that of the one it replaced.
    EXPECT_EQ(item->GetLink(guid), curves.GetCurvesSettings()[0]->getLink());
    ZMCoreIDContainer::instance()->Remove(901);
}

TEST_F(ChartSettingsTest, RestoringItemsLinksClearsTheMirrorOfARemovedCurve)
{
    ItemProject project;
    auto* item = dynamic_cast<Element*>(project.Add(2700));
    ASSERT_NE(item, nullptr);
    LinkEnd end(nullptr, 902, QStringLiteral("end"));
    ZMCoreIDContainer::instance()->Add(902, &end);
    ZMChartSettings& s = item->GetSettings();
    auto& list = s.GetCurvesContainer()->GetCurvesSettings();
    list.append(ZMCurveSettings_sp::create(1, s.m_iBuffer, QStringLiteral("Second")));
    // Both curves point at the same far end, which therefore holds two mirror records. Their names
    // differ, so the subname tells which one is left.
    linkField(*item, *list[0]->getLink(), list[0]->LinkSubname(), end);
    linkField(*item, *list[1]->getLink(), list[1]->LinkSubname(), end);
    ASSERT_EQ(end.GetLinks().GetLinkRecords().size(), 2);

    // The order matters: the links are saved while both curves exist, then one curve goes, and the
    // restore clears the far record that no longer has a curve.
    EXPECT_TRUE(item->UpdateLink(QStringLiteral("save items links"), QVariant()));
    list.removeLast();
    EXPECT_TRUE(item->UpdateLink(QStringLiteral("restore items links"), QVariant()));
    const QList<LinkRecord>& left = end.GetLinks().GetLinkRecords();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].subname, QStringLiteral("Curve 1 | Value"));
    ZMCoreIDContainer::instance()->Remove(902);
}

TEST_F(ChartSettingsTest, SavingEventsGivesCurvesThatShareAGuidTheirOwn)
{
    int buffer = 500;
    ZMCurvesContainer curves(buffer);
    LinkEnd end(nullptr, 903, QStringLiteral("end"));
    // Created without a name, so it shares its subname as well as, further down, its GUID with the
    // first curve.
    auto second = ZMCurveSettings_sp::create(1, buffer);
    curves.GetCurvesSettings().append(second);
    for (const auto& curve : curves.GetCurvesSettings())
        curve->getLink()->AddLink(1, 903, ZMLinkType::property, tdIN, dtDINT, false,
                                  curve->LinkSubname(), QString(), QString(), false);
    // Forces the clash. After "save events" the two GUIDs have to differ again, or a lookup by
    // GUID could not tell the curves apart.
    second->getLink()->SetLinkGUID(curves.GetCurvesSettings()[0]->getLink()->GetLinkGUID());
    EXPECT_TRUE(curves.UpdateLink(QStringLiteral("save events"), QVariant()));
    EXPECT_NE(second->getLink()->GetLinkGUID(),
              curves.GetCurvesSettings()[0]->getLink()->GetLinkGUID());
}

TEST_F(ChartSettingsTest, TheRegistryNamesTheThreeLinkFields)
{
    // Two objects of the same type, and still three entries in the registry: the fields are
    // registered once for the type and not again for each object.
    ZMChartSettings first;
    ZMChartSettings second;
    EXPECT_EQ(
        registryOf<ZMChartSettings>(),
        (QStringList{"Transparency:ZMLinkInt", "Visibility:ZMLinkBool", "Tooltip:ZMLinkString"}));
}

} // namespace
