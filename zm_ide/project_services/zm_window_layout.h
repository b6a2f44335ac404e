#pragma once

// The main window's memory of its own layout: the state of its tool bars and docks, kept in the
// program's settings store once per load state (group "NotLoaded" without a project, "Loaded"
// with one), the normal geometry kept across a switch of state, the docks' first sizes when no
// state was stored yet, the palettes' heights kept while they are hidden (groups
// "ScreenGraphicElementsDock" and "FBDContainerDock", key "h"), the two palettes shown one at a
// time, and the side panels (project tree, property sheet) held at the sizes the user gave them
// while the docks lay out again after a resize that kept the window's size.
//
// The layout reaches the window only through IZMWindowLayoutSite; the window owns the layout and
// is its site, and the tests drive it over a stand-in site and a settings store of their own.
//
// Ownership: owns nothing but its remembered sizes. Thread: GUI thread only. Errors: none; the
// settings store's own errors are not examined, and a stored state the window refuses counts as
// none stored.

#include <QRect>
#include <QSize>

class QByteArray;
class ZMCoreBaseElement;
namespace zm_ide {
enum LoadState : int;
}

// The two palettes beside the editors: screen elements, FBD blocks.
enum class ZMPalette
{
    Screen,
    FBD
};

// What the layout needs from the window whose docks it keeps.
class IZMWindowLayoutSite
{
public:
    virtual ~IZMWindowLayoutSite() = default;

    // The state of the window's tool bars and docks; a refused state restores nothing.
    virtual QByteArray SaveDockState() const = 0;
    virtual bool RestoreDockState(const QByteArray& state) = 0;
    // The window's geometry, invalid while it is maximised.
    virtual QRect NormalGeometry() const = 0;
    virtual void SetGeometry(const QRect& geometry) = 0;
    // Shows or hides both side panels' docks.
    virtual void SetSidePanelsVisible(bool visible) = 0;
    // Gives every dock the width and height of a first start.
    virtual void SizeDocks(int width, int height) = 0;

    // The element whose palette entries a palette offers (null: none).
    virtual void SetPaletteOwner(ZMPalette palette, ZMCoreBaseElement* owner) = 0;
    virtual bool IsPaletteShown(ZMPalette palette) const = 0;
    virtual void SetPaletteVisible(ZMPalette palette, bool visible) = 0;
    virtual void RaisePalette(ZMPalette palette) = 0;
    virtual int PaletteHeight(ZMPalette palette) const = 0;
    // Fixes the palette's dock at the height until the dock has laid out, then lets it be
    // resized again.
    virtual void HoldPaletteHeight(ZMPalette palette, int height) = 0;
};

// The side panels' minimum sizes for a moment after a resize; an empty size holds nothing.
struct ZMSidePanelHold
{
    bool relayout = false; // a resize to the size the window had: the docks lay out again
    QSize tree;
    QSize sheet;
};

class ZMWindowLayout
{
public:
    explicit ZMWindowLayout(IZMWindowLayoutSite& site);

    // Stores the docks' state under the load state's group and remembers the normal geometry.
    void Save(zm_ide::LoadState state);
    // Restores the load state's docks and the remembered geometry. Without a project every dock
    // is hidden; with one the side panels show and the palettes wait for their editors. A state
    // never stored is stored at once (after the first sizes, without a project).
    void Load(zm_ide::LoadState state);

    // Shows or hides a palette for owner; showing one hides the other, a hidden palette's
    // height is kept and given back when it shows again.
    void ShowPalette(ZMPalette palette, bool show, ZMCoreBaseElement* owner);
    // While an FBD program recalculates its indexes or runs in debug mode its palette is hidden.
    void SetFBDPaletteSuppressed(bool on);

    // The side panels' geometries after one of them was resized by the user.
    void PanelsResized(const QRect& tree, const QRect& sheet);
    // What to hold after the window was resized to size, the panels standing at tree and sheet.
    ZMSidePanelHold WindowResized(const QSize& size, const QRect& tree, const QRect& sheet);

private:
    void storeHeight(ZMPalette palette);

    IZMWindowLayoutSite& m_Site;
    QRect m_rectNormalGeometry;
    QSize m_sizeLastWindow{-1, -1};
    QRect m_rectProjectsTree;
    QRect m_rectProperties;
};
