#pragma once

// The settings of the electrical single-line-diagram elements (palette group "Electrics", ids
// 1600 to 1618): the switching apparatus, the shut-off valves and the generating unit (one
// filling colour, a symbol size and a line thickness, some with one flag of their own), the
// transformers with one to three windings, the reactors, the condition text box and the bus.
// Each class is the parts it stores and its field table; the rotation and the four common rows
// are those every screen item carries. The convention is in zm_screen_item_settings.h.
//
// The size of each apparatus is stored under a key named after its kind ("switch_size",
// "rolley_size", ...) and read through accessors of the same name; a class reads only its own
// size key, so one kind's stored rows loaded into another keep that other's size. Enumerated
// values (coil and mark types, the grounding mark's colour, the alignment) are stored as they are
// read, without a range check: a code the sheet's editors do not list survives a load and a save,
// and the graphics items draw it as their default form.

#include "screens/graphics_items_settings/zm_screen_item_settings.h"

#include <QColor>
#include <QString>

namespace zm_electrical_parts {

// The symbol's colour (the winding circle of a transformer, the frame of the condition, the line
// of the bus).
struct Filling
{
    QColor GetFillingColor() const { return m_FillingColor.m_Value; }
    void SetFillingColor(const QColor& colour) { m_FillingColor.m_Value = colour; }

    ZMLinkColor m_FillingColor;
};

// The second and third winding circles' colours.
struct FillingTwo
{
    QColor GetFillingTwoColor() const { return m_FillingColorTwo.m_Value; }
    void SetFillingTwoColor(const QColor& colour) { m_FillingColorTwo.m_Value = colour; }

    ZMLinkColor m_FillingColorTwo;
};

struct FillingThree
{
    QColor GetFillingThreeColor() const { return m_FillingColorThree.m_Value; }
    void SetFillingThreeColor(const QColor& colour) { m_FillingColorThree.m_Value = colour; }

    ZMLinkColor m_FillingColorThree;
};

// The symbol size; each kind names its accessors after itself (ZM_ELECTRICAL_SIZE below).
struct Size
{
    int m_iSize = 50;
};

struct Thickness
{
    double GetBorderThickness() const { return m_dBorderThickness; }
    void SetBorderThickness(double width) { m_dBorderThickness = width; }

    double m_dBorderThickness = 2.0;
};

// The grounding's additional stroke.
struct JTip
{
    bool GetJTip() const { return m_bJTip; }
    void SetJTip(bool on) { m_bJTip = on; }

    bool m_bJTip = false;
};

// The pen of the knife's and breaker's grounding mark: 0 the filling colour, 1 the fixed orange.
struct GroundingColour
{
    int GetGroundingColor() const { return m_iGroundingColor; }
    void SetGroundingColor(int choice) { m_iGroundingColor = choice; }

    int m_iGroundingColor = 0;
};

// The diagonal arrow of transformers and reactors.
struct Arrow
{
    bool GetArrow() const { return m_bArrow; }
    void SetArrow(bool on) { m_bArrow = on; }
    QColor GetArrowColor() const { return m_ArrowColor; }
    void SetArrowColor(QColor colour) { m_ArrowColor = colour; }

    bool m_bArrow = false;
    QColor m_ArrowColor;
};

// One winding of a transformer: the lead's colour and form (0 straight, 1 with a quarter arc),
// the connection mark (0 none, 1 triangle, 2 star, 3 star with a diagonal arm) and whether the
// straight lead is drawn. N tells the windings of one transformer apart.
template <int N> struct WindingData
{
    QColor m_CoilColor;
    int m_iCoilType = 0;
    int m_iMarkType = 0;
    bool m_bOutputs = true;
};

// The condition box's text, its colour, font description and horizontal alignment (0 left,
// 1 centred, 2 right).
struct ConditionText
{
    QString GetText() const { return m_Text.m_Value; }
    void SetText(const QString& text) { m_Text.m_Value = text; }
    QColor GetTextColor() const { return m_TextColor.m_Value; }
    void SetTextColor(const QColor& colour) { m_TextColor.m_Value = colour; }
    QString GetTextFont() const { return m_sTextFont; }
    void SetTextFont(const QString& font) { m_sTextFont = font; }
    int GetAlignment() const { return m_iAlignment; }
    void SetAlignment(int alignment) { m_iAlignment = alignment; }

    ZMLinkString m_Text;
    ZMLinkColor m_TextColor;
    QString m_sTextFont;
    int m_iAlignment = 1;
};

// The bus's marks: their colour and the step between them (the size is the marks' diameter).
struct Marks
{
    QColor GetMarkColor() const { return m_MarkColor.m_Value; }
    void SetMarkColor(const QColor& colour) { m_MarkColor.m_Value = colour; }
    int GetMarksStep() const { return m_iMarksStep; }
    void SetMarksStep(int step) { m_iMarksStep = step; }

    ZMLinkColor m_MarkColor;
    int m_iMarksStep = 30;
};

} // namespace zm_electrical_parts

// The size part of one kind, with the accessors Get<Kind>Size / Set<Kind>Size.
#define ZM_ELECTRICAL_SIZE(Kind)                                                                   \
    namespace zm_electrical_parts {                                                                \
    struct Kind##Size : Size                                                                       \
    {                                                                                              \
        int Get##Kind##Size() const { return m_iSize; }                                            \
        void Set##Kind##Size(int size) { m_iSize = size; }                                         \
    };                                                                                             \
    }

// A winding part with its accessors, suffixed by the winding's number (none for the single one).
#define ZM_ELECTRICAL_WINDING(Name, N, Suffix)                                                     \
    namespace zm_electrical_parts {                                                                \
    struct Name : WindingData<N>                                                                   \
    {                                                                                              \
        QColor GetCoilColor##Suffix() const { return m_CoilColor; }                                \
        void SetCoilColor##Suffix(QColor colour) { m_CoilColor = colour; }                         \
        int GetCoilType##Suffix() const { return m_iCoilType; }                                    \
        void SetCoilType##Suffix(int type) { m_iCoilType = type; }                                 \
        int GetMarkType##Suffix() const { return m_iMarkType; }                                    \
        void SetMarkType##Suffix(int type) { m_iMarkType = type; }                                 \
        bool GetOutputs##Suffix() const { return m_bOutputs; }                                     \
        void SetOutputs##Suffix(bool on) { m_bOutputs = on; }                                      \
    };                                                                                             \
    }

ZM_ELECTRICAL_SIZE(Switch)
ZM_ELECTRICAL_SIZE(Rolley)
ZM_ELECTRICAL_SIZE(Disconnector)
ZM_ELECTRICAL_SIZE(Separator)
ZM_ELECTRICAL_SIZE(Grounding)
ZM_ELECTRICAL_SIZE(GroundingKnife)
ZM_ELECTRICAL_SIZE(Breaker)
ZM_ELECTRICAL_SIZE(KnifeTwo)
ZM_ELECTRICAL_SIZE(BreakerTwo)
ZM_ELECTRICAL_SIZE(Transformator)
ZM_ELECTRICAL_SIZE(TransformatorTwo)
ZM_ELECTRICAL_SIZE(TransformatorThree)
ZM_ELECTRICAL_SIZE(Reactor)
ZM_ELECTRICAL_SIZE(DoubleReactor)
ZM_ELECTRICAL_SIZE(ReactorSh)
ZM_ELECTRICAL_SIZE(Armature)
ZM_ELECTRICAL_SIZE(Agregat)
ZM_ELECTRICAL_SIZE(Condition)
ZM_ELECTRICAL_SIZE(Bus)
ZM_ELECTRICAL_WINDING(Winding, 0, )
ZM_ELECTRICAL_WINDING(Winding1, 1, 1)
ZM_ELECTRICAL_WINDING(Winding2, 2, 2)
ZM_ELECTRICAL_WINDING(Winding3, 3, 3)

#undef ZM_ELECTRICAL_SIZE
#undef ZM_ELECTRICAL_WINDING

// An apparatus symbol: a filling colour, the kind's size, the thickness, then the parts given
// (the grounding's J-tip, the knife's and breaker's grounding colour), the rotation and the common
// rows.
template <class S, class SizePart, class... Own>
class ZMElectroApparatusSettings : public ZMScreenItemSettings<S>,
                                   public zm_electrical_parts::Filling,
                                   public SizePart,
                                   public zm_electrical_parts::Thickness,
                                   public Own...,
                                   public zm_item_parts::Rotation,
                                   public zm_item_parts::Common
{
protected:
    ZMElectroApparatusSettings() = default;
};

#define ZM_ELECTRICAL_APPARATUS(Kind, ...)                                                         \
    class ZMElectroSettings_##Kind                                                                 \
        : public ZMElectroApparatusSettings<ZMElectroSettings_##Kind,                              \
                                            zm_electrical_parts::Kind##Size, ##__VA_ARGS__>        \
    {                                                                                              \
    public:                                                                                        \
        ZMElectroSettings_##Kind() { ToDefault(); }                                                \
        static const ZMSettingsFieldTable<ZMElectroSettings_##Kind>& Fields();                     \
    };

// Switch (1600), roll-out trolley (1601), disconnector (1602), separator (1603), the second
// grounding knife and breaker symbols (1607, 1608), shut-off valves (1615) and unit (1616).
ZM_ELECTRICAL_APPARATUS(Switch)
ZM_ELECTRICAL_APPARATUS(Rolley)
ZM_ELECTRICAL_APPARATUS(Disconnector)
ZM_ELECTRICAL_APPARATUS(Separator)
ZM_ELECTRICAL_APPARATUS(KnifeTwo)
ZM_ELECTRICAL_APPARATUS(BreakerTwo)
ZM_ELECTRICAL_APPARATUS(Armature)
ZM_ELECTRICAL_APPARATUS(Agregat)
// Grounding (1604), with its J-tip.
ZM_ELECTRICAL_APPARATUS(Grounding, zm_electrical_parts::JTip)
// Grounding knife (1605) and short circuit breaker (1606), with the grounding mark's colour.
ZM_ELECTRICAL_APPARATUS(GroundingKnife, zm_electrical_parts::GroundingColour)
ZM_ELECTRICAL_APPARATUS(Breaker, zm_electrical_parts::GroundingColour)
// Reactor (1612), twin reactor (1613) and shunt reactor (1614): the arrow after the thickness.
ZM_ELECTRICAL_APPARATUS(Reactor, zm_electrical_parts::Arrow)
ZM_ELECTRICAL_APPARATUS(DoubleReactor, zm_electrical_parts::Arrow)
ZM_ELECTRICAL_APPARATUS(ReactorSh, zm_electrical_parts::Arrow)

#undef ZM_ELECTRICAL_APPARATUS

// Transformer with one winding (1609).
class ZMElectroSettings_Transformator
    : public ZMScreenItemSettings<ZMElectroSettings_Transformator>,
      public zm_electrical_parts::Filling,
      public zm_electrical_parts::TransformatorSize,
      public zm_electrical_parts::Thickness,
      public zm_electrical_parts::Arrow,
      public zm_electrical_parts::Winding,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMElectroSettings_Transformator() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMElectroSettings_Transformator>& Fields();
};

// Transformer with two windings (1610).
class ZMElectroSettings_TransformatorTwo
    : public ZMScreenItemSettings<ZMElectroSettings_TransformatorTwo>,
      public zm_electrical_parts::Filling,
      public zm_electrical_parts::FillingTwo,
      public zm_electrical_parts::TransformatorTwoSize,
      public zm_electrical_parts::Thickness,
      public zm_electrical_parts::Arrow,
      public zm_electrical_parts::Winding1,
      public zm_electrical_parts::Winding2,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMElectroSettings_TransformatorTwo() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMElectroSettings_TransformatorTwo>& Fields();
};

// Transformer with three windings (1611).
class ZMElectroSettings_TransformatorThree
    : public ZMScreenItemSettings<ZMElectroSettings_TransformatorThree>,
      public zm_electrical_parts::Filling,
      public zm_electrical_parts::FillingTwo,
      public zm_electrical_parts::FillingThree,
      public zm_electrical_parts::TransformatorThreeSize,
      public zm_electrical_parts::Thickness,
      public zm_electrical_parts::Arrow,
      public zm_electrical_parts::Winding1,
      public zm_electrical_parts::Winding2,
      public zm_electrical_parts::Winding3,
      public zm_item_parts::Rotation,
      public zm_item_parts::Common
{
public:
    ZMElectroSettings_TransformatorThree() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMElectroSettings_TransformatorThree>& Fields();
};

// Condition (1617): a framed text box. Its font's default takes the application font's family
// at the moment ToDefault runs.
class ZMElectroSettings_Condition : public ZMScreenItemSettings<ZMElectroSettings_Condition>,
                                    public zm_electrical_parts::Filling,
                                    public zm_electrical_parts::ConditionSize,
                                    public zm_electrical_parts::Thickness,
                                    public zm_electrical_parts::ConditionText,
                                    public zm_item_parts::Rotation,
                                    public zm_item_parts::Common
{
public:
    ZMElectroSettings_Condition() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMElectroSettings_Condition>& Fields();
    void ToDefault();
};

// Bus (1618): a line with a row of circular marks; the size is the marks' diameter. The bus item
// raises a size or step of 2 or less to 3 when it paints.
class ZMElectroSettings_Bus : public ZMScreenItemSettings<ZMElectroSettings_Bus>,
                              public zm_electrical_parts::Filling,
                              public zm_electrical_parts::Marks,
                              public zm_electrical_parts::BusSize,
                              public zm_electrical_parts::Thickness,
                              public zm_item_parts::Rotation,
                              public zm_item_parts::Common
{
public:
    ZMElectroSettings_Bus() { ToDefault(); }
    static const ZMSettingsFieldTable<ZMElectroSettings_Bus>& Fields();
};
