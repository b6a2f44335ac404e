#include "screens/base/zm_screen_element_type_ids.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

using Family = ZMScreenElementFamily;
using Resource = ZMScreenResourceKind;
using Rows = std::vector<ZMScreenElementTypeInfo>;

// A row built from its id alone.
void add(Rows& rows, int id, Family family, const char* group, const char* name)
{
    rows.push_back({id, false, family, group, name, 0, 0, nullptr, Resource::None, nullptr});
}

// Consecutive ids of one palette group, from first on.
void addGroup(Rows& rows, int first, Family family, const char* group,
              std::initializer_list<const char*> names)
{
    int id = first;
    for (const char* name : names)
        add(rows, id++, family, group, name);
}

void addTexts(Rows& rows)
{
    const char* const group = "Text"; // a literal: rows keep the pointer
    add(rows, 10, Family::Texts, group, "Heading");
    add(rows, 11, Family::Texts, group, "Value");
    addGroup(rows, 15, Family::Texts, group,
             {"Current user", "Heading and text", "Date and time", "Heading and value"});
}

void addShapes(Rows& rows)
{
    addGroup(rows, 100, Family::Lines, "Lines",
             {"Vertical line", "Horizontal line", "Diagonal line", "Broken line",
              "Broken line with contour", "Broken line with labels", "Curved line"});
    addGroup(rows, 200, Family::FlatFigures, "Flat Figures",
             {"Rectangle", "Rounded Rectangle", "Triangle", "Rhombus", "Panel", "Contour",
              "Ellipse", "Capacity", "Polygon", "Closed Curve", "Arrow"});
    addGroup(rows, 300, Family::Buttons, "Buttons",
             {"Simple Button", "Button with Images", "Button with SVG Images",
              "Customizable Button", "Customizable Button (SVG)"});
    addGroup(rows, 400, Family::Devices, "Devices",
             {"Device is channeled", "Flap", "Pump", "Gate valve", "Corner gate valve",
              "Bypass device", "Ventilator", "Device 5", "Device 6", "Valve is customizable",
              "Device is customizable"});
    addGroup(rows, 500, Family::Vessels, "Capacities",
             {"Vertical Capacity", "Horizontal Capacity", "Column", "Bunker", "Reactor", "Tank",
              "Barrel"});
    add(rows, ZMScreenElementTypeIds::Timer, Family::Timer, "Timers", "Timer");
    addGroup(rows, 700, Family::Pipes, "Pipes",
             {"Vertical Pipe", "Horizontal Pipe", "Corner Pipe"});
    addGroup(rows, 1000, Family::Gauges, "Instrumentation",
             {"Round progress bar", "Analog gauge", "Linear analog gauge"});
}

void addBuildingsAndPlant(Rows& rows)
{
    // "Сorners" begins with the Cyrillic capital Es, as the palette has always shown it.
    addGroup(rows, 1501, Family::BuildingElements, "Building elements",
             {"Wall", "L connector", "X connector", "T connector", "Rectangular room", "Window 1",
              "Window 2", "Door 1", "Door 2", "Door 3", "Door 4", "Door 5", "Door 6", "Stairs 1",
              "Stairs 2", "Stairs 3", "Stairs 4", "\u0421orners"});
    addGroup(rows, 1600, Family::Electrics, "Electrics",
             {"Switch", "Roll-out trolley", "Disconnector", "Separator", "Grounding",
              "Grounding knife", "Short circuit breaker", "Grounding knife 2",
              "Short circuit breaker 2", "Transofrmator", "Transformer 2", "Transformer 3",
              "Reactor", "Twin reactor", "Shunt reactor", "Shut-off valves", "Agregat", "Condition",
              "Bus"});
    addGroup(rows, 1700, Family::Ventilation, "Ventilation",
             {"X-box", "X-grid", "X-shutter", "Y-box", "Y-grid", "Y-shutter", "Z-box", "Z-grid",
              "Z-shutter", "X-transitition 1", "Y-transitition 1", "Z-transitition 1",
              "X-transitition 2", "Y-transitition 2", "Z-transitition 2", "YZ element"});
}

void addFireAlarmSymbols(Rows& rows)
{
    struct Symbol
    {
        const char* name;
        const char* picture;
        double size[2];
    };
    static const Symbol symbols[] = {
        {"Ohmic detector", ":/Items/Annunciator_svg/bus.svg", {32, 32}},
        {"Magnetic", ":/Items/Annunciator_svg/magnetic.svg", {32, 32}},
        {"Fire hand", ":/Items/Annunciator_svg/fire_hand.svg", {32, 32}},
        {"Smoke bus", ":/Items/Annunciator_svg/smoke_bus.svg", {33, 33}},
        {"Thermal", ":/Items/Annunciator_svg/thermal.svg", {32, 32}},
        {"Flame bus", ":/Items/Annunciator_svg/flame_bus.svg", {32, 32}},
        {"Guard", ":/Items/Annunciator_svg/guard.svg", {32, 32}},
        {"Hand guard", ":/Items/Annunciator_svg/hand_guard.svg", {32, 32}},
        {"Volume", ":/Items/Annunciator_svg/volume.svg", {32, 32}},
        {"Sound", ":/Items/Annunciator_svg/sound.svg", {32, 32}},
        {"Firealarm bus", ":/Items/Annunciator_svg/firealarm_bus.svg", {32, 32}},
        {"Signal", ":/Items/Annunciator_svg/signal.svg", {70, 30}},
        {"Combined annunciator",
         ":/Items/Annunciator_svg/\u043e\u043f\u043e\u0432\u0435\u0449\u0430\u0442\u0435\u043b"
         "\u044c_\u043a\u043e\u043c\u0431\u0438_off.svg",
         {30, 30}},
        {"Light annunciator",
         ":/Items/Annunciator_svg/\u043e\u043f\u043e\u0432\u0435\u0449\u0430\u0442\u0435\u043b"
         "\u044c_\u0441\u0432\u0435\u0442\u043e\u0432\u043e\u0439_off.svg",
         {30, 30}},
        {"Button_detector", ":/Items/Annunciator_svg/button.svg", {30, 30}},
        {"PPKPU", ":/Items/Annunciator_svg/ppkpu.svg", {30, 30}},
        {"KDRN", ":/Items/Annunciator_svg/\u043a\u0434\u0440\u043d.svg", {30, 30}},
    };
    int id = 2500;
    for (const Symbol& symbol : symbols)
        rows.push_back({id++, false, Family::FireAlarmSymbols,
                        "Fire, security detectors, alarms and controllers", symbol.name,
                        symbol.size[0], symbol.size[1], symbol.picture, Resource::None, nullptr});
}

void addWidgetsAndResources(Rows& rows)
{
    rows.push_back({ZMScreenElementTypeIds::MessageLog, false, Family::Widgets, "Message Log",
                    "Message Log", 455, 180, nullptr, Resource::None, nullptr});
    rows.push_back({ZMScreenElementTypeIds::Chart, false, Family::Widgets, "Charts", "Chart", 500,
                    270, nullptr, Resource::None, nullptr});

    add(rows, 2900, Family::ImageAndSwitches, "Image from file", "Image from file");
    add(rows, 2901, Family::ImageAndSwitches, "Switches", "Switch 1");
    addGroup(rows, 2903, Family::ImageAndSwitches, "Switches",
             {"CheckBox", "Radiobutton", "Progress bar", "Slider"});
    // The round slider has no palette entry.
    add(rows, 2907, Family::ImageAndSwitches, nullptr, nullptr);

    // Made by dragging a library resource onto a screen; sized by the resource, except the text.
    // "Video Сlip": the first letter of its second word is the Cyrillic capital Es.
    rows.push_back({ZMScreenElementTypeIds::BitmapImage, false, Family::Resources, nullptr, nullptr,
                    0, 0, nullptr, Resource::Image, "Bitmap Image"});
    rows.push_back({ZMScreenElementTypeIds::VectorImage, false, Family::Resources, nullptr, nullptr,
                    0, 0, nullptr, Resource::Svg, "Vector Image"});
    rows.push_back({ZMScreenElementTypeIds::VideoClip, false, Family::Resources, nullptr, nullptr,
                    0, 0, nullptr, Resource::Video, "Video \u0421lip"});
    rows.push_back({ZMScreenElementTypeIds::Text, false, Family::Resources, nullptr, nullptr, 200,
                    100, nullptr, Resource::Text, "Text"});
}

// Library ids 1 to 23: control panels (1 to 5), detectors (6 to 10), controllers (11 to 17),
// annunciators (18 to 20, 22), the fire zone (21) and the customizable button (23). Their
// palette entries are the plug-in's own.
void addFireAlarmLibrary(Rows& rows)
{
    for (int id = 1; id <= 23; ++id)
        rows.push_back({id, true, Family::FireAlarmLibrary, nullptr, nullptr, 0, 0, nullptr,
                        Resource::None, nullptr});
}

Rows buildTable()
{
    Rows rows;
    addTexts(rows);
    addShapes(rows);
    addBuildingsAndPlant(rows);
    addFireAlarmSymbols(rows);
    addWidgetsAndResources(rows);
    addFireAlarmLibrary(rows);
    // Find searches by (library, id).
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return std::make_pair(a.library, a.id) < std::make_pair(b.library, b.id);
    });
    return rows;
}

} // namespace

QString ZMScreenElementTypeInfo::LibraryName() const
{
    return library ? QString::fromLatin1(ZMScreenElementTypeIds::kFireAlarmLibraryName) : QString();
}

namespace ZMScreenElementTypeIds {

const std::vector<ZMScreenElementTypeInfo>& All()
{
    static const Rows table = buildTable();
    return table;
}

const ZMScreenElementTypeInfo* Find(int id, bool library)
{
    const Rows& rows = All();
    // Sorted by (library, id), so a binary search finds the row.
    const auto it = std::lower_bound(rows.begin(), rows.end(), std::make_pair(library, id),
                                     [](const ZMScreenElementTypeInfo& row, const auto& key) {
                                         return std::make_pair(row.library, row.id) < key;
                                     });
    return it != rows.end() && it->library == library && it->id == id ? &*it : nullptr;
}

const ZMScreenElementTypeInfo* Find(int id, const QString& libraryName)
{
    return Find(id, !libraryName.isEmpty());
}

} // namespace ZMScreenElementTypeIds
