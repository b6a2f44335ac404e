// The main window's layout memory over a stand-in window: the dock state kept once per load
// state in a settings store of the test's own, the first sizes, the normal geometry, the two
// palettes shown one at a time with their heights kept, and the side panels held through a
// re-layout.

#include "zm_ide/project_services/zm_window_layout.h"

#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QByteArray>
#include <QSettings>

#include <gtest/gtest.h>

#include <map>

namespace {

// A window of docks as plain values; the dock state is whatever text it was last given.
class StandInWindow : public IZMWindowLayoutSite
{
public:
    // Holds what the layout did to one palette, along with the height a user could have dragged it
    // to.
    struct Palette
    {
        bool shown = false;
        int height = 100;
        int held = -1; // the height it was fixed at, -1: none
        int raised = 0;
        ZMCoreBaseElement* owner = nullptr;
    };

    QByteArray dockState = "docks";
    // Makes RestoreDockState fail as a real window does with a state it can't use.
    bool refuse = false;
    QByteArray restored;
    QRect geometry{10, 20, 800, 600};
    bool maximised = false;
    bool sidePanels = true;
    QSize docksSized;
    // Both palettes are entered from the start because the const getters use at(), which throws
    // for a missing key.
    std::map<ZMPalette, Palette> palettes{{ZMPalette::Screen, {}}, {ZMPalette::FBD, {}}};

    QByteArray SaveDockState() const override { return dockState; }
    // Only an accepted state is noted, and dockState stays as it was. A test can therefore tell a
    // restored state from one that was saved again.
    bool RestoreDockState(const QByteArray& state) override
    {
        if (refuse || state.isEmpty())
            return false;
        restored = state;
        return true;
    }
    // A maximised window answers with a null rectangle, which is how the layout learns that there
    // is no normal geometry to keep.
    QRect NormalGeometry() const override { return maximised ? QRect() : geometry; }
    void SetGeometry(const QRect& rect) override { geometry = rect; }
    void SetSidePanelsVisible(bool visible) override { sidePanels = visible; }
    void SizeDocks(int width, int height) override { docksSized = QSize(width, height); }
    void SetPaletteOwner(ZMPalette palette, ZMCoreBaseElement* owner) override
    {
        palettes[palette].owner = owner;
    }
    bool IsPaletteShown(ZMPalette palette) const override { return palettes.at(palette).shown; }
    void SetPaletteVisible(ZMPalette palette, bool visible) override
    {
        palettes[palette].shown = visible;
    }
    void RaisePalette(ZMPalette palette) override { ++palettes[palette].raised; }
    int PaletteHeight(ZMPalette palette) const override { return palettes.at(palette).height; }
    // Fixing the height also changes the current one, as it would on a real dock.
    void HoldPaletteHeight(ZMPalette palette, int height) override
    {
        palettes[palette].held = height;
        palettes[palette].height = height;
    }
};

// QSettings can't be copied; returning it straight from the constructor needs no copy. Each call
// opens the store afresh under the names the settings give.
QSettings store()
{
    return QSettings(zm_ide::Settings::instance()->GetProgramOrganization(),
                     zm_ide::Settings::instance()->GetProgramApplication());
}

// Stands for an owner; never dereferenced.
ZMCoreBaseElement* const kOwner = reinterpret_cast<ZMCoreBaseElement*>(0x1000);

class WindowLayout : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test's own store must be in place before forget() opens and clears anything, or the
        // clearing would hit whichever store the names led to before. Being a static local, it is
        // built once and serves all the tests.
        settingsStore();
        forget();
    }
    static zm_ide_test::SettingsStore& settingsStore()
    {
        static zm_ide_test::SettingsStore settings;
        return settings;
    }
    // Empties the store through QSettings itself, whose cache then knows it.
    static void forget()
    {
        QSettings settings = store();
        settings.clear();
        settings.sync();
    }
    StandInWindow::Palette& screen() { return window.palettes[ZMPalette::Screen]; }
    StandInWindow::Palette& fbd() { return window.palettes[ZMPalette::FBD]; }

    ZMSingletonReset<zm_ide::Settings> m_Settings;
    StandInWindow window;
    // The layout is built over the window declared just above it and works on that same object, so
    // a test may assign new values to the window but must not replace the object.
    ZMWindowLayout layout{window};
};

} // namespace

TEST_F(WindowLayout, EachLoadStateKeepsADockStateOfItsOwn)
{
    layout.Save(zm_ide::NotLoaded);
    window.dockState = "with a project";
    layout.Save(zm_ide::Loaded);
    EXPECT_EQ(store().value("NotLoaded/State").toByteArray(), QByteArray("docks"));
    EXPECT_EQ(store().value("Loaded/State").toByteArray(), QByteArray("with a project"));
    layout.Load(zm_ide::NotLoaded);
    EXPECT_EQ(window.restored, QByteArray("docks"));
    layout.Load(zm_ide::Loaded);
    // Two texts restored in turn show that saving one load state didn't overwrite the other.
    EXPECT_EQ(window.restored, QByteArray("with a project"));
    // A state restored is not written again, and the first sizes are not given.
    EXPECT_EQ(window.docksSized, QSize());
}

TEST_F(WindowLayout, WithoutAProjectEveryDockHidesAndWithOneTheSidePanelsShow)
{
    // Only a first start without a project gets the first sizes of 400 by 500. The default QSize()
    // in the other rows means that SizeDocks was never called.
    const struct
    {
        const char* what;
        zm_ide::LoadState state;
        bool stored; // a state was stored before
        bool sidePanels;
        QSize sized;
    } cases[] = {
        {"first start", zm_ide::NotLoaded, false, false, QSize(400, 500)},
        {"later start", zm_ide::NotLoaded, true, false, QSize()},
        {"first project", zm_ide::Loaded, false, true, QSize()},
        {"later project", zm_ide::Loaded, true, true, QSize()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        forget();
        // Resets the values in place, so the layout still refers to the same window. The layout
        // itself isn't renewed and carries its memory from row to row.
        window = StandInWindow();
        if (c.stored)
            layout.Save(c.state);
        screen().shown = true;
        fbd().shown = true;
        // Starts from the opposite of what is expected, so a Load that did nothing would fail.
        window.sidePanels = !c.sidePanels;
        // Differs from the "docks" saved above. After Load the store holds "docks" if a state was
        // there before and "now" if Load had to write one.
        window.dockState = "now";
        layout.Load(c.state);
        EXPECT_EQ(window.sidePanels, c.sidePanels);
        EXPECT_FALSE(screen().shown);
        EXPECT_FALSE(fbd().shown);
        EXPECT_EQ(window.docksSized, c.sized);
        // A state never stored is stored at once, after the first sizes.
        const char* key = c.state == zm_ide::Loaded ? "Loaded/State" : "NotLoaded/State";
        EXPECT_EQ(store().value(key).toByteArray(), QByteArray(c.stored ? "docks" : "now"));
    }
}

TEST_F(WindowLayout, AStateTheWindowRefusesCountsAsNoneStored)
{
    layout.Save(zm_ide::NotLoaded);
    // Set after the save, so a state does lie in the store and only its restoring fails. Load must
    // then go the way of a first start and replace "docks" with "fresh".
    window.refuse = true;
    window.dockState = "fresh";
    layout.Load(zm_ide::NotLoaded);
    EXPECT_EQ(window.docksSized, QSize(400, 500));
    EXPECT_EQ(store().value("NotLoaded/State").toByteArray(), QByteArray("fresh"));
}

TEST_F(WindowLayout, TheNormalGeometryComesBackAfterASwitchButNotAMaximisedOne)
{
    const QRect normal(10, 20, 800, 600);
    layout.Save(zm_ide::NotLoaded);
    window.geometry = QRect(0, 0, 50, 50);
    // The geometry was saved without a project and comes back with one, so it is shared by the
    // load states, unlike the dock state.
    layout.Load(zm_ide::Loaded);
    EXPECT_EQ(window.geometry, normal);
    window.maximised = true;
    window.geometry = QRect(0, 0, 1920, 1080);
    // The null rectangle of a maximised window must not be applied on the next Load, and neither
    // may the older 800 by 600. The window keeps the size it has.
    layout.Save(zm_ide::Loaded);
    layout.Load(zm_ide::NotLoaded);
    EXPECT_EQ(window.geometry, QRect(0, 0, 1920, 1080));
}

TEST_F(WindowLayout, ThePalettesShowOneAtATimeAndKeepTheirHeights)
{
    layout.ShowPalette(ZMPalette::FBD, true, kOwner);
    EXPECT_TRUE(fbd().shown);
    EXPECT_EQ(fbd().raised, 1);
    EXPECT_EQ(fbd().owner, kOwner);
    EXPECT_EQ(fbd().held, -1); // no height kept yet
    // Stands for the user dragging the palette to a new height while it is shown.
    fbd().height = 240;

    // Showing one palette hides the other, which gives up its owner and has its height of 240
    // written to the store.
    layout.ShowPalette(ZMPalette::Screen, true, kOwner);
    EXPECT_TRUE(screen().shown);
    EXPECT_FALSE(fbd().shown);
    EXPECT_EQ(fbd().owner, nullptr);
    EXPECT_EQ(store().value("FBDContainerDock/h").toInt(), 240);
    screen().height = 180;

    // A change while the palette is hidden must not count: it comes back held at the stored 240
    // and not at 90.
    fbd().height = 90;
    layout.ShowPalette(ZMPalette::FBD, true, kOwner);
    EXPECT_EQ(fbd().held, 240);
    EXPECT_FALSE(screen().shown);
    EXPECT_EQ(store().value("ScreenGraphicElementsDock/h").toInt(), 180);
    // Without an owner the palette is still shown and gets its stored height.
    layout.ShowPalette(ZMPalette::Screen, true, nullptr);
    EXPECT_EQ(screen().held, 180);
}

TEST_F(WindowLayout, APaletteAlreadyAsAskedOnlyTakesItsOwner)
{
    screen().shown = true;
    // The palette is visible already, so it takes the new owner and isn't raised again.
    layout.ShowPalette(ZMPalette::Screen, true, kOwner);
    EXPECT_EQ(screen().owner, kOwner);
    EXPECT_EQ(screen().raised, 0);
    layout.ShowPalette(ZMPalette::FBD, false, kOwner);
    EXPECT_EQ(fbd().owner, kOwner);
    EXPECT_TRUE(screen().shown);
    // Hiding a palette that is already hidden stores no height, since nobody saw it at that size.
    EXPECT_FALSE(store().contains("FBDContainerDock/h"));
}

TEST_F(WindowLayout, AnFBDProgramBusyWithItsIndexesOrDebuggingHidesItsPalette)
{
    fbd().shown = true;
    fbd().height = 321;
    // Hiding goes with storing the height, here 321.
    layout.SetFBDPaletteSuppressed(true);
    EXPECT_FALSE(fbd().shown);
    EXPECT_EQ(store().value("FBDContainerDock/h").toInt(), 321);
    fbd().height = 10;
    // Hidden already: the height it had when shown stays.
    layout.SetFBDPaletteSuppressed(true);
    EXPECT_EQ(store().value("FBDContainerDock/h").toInt(), 321);
    // The palette returns without being raised, unlike in ShowPalette.
    layout.SetFBDPaletteSuppressed(false);
    EXPECT_TRUE(fbd().shown);
    EXPECT_EQ(fbd().raised, 0);
}

TEST_F(WindowLayout, TheSidePanelsAreHeldOnlyThroughAResizeThatKeepsTheWindowsSize)
{
    const QSize size(1600, 900);
    const QRect tree(0, 0, 300, 800);
    const QRect sheet(1300, 0, 300, 800);
    // The first call has no earlier size to compare with, so it only remembers 1600 by 900 and
    // asks for no re-layout.
    EXPECT_FALSE(layout.WindowResized(size, tree, sheet).relayout);
    // The first re-layout remembers the panels as they stand, and holds nothing yet.
    ZMSidePanelHold hold = layout.WindowResized(size, tree, sheet);
    EXPECT_TRUE(hold.relayout);
    EXPECT_FALSE(hold.tree.isValid());
    EXPECT_FALSE(hold.sheet.isValid());
    // The window's size is the same but the panels have shrunk to 100. The answer gives the
    // remembered 300 by 800 for each, so the caller can hold them there.
    hold = layout.WindowResized(size, QRect(0, 0, 100, 800), QRect(1500, 0, 100, 800));
    EXPECT_EQ(hold.tree, tree.size());
    EXPECT_EQ(hold.sheet, sheet.size());
    // A real resize holds nothing.
    EXPECT_FALSE(layout.WindowResized(QSize(1200, 900), tree, sheet).relayout);
}

TEST_F(WindowLayout, APanelTheUserResizedIsHeldAtItsNewSize)
{
    const QSize size(1600, 900);
    const QRect tree(0, 0, 300, 800);
    const QRect sheet(1300, 0, 300, 800);
    // Two calls are needed before anything can be held: the first remembers the window's size, the
    // second the panels.
    layout.WindowResized(size, tree, sheet);
    layout.WindowResized(size, tree, sheet);
    const QRect wider(0, 0, 420, 800);
    // Only the tree differs from what was remembered, 420 against 300, and that counts as the
    // user's doing; the new width replaces the old one.
    layout.PanelsResized(wider, sheet);
    ZMSidePanelHold hold = layout.WindowResized(size, tree, sheet);
    EXPECT_EQ(hold.tree, wider.size());
    EXPECT_EQ(hold.sheet, sheet.size());
    // Both changed at once (the window's own layout): both are forgotten and taken anew.
    layout.PanelsResized(QRect(0, 0, 1, 1), QRect(0, 0, 2, 2));
    // With nothing remembered, this call holds nothing and takes in the panels it is given, the
    // tree at 300.
    hold = layout.WindowResized(size, tree, sheet);
    EXPECT_FALSE(hold.tree.isValid());
    EXPECT_FALSE(hold.sheet.isValid());
    // Passes 420 for both panels yet expects 300, which shows that the call before set the memory
    // anew and that neither 420 nor the 1 by 1 survived.
    EXPECT_EQ(layout.WindowResized(size, wider, wider).tree, tree.size());
}
