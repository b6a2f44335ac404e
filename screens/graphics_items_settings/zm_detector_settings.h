#pragma once

// The settings of the seventeen fire-alarm symbols (ids 2500 to 2516, palette group "Fire,
// security detectors, alarms and controllers"). All of them share one class: the id only chooses
// the symbol picture. A symbol shows the state of a fire-alarm device, a linkable number 0 to 7,
// and recolours its picture with the state's pair of colours (image and background). The
// convention is in zm_screen_item_settings.h.
//
// The colours are stored under "state" followed by the state and the colour's digit ("state01"
// and "state02" for state 0 ... "state71" and "state72" for state 7). In the property sheet each
// state is a group "State k" with the rows "color1" and "color2", so the class writes and reads
// those groups itself; everything else comes from the field table. The state is neither checked
// nor clamped: the item paints a state outside 0 to 7 with the colours of state 0.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>
#include <QList>

#include <string>

// The colour of six hexadecimal digits (red, green, blue) written without "#", opaque.
QColor SVGStringToColor(std::string text);

namespace zm_detector_parts {

struct ColorPair
{
    QColor color1; // image
    QColor color2; // background

    bool operator==(const ColorPair& other) const
    {
        return color1 == other.color1 && color2 == other.color2;
    }
};

struct Colours
{
    static constexpr int kStates = 8;

    QList<ColorPair> Colors() const { return m_Colors; }
    // The caller passes eight pairs in state order.
    void setColors(const QList<ColorPair>& colours) { m_Colors = colours; }
    // The pair the item paints state with: state 0's for a state outside 0 to 7.
    ColorPair PairOf(int state) const
    {
        return m_Colors.value(state >= 0 && state < kStates ? state : 0);
    }

    QList<ColorPair> m_Colors;
};

struct State
{
    int DetectorState() const { return m_DetectorState.m_Value; }
    void setDetectorState(int state) { m_DetectorState.m_Value = state; }

    ZMLinkInt m_DetectorState;
};

} // namespace zm_detector_parts

class ZMDetectorSettings : public ZMScreenItemSettings<ZMDetectorSettings>,
                           public zm_detector_parts::Colours,
                           public zm_detector_parts::State,
                           public zm_item_parts::Rotation,
                           public zm_item_parts::Common
{
public:
    using ColorPair = zm_detector_parts::ColorPair;

    ZMDetectorSettings() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMDetectorSettings>& Fields();

    // The eight "State k" groups first, then the table's rows and the events.
    ptree& GetProperties(ptree& tree) const;
    // A group titled "State k" gives state k's colours; everything else goes to the table.
    void UpdateProperties(ptree& tree);
};
