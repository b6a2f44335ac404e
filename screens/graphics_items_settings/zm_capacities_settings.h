#pragma once

// The settings of the vessels (palette group "Capacities", ids 500 to 506): vertical capacity,
// horizontal capacity, column, bunker, reactor, tank and barrel. A vessel is drawn as five pieces
// along its axis (top part, top ring, centre part with a filled band, bottom ring, bottom part);
// the two lying vessels (501, 504) turn every piece a quarter turn, so the fields mean the same in
// all seven. The seven classes store the same keys in the same order and differ only in the
// defaults of the pieces' shapes and in having a registry each; their linkable fields are the
// rotation's two and the common three. The convention is in zm_screen_item_settings.h.
//
// Values are stored as they are read, without a range check (part and ring types, percentages,
// positions); the sheet's editors hold new edits to their ranges.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>

namespace zm_vessel_parts {

// The parts of a vessel. Lengths run along the axis, breadths across it.
struct Vessel
{
    // Every piece with a linear gradient between its colour and its gradient colour, which it
    // reaches at LightPosition per cent of its breadth.
    bool GetIsGradient() const { return m_bIsGradient; }
    void SetIsGradient(bool on) { m_bIsGradient = on; }
    int GetLightPosition() const { return m_iLightPosition; }
    void SetLightPosition(int percent) { m_iLightPosition = percent; }
    // The outline of the top part, the centre part and the bottom part.
    QColor GetBorderColor() const { return m_BorderColor; }
    void SetBorderColor(QColor colour) { m_BorderColor = colour; }

    // Top part: 0 none, 1 hemisphere, 2 cone, 3 rounding; its length in 250ths of the element's,
    // its footing's breadth and (cone end, rounding's flattening) top in per cent.
    int GetTopPartType() const { return m_iTopPartType; }
    void SetTopPartType(int type) { m_iTopPartType = type; }
    int GetTopPartHeight() const { return m_iTopPartHeight; }
    void SetTopPartHeight(int height) { m_iTopPartHeight = height; }
    int GetTopPartFooting() const { return m_iTopPartFooting; }
    void SetTopPartFooting(int percent) { m_iTopPartFooting = percent; }
    int GetTopPartTop() const { return m_iTopPartTop; }
    void SetTopPartTop(int percent) { m_iTopPartTop = percent; }
    QColor GetTopPartColor() const { return m_TopPartColor; }
    void SetTopPartColor(QColor colour) { m_TopPartColor = colour; }
    QColor GetTopPartGradientColor() const { return m_TopPartGradientColor; }
    void SetTopPartGradientColor(QColor colour) { m_TopPartGradientColor = colour; }

    // Top ring: 0 none, 1 flat, 2 rounded; its thickness in 200ths of the body's length, how far
    // it stands out in 300ths of the element's breadth, its place from -100 to 100.
    int GetTopRingType() const { return m_iTopRingType; }
    void SetTopRingType(int type) { m_iTopRingType = type; }
    int GetTopRingThickness() const { return m_iTopRingThickness; }
    void SetTopRingThickness(int thickness) { m_iTopRingThickness = thickness; }
    int GetTopRingWidth() const { return m_iTopRingWidth; }
    void SetTopRingWidth(int width) { m_iTopRingWidth = width; }
    int GetTopRingPosition() const { return m_iTopRingPosition; }
    void SetTopRingPosition(int position) { m_iTopRingPosition = position; }
    QColor GetTopRingColor() const { return m_TopRingColor; }
    void SetTopRingColor(QColor colour) { m_TopRingColor = colour; }
    QColor GetTopRingGradientColor() const { return m_TopRingGradientColor; }
    void SetTopRingGradientColor(QColor colour) { m_TopRingGradientColor = colour; }
    QColor GetTopRingBorderColor() const { return m_TopRingBorderColor; }
    void SetTopRingBorderColor(QColor colour) { m_TopRingBorderColor = colour; }

    // Centre part: the body, and its filled band (pattern 0 solid, 1 to 13 the hatch patterns;
    // transparency and length in per cent).
    QColor GetCenterColor() const { return m_CenterColor; }
    void SetCenterColor(QColor colour) { m_CenterColor = colour; }
    QColor GetCenterGradientColor() const { return m_CenterGradientColor; }
    void SetCenterGradientColor(QColor colour) { m_CenterGradientColor = colour; }
    bool GetIsCenterFilling() const { return m_bIsCenterFilling; }
    void SetIsCenterFilling(bool on) { m_bIsCenterFilling = on; }
    int GetCenterFillingStyle() const { return m_iCenterFillingStyle; }
    void SetCenterFillingStyle(int style) { m_iCenterFillingStyle = style; }
    QColor GetCenterFillingColor() const { return m_CenterFillingColor; }
    void SetCenterFillingColor(QColor colour) { m_CenterFillingColor = colour; }
    int GetCenterFillingTransparency() const { return m_iCenterFillingTransparency; }
    void SetCenterFillingTransparency(int percent) { m_iCenterFillingTransparency = percent; }
    int GetCenterFillingHeight() const { return m_iCenterFillingHeight; }
    void SetCenterFillingHeight(int percent) { m_iCenterFillingHeight = percent; }

    // Bottom ring and bottom part: as the top ones, mirrored.
    int GetBottomRingType() const { return m_iBottomRingType; }
    void SetBottomRingType(int type) { m_iBottomRingType = type; }
    int GetBottomRingThickness() const { return m_iBottomRingThickness; }
    void SetBottomRingThickness(int thickness) { m_iBottomRingThickness = thickness; }
    int GetBottomRingWidth() const { return m_iBottomRingWidth; }
    void SetBottomRingWidth(int width) { m_iBottomRingWidth = width; }
    int GetBottomRingPosition() const { return m_iBottomRingPosition; }
    void SetBottomRingPosition(int position) { m_iBottomRingPosition = position; }
    QColor GetBottomRingColor() const { return m_BottomRingColor; }
    void SetBottomRingColor(QColor colour) { m_BottomRingColor = colour; }
    QColor GetBottomRingGradientColor() const { return m_BottomRingGradientColor; }
    void SetBottomRingGradientColor(QColor colour) { m_BottomRingGradientColor = colour; }
    QColor GetBottomRingBorderColor() const { return m_BottomRingBorderColor; }
    // The one setter without "Set", as the items have always called it.
    void BottomRingBorderColor(QColor colour) { m_BottomRingBorderColor = colour; }
    int GetBottomPartType() const { return m_iBottomPartType; }
    void SetBottomPartType(int type) { m_iBottomPartType = type; }
    int GetBottomPartHeight() const { return m_iBottomPartHeight; }
    void SetBottomPartHeight(int height) { m_iBottomPartHeight = height; }
    int GetBottomPartFooting() const { return m_iBottomPartFooting; }
    void SetBottomPartFooting(int percent) { m_iBottomPartFooting = percent; }
    int GetBottomPartTop() const { return m_iBottomPartTop; }
    void SetBottomPartTop(int percent) { m_iBottomPartTop = percent; }
    QColor GetBottomPartColor() const { return m_BottomPartColor; }
    void SetBottomPartColor(QColor colour) { m_BottomPartColor = colour; }
    QColor GetBottomPartGradientColor() const { return m_BottomPartGradientColor; }
    void SetBottomPartGradientColor(QColor colour) { m_BottomPartGradientColor = colour; }

    bool m_bIsGradient = true;
    int m_iLightPosition = 30;
    QColor m_BorderColor;
    int m_iTopPartType = 0;
    int m_iTopPartHeight = 0;
    int m_iTopPartFooting = 0;
    int m_iTopPartTop = 0;
    QColor m_TopPartColor;
    QColor m_TopPartGradientColor;
    int m_iTopRingType = 0;
    int m_iTopRingThickness = 0;
    int m_iTopRingWidth = 0;
    int m_iTopRingPosition = 0;
    QColor m_TopRingColor;
    QColor m_TopRingGradientColor;
    QColor m_TopRingBorderColor;
    QColor m_CenterColor;
    QColor m_CenterGradientColor;
    bool m_bIsCenterFilling = false;
    int m_iCenterFillingStyle = 0;
    QColor m_CenterFillingColor;
    int m_iCenterFillingTransparency = 0;
    int m_iCenterFillingHeight = 0;
    int m_iBottomRingType = 0;
    int m_iBottomRingThickness = 0;
    int m_iBottomRingWidth = 0;
    int m_iBottomRingPosition = 0;
    QColor m_BottomRingColor;
    QColor m_BottomRingGradientColor;
    QColor m_BottomRingBorderColor;
    int m_iBottomPartType = 0;
    int m_iBottomPartHeight = 0;
    int m_iBottomPartFooting = 0;
    int m_iBottomPartTop = 0;
    QColor m_BottomPartColor;
    QColor m_BottomPartGradientColor;
};

} // namespace zm_vessel_parts

// The settings of the vessel with that type id; each id is a class (and a registry) of its own.
template <int kTypeId>
class ZMCapacitiesSettings_Vessel
    : public ZMScreenItemSettings<ZMCapacitiesSettings_Vessel<kTypeId>>,
      public zm_vessel_parts::Vessel,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMCapacitiesSettings_Vessel() { this->ToDefault(); }
    static const ZMSettingsFieldTable<ZMCapacitiesSettings_Vessel>& Fields();
};

using ZMCapacitiesSettings_YContainer = ZMCapacitiesSettings_Vessel<500>;
using ZMCapacitiesSettings_XContainer = ZMCapacitiesSettings_Vessel<501>;
using ZMCapacitiesSettings_Column = ZMCapacitiesSettings_Vessel<502>;
using ZMCapacitiesSettings_Bunker = ZMCapacitiesSettings_Vessel<503>;
using ZMCapacitiesSettings_Reactor = ZMCapacitiesSettings_Vessel<504>;
using ZMCapacitiesSettings_Tank = ZMCapacitiesSettings_Vessel<505>;
using ZMCapacitiesSettings_Barrel = ZMCapacitiesSettings_Vessel<506>;
