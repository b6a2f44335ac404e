/*
 * Turns colour and font roles into offsets in the stored settings record and reads the value
 * there, while the plain options go through named getters. Nothing is cached, so callers see the
 * current settings at each call.
 */
#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"

#include "zm_ide/settings_program/zm_ide_settings.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace zm_fbd_look {

namespace {

const zm_ide::ProgramSettings& settings()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

// The slot of each colour role in the stored options record.
std::size_t offsetOf(Colour role)
{
    // Entries follow the order of Colour, so DiagramGrid, at index 2, reads offset 252. The
    // assertion below checks the number of entries but not their order, so a new role needs its
    // offset at the same position.
    static constexpr std::size_t offsets[] = {
        188,  204,  252,  268,  284,  316,  332,  348,  380,  412,  428,  2292, 2308,
        2324, 2340, 2356, 2372, 2404, 2436, 2452, 2468, 2484, 2500, 2516, 2532, 2548,
        2564, 2580, 2596, 2612, 2628, 2644, 2660, 2676, 2692, 2708, 2724, 2740, 2756,
        2772, 2788, 2804, 2820, 2836, 2852, 2868, 2884, 2900, 2916};
    static_assert(std::size(offsets) == static_cast<std::size_t>(Colour::DebugValues) + 1);
    return offsets[static_cast<std::size_t>(role)];
}

std::size_t offsetOf(Font role)
{
    // Font records are evenly spaced in enum order: Values is at 444, Header at 708 and Register
    // at 2028. Reordering Font would shift these reads.
    return 444 + 264 * static_cast<std::size_t>(role);
}

} // namespace

QColor ColourOf(Colour role)
{
    return settings().color(offsetOf(role));
}

double FontSize(Font role)
{
    return settings().fontSize(offsetOf(role));
}

QString FontFamily(Font role)
{
    return settings().fontFamily(offsetOf(role));
}

QFont FontOf(Font role)
{
    QFont font(FontFamily(role));
    // The size is cut, not rounded, so 10.7 gives 10; the lower bound is there because QFont
    // rejects point sizes of zero or less.
    font.setPointSize(std::max(1, int(FontSize(role))));
    return font;
}

int DataCoding()
{
    return settings().GetFBDDataCoding();
}

bool ShortArrays()
{
    return settings().GetFBDShowShortArray();
}

bool ShowGrid()
{
    return settings().GetFBDShowGrid();
}

int GridBorderWidth()
{
    return settings().GetFBDGridBorderWidth();
}

bool BlockToolTips()
{
    return settings().GetFBDBlockToolTips();
}

bool PinToolTips()
{
    return settings().GetFBDPinToolTips();
}

bool ConnectorToolTips()
{
    return settings().GetFBDConnectorToolTips();
}

bool ProjectLoaded()
{
    return zm_ide::Settings::instance()->GetLoadState() == zm_ide::Loaded;
}

} // namespace zm_fbd_look
