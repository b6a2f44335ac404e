#pragma once

// The settings of the operator controls with an on/off state (palette group "Switches"): the
// toggle switch (2901), the check box (2903) and the radio button (2904). Each class is the parts
// it stores and its field table; the convention is in zm_screen_item_settings.h.
//
// Each stores its own rows first, then the state rows ("switch_on_at_start", "up_group", "down",
// "disable", in the class's order), the Rotation group and the four common rows. The sheet shows
// the class's own group, the Rotation group, then the state rows and the common rows at the root;
// the attribute registry (and the link walk) lists the caption, the rotation's links, then "down"
// and "disable" and the common links. The check box stores its caption's alignment under
// "alignement", the radio button under "alignment"; each reads only its own key. The stored
// "layout" of the switch and the check box has no sheet row: the items set it from their shape.
// The caption font's default is the application font's family at 16 points when ToDefault runs.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>
#include <QString>

namespace zm_switch_parts {

// The on/off state: the start state, the group number (0 none; switching one member of a group
// on switches the others off), the linkable state and the prohibition of operating it.
struct State
{
    // A switch whose links are all removed (it leaves its screen) goes back to layer 0.
    static constexpr bool kRemoveLinksResetsLayer = true;

    bool GetSwitchOnAtStart() const { return m_bSwitchOnAtStart; }
    void SetSwitchOnAtStart(bool on) { m_bSwitchOnAtStart = on; }
    int GetUpGroup() const { return m_iUpGroup; }
    void SetUpGroup(int group) { m_iUpGroup = group; }
    bool GetDown() const { return m_Down.m_Value; }
    void SetDown(bool down) { m_Down.m_Value = down; }
    bool GetDisabled() const { return m_Disable.m_Value; }
    void SetDisabled(bool disabled) { m_Disable.m_Value = disabled; }

    bool m_bSwitchOnAtStart = false;
    int m_iUpGroup = 0;
    ZMLinkBool m_Down;
    ZMLinkBool m_Disable;
};

// 0 horizontal, 1 vertical, as the items last found their shape.
struct Layout
{
    int GetLayout() const { return m_iLayout; }
    void SetLayout(int layout) { m_iLayout = layout; }

    int m_iLayout = 0;
};

// The outline and the on colour every control has.
struct Outline
{
    QColor BorderColor() const { return m_BorderColor; }
    void SetBorderColor(QColor colour) { m_BorderColor = colour; }
    QColor BackgroundColorOn() const { return m_BackgroundColorOn; }
    void SetBackgroundColorOn(QColor colour) { m_BackgroundColorOn = colour; }

    QColor m_BorderColor;
    QColor m_BackgroundColorOn;
};

// The off colour of the switch's track and of the check box's colour indicator.
struct OffColour
{
    QColor BackgroundColorOff() const { return m_BackgroundColorOff; }
    void SetBackgroundColorOff(QColor colour) { m_BackgroundColorOff = colour; }

    QColor m_BackgroundColorOff;
};

// The toggle switch's knob and outline width.
struct Knob
{
    QColor CircleColor() const { return m_CircleColor; }
    void SetCircleColor(QColor colour) { m_CircleColor = colour; }
    int BorderThickness() const { return m_iBorderThickness; }
    void SetBorderThickness(int width) { m_iBorderThickness = width; }

    QColor m_CircleColor;
    int m_iBorderThickness = 2;
};

// The caption beside the indicator, and the indicator's size (a percentage of the item).
struct Caption
{
    int GetSize() const { return m_iCheckSize; }
    void SetSize(int size) { m_iCheckSize = size; }
    QString GetText() const { return m_Text.m_Value; }
    void SetText(const QString& text) { m_Text.m_Value = text; }
    QString GetTextFont() const { return m_sTextFont; }
    void SetTextFont(const QString& font) { m_sTextFont = font; }
    QColor TextColor() const { return m_TextColor; }
    void SetTextColor(QColor colour) { m_TextColor = colour; }

    int m_iCheckSize = 50;
    ZMLinkString m_Text;
    QString m_sTextFont;
    QColor m_TextColor;
};

} // namespace zm_switch_parts

// Toggle switch (2901): a track with a circular knob.
class ZMSwitchesSettings_Switch1
    : public ZMScreenItemSettings<ZMSwitchesSettings_Switch1, ZMContainerEventsType::Switch>,
      public zm_switch_parts::Layout,
      public zm_switch_parts::Knob,
      public zm_switch_parts::Outline,
      public zm_switch_parts::OffColour,
      public zm_switch_parts::State,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMSwitchesSettings_Switch1() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMSwitchesSettings_Switch1>& Fields();
};

// Check box (2903): an indicator of type 0 (coloured) or 1 (check mark) with a caption.
class ZMSwitchesSettings_CheckBox
    : public ZMScreenItemSettings<ZMSwitchesSettings_CheckBox, ZMContainerEventsType::Switch>,
      public zm_switch_parts::Layout,
      public zm_switch_parts::Caption,
      public zm_switch_parts::Outline,
      public zm_switch_parts::OffColour,
      public zm_switch_parts::State,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMSwitchesSettings_CheckBox() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMSwitchesSettings_CheckBox>& Fields();
    void ToDefault();

    int GetType() const { return m_iType; }
    void SetType(int type) { m_iType = type; }
    int GetAlignement() const { return m_iAlignement; }
    void SetAlignement(int alignment) { m_iAlignement = alignment; }

    int m_iType;
    int m_iAlignement;
};

// Radio button (2904): a round indicator with a caption.
class ZMSwitchesSettings_RadioButton
    : public ZMScreenItemSettings<ZMSwitchesSettings_RadioButton, ZMContainerEventsType::Switch>,
      public zm_switch_parts::Caption,
      public zm_switch_parts::Outline,
      public zm_switch_parts::State,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMSwitchesSettings_RadioButton() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMSwitchesSettings_RadioButton>& Fields();
    void ToDefault();

    int GetAlignment() const { return m_iAlignment; }
    void SetAlignment(int alignment) { m_iAlignment = alignment; }

    int m_iAlignment;
};
