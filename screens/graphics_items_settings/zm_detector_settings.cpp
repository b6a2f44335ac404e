/*
 * Gives the fire-alarm symbols their field table and adds the colour groups of their property
 * sheet. The colours are one list of eight pairs, reached through sixteen custom rows that each
 * read or write a single colour of it. Those rows carry no sheet data, so GetProperties and
 * UpdateProperties handle the "State k" groups themselves and then call the base class for the
 * rest. The code that writes into the list first makes sure that it holds eight pairs.
 */
#include "screens/graphics_items_settings/zm_detector_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "core/base/zm_core_property_tree.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

#include <QObject>

#include <cctype>

template class ZMScreenItemSettings<ZMDetectorSettings>;

QColor SVGStringToColor(std::string text)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    QColor colour;
    // With eight digits Qt reads the first two as alpha, so "00ff00" becomes "#FF00FF00", opaque
    // green. Exactly six digits are needed: "00ff" would give "#FF00FF", which Qt reads as
    // magenta.
    colour.setNamedColor(QString::fromUtf8(("#FF" + text).c_str()));
    return colour;
}

namespace {

using namespace zm_item_rows;
using Pairs = QList<zm_detector_parts::ColorPair>;

// The first digit is the state from 0, the second the colour from 1, so index [3][0] is "state31".
// Seven characters and the terminator fill the eight bytes.
constexpr char kStateKeys[8][2][8] = {
    {"state01", "state02"}, {"state11", "state12"}, {"state21", "state22"}, {"state31", "state32"},
    {"state41", "state42"}, {"state51", "state52"}, {"state61", "state62"}, {"state71", "state72"}};
constexpr char kRowNames[2][7] = {"color1", "color2"};
constexpr const char* kRowTitles[2] = {QT_TRANSLATE_NOOP("QObject", "Image"),
                                       QT_TRANSLATE_NOOP("QObject", "Background")};

Pairs defaultPairs()
{
    static const char* const texts[8][2] = {
        {"000000", "ffffff"}, {"cccccc", "000000"}, {"005500", "00ff00"}, {"0000ff", "00ffff"},
        {"0000ff", "ff0000"}, {"550000", "ffff81"}, {"ff0001", "ffcc00"}, {"ffcc00", "ff0001"}};
    Pairs pairs;
    for (const auto& pair : texts)
        pairs.push_back({SVGStringToColor(pair[0]), SVGStringToColor(pair[1])});
    return pairs;
}

QColor& colourOf(Pairs& pairs, int state, int which)
{
    // The list must already hold the state, as [] does not extend it. On a shared QList the
    // non-const access detaches first, so other copies keep their colours.
    return which == 0 ? pairs[state].color1 : pairs[state].color2;
}

// Any Qt colour name; a text naming no colour gives the invalid colour.
QColor colourFrom(const std::string& text)
{
    QColor colour;
    colour.setNamedColor(zm_ptree::FromText(text));
    return colour;
}

template <int State, int Which> bool readColour(const std::string& text, Pairs& pairs)
{
    // Reading "state31" into an empty list first sets all defaults, then replaces state 3's image
    // colour, so the other fifteen are never left undefined.
    if (pairs.size() != zm_detector_parts::Colours::kStates)
        pairs = defaultPairs();
    colourOf(pairs, State, Which) = colourFrom(text);
    // A text that names no colour is not a failure: the invalid colour is stored.
    return true;
}

template <int State, int Which> std::string writeColour(const Pairs& pairs)
{
    // value() yields a default pair with invalid colours when the list is too short, where []
    // would not be allowed.
    return ColorToString(Which == 0 ? pairs.value(State).color1 : pairs.value(State).color2);
}

template <int State> void appendStateRows(Rows<ZMDetectorSettings>& rows)
{
    using F = ZMSettingsField<ZMDetectorSettings>;
    using P = zm_detector_parts::Colours;
    // Both rows refer to the whole list, so the default of each is all eight pairs and not just
    // its own colour.
    const Pairs defaults = defaultPairs();
    rows.push_back(F::Custom(kStateKeys[State][0], Of<ZMDetectorSettings>(&P::m_Colors), defaults,
                             &readColour<State, 0>, &writeColour<State, 0>));
    rows.push_back(F::Custom(kStateKeys[State][1], Of<ZMDetectorSettings>(&P::m_Colors), defaults,
                             &readColour<State, 1>, &writeColour<State, 1>));
}

template <int... States>
void appendColourRows(Rows<ZMDetectorSettings>& rows, std::integer_sequence<int, States...>)
{
    (appendStateRows<States>(rows), ...);
}

QString stateTitle(int state)
{
    // The title is translated and also serves to recognise the group on the way back, so a sheet
    // has to be read in the language it was written in.
    return QObject::tr("State %1").arg(state);
}

// Every fire-alarm symbol builds the element of the one settings class.
ZM_FIRE_ALARM_SYMBOL_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

const ZMSettingsFieldTable<ZMDetectorSettings>& ZMDetectorSettings::Fields()
{
    using S = ZMDetectorSettings;
    using F = ZMSettingsField<S>;
    // The comma fold runs from left to right, so the colour rows are stored from "state01" to
    // "state72", ahead of the state, rotation and common rows.
    static const ZMSettingsFieldTable<S> table{[] {
        Rows<S> rows;
        appendColourRows(rows, std::make_integer_sequence<int, Colours::kStates>());
        rows.push_back(F::Link("detector_state", Of<S>(&zm_detector_parts::State::m_DetectorState),
                               0, QT_TRANSLATE_NOOP("QObject", "State"))
                           .SheetRoot(QT_TRANSLATE_NOOP("QObject", "State"), "detector_state"));
        append(rows, RotationRows<S>());
        append(rows, CommonRows<S>());
        return rows;
    }()};
    return table;
}

auto ZMDetectorSettings::GetProperties(ptree& tree) const -> ptree&
{
    for (int state = 0; state < kStates; ++state) {
        ptree& group = zm_ptree::AppendGroup(tree, stateTitle(state));
        const ColorPair pair = PairOf(state);
        zm_ptree::AppendRow(group, kRowNames[0], QObject::tr(kRowTitles[0]), "color",
                            ColorToString(pair.color1));
        zm_ptree::AppendRow(group, kRowNames[1], QObject::tr(kRowTitles[1]), "color",
                            ColorToString(pair.color2));
    }
    return ZMScreenItemSettings::GetProperties(tree);
}

void ZMDetectorSettings::UpdateProperties(ptree& tree)
{
    // Needed before colourOf indexes the list below; a list of another size is replaced as a
    // whole.
    if (m_Colors.size() != kStates)
        m_Colors = defaultPairs();
    for (const auto& child : tree) {
        if (child.first != zm_ptree::kGroup)
            continue;
        const QString title =
            zm_ptree::FromText(zm_ptree::AttributeText(child.second, zm_ptree::kTitle));
        for (int state = 0; state < kStates; ++state) {
            if (title != stateTitle(state))
                continue;
            zm_ptree::ForEachProperty(child.second, [&](const std::string& name, const ptree& row) {
                for (int which = 0; which < 2; ++which) {
                    if (name == kRowNames[which]) {
                        // A row without a value leaves its colour as it was, so a sheet with only
                        // some of the rows changes only those.
                        if (const auto value = zm_ptree::Attribute(row, zm_ptree::kValue))
                            colourOf(m_Colors, state, which) = colourFrom(*value);
                    }
                }
            });
        }
    }
    // The base class gets the whole tree, including the colour groups already read.
    ZMScreenItemSettings::UpdateProperties(tree);
}
