#pragma once

// The settings of the ventilation duct elements (palette group "Ventilation", ids 1700 to 1715):
// a box, a grid and a shutter in each of the projections X, Y and Z, two kinds of transition in
// each projection and the YZ element. Each class is the parts it stores and its field table; the
// rotation and the four common rows are those every screen item carries. The convention is in
// zm_screen_item_settings.h.
//
// The fifteen faced kinds draw a pseudo-3D duct piece: six face colours (plain colours) with six
// visibility flags, a linkable border colour, the thickness and the front face's size; grids add
// a linkable grid colour, its fill pattern and visibility, shutters a linkable shutter colour, the
// slat count and visibility, transitions the back face's size. The YZ element has no faces: a
// linkable filling colour, the border and its line style. The projections of one kind differ
// only in their defaults and in the order of their stored rows; loading does not depend on it.
//
// Sizes, counts and codes (fill pattern, border style, rotation) are stored as read, without a
// range check: a value the sheet's editors do not offer survives a load and a save, and the
// graphics items draw what they can of it. The border thickness keeps its fraction also when the
// property sheet hands it back.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>

#include <utility>
#include <vector>

namespace zm_ventilation_parts {

struct BorderColour
{
    QColor GetBorderColor() const { return m_bordColor.m_Value; }
    void SetBorderColor(const QColor& colour) { m_bordColor.m_Value = colour; }

    ZMLinkColor m_bordColor;
};

struct Thickness
{
    double GetBorderThickness() const { return m_dBorderThickness; }
    void SetBorderThickness(double width) { m_dBorderThickness = width; }

    double m_dBorderThickness = 2.0;
};

// The six faces of a duct piece: their colours and whether each is drawn. A hidden face keeps its
// colour.
struct Faces
{
    QColor GetBackColor() const { return m_BackColor; }
    void SetBackColor(QColor colour) { m_BackColor = colour; }
    QColor GetFrontColor() const { return m_FrontColor; }
    void SetFrontColor(QColor colour) { m_FrontColor = colour; }
    QColor GetTopColor() const { return m_TopColor; }
    void SetTopColor(QColor colour) { m_TopColor = colour; }
    QColor GetBottomColor() const { return m_BottomColor; }
    void SetBottomColor(QColor colour) { m_BottomColor = colour; }
    QColor GetLeftColor() const { return m_LeftColor; }
    void SetLeftColor(QColor colour) { m_LeftColor = colour; }
    QColor GetRightColor() const { return m_RightColor; }
    void SetRightColor(QColor colour) { m_RightColor = colour; }

    bool LeftFaceVisibility() const { return m_bLeftVisible; }
    void setLeftFaceVisibility(bool on) { m_bLeftVisible = on; }
    bool RightFaceVisibility() const { return m_bRightVisible; }
    void setRightFaceVisibility(bool on) { m_bRightVisible = on; }
    bool FrontFaceVisibility() const { return m_bFrontVisible; }
    void setFrontFaceVisibility(bool on) { m_bFrontVisible = on; }
    bool BackFaceVisibility() const { return m_bBackVisible; }
    void setBackFaceVisibility(bool on) { m_bBackVisible = on; }
    bool TopFaceVisibility() const { return m_bTopVisible; }
    void setTopFaceVisibility(bool on) { m_bTopVisible = on; }
    bool BottomFaceVisibility() const { return m_bBottomVisible; }
    void setBottomFaceVisibility(bool on) { m_bBottomVisible = on; }

    QColor m_BackColor;
    QColor m_FrontColor;
    QColor m_TopColor;
    QColor m_BottomColor;
    QColor m_LeftColor;
    QColor m_RightColor;
    bool m_bLeftVisible = false;
    bool m_bRightVisible = false;
    bool m_bFrontVisible = false;
    bool m_bBackVisible = true;
    bool m_bTopVisible = true;
    bool m_bBottomVisible = true;
};

// The front face's size in the item's own pixels, read as double by the graphics items.
struct FrontSize
{
    double GetElemWidth() const { return m_iWidth; }
    void SetElemWidth(int width) { m_iWidth = width; }
    double GetElemHeight() const { return m_iHeight; }
    void SetElemHeight(int height) { m_iHeight = height; }

    int m_iWidth = 0;
    int m_iHeight = 0;
};

// A transition's back face; no relation to the front face's size is assumed.
struct BackSize
{
    double GetBackWidth() const { return m_iBackWidth; }
    void SetBackWidth(int width) { m_iBackWidth = width; }
    double GetBackHeight() const { return m_iBackHeight; }
    void SetBackHeight(int height) { m_iBackHeight = height; }

    int m_iBackWidth = 0;
    int m_iBackHeight = 0;
};

// A grid's mesh: its colour, the fill pattern code (0 to 12 a brush style, any other code the
// diagonal cross) and whether it is drawn.
struct Grid
{
    QColor GetGridColor() const { return m_GridColor.m_Value; }
    void SetGridColor(const QColor& colour) { m_GridColor.m_Value = colour; }
    int FillingStyle() const { return m_iFillingStyle; }
    void setFillingStyle(int style) { m_iFillingStyle = style; }
    bool GridVisibility() const { return m_bGridVisible; }
    void setGridVisibility(bool on) { m_bGridVisible = on; }

    ZMLinkColor m_GridColor;
    int m_iFillingStyle = 13;
    bool m_bGridVisible = true;
};

// A shutter's blade: its colour, the number of equal sections its slats divide it into (a real
// number, kept with its fraction) and whether it is drawn.
struct Shutter
{
    QColor GetShutterColor() const { return m_ShutterColor.m_Value; }
    void SetShutterColor(const QColor& colour) { m_ShutterColor.m_Value = colour; }
    double GetShutterCount() const { return m_dShutterCount; }
    void SetShutterCount(double count) { m_dShutterCount = count; }
    bool ShutterVisibility() const { return m_bShutterVisible; }
    void setShutterVisibility(bool on) { m_bShutterVisible = on; }

    ZMLinkColor m_ShutterColor;
    double m_dShutterCount = 5.0;
    bool m_bShutterVisible = true;
};

// The YZ element's filling and the border's line style code.
struct Filling
{
    QColor GetFillingColor() const { return m_FillingColor.m_Value; }
    void SetFillingColor(const QColor& colour) { m_FillingColor.m_Value = colour; }
    int BorderStyle() const { return m_iBorderStyle; }
    void setBorderStyle(int style) { m_iBorderStyle = style; }

    ZMLinkColor m_FillingColor;
    int m_iBorderStyle = 0;
};

} // namespace zm_ventilation_parts

// A faced duct piece: the border colour, the thickness, the front size, the faces, then the kind's
// own part (grid, shutter or back face), the rotation and the common rows.
template <class S, class... Own>
class ZMVentilationFacedSettings : public ZMScreenItemSettings<S>,
                                   public zm_ventilation_parts::BorderColour,
                                   public zm_ventilation_parts::Thickness,
                                   public zm_ventilation_parts::FrontSize,
                                   public zm_ventilation_parts::Faces,
                                   public Own...,
                                   public zm_item_parts::Rotation,
                                   public zm_item_parts::Common
{
protected:
    ZMVentilationFacedSettings() = default;

    // The link fields with the kind's second colour ahead of the border colour.
    std::vector<ZMLinkBase*> SecondColourFirst()
    {
        std::vector<ZMLinkBase*> fields = this->LinkFields();
        std::swap(fields[0], fields[1]);
        return fields;
    }
};

#define ZM_VENTILATION_CLASS(Kind, Extra, ...)                                                     \
    class ZMVentilationSettings_##Kind                                                             \
        : public ZMVentilationFacedSettings<ZMVentilationSettings_##Kind, ##__VA_ARGS__>           \
    {                                                                                              \
    public:                                                                                        \
        ZMVentilationSettings_##Kind() { ToDefault(); }                                            \
        static const ZMSettingsFieldTable<ZMVentilationSettings_##Kind>& Fields();                 \
        Extra                                                                                      \
    };
#define ZM_VENTILATION_FACED(Kind, ...) ZM_VENTILATION_CLASS(Kind, , ##__VA_ARGS__)
// The element's RemoveLink tries the second colour before the border colour.
#define ZM_SECOND_COLOUR_REMOVED_FIRST                                                             \
    std::vector<ZMLinkBase*> RemovalFields()                                                       \
    {                                                                                              \
        return SecondColourFirst();                                                                \
    }

// Boxes (1700, 1703, 1706).
ZM_VENTILATION_FACED(Xbox)
ZM_VENTILATION_FACED(Ybox)
ZM_VENTILATION_FACED(Zbox)
// Grids (1701, 1704, 1707).
ZM_VENTILATION_FACED(Xgrid, zm_ventilation_parts::Grid)
ZM_VENTILATION_CLASS(Ygrid, ZM_SECOND_COLOUR_REMOVED_FIRST, zm_ventilation_parts::Grid)
ZM_VENTILATION_CLASS(Zgrid, ZM_SECOND_COLOUR_REMOVED_FIRST, zm_ventilation_parts::Grid)
// Shutters (1702, 1705, 1708).
ZM_VENTILATION_FACED(Xshutter, zm_ventilation_parts::Shutter)
ZM_VENTILATION_FACED(Yshutter, zm_ventilation_parts::Shutter)
ZM_VENTILATION_CLASS(Zshutter, ZM_SECOND_COLOUR_REMOVED_FIRST, zm_ventilation_parts::Shutter)
// Transitions of the first kind (1709 to 1711) and of the second (1712 to 1714).
ZM_VENTILATION_FACED(XtransitOne, zm_ventilation_parts::BackSize)
ZM_VENTILATION_FACED(YtransitOne, zm_ventilation_parts::BackSize)
ZM_VENTILATION_FACED(ZtransitOne, zm_ventilation_parts::BackSize)
ZM_VENTILATION_FACED(XtransitTwo, zm_ventilation_parts::BackSize)
ZM_VENTILATION_FACED(YtransitTwo, zm_ventilation_parts::BackSize)
ZM_VENTILATION_FACED(ZtransitTwo, zm_ventilation_parts::BackSize)

#undef ZM_SECOND_COLOUR_REMOVED_FIRST
#undef ZM_VENTILATION_FACED
#undef ZM_VENTILATION_CLASS

// The YZ element (1715): a filled shape with a border, no faces and no size of its own.
class ZMVentilationSettings_XYZelem : public ZMScreenItemSettings<ZMVentilationSettings_XYZelem>,
                                      public zm_ventilation_parts::Filling,
                                      public zm_ventilation_parts::BorderColour,
                                      public zm_ventilation_parts::Thickness,
                                      public zm_item_parts::Rotation,
                                      public zm_item_parts::Common
{
public:
    ZMVentilationSettings_XYZelem() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMVentilationSettings_XYZelem>& Fields();
};
