// The screen element as the runtime's library builds it: its undo steps reach the project only
// through the change container's marker, which the runtime's own project core installs, so the
// runtime never needs the development environment's project core.

#include "core/elements/zm_core_screen_element.h"

#include "core/base/zm_core_change_container.h"
#include "tests/core/elements/zm_screen_test_support.h"

#include <gtest/gtest.h>

using namespace zm_test;

namespace {

QList<ZMCore*> s_lMarked;

class ScreenElementRtmTest : public CoreTest
{
protected:
    void TearDown() override
    {
        ZMCoreChangeContainer::SetModifiedMarker(nullptr);
        s_lMarked.clear();
        CoreTest::TearDown();
    }
};

TEST_F(ScreenElementRtmTest, UndoStepsMarkTheProjectOnlyThroughTheInstalledMarker)
{
    ZMCoreScreenElement screen(nullptr, ZMElementType::Screen, 50, QStringLiteral("S"), false, -1,
                               QString());
    screen.Add(new LayeredItem(&screen, 51, QStringLiteral("P")));
    screen.Add(new LayeredItem(&screen, 52, QStringLiteral("Q")));
    // The runtime's project core is a class of its own; the element only passes the pointer on.
    int project = 0;
    auto* core = reinterpret_cast<ZMCore*>(&project);
    screen.setCore(core);
    ZMItemPositionList_t moved{{1, 5, 6, 7, 8, 0, false, false}};

    screen.UndoItemPosition(moved);
    EXPECT_TRUE(s_lMarked.isEmpty());

    ZMCoreChangeContainer::SetModifiedMarker([](ZMCore* marked) { s_lMarked << marked; });
    screen.UndoItemPosition(moved);
    Zm::int32_t from = 0;
    Zm::int32_t to = 1;
    screen.UndoItemZPosition(from, to, true);
    EXPECT_EQ(s_lMarked, (QList<ZMCore*>{core, core}));
    EXPECT_EQ(project, 0);
}

} // namespace
