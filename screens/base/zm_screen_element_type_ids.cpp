#include "screens/base/zm_screen_element_type_ids.h"

#include "screens/base/zm_screen_element_kinds.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace {

using Family = ZMScreenElementFamily;
using Resource = ZMScreenResourceKind;
using Rows = std::vector<ZMScreenElementTypeInfo>;

// One kind of a family list (zm_screen_element_kinds.h) as the table reads it.
struct Kind
{
    int id;
    const char* name;
    const char* picture;
    double width;
    double height;
};
#define ZM_KIND_OF_LIST(id, name, picture, Settings, Item, width, height, ...)                     \
    Kind{id, name, picture, width, height},

// A palette group, in the order the palette shows the groups.
struct Group
{
    Family family;
    const char* name; // a literal: rows keep the pointer
    const char* folder;
    std::initializer_list<Kind> kinds;
    int headingEntry = 0; // the entry whose picture the group's heading shows
};

// A row built from its id alone, placed in the palette after every row before it.
void add(Rows& rows, int id, Family family, const char* group, const char* name, double width,
         double height, const char* folder = nullptr, const char* picture = nullptr)
{
    ZMScreenElementTypeInfo row{id,    false,  family,  group,          name,
                                width, height, nullptr, Resource::None, nullptr};
    row.paletteFolder = folder;
    row.palettePicture = picture;
    row.paletteOrder = static_cast<int>(rows.size());
    rows.push_back(row);
}

void addGroup(Rows& rows, const Group& group)
{
    int entry = 0;
    for (const Kind& kind : group.kinds) {
        add(rows, kind.id, group.family, kind.name ? group.name : nullptr, kind.name, kind.width,
            kind.height, kind.name ? group.folder : nullptr, kind.picture);
        rows.back().paletteHeading = kind.name && entry++ == group.headingEntry;
    }
}

void addBuiltFromIdAlone(Rows& rows)
{
    const Group groups[] = {
        {Family::Texts, "Text", "Texts/", {ZM_TEXT_KINDS(ZM_KIND_OF_LIST)}},
        {Family::Lines, "Lines", "Lines/", {ZM_LINE_KINDS(ZM_KIND_OF_LIST)}},
        {Family::FlatFigures,
         "Flat Figures",
         "FlatFigures/",
         {ZM_FLAT_FIGURE_KINDS(ZM_KIND_OF_LIST)}},
        {Family::Buttons, "Buttons", "Buttons/", {ZM_BUTTON_KINDS(ZM_KIND_OF_LIST)}},
        {Family::Devices, "Devices", "Devices/", {ZM_DEVICE_KINDS(ZM_KIND_OF_LIST)}},
        {Family::Vessels, "Capacities", "Capacities/", {ZM_VESSEL_KINDS(ZM_KIND_OF_LIST)}},
        {Family::Pipes, "Pipes", "Pipes/", {ZM_PIPE_KINDS(ZM_KIND_OF_LIST)}},
        // The instrumentation's heading shows the analog gauge.
        {Family::Gauges,
         "Instrumentation",
         "Instrumentation/",
         {ZM_GAUGE_KINDS(ZM_KIND_OF_LIST)},
         1},
        {Family::BuildingElements,
         "Building elements",
         "Building elements/",
         {ZM_BUILDING_KINDS(ZM_KIND_OF_LIST)}},
        {Family::Electrics, "Electrics", "Electro/", {ZM_ELECTRICAL_KINDS(ZM_KIND_OF_LIST)}},
        {Family::Ventilation,
         "Ventilation",
         "Ventilation/",
         {ZM_VENTILATION_KINDS(ZM_KIND_OF_LIST)}},
    };
    for (const Group& group : groups)
        addGroup(rows, group);
}

// A fire-alarm symbol of its family list (zm_screen_element_kinds.h).
#define ZM_ADD_FIRE_ALARM_SYMBOL(id, name, palettePng, Settings, Item, width, height, svg)         \
    add(rows, id, Family::FireAlarmSymbols, group, name, width, height, "Annunciators/",           \
        palettePng);                                                                               \
    rows.back().picture = svg;

void addFireAlarmSymbols(Rows& rows)
{
    const char* const group = "Fire, security detectors, alarms and controllers";
    const std::size_t first = rows.size();
    ZM_FIRE_ALARM_SYMBOL_KINDS(ZM_ADD_FIRE_ALARM_SYMBOL)
    rows[first].paletteHeading = true;
}

// Groups of one entry, one row built from its id alone.
#define ZM_ADD_SINGLE_KIND(id, name, picture, Settings, Item, width, height, ...)                  \
    add(rows, id, family, group, name, width, height, folder, picture);                            \
    rows.back().paletteHeading = true;

// The element factory knows the timer by its named id (a timer gives no angle row).
#define ZM_CHECK_TIMER_ID(id, ...) static_assert(id == ZMScreenElementTypeIds::Timer);
ZM_TIMER_KIND(ZM_CHECK_TIMER_ID)

void addWidgetsAndSwitches(Rows& rows)
{
    add(rows, ZMScreenElementTypeIds::MessageLog, Family::Widgets, "Message Log", "Message Log",
        455, 180, "Other_item/", "protocol.png");
    rows.back().paletteHeading = true;
    add(rows, ZMScreenElementTypeIds::Chart, Family::Widgets, "Charts", "Chart", 500, 270,
        "Other_item/", "graphics.png");
    rows.back().paletteHeading = true;
    {
        const Family family = Family::ImageAndSwitches;
        const char* const group = "Image from file";
        const char* const folder = "Other_item/";
        ZM_IMAGE_FROM_FILE_KIND(ZM_ADD_SINGLE_KIND)
    }
    addGroup(rows, {Family::ImageAndSwitches,
                    "Switches",
                    "Switches/",
                    {ZM_SWITCH_KINDS(ZM_KIND_OF_LIST) ZM_PROGRESS_KINDS(ZM_KIND_OF_LIST)}});
    {
        const Family family = Family::Timer;
        const char* const group = "Timers";
        const char* const folder = "Timers/";
        ZM_TIMER_KIND(ZM_ADD_SINGLE_KIND)
    }
}

// Made by dragging a library resource onto a screen; sized by the resource, except the text. The
// size of the picture, the drawing and the clip is the one they get when their content gives none.
void addResources(Rows& rows)
{
    // "Video Сlip": the first letter of its second word is the Cyrillic capital Es.
    rows.push_back({ZMScreenElementTypeIds::BitmapImage, false, Family::Resources, nullptr, nullptr,
                    100, 100, nullptr, Resource::Image, "Bitmap Image"});
    rows.push_back({ZMScreenElementTypeIds::VectorImage, false, Family::Resources, nullptr, nullptr,
                    100, 100, nullptr, Resource::Svg, "Vector Image"});
    rows.push_back({ZMScreenElementTypeIds::VideoClip, false, Family::Resources, nullptr, nullptr,
                    100, 100, nullptr, Resource::Video, "Video \u0421lip"});
    rows.push_back({ZMScreenElementTypeIds::Text, false, Family::Resources, nullptr, nullptr, 200,
                    100, nullptr, Resource::Text, "Text"});
}

// The fire-alarm library's ids of its kind list (zm_screen_element_kinds.h).
#define ZM_ADD_LIBRARY_KIND(id, name, picture, Settings, Item, width, height, ...)                 \
    rows.push_back({id, true, Family::FireAlarmLibrary, nullptr, nullptr, width, height, nullptr,  \
                    Resource::None, nullptr});

void addFireAlarmLibrary(Rows& rows){ZM_FIRE_ALARM_LIBRARY_KINDS(ZM_ADD_LIBRARY_KIND)}

Rows buildTable()
{
    Rows rows;
    // In the palette's order.
    addBuiltFromIdAlone(rows);
    addFireAlarmSymbols(rows);
    addWidgetsAndSwitches(rows);
    addResources(rows);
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

QString ZMScreenElementTypeInfo::PalettePicturePath(const QString& root) const
{
    if (!palettePicture)
        return QString();
    const QString file = QString::fromUtf8(palettePicture);
    if (file.startsWith(QLatin1Char(':')))
        return file;
    // A picture of another group's folder names that folder.
    if (file.contains(QLatin1Char('/')))
        return root + file;
    return root + QString::fromUtf8(paletteFolder) + file;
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

QSizeF DefaultSize(int id, const QString& libraryName)
{
    const ZMScreenElementTypeInfo* row = Find(id, libraryName);
    return row ? row->DefaultSize() : QSizeF(kUnlistedSize, kUnlistedSize);
}

} // namespace ZMScreenElementTypeIds
