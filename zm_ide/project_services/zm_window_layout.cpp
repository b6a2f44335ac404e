/*
 * Keeps the window's docks, palettes and side panels as they were, acting on the window through
 * the site alone. Load falls back to Save when the site restored nothing. Dock states and palette
 * heights pass through the settings store, while the normal geometry and the panel rectangles are
 * members and last only as long as the object. PanelsResized records the rectangles whose sizes
 * WindowResized later hands back as holds.
 */
#include "zm_ide/project_services/zm_window_layout.h"

#include "zm_common/files/zm_settings_store.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QByteArray>
#include <QScopedPointer>
#include <QSettings>

namespace {

constexpr char kNotLoadedGroup[] = "NotLoaded";
constexpr char kLoadedGroup[] = "Loaded";
constexpr char kStateKey[] = "State";
constexpr char kScreenDockGroup[] = "ScreenGraphicElementsDock";
constexpr char kFBDDockGroup[] = "FBDContainerDock";
constexpr char kHeightKey[] = "h";
constexpr int kFirstRunDockWidth = 400;
constexpr int kFirstRunDockHeight = 500;

QSettings* openStore()
{
    const zm_ide::Settings* settings = zm_ide::Settings::instance();
    return new QSettings(settings->GetProgramOrganization(), settings->GetProgramApplication());
}

const char* layoutGroup(zm_ide::LoadState state)
{
    switch (state) {
    case zm_ide::NotLoaded:
        return kNotLoadedGroup;
    case zm_ide::Loaded:
        return kLoadedGroup;
    }
    // Reached by a value other than the two above; Save and Load then return without touching
    // store or window.
    return nullptr;
}

const char* heightGroup(ZMPalette palette)
{
    return palette == ZMPalette::Screen ? kScreenDockGroup : kFBDDockGroup;
}

ZMPalette otherPalette(ZMPalette palette)
{
    return palette == ZMPalette::Screen ? ZMPalette::FBD : ZMPalette::Screen;
}

} // namespace

ZMWindowLayout::ZMWindowLayout(IZMWindowLayoutSite& site) : m_Site(site) {}

void ZMWindowLayout::Save(zm_ide::LoadState state)
{
    const char* group = layoutGroup(state);
    if (!group)
        return;
    QScopedPointer<QSettings> store(openStore());
    store->beginGroup(QLatin1String(group));
    store->setValue(QLatin1String(kStateKey), m_Site.SaveDockState());
    store->endGroup();
    zm_settings_store::Written(*store);
    // An invalid rectangle replaces an earlier valid one too, and Load then leaves the geometry
    // alone.
    m_rectNormalGeometry = m_Site.NormalGeometry();
}

void ZMWindowLayout::Load(zm_ide::LoadState state)
{
    const char* group = layoutGroup(state);
    if (!group)
        return;
    bool restored = false;
    {
        // Scoped to this block, so this store is closed before Save may open its own.
        QScopedPointer<QSettings> store(openStore());
        store->beginGroup(QLatin1String(group));
        restored = m_Site.RestoreDockState(store->value(QLatin1String(kStateKey)).toByteArray());
        store->endGroup();
    }
    if (m_rectNormalGeometry.isValid())
        m_Site.SetGeometry(m_rectNormalGeometry);
    const bool loaded = state == zm_ide::Loaded;
    // Visibility is set after the restore, so these calls override whatever the restored state
    // showed.
    m_Site.SetSidePanelsVisible(loaded);
    m_Site.SetPaletteVisible(ZMPalette::Screen, false);
    m_Site.SetPaletteVisible(ZMPalette::FBD, false);
    if (restored)
        return;
    if (!loaded)
        m_Site.SizeDocks(kFirstRunDockWidth, kFirstRunDockHeight);
    Save(state);
}

void ZMWindowLayout::storeHeight(ZMPalette palette)
{
    QScopedPointer<QSettings> store(openStore());
    store->beginGroup(QLatin1String(heightGroup(palette)));
    store->setValue(QLatin1String(kHeightKey), m_Site.PaletteHeight(palette));
    store->endGroup();
}

void ZMWindowLayout::ShowPalette(ZMPalette palette, bool show, ZMCoreBaseElement* owner)
{
    // Comes before the early return, so a palette already shown still gets its new owner.
    m_Site.SetPaletteOwner(palette, owner);
    if (m_Site.IsPaletteShown(palette) == show)
        return;
    if (show) {
        // Recurses once only, as the nested call hides; it also clears the other palette's owner,
        // even if that one is already hidden.
        ShowPalette(otherPalette(palette), false, nullptr);
        QScopedPointer<QSettings> store(openStore());
        // Without a stored height this reads -1 and nothing is held.
        const int height =
            store->value(QString::fromLatin1("%1/%2").arg(heightGroup(palette), kHeightKey), -1)
                .toInt();
        if (height >= 0)
            m_Site.HoldPaletteHeight(palette, height);
    } else {
        // Measured before the palette is hidden below.
        storeHeight(palette);
    }
    m_Site.SetPaletteVisible(palette, show);
    if (show)
        m_Site.RaisePalette(palette);
}

void ZMWindowLayout::SetFBDPaletteSuppressed(bool on)
{
    // A palette already hidden is not measured, so its stored height survives repeated calls.
    if (m_Site.IsPaletteShown(ZMPalette::FBD) && on)
        storeHeight(ZMPalette::FBD);
    m_Site.SetPaletteVisible(ZMPalette::FBD, !on);
}

void ZMWindowLayout::PanelsResized(const QRect& tree, const QRect& sheet)
{
    const bool treeChanged = tree != m_rectProjectsTree;
    const bool sheetChanged = sheet != m_rectProperties;
    // Both changing together forgets both; if only the tree goes from 200 to 250 wide, only the
    // tree's rectangle is replaced.
    if (treeChanged && sheetChanged) {
        m_rectProjectsTree = QRect();
        m_rectProperties = QRect();
    } else if (treeChanged) {
        m_rectProjectsTree = tree;
    } else if (sheetChanged) {
        m_rectProperties = sheet;
    }
}

ZMSidePanelHold ZMWindowLayout::WindowResized(const QSize& size, const QRect& tree,
                                              const QRect& sheet)
{
    ZMSidePanelHold hold;
    // A new size is only recorded; a second call with the same size goes on to the holds.
    if (size != m_sizeLastWindow) {
        m_sizeLastWindow = size;
        return hold;
    }
    hold.relayout = true;
    const struct
    {
        const QRect& now;
        QRect& remembered;
        QSize& held;
    } panels[] = {{tree, m_rectProjectsTree, hold.tree}, {sheet, m_rectProperties, hold.sheet}};
    // The entries hold references, so the loop writes to the members and to hold. A panel
    // remembered at 200x600 but now 180x600 is held at 200x600; one without a valid memory adopts
    // its present rectangle and holds nothing this time.
    for (const auto& entry : panels) {
        if (!entry.remembered.isValid())
            entry.remembered = entry.now;
        else
            entry.held = entry.remembered.size();
    }
    return hold;
}
