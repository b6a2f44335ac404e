// The timer's settings: its two stored links and its one event against the project file the real
// project core writes, its sheet without an angle row, an edit with undo and redo, its links by
// display name, and the constants it answers for rotation, tool tip and layer.

#include "screens/graphics_items_settings/zm_timer_settings.h"

#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_screen_element_type_ids.h"

#include "tests/core/link_fields/zm_link_test_elements.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"

namespace {

using namespace zm_test;

// Gives each test a temporary directory of its own for project files. QTemporaryDir removes it
// when the fixture is destroyed, so no stored file passes from one test to the next.
class TimerSettingsTest : public FactoryTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first. A fatal failure here keeps the test body from running,
        // so the tests use the directory without checking it.
        FactoryTest::SetUp();
        ASSERT_TRUE(m_Dir.isValid());
    }
    QTemporaryDir m_Dir;
};

TEST_F(TimerSettingsTest, StoresItsIntervalStartAndTimeoutEventAndReopensThem)
{
    const QString file = m_Dir.filePath(QStringLiteral("timer.zm_scada_prj"));
    // The plain timer is never touched and shows the stored defaults; the configured one differs
    // from it in both values and in its event. The ids are kept outside the block because the
    // second half finds the timer by id.
    long plain = 0;
    long configured = 0;
    {
        ItemProject project;
        plain = project.Add(ZMScreenElementTypeIds::Timer)->GetID();
        auto* element = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTimerSettings>*>(
            project.Add(ZMScreenElementTypeIds::Timer));
        // A failed cast ends the test here, before the pointer is used.
        ASSERT_NE(element, nullptr);
        configured = element->GetID();
        ZMTimerSettings& timer = element->GetSettings();
        timer.setInterval(250);
        timer.setStart(true);
        addAction(*timer.GetEventsContainer(), ZMEventID::Timeout, ZMEventAction::CallProgram);
        ASSERT_TRUE(project.Save(file));
    }
    // The file is first read as a plain tree, so its stored form is checked without going through
    // the element's own loading.
    const ptree document = readProjectFile(file);
    // The rows are compared in order. The untouched timer has no "events" row, while the
    // configured one below gains it through the single action added to its Timeout event.
    EXPECT_EQ(settingsRows(storedElement(document, plain)),
              (QStringList{"interval=1000", "start=false"}));
    EXPECT_EQ(settingsRows(storedElement(document, configured)),
              (QStringList{"interval=250", "start=true", "events"}));
    releaseCoreSingletons();
    // The result is held in a variable up to the end of the test, since a temporary would be
    // destroyed with this statement, before the lookup by id below.
    const auto core = reopen(file);
    auto* element = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTimerSettings>*>(
        ZMCoreIDContainer::instance()->Get(configured));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetSettings().Interval(), 250);
    EXPECT_TRUE(element->GetSettings().Start());
    // The reopened element is stored once more and must give the same three rows as the file,
    // which closes the round trip.
    EXPECT_EQ(settingsRows(*element), (QStringList{"interval=250", "start=true", "events"}));
    EXPECT_EQ(int(element->PropertiesFlags()), 1);
}

TEST_F(TimerSettingsTest, SheetHasNoAngleAndAnEditIsOneUndoStep)
{
    ItemProject project;
    ZMScreenBaseGraphicsItemElement* item = project.Add(ZMScreenElementTypeIds::Timer);
    EXPECT_EQ(int(item->PropertiesFlags()), 1);
    std::unique_ptr<ZMScreenBaseGraphicsItemElement> wall(
        ZMTreeNodeGraphicsElementFactory::GetScreenGraphicsItemHolder(
            nullptr, ZMElementType::Screen_Graphics_Item, 990, QStringLiteral("W"), 1501, QString(),
            {}, false, nullptr));
    EXPECT_EQ(int(wall->PropertiesFlags()), 0);

    // The screen editor shows a selected item's properties with no flags of its own.
    FakeSheet shown;
    // The service keeps a pointer to this local sheet, so it has to be set back to null before the
    // sheet goes out of scope.
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&shown);
    wall->ShowProperties(QFlags<GetPropertiesFlag>());
    EXPECT_NE(sheetRow(shown.m_Shown, "angle"), "<none>") << "a wall turns";
    item->ShowProperties(QFlags<GetPropertiesFlag>());
    ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
    // The sheet holds what was shown last. The timer came after the wall, so this copy is the
    // timer's.
    const ptree sheet = shown.m_Shown;
    EXPECT_EQ(sheetRow(sheet, "angle"), "<none>");
    // A row reads as title, editor and rule, divided by colons; nothing after the last colon means
    // that the row has no rule.
    EXPECT_EQ(sheetRow(sheet, "interval"), "Interval (ms):uint:");
    EXPECT_EQ(sheetRow(sheet, "start"), "Start:bool:");
    const QStringList rows = sheetRows(sheet);
    // A leading slash marks a row at the root of the sheet, outside any group. The comparison runs
    // from the interval to the end, so an extra row after it would fail too.
    EXPECT_EQ(rows.mid(rows.indexOf(QStringLiteral("/interval=1000"))),
              (QStringList{"/interval=1000", "/start=false", "events"}));
    const std::string events = toXml(sheet.get_child("events"));
    EXPECT_NE(events.find("Timeout"), std::string::npos);
    EXPECT_EQ(events.find("Mouse"), std::string::npos);

    EditedItem edited(*item);
    edited.Edit("interval", "40");
    EXPECT_EQ(storedValue(*item, QStringLiteral("interval")), QStringLiteral("40"));
    ASSERT_TRUE(edited.Stack().undo());
    // One undo brings back the default 1000, so the edit to 40 was a single step; the redo below
    // restores 40.
    EXPECT_EQ(storedValue(*item, QStringLiteral("interval")), QStringLiteral("1000"));
    ASSERT_TRUE(edited.Stack().redo());
    EXPECT_EQ(storedValue(*item, QStringLiteral("interval")), QStringLiteral("40"));
}

// The timer has no angle: however the editor brings it into the sheet (an edit undone or done
// again, a move or a link change taken back, copied events or properties pasted, any view that
// shows it without flags of its own), its sheet has no angle row to type one into.
TEST_F(TimerSettingsTest, TheSheetNeverOffersAnAngleHoweverTheTimerIsShown)
{
    // Declared before the project and the editor, so it is destroyed after them and stays valid
    // for whatever they show in between.
    FakeSheet shown;
    ZMCoreIDEServices::instance()->SetPropertiesWidget(&shown);
    ItemProject project;
    ZMScreenBaseGraphicsItemElement* item = project.Add(ZMScreenElementTypeIds::Timer);
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(project.Screen());
    ASSERT_NE(screen, nullptr);
    EditedItem edited(*item);
    // This edit gives the first two ways below something to undo and then to redo.
    edited.Edit("interval", "40");
    // The order of the entries matters: the redo works only because the undo ran just before it.
    // The lambdas capture the locals by reference and run inside this test.
    const struct
    {
        const char* way;
        std::function<void()> show;
    } ways[] = {
        {"an edit undone", [&] { ASSERT_TRUE(edited.Stack().undo()); }},
        {"an edit done again", [&] { ASSERT_TRUE(edited.Stack().redo()); }},
        {"a move taken back",
         [&] {
             ZMItemPositionList_t positions{ZMItemPosition{0, 5, 5, 50, 50, 0, false, false}};
             screen->UndoItemPosition(positions);
         }},
        {"a link change taken back",
         [&] { screen->UndoItemProperties(0, QVariant(QStringLiteral("remove fail")), {}); }},
        {"copied events pasted on its events tab",
         [&] {
             ptree copied = item->GetProperties(item->PropertiesFlags());
             item->UpdateProperties(copied, hintOf({"clear_events_links", "show_properties"}));
         }},
        {"copied properties pasted",
         [&] {
             ptree copied = item->GetProperties(item->PropertiesFlags());
             item->UndoUpdateProperties(copied, hintOf({"show_properties"}));
         }},
        {"a view without flags of its own",
         [&] { item->ShowProperties(QFlags<GetPropertiesFlag>()); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // The counter must grow with each way. Without that check the angle test could pass on the
        // sheet left by the way before it.
        const int before = shown.m_iShown;
        w.show();
        ASSERT_GT(shown.m_iShown, before) << "the timer was not shown";
        EXPECT_EQ(sheetRow(shown.m_Shown, "angle"), "<none>");
        EXPECT_EQ(sheetRow(shown.m_Shown, "interval"), "Interval (ms):uint:");
    }
    ZMCoreIDEServices::instance()->SetPropertiesWidget(nullptr);
}

TEST_F(TimerSettingsTest, LinksByDisplayNameAndConstantsForWhatATimerDoesNotHave)
{
    // Created before the project, so the far end of the links outlives the elements linked to it.
    LinkEnd end(nullptr, 4300, QStringLiteral("V"));
    ItemProject project;
    auto* element = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMTimerSettings>*>(
        project.Add(ZMScreenElementTypeIds::Timer));
    ASSERT_NE(element, nullptr);
    project.Add(ZMScreenElementTypeIds::Timer);
    // The registry gives display name and link type, such as "Interval:ZMLinkInt", while the links
    // below are asked for by the stored keys in lower case.
    EXPECT_EQ(registryOf<ZMTimerSettings>(),
              (QStringList{"Interval:ZMLinkInt", "Start:ZMLinkBool"}));
    linkEveryRegisteredField(*element, {"interval", "start"}, end);
    EXPECT_EQ(element->GetSettings().LinkFields().size(), 2u);

    ZMTimerSettings& timer = element->GetSettings();
    // Each setter gets a value other than the constant, such as 45.0 for the angle, so the answers
    // of 0, false and empty text below show that nothing was kept.
    timer.setLayer(3);
    timer.setTooltip(QStringLiteral("tip"));
    timer.setRotationType(1);
    timer.SetRotationStart(true);
    timer.SetRotationAngle(45.0);
    EXPECT_EQ(element->GetLayerIndex(), 0);
    element->ResetLayer();
    EXPECT_EQ(timer.Layer(), 0);
    EXPECT_TRUE(timer.Tooltip().isEmpty());
    EXPECT_EQ(timer.RotationType(), 0);
    EXPECT_FALSE(timer.GetRotationStart());
    EXPECT_EQ(timer.GetRotationAngle(), 0.0);

    // Loading only a start keeps the interval and the event; a reset gives fresh links.
    ZMTimerSettings loaded;
    const QString guid = loaded.m_Interval.GetLinkGUID();
    // The link is added straight to the field, so that the reset below has something to drop.
    loaded.m_Interval.AddLink(1, 2, ZMLinkType::property, tdIN, dtDINT, false, QStringLiteral("i"),
                              QString(), QString(), false);
    loaded.Load(propertiesNode({{"start", "true"}, {"layer", "4"}}), std::string());
    // The node has no interval row, and a missing row leaves the value alone: still the default
    // 1000.
    EXPECT_EQ(loaded.Interval(), 1000);
    EXPECT_TRUE(loaded.Start());
    ASSERT_EQ(loaded.GetEventsContainer()->GetEvents().size(), 1);
    loaded.ToDefault();
    EXPECT_FALSE(loaded.Start());
    EXPECT_FALSE(loaded.m_Interval.IsLinks());
    // The reset replaces the link's identity as well as its value, yet the new link carries the
    // same display name.
    EXPECT_NE(loaded.m_Interval.GetLinkGUID(), guid);
    EXPECT_EQ(loaded.m_Interval.getFieldName(), QStringLiteral("Interval"));
}

} // namespace
