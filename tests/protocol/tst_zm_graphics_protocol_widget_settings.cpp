// The event-log widget's settings and element: the stored form key for key through the real
// factory and project core, the property sheet, reading rules of Load, an edit with undo and
// redo, and the registry of its three link fields.

#include "protocol/zm_graphics_protocol_widget_settings.h"

#include "core/base/zm_core_widget_settings_item_element.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

#include <QApplication>
#include <QFont>

namespace {

using namespace zm_test;
using Element = ZMWidgetSettingsGraphicsItemElement<ZMProtocolSettings>;

// The expected rows in stored order, 29 of them, in the name=value form that settingsRows yields.
// The font family is read from the running application because the default fonts follow it, so the
// list holds on a machine with another default font. Order counts: the lists are compared whole,
// so a key that moves, is renamed or is added to the stored form must change here too.
QStringList defaultRows()
{
    const QString family = QApplication::font().family();
    return {"filling_color=#FFC0C0C0",
            "header_color=#FF808080",
            "border_radius=12",
            "grid=true",
            "grid_color=#FF808080",
            "text_color=#FF000000",
            "text_font=" + family + ",12",
            "cells_textcolor=#FF000000",
            "hrow_color=#FF808080",
            "cells_textfont=" + family + ",11",
            "grad=0",
            "gcolor2=#FFC0C0C0",
            "light_position1=70",
            "headgrad=1",
            "headgcolor2=#FFC0C0C0",
            "light_position2=60",
            "nomescolor1=#00000000",
            "normalmescolor1=#FF00FF00",
            "warningmescolor1=#FFFFA500",
            "warningmescolor2=#FF0000FF",
            "alarmmescolor1=#FFFF0000",
            "alarmmescolor2=#FFFF0000",
            "defectmescolor1=#FFFFFF00",
            "errormescolor1=#FF000000",
            "falsitymescolor1=#FFFFFFFF",
            "transparency=0",
            "visibility=true",
            "tooltip=",
            "layer=0"};
}

// Wraps a single property row in a parent node, with name and value as XML attributes in Boost's
// ptree layout. Load takes the parent as it is; a test that builds its own tree takes the inner
// row out with get_child("property").
ptree propertyNode(const std::string& name, const std::string& value)
{
    ptree node;
    ptree& row = node.add_child("property", ptree());
    row.put("<xmlattr>.name", name);
    row.put("<xmlattr>.value", value);
    return node;
}

class ProtocolSettingsTest : public FactoryTest
{
protected:
    // The base set-up runs first. A failed assertion here is fatal, so no test body runs without a
    // directory to write to.
    void SetUp() override
    {
        FactoryTest::SetUp();
        ASSERT_TRUE(m_Dir.isValid());
    }
    // Each test gets its own fixture object and so its own directory, which is deleted with its
    // files when the fixture goes.
    QTemporaryDir m_Dir;
};

TEST_F(ProtocolSettingsTest, TheMessageLogElementStoresEveryKeyInOrderAndReadsItBack)
{
    const QString file = m_Dir.filePath(QStringLiteral("log.zm_scada_prj"));
    // Declared outside the block because it is the only thing carried over: the project and its
    // element pointer end with the block, and the reloaded element is found by this id.
    long id = 0;
    {
        ItemProject project;
        ZMScreenBaseGraphicsItemElement* item = project.Add(2600);
        ASSERT_NE(dynamic_cast<Element*>(item), nullptr);
        id = item->GetID();
        ASSERT_TRUE(project.Save(file));
    }
    // The file is checked before anything is loaded from it, so a mistake in saving can't be
    // hidden by a matching mistake in reading.
    EXPECT_EQ(settingsRows(storedElement(readProjectFile(file), id)), defaultRows());

    releaseCoreSingletons();
    // The returned value is held in a named variable so that it lives until the test ends, past
    // the lookup and the checks on the element.
    const auto core = reopen(file);
    auto* item = dynamic_cast<Element*>(ZMCoreIDContainer::instance()->Get(id));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(settingsRows(*item), defaultRows());
}

TEST_F(ProtocolSettingsTest, ChangedValuesSurviveTheProjectFile)
{
    const QString file = m_Dir.filePath(QStringLiteral("changed.zm_scada_prj"));
    long id = 0;
    {
        ItemProject project;
        auto* item = dynamic_cast<Element*>(project.Add(2600));
        ASSERT_NE(item, nullptr);
        ZMProtocolSettings& s = item->GetSettings();
        // Each value differs from its default (radius 5 against 12, gradient 3 against 0, grid
        // false against true), so a Load that skipped a key would show.
        int radius = 5, gradient = 3;
        bool grid = false;
        s.setBorderRadius(radius);
        s.SetGradient(gradient);
        s.setGrid(grid);
        s.SetTextFont(QStringLiteral("Serif,9,Bold"));
        // Four different channel values, so that swapped channels or a lost alpha would fail the
        // comparison.
        s.SetAlarm2MessageColor(QColor(1, 2, 3, 4));
        s.setTooltip(QStringLiteral("log; \"all\""));
        s.setLayer(4);
        id = item->GetID();
        ASSERT_TRUE(project.Save(file));
    }
    releaseCoreSingletons();
    const auto core = reopen(file);
    auto* item = dynamic_cast<Element*>(ZMCoreIDContainer::instance()->Get(id));
    ASSERT_NE(item, nullptr);
    const ZMProtocolSettings& s = item->GetSettings();
    EXPECT_EQ(s.BorderRadius(), 5);
    EXPECT_EQ(s.GetGradient(), 3);
    EXPECT_FALSE(s.Grid());
    EXPECT_EQ(s.GetTextFont(), QStringLiteral("Serif,9,Bold"));
    EXPECT_EQ(s.GetAlarm2MessageColor(), QColor(1, 2, 3, 4));
    EXPECT_EQ(s.Tooltip(), QStringLiteral("log; \"all\""));
    EXPECT_EQ(s.Layer(), 4);
}

TEST_F(ProtocolSettingsTest, LoadKeepsWhatItCannotReadAndReadsColoursByQtNames)
{
    ZMProtocolSettings s;
    // Starts from 2 and not the default 0: after "abc" a result of 2 shows that the old value was
    // kept, while 0 would mean a reset.
    int gradient = 2;
    s.SetGradient(gradient);
    s.Load(propertyNode("grad", "abc"), std::string());
    EXPECT_EQ(s.GetGradient(), 2);

    // Colours behave unlike numbers: text that Qt can't parse replaces the old value with an
    // invalid colour. The last case shows it, as its trailing space turns the dark red loaded just
    // before into QColor(). Eight digits are read alpha first, so #FF00FF00 is opaque green.
    const struct
    {
        const char* text;
        QColor expected;
    } colours[] = {
        {"#FF00", QColor()},
        {"#0f0", QColor(0, 255, 0)},
        {"#00FF00", QColor(0, 255, 0)},
        {"#FF00FF00", QColor(0, 255, 0)},
        {"Dark Red", QColor(139, 0, 0)},
        {"#00FF00 ", QColor()},
    };
    for (const auto& c : colours) {
        s.Load(propertyNode("filling_color", c.text), std::string());
        EXPECT_EQ(s.FillingColor(), c.expected) << c.text;
    }
    // Fully transparent black is a valid colour and not equal to QColor(), so this default must
    // not come out as an invalid one.
    EXPECT_EQ(s.GetNoMessageColor(), QColor(0, 0, 0, 0));
}

TEST_F(ProtocolSettingsTest, TheWordWrapSwitchIsNeitherStoredNorRead)
{
    ZMProtocolSettings s;
    bool wrap = true;
    s.SetWordWrap(wrap);
    ptree node;
    s.Save(node, std::string());
    ZMProtocolSettings read;
    read.Load(node, std::string());
    EXPECT_FALSE(read.GetWordWrap());
    // The same 29 rows as in defaultRows; a stored switch would make it 30.
    EXPECT_EQ(node.count("property"), 29u);
}

TEST_F(ProtocolSettingsTest, TheSheetShowsItsGroupsWithoutAngleAndSkipsMisplacedRows)
{
    ItemProject project;
    auto* item = dynamic_cast<Element*>(project.Add(2600));
    ASSERT_NE(item, nullptr);
    // The sheet must be the same for each of these flag values.
    for (int flags : {0, 1, 2}) {
        const ptree sheet = item->GetProperties(QFlags<GetPropertiesFlag>(flags));
        EXPECT_EQ(sheetRow(sheet, "angle"), "<none>");
        QStringList rows = sheetRows(sheet);
        // The base element's location rows come first.
        rows = rows.mid(rows.indexOf(QRegularExpression(QStringLiteral("^Filling/.*"))));
        const QString font = QApplication::font().family() + ",12";
        // A row reads group/name=value, and a row outside the groups starts with a bare slash.
        // Only 18 of the 29 stored keys appear: the two cells_ keys and the nine message colours
        // are stored but not shown.
        EXPECT_EQ(rows,
                  (QStringList{
                      "Filling/filling_color=#FFC0C0C0", "Filling/header_color=#FF808080",
                      "Filling/border_radius=12", "Filling/hrow_color=#FF808080",
                      "Background Gradient/grad=0", "Background Gradient/gcolor2=#FFC0C0C0",
                      "Background Gradient/light_position1=70", "Header Gradient/headgrad=1",
                      "Header Gradient/headgcolor2=#FFC0C0C0", "Header Gradient/light_position2=60",
                      "Grid/grid=true", "Grid/grid_color=#FF808080",
                      "Text Settings/text_font=" + font, "Text Settings/text_color=#FF000000",
                      "/transparency=0", "/visibility=true", "/tooltip=", "/layer=0", "events"}));
    }
    const ptree sheet = item->GetProperties(QFlags<GetPropertiesFlag>());
    EXPECT_EQ(sheetRow(sheet, "border_radius"), "Border Radius, px:table_border_rad:");
    // The last part names the key that the row depends on: grad for the background rows, headgrad
    // for the header ones.
    EXPECT_EQ(sheetRow(sheet, "light_position1"), "Light position:percent:disable_if_zero:grad");
    EXPECT_EQ(sheetRow(sheet, "headgcolor2"), "Color:color:disable_if_zero:headgrad");

    // "layer" inside a group and "filling_color" at the root are not the sheet's rows.
    ptree edited;
    ptree& group = edited.add_child("group", ptree());
    group.add_child("property", propertyNode("layer", "7").get_child("property"));
    edited.add_child("property", propertyNode("filling_color", "#FF112233").get_child("property"));
    ZMProtocolSettings& s = item->GetSettings();
    // Both values differ from the current ones, 7 against 0 and #112233 against 192,192,192, so a
    // row accepted by name alone, whatever its place, would be noticed.
    s.UpdateProperties(edited, QVariant());
    EXPECT_EQ(s.Layer(), 0);
    EXPECT_EQ(s.FillingColor(), QColor(192, 192, 192));
}

TEST_F(ProtocolSettingsTest, AnEditIsOneUndoStepThatUndoAndRedoReplay)
{
    ItemProject project;
    auto* item = dynamic_cast<Element*>(project.Add(2600));
    ASSERT_NE(item, nullptr);
    // Declared after the project, so it is destroyed before the element it refers to.
    EditedItem edited(*item);
    edited.Edit("grad", "2");
    EXPECT_EQ(item->GetSettings().GetGradient(), 2);
    ASSERT_EQ(edited.Stack().undoCount(), 1);
    ASSERT_TRUE(edited.Stack().undo());
    EXPECT_EQ(item->GetSettings().GetGradient(), 0);
    ASSERT_TRUE(edited.Stack().redo());
    EXPECT_EQ(item->GetSettings().GetGradient(), 2);
    EXPECT_EQ(item->GetLayerIndex(), 0);
}

TEST_F(ProtocolSettingsTest, TheRegistryNamesTheThreeLinkFieldsAndClearLinksKeepsThem)
{
    ZMProtocolSettings first;
    ZMProtocolSettings second;
    EXPECT_EQ(
        registryOf<ZMProtocolSettings>(),
        (QStringList{"Transparency:ZMLinkInt", "Visibility:ZMLinkBool", "Tooltip:ZMLinkString"}));

    ItemProject project;
    auto* item = dynamic_cast<Element*>(project.Add(2600));
    ASSERT_NE(item, nullptr);
    LinkEnd end(nullptr, 900, QStringLiteral("end"));
    ZMCoreIDContainer::instance()->Add(900, &end);
    bool ok = false;
    // The link is added to a field taken from separate settings, then moved into the element's
    // settings under its registered name. GetLink on the element must then find it by both ids and
    // the sub-name.
    ZMLinkInt field =
        attributes::GetValue<ZMProtocolSettings, ZMLinkInt>(&first, "Transparency", &ok);
    ASSERT_TRUE(ok);
    field.AddLink(item->GetID(), 900, ZMLinkType::property, tdIN, dtDINT, false,
                  QStringLiteral("sub"), QString(), QString(), false);
    attributes::SetValue<ZMProtocolSettings, ZMLinkInt>(&item->GetSettings(), "Transparency",
                                                        std::move(field), &ok);
    ASSERT_TRUE(ok);
    EXPECT_NE(item->GetLink(item->GetID(), 900, QStringLiteral("sub")), nullptr);
    // A widget's ClearLinks empties its events only; its fields keep their links.
    item->ClearLinks();
    EXPECT_NE(item->GetLink(item->GetID(), 900, QStringLiteral("sub")), nullptr);
    // Unlike ClearLinks, a reset to defaults drops the link held in the field.
    item->GetSettings().ToDefault();
    EXPECT_EQ(item->GetLink(item->GetID(), 900, QStringLiteral("sub")), nullptr);
    // The container was given the address of a local object, so the id is removed before that
    // object goes out of scope.
    ZMCoreIDContainer::instance()->Remove(900);
}

} // namespace
