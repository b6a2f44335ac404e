// The three item bases as the runtime's library builds them: writing the geometry back marks the
// project modified only through the change container's marker, which the running program's own
// project core installs, so the runtime never calls the development environment's project core.

#include "screens/base/zm_screen_base_graphics_rect_item.h"
#include "screens/base/zm_screen_base_graphics_svg_item.h"
#include "screens/base/zm_screen_base_graphics_widget_item.h"

#include "core/base/zm_core_change_container.h"
#include "core/elements/izm_screen_editor_interfaces.h"
#include "screens/base/zm_screen_base_graphics_item_undo.h"
#include "tests/core/elements/zm_screen_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

using namespace zm_test;

// At file scope because the marker is a lambda without captures and can write only to something
// with static storage. TearDown empties it between the parameters.
QList<ZMCore*> s_lMarked;

// Gives the widget base a plain 100 x 100 QWidget to carry, so that it can be built and resized
// here like the other two bases.
class PlainWidgetItem : public ZMScreenBaseGraphicsWidgetItem
{
public:
    PlainWidgetItem() : ZMScreenBaseGraphicsWidgetItem(nullptr, 2700, 100, 100)
    {
        LoadWidget(new QWidget, 100, 100);
    }
    void UpdateWidget() override {}
};

// The screen as the item sees it: it hands out the screen element and an undo stack of its own. It
// does not own the element, which therefore has to outlive it.
class ScreenWidget : public IZMScreenEditorScreenWidgetInterface
{
public:
    explicit ScreenWidget(ZMCoreScreenElement* screen) : m_pScreen(screen) {}
    ZMCoreScreenElement* GetScreenElement() override { return m_pScreen; }
    IZMScreenUndoRedo* GetUndoRedo() override { return &m_Stack; }
    int IndexOf(ZMCoreBaseElement* element) override { return m_pScreen->IndexOf(element); }

    ZMCoreScreenElement* m_pScreen;
    RecordingUndoStack m_Stack;
};

enum class Base
{
    Rect,
    Svg,
    Widget
};

// Runs the same write-back test once for each item base.
class ItemBasesRtmTest : public CoreTest, public ::testing::WithParamInterface<Base>
{
protected:
    // QApplication keeps references to argc and argv, so both are static. The application is
    // created once for the suite and is not deleted.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "items_rtm";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
    void TearDown() override
    {
        // The marker is shared by the whole process. Left installed, it would make the "nothing is
        // marked" check fail for the next base.
        ZMCoreChangeContainer::SetModifiedMarker(nullptr);
        s_lMarked.clear();
        // The undo snapshots are global as well and are dropped before the base fixture is torn
        // down.
        g_OldUndoSettingsList.clear();
        g_NewUndoSettingsList.clear();
        CoreTest::TearDown();
    }

    // Returns a new item that the caller owns; the test puts it into a unique_ptr at once.
    static IZMScreenBaseGraphicsItemInterface* make(Base base)
    {
        switch (base) {
        case Base::Rect:
            return new ZMScreenBaseGraphicsRectItem(nullptr, 0, 100, 100);
        case Base::Svg:
            return new ZMScreenBaseGraphicsSvgItem(nullptr, 0);
        case Base::Widget:
            return new PlainWidgetItem;
        }
        return nullptr;
    }
};

// Writes the geometry back twice, first without a marker and then with one. The holder must take
// the new geometry both times, while the marker list stays empty the first time and holds exactly
// the project pointer after the second.
TEST_P(ItemBasesRtmTest, WriteBackMarksTheProjectOnlyThroughTheInstalledMarker)
{
    ZMCoreScreenElement screen(nullptr, ZMElementType::Screen, 50, QStringLiteral("S"), false, -1,
                               QString());
    auto* holder = new ZMScreenBaseGraphicsItemElement(&screen, ZMElementType::Screen_Graphics_Item,
                                                       51, QStringLiteral("I"), 0);
    screen.Add(holder);
    ScreenWidget widget(&screen);
    // Declared after the screen and the widget, so it is destroyed before the objects it points
    // to.
    std::unique_ptr<IZMScreenBaseGraphicsItemInterface> item(make(GetParam()));
    // The runtime's project core is a class of its own: the item only passes the pointer on.
    alignas(std::max_align_t) std::array<unsigned char, 4096> project{};
    // Zeroed bytes and no real project object. The pointer serves as an identity only, and a write
    // through it would show up in the last check.
    auto* core = reinterpret_cast<ZMCore*>(project.data());
    item->setHolder(holder);
    item->setZMCore(core);
    item->setParentScreenInterface(&widget);

    item->setRect(10, 20, 30, 40);
    item->setModified(true, false);
    EXPECT_EQ(holder->GetLeft(), 10);
    EXPECT_EQ(holder->GetWidth(), 30);
    EXPECT_TRUE(s_lMarked.isEmpty()); // no marker installed: nothing is marked

    ZMCoreChangeContainer::SetModifiedMarker([](ZMCore* marked) { s_lMarked << marked; });
    // Moves the left edge from 10 to 15, so that the second write-back has a real change to carry.
    item->setRect(15, 20, 30, 40);
    item->setModified(true, false);
    EXPECT_EQ(holder->GetLeft(), 15);
    EXPECT_EQ(s_lMarked, (QList<ZMCore*>{core}));
    // Every byte must still be zero: the item passed the pointer to the marker and changed nothing
    // behind it.
    EXPECT_TRUE(std::all_of(project.begin(), project.end(), [](unsigned char b) { return !b; }));
}

// GoogleTest appends this to the test's name, so each name must be unique and made of letters,
// digits or underscores.
std::string baseName(const ::testing::TestParamInfo<Base>& info)
{
    switch (info.param) {
    case Base::Rect:
        return "Rect";
    case Base::Svg:
        return "Svg";
    case Base::Widget:
        return "Widget";
    }
    return {};
}

INSTANTIATE_TEST_SUITE_P(Bases, ItemBasesRtmTest,
                         ::testing::Values(Base::Rect, Base::Svg, Base::Widget), baseName);

} // namespace
