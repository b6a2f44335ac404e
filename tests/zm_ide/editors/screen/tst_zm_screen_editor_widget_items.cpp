// The event-log widget in the screen editor tab over a real project: its item wears a 2-pixel
// black border, its preview's tool buttons are disabled and plain in the light theme, holding
// Ctrl or Shift over it shows "Move" in a small tooltip, and a shown item takes its element's
// settings anew unless it was released.

#include "zm_ide/editors/screen/zm_screen_editor_widget.h"

#include "core/elements/zm_core_screen_element.h"
#include "core/settings/zm_screen_settings.h"
#include "core/base/zm_core_widget_settings_item_element.h"
#include "protocol/zm_graphics_general_widget_item.h"
#include "protocol/zm_graphics_protocol_widget_settings.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "tests/screens/base/zm_screen_item_test_support.h"
#include "tests/screens/graphics_items_settings/zm_item_settings_test_support.h"
#include "tests/zm_ide/editors/screen/zm_screen_editor_test_fixture.h"
#include "tests/zm_singleton_reset.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_view.h"
#include "zm_ide/editors/screen/zm_screen_editor_screen_widget.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

using namespace zm_test;

namespace {

using ProtocolElement = ZMWidgetSettingsGraphicsItemElement<ZMProtocolSettings>;

// A test calls open() itself instead of finding the editor ready after SetUp, because the theme is
// chosen per test, or per case within one test, and is set before the project and the editor tab
// exist.
class ScreenEditorWidgetItemTest : public zm_screen_editor_test::ScreenEditorTab
{
protected:
    void SetUp() override
    {
        screenTestApplication();
        CoreTest::SetUp();
        // The colour theme is a static setting shared by all tests in the program, so the value
        // found here is kept for TearDown to put back.
        m_iTheme = ZMScreenSettings::ColorTheme();
    }
    void TearDown() override
    {
        // The editor and the project go first, while the theme they ran with is still in force and
        // before the base class clears up.
        close();
        ZMScreenSettings::SetColorTheme(m_iTheme);
        CoreTest::TearDown();
    }
    // A project whose screen holds one event log, open in the screen editor tab of a program
    // running with theme.
    void open(int theme)
    {
        // Lets one test call open() repeatedly, as the loop over the themes does, with each round
        // starting from a fresh project.
        close();
        ZMScreenSettings::SetColorTheme(theme);
        // An ASSERT inside a called function leaves only that function, so the wrapper is what
        // stops open() from going on with a project that failed to open.
        ASSERT_NO_FATAL_FAILURE(openProject());
        m_pLog = m_pProject->Add(ZMScreenElementTypeIds::MessageLog);
        m_pLog->SetLeft(50);
        m_pLog->SetTop(40);
        ASSERT_NO_FATAL_FAILURE(openEditor());
        ASSERT_NE(item(), nullptr);
    }
    void close()
    {
        closeEditor();
        closeProject();
    }
    // Looks the graphics item up anew on every call and gives nullptr if the log has none or one
    // of another type. It reads m_pLog, so it may be called only after open() has set it.
    ZMGraphicsGeneralWidgetItem* item() const
    {
        return dynamic_cast<ZMGraphicsGeneralWidgetItem*>(m_pLog->GetGraphicsItem());
    }
    QWidget* widget() const { return item()->widget(); }
    ZMScreenEditorGraphicsView* view() const { return m_pEditor->Canvas()->getView(); }
    // A mouse move over the viewport at the item's centre, with the keys held.
    void moveOverTheItem(Qt::KeyboardModifiers keys)
    {
        // The centre goes from item to scene to viewport coordinates, because the event is
        // delivered to the viewport and its position has to be relative to it.
        const QPoint at = view()->mapFromScene(item()->mapToScene(item()->boundingRect().center()));
        QMouseEvent move(QEvent::MouseMove, at, view()->viewport()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, keys);
        // The event is delivered synchronously, so the view has handled the move when this
        // returns. The keys travel inside the event and no real keyboard state is involved.
        QApplication::sendEvent(view()->viewport(), &move);
    }

    int m_iTheme = 1;
    // Replaced by each open(), so a pointer kept from an earlier round must not be used.
    ZMScreenBaseGraphicsItemElement* m_pLog = nullptr;
};

TEST_F(ScreenEditorWidgetItemTest, TheLogWearsItsBorderAndItsButtonsAreDisabledInEveryTheme)
{
    struct Case
    {
        const char* name;
        int theme;
        // True where a button must have no style sheet of its own, false where it must have one.
        bool plainButtons;
    };
    for (const Case& c : {Case{"light", 1, true}, Case{"dark", 0, false}}) {
        SCOPED_TRACE(c.name);
        open(c.theme);
        EXPECT_EQ(widget()->styleSheet(),
                  QStringLiteral("border: 2px solid black; border-color: black;"));
        // The search covers children at every depth, so a button nested in an inner widget counts
        // towards the six as well.
        const QList<QToolButton*> buttons = widget()->findChildren<QToolButton*>();
        EXPECT_EQ(buttons.size(), 6);
        for (QToolButton* button : buttons) {
            SCOPED_TRACE(button->objectName().toStdString());
            EXPECT_FALSE(button->isEnabled());
            EXPECT_EQ(button->styleSheet().isEmpty(), c.plainButtons);
        }
    }
}

TEST_F(ScreenEditorWidgetItemTest, HoldingCtrlOrShiftOverTheLogShowsMoveInASmallTooltip)
{
    open(1);
    const QFont before = QToolTip::font();
    for (const Qt::KeyboardModifier key : {Qt::ControlModifier, Qt::ShiftModifier}) {
        SCOPED_TRACE(key == Qt::ControlModifier ? "Ctrl" : "Shift");
        moveOverTheItem(key);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), QStringLiteral("Move"));
        // A font sized in points reports a pixel size of -1, so this also shows that the size was
        // set in pixels.
        EXPECT_EQ(QToolTip::font().pixelSize(), 11);
        // Without the key the tooltip goes and the application's font comes back.
        moveOverTheItem(Qt::NoModifier);
        // Qt hides a tooltip after a short delay, so the test has to keep processing events until
        // it is gone. The next key then starts with no tooltip left over.
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, zm_test::Scaled(10000)));
        EXPECT_EQ(QToolTip::font(), before);
    }
}

TEST_F(ScreenEditorWidgetItemTest, AShownLogTakesItsSettingsAnewUnlessItWasReleased)
{
    open(1);
    auto* element = dynamic_cast<ProtocolElement*>(m_pLog);
    ASSERT_NE(element, nullptr);
    auto* table = widget()->findChild<QTableView*>(QStringLiteral("tableView"));
    ASSERT_NE(table, nullptr);
    struct Case
    {
        const char* name;
        bool released;
        const char* colour;
    };
    // The released case has to come last, since nothing in the loop takes the release back. The
    // colours differ so that the second one cannot be mistaken for what the first case left in the
    // table.
    for (const Case& c : {Case{"shown", false, "#123456"}, Case{"released", true, "#654321"}}) {
        SCOPED_TRACE(c.name);
        const QString before = table->styleSheet();
        // This changes the element's settings only; the table is expected to pick the colour up
        // when the item is shown.
        element->GetSettings().setGridColor(QColor(QLatin1String(c.colour)));
        if (c.released)
            item()->ReleaseAll();
        // Showing an item that is already visible changes nothing in Qt, so it is hidden first to
        // make the show a real change.
        item()->hide();
        item()->show();
        runQueued();
        if (c.released)
            EXPECT_EQ(table->styleSheet(), before);
        else
            EXPECT_TRUE(table->styleSheet().contains(QLatin1String(c.colour)))
                << table->styleSheet().toStdString();
    }
}

} // namespace
