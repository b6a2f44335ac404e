#pragma once

// The settings of the building elements (palette group "Building elements", ids 1501 to 1518):
// eight classes, each serving one or more element types.
//
//   ZMBuildingElementsSettings_Wall             1501 wall
//   ZMBuildingElementsSettings_RectangularRoom  1502 to 1505 L, X, T connectors and the room,
//                                               1518 corners
//   ZMBuildingElementsSettings_Window_1         1506
//   ZMBuildingElementsSettings_Window_2         1507
//   ZMBuildingElementsSettings_Door_3           1508 to 1510 doors 1 to 3
//   ZMBuildingElementsSettings_Door_6           1511 to 1513 doors 4 to 6
//   ZMBuildingElementsSettings_Stairs_3         1514 to 1516 stairs 1 to 3
//   ZMBuildingElementsSettings_Stairs_4         1517
//
// Each class is the parts it stores and its field table; the convention is in
// zm_screen_item_settings.h. The outline and the filling are the flat figures' parts; the sizes
// and the opening of windows and doors are this family's. The sheet shows the rows grouped
// ("Border", the class's "Opening" and "Sizes", "Filling", "Fill Gradient", "Rotation"), which
// differs from the order in which they are stored.

#include "screens/graphics_items_settings/zm_flat_figures_settings.h"
#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>

namespace zm_building_parts {

// The wall's thickness; in the stairs the spacing from one step to the next.
struct Wall
{
    double WallThickness() const { return m_dWallThickness; }
    void setWallThickness(double width) { m_dWallThickness = width; }

    double m_dWallThickness = 30.0;
};

// The window's or door's box; in the stairs the width of the steps.
struct Box
{
    double BoxThickness() const { return m_dBoxThickness; }
    void setBoxThickness(double width) { m_dBoxThickness = width; }

    double m_dBoxThickness = 30.0;
};

// The door leaf.
struct Canvas
{
    double CanvasThickness() const { return m_dCanvasThickness; }
    void setCanvasThickness(double width) { m_dCanvasThickness = width; }

    double m_dCanvasThickness = 10.0;
};

// The opening of a window or door: drawn when on, in its colour and filling style.
struct OpeningPart
{
    QColor OpeningColor() const { return m_OpeningColor.m_Value; }
    void setOpeningColor(const QColor& colour) { m_OpeningColor.m_Value = colour; }
    bool Opening() const { return m_bOpening; }
    void setOpening(bool on) { m_bOpening = on; }
    int OpeningFillingStyle() const { return m_iOpeningFillingStyle; }
    void setOpeningFillingStyle(int style) { m_iOpeningFillingStyle = style; }

    ZMLinkColor m_OpeningColor;
    bool m_bOpening = false;
    int m_iOpeningFillingStyle = 0;
};

} // namespace zm_building_parts

// The wall (1501) and the rectangular room with the connectors and corners (1505): the same
// fields, each class with its own registry.
template <int kTypeId>
class ZMBuildingElementsSettings_Walls
    : public ZMScreenItemSettings<ZMBuildingElementsSettings_Walls<kTypeId>>,
      public zm_item_parts::Border,
      public zm_building_parts::Wall,
      public zm_item_parts::FillingColour,
      public zm_item_parts::FillPattern,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMBuildingElementsSettings_Walls() { this->ToDefault(); }
    static const ZMSettingsFieldTable<ZMBuildingElementsSettings_Walls>& Fields();
};

using ZMBuildingElementsSettings_Wall = ZMBuildingElementsSettings_Walls<1501>;
using ZMBuildingElementsSettings_RectangularRoom = ZMBuildingElementsSettings_Walls<1505>;

// A window or a door: the walls' fields with a box and an opening. Window 1 (1506), window 2
// (1507) and doors 4 to 6 (1513) have the same fields; they differ in stored order, defaults and
// a sheet title.
template <int kTypeId>
class ZMBuildingElementsSettings_Openable
    : public ZMScreenItemSettings<ZMBuildingElementsSettings_Openable<kTypeId>>,
      public zm_item_parts::Border,
      public zm_building_parts::OpeningPart,
      public zm_building_parts::Wall,
      public zm_building_parts::Box,
      public zm_item_parts::FillingColour,
      public zm_item_parts::FillPattern,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMBuildingElementsSettings_Openable() { this->ToDefault(); }
    static const ZMSettingsFieldTable<ZMBuildingElementsSettings_Openable>& Fields();
};

using ZMBuildingElementsSettings_Window_1 = ZMBuildingElementsSettings_Openable<1506>;
using ZMBuildingElementsSettings_Window_2 = ZMBuildingElementsSettings_Openable<1507>;
using ZMBuildingElementsSettings_Door_6 = ZMBuildingElementsSettings_Openable<1513>;

// Doors 1 to 3 (1508 to 1510): a door with a leaf thickness.
class ZMBuildingElementsSettings_Door_3
    : public ZMScreenItemSettings<ZMBuildingElementsSettings_Door_3>,
      public zm_item_parts::Border,
      public zm_building_parts::OpeningPart,
      public zm_building_parts::Wall,
      public zm_building_parts::Box,
      public zm_building_parts::Canvas,
      public zm_item_parts::FillingColour,
      public zm_item_parts::FillPattern,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    // A record to the same far end on several fields goes from all of them.
    static constexpr bool kExhaustiveRemoveLink = true;

    ZMBuildingElementsSettings_Door_3() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMBuildingElementsSettings_Door_3>& Fields();
};

// Stairs: an outline with steps (width in the box thickness, spacing in the wall thickness), no
// filling. Stairs 1 to 3 (1516) show the step sizes in the sheet, stairs 4 (1517) does not but
// takes them from a description that carries them.
template <int kTypeId>
class ZMBuildingElementsSettings_Stairs
    : public ZMScreenItemSettings<ZMBuildingElementsSettings_Stairs<kTypeId>>,
      public zm_item_parts::Border,
      public zm_building_parts::Wall,
      public zm_building_parts::Box,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    using ptree = boost::property_tree::ptree;

    ZMBuildingElementsSettings_Stairs() { this->ToDefault(); }
    static const ZMSettingsFieldTable<ZMBuildingElementsSettings_Stairs>& Fields();

    void UpdateProperties(ptree& tree);
};

using ZMBuildingElementsSettings_Stairs_3 = ZMBuildingElementsSettings_Stairs<1516>;
using ZMBuildingElementsSettings_Stairs_4 = ZMBuildingElementsSettings_Stairs<1517>;
