/*
 * Builds the settings tables of the seven vessel classes, which share one set of fields and differ
 * in the default values of their shapes. Fields() for a type id picks that id's Shape and hands it
 * to VesselRows, which joins the row lists of the separate pieces. The row builders are templates
 * on the settings class and reach the fields through pointers to Vessel members, so the same part
 * and ring builders serve both ends and all ids. Each class has a static table of its own, built
 * on the first call and shared from then on.
 */
#include "screens/graphics_items_settings/zm_capacities_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

// These lines emit the base class's members for each vessel from the definitions visible at this
// point, so they have to stay below the includes. An eighth vessel would need a line here, one at
// the end of the file, a kShape specialisation and a wider id check in Fields().
template class ZMScreenItemSettings<ZMCapacitiesSettings_YContainer>;
template class ZMScreenItemSettings<ZMCapacitiesSettings_XContainer>;
template class ZMScreenItemSettings<ZMCapacitiesSettings_Column>;
template class ZMScreenItemSettings<ZMCapacitiesSettings_Bunker>;
template class ZMScreenItemSettings<ZMCapacitiesSettings_Reactor>;
template class ZMScreenItemSettings<ZMCapacitiesSettings_Tank>;
template class ZMScreenItemSettings<ZMCapacitiesSettings_Barrel>;

namespace {

using namespace zm_item_rows;
using P = zm_vessel_parts::Vessel;

// The defaults that make each vessel's shape; everything else starts alike.
struct End
{
    // The kShape initialisers are positional, so the order of these eight ints matters: {1, 40,
    // 100, 50, 2, 10, 10, 0} is part type 1, height 40, footing 100, top 50, then ring type 2,
    // thickness 10, width 10, position 0. Swapping two of them still compiles.
    int partType, partHeight, partFooting, partTop;
    int ringType, ringThickness, ringWidth, ringPosition;
};

struct Shape
{
    End top;
    bool centerFilling;
    // These are set even where centerFilling is false, so switching the band on for vessel 500
    // starts from style 8, transparency 80 and height 100, not from zeros.
    int fillingStyle, fillingTransparency, fillingHeight;
    End bottom;
};

// The primary template is all zeros, which would mean a vessel without end parts, rings or band.
// The seven ids below each have a specialisation, and the range check in Fields() keeps any other
// id from falling back to this one.
template <int kTypeId> constexpr Shape kShape = {};
// Both ends are hemispheres 40/250, or 16 per cent, of the element's length. Their top value of 50
// belongs to a row that is disabled for a hemisphere; it is the starting value once another part
// type is chosen.
template <>
constexpr Shape kShape<500> = {{1, 40, 100, 50, 2, 10, 10, 0}, false, 8, 80, 100,
                               {1, 40, 100, 50, 2, 10, 10, 0}};
template <>
constexpr Shape kShape<501> = {{1, 30, 100, 50, 1, 15, 15, 15}, false, 8, 80, 100,
                               {1, 30, 100, 50, 1, 15, 15, 15}};
// The ends differ here: a rounding (3) with top 30 above, and below it a cone (2) of height 10
// whose footing and top are both 90, so that it does not taper.
template <>
constexpr Shape kShape<502> = {{3, 20, 100, 30, 1, 10, 30, 0}, true, 8, 50, 100,
                               {2, 10, 90, 90, 1, 10, 30, 100}};
// The upper cone is nearly flat, with height 5. The lower one is a funnel of 50/250, or 20 per
// cent, of the length, going from breadth 100 at its footing to 50 at its end.
template <>
constexpr Shape kShape<503> = {{2, 5, 100, 95, 1, 20, 15, 15}, true, 8, 50, 100,
                               {2, 50, 100, 50, 2, 10, 15, 10}};
// The one vessel whose band starts below full height, at 80 per cent, and with style 7 where the
// others have 8.
template <>
constexpr Shape kShape<504> = {{2, 25, 95, 50, 2, 5, 5, 0}, true, 7, 20, 80,
                               {2, 25, 95, 50, 2, 5, 5, 0}};
template <>
constexpr Shape kShape<505> = {{2, 15, 80, 80, 2, 10, 10, 0},   false, 8, 80, 100,
                               {2, 25, 90, 90, 2, 10, 10, -100}};
// Footing and top are both 100, so each end cone keeps its breadth and is a straight piece of
// 70/250, or 28 per cent, of the length.
template <>
constexpr Shape kShape<506> = {{2, 70, 100, 100, 2, 20, 10, -100}, false, 8, 80, 100,
                               {2, 70, 100, 100, 2, 20, 10, -100}};

// QT_TRANSLATE_NOOP only marks a text for the translation files and leaves the literal as it is.
// The rows therefore hold source texts, which have to be looked up in the "QObject" context when
// they are shown.
constexpr char kColour[] = QT_TRANSLATE_NOOP("QObject", "Color");
constexpr char kGradientColour[] = QT_TRANSLATE_NOOP("QObject", "Gradient color");
constexpr char kBorderColour[] = QT_TRANSLATE_NOOP("QObject", "Border color");
constexpr char kType[] = QT_TRANSLATE_NOOP("QObject", "Type");

template <class S> Rows<S> GeneralRows()
{
    using F = ZMSettingsField<S>;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "General properties");
    // The option names the stored key of the row above it, so renaming "is_gradient" means
    // changing both strings.
    return {
        F::Bool("is_gradient", Of<S>(&P::m_bIsGradient), true)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Fill gradient"), "bool"),
        F::Int("light_position", Of<S>(&P::m_iLightPosition), 30)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Light position"), "percent")
            .Options("disable_if_false:is_gradient"),
        F::Colour("border_color", Of<S>(&P::m_BorderColor), QColor(Qt::black))
            .Sheet(g, kBorderColour, "color"),
    };
}

// Every piece of a vessel is shaded from its colour (grey) to the gradient's light colour (white);
// options disable both rows while the piece is not drawn.
template <class S>
Rows<S> ShadingRows(const char* group, const char* colourKey, QColor P::*colour,
                    const char* gradientKey, QColor P::*gradient, const char* options)
{
    using F = ZMSettingsField<S>;
    // The same options go to both rows, so a piece's two colours are disabled together. A null
    // pointer stands for a piece without such a condition, as the centre's body.
    return {
        F::Colour(colourKey, Of<S>(colour), QColor(Qt::gray))
            .Sheet(group, kColour, "color")
            .Options(options),
        F::Colour(gradientKey, Of<S>(gradient), QColor(Qt::white))
            .Sheet(group, kGradientColour, "color")
            .Options(options),
    };
}

// The members of one end part, top or bottom.
struct PartMembers
{
    // The first six strings are the stored keys of the fields whose member pointers follow. Key
    // and member are matched by position alone, so a swapped pair would store one field under the
    // other's name.
    const char *type, *height, *footing, *top, *colour, *gradient;
    int P::*typeMember, P::*heightMember, P::*footingMember, P::*topMember;
    QColor P::*colourMember, P::*gradientMember;
    // ifPart disables the rows of an absent part (type 0). ifShaped is for the top row only, since
    // a hemisphere's form leaves no top breadth to choose.
    const char *ifPart, *ifShaped;
};

// The two tables differ only in the "top" or "bottom" of their keys and members. The options at
// the end repeat the part's own type key and have to follow it if it changes.
const PartMembers kTopPart{"top_part_type",
                           "top_part_height",
                           "top_part_footing",
                           "top_part_top",
                           "top_part_color",
                           "top_part_gradient_color",
                           &P::m_iTopPartType,
                           &P::m_iTopPartHeight,
                           &P::m_iTopPartFooting,
                           &P::m_iTopPartTop,
                           &P::m_TopPartColor,
                           &P::m_TopPartGradientColor,
                           "disable_if_zero:top_part_type",
                           "disable_if_hemisphere:top_part_type"};
const PartMembers kBottomPart{"bottom_part_type",
                              "bottom_part_height",
                              "bottom_part_footing",
                              "bottom_part_top",
                              "bottom_part_color",
                              "bottom_part_gradient_color",
                              &P::m_iBottomPartType,
                              &P::m_iBottomPartHeight,
                              &P::m_iBottomPartFooting,
                              &P::m_iBottomPartTop,
                              &P::m_BottomPartColor,
                              &P::m_BottomPartGradientColor,
                              "disable_if_zero:bottom_part_type",
                              "disable_if_hemisphere:bottom_part_type"};

// Takes the keys and members from m and the defaults from end, so the caller has to pair them:
// kTopPart with shape.top, kBottomPart with shape.bottom. Gives six rows, four for the form and
// two for the shading.
template <class S> Rows<S> PartRows(const char* group, const PartMembers& m, const End& end)
{
    using F = ZMSettingsField<S>;
    Rows<S> rows{
        F::Int(m.type, Of<S>(m.typeMember), end.partType)
            .Sheet(group, kType, "container_part_type"),
        F::Int(m.height, Of<S>(m.heightMember), end.partHeight)
            .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Height"), "percent")
            .Options(m.ifPart),
        F::Int(m.footing, Of<S>(m.footingMember), end.partFooting)
            .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Footing"), "percent")
            .Options(m.ifPart),
        F::Int(m.top, Of<S>(m.topMember), end.partTop)
            .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Top"), "percent")
            .Options(m.ifShaped),
    };
    // Shading comes after the form rows and takes ifPart rather than ifShaped, because a
    // hemisphere still has colours.
    append(rows,
           ShadingRows<S>(group, m.colour, m.colourMember, m.gradient, m.gradientMember, m.ifPart));
    return rows;
}

// The members of one ring, top or bottom.
struct RingMembers
{
    const char *type, *thickness, *width, *position, *colour, *gradient, *border;
    int P::*typeMember, P::*thicknessMember, P::*widthMember, P::*positionMember;
    // A ring has a border colour of its own, while the end parts and the centre share the one in
    // the general rows.
    QColor P::*colourMember, P::*gradientMember, P::*borderMember;
    const char* ifRing;
};

const RingMembers kTopRing{"top_ring_type",
                           "top_ring_thickness",
                           "top_ring_width",
                           "top_ring_position",
                           "top_ring_color",
                           "top_ring_gradient_color",
                           "top_ring_border_color",
                           &P::m_iTopRingType,
                           &P::m_iTopRingThickness,
                           &P::m_iTopRingWidth,
                           &P::m_iTopRingPosition,
                           &P::m_TopRingColor,
                           &P::m_TopRingGradientColor,
                           &P::m_TopRingBorderColor,
                           "disable_if_zero:top_ring_type"};
const RingMembers kBottomRing{"bottom_ring_type",
                              "bottom_ring_thickness",
                              "bottom_ring_width",
                              "bottom_ring_position",
                              "bottom_ring_color",
                              "bottom_ring_gradient_color",
                              "bottom_ring_border_color",
                              &P::m_iBottomRingType,
                              &P::m_iBottomRingThickness,
                              &P::m_iBottomRingWidth,
                              &P::m_iBottomRingPosition,
                              &P::m_BottomRingColor,
                              &P::m_BottomRingGradientColor,
                              &P::m_BottomRingBorderColor,
                              "disable_if_zero:bottom_ring_type"};

// Works as PartRows does, but reads the ring half of the same End. Gives seven rows: four for the
// form, two for the shading and one for the border.
template <class S> Rows<S> RingRows(const char* group, const RingMembers& m, const End& end)
{
    using F = ZMSettingsField<S>;
    Rows<S> rows{
        F::Int(m.type, Of<S>(m.typeMember), end.ringType)
            .Sheet(group, kType, "container_ring_type"),
        F::Int(m.thickness, Of<S>(m.thicknessMember), end.ringThickness)
            .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Thickness"), "percent")
            .Options(m.ifRing),
        F::Int(m.width, Of<S>(m.widthMember), end.ringWidth)
            .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Width"), "percent")
            .Options(m.ifRing),
        F::Int(m.position, Of<S>(m.positionMember), end.ringPosition)
            .Sheet(group, QT_TRANSLATE_NOOP("QObject", "Position"), "int_-100_100")
            .Options(m.ifRing),
    };
    append(rows,
           ShadingRows<S>(group, m.colour, m.colourMember, m.gradient, m.gradientMember, m.ifRing));
    // Added after the shading because ShadingRows covers only the two colours that all pieces
    // have.
    rows.push_back(F::Colour(m.border, Of<S>(m.borderMember), QColor(Qt::black))
                       .Sheet(group, kBorderColour, "color")
                       .Options(m.ifRing));
    return rows;
}

template <class S> Rows<S> CenterRows(const Shape& shape)
{
    using F = ZMSettingsField<S>;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Center part");
    const char* const ifFilling = "disable_if_false:is_center_filling";
    // The body is drawn whatever the other fields say, so its colours get no disabling option;
    // only the band's rows below depend on a switch.
    Rows<S> rows = ShadingRows<S>(g, "center_color", &P::m_CenterColor, "center_gradient_color",
                                  &P::m_CenterGradientColor, nullptr);
    append(
        rows,
        {
            F::Bool("is_center_filling", Of<S>(&P::m_bIsCenterFilling), shape.centerFilling)
                .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Filling"), "bool"),
            F::Int("center_filling_style", Of<S>(&P::m_iCenterFillingStyle), shape.fillingStyle)
                .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Filling style"), "filling_style")
                .Options(ifFilling),
            F::Colour("center_filling_color", Of<S>(&P::m_CenterFillingColor), QColor(Qt::black))
                .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Filling color"), "color")
                .Options(ifFilling),
            F::Int("center_filling_transparency", Of<S>(&P::m_iCenterFillingTransparency),
                   shape.fillingTransparency)
                .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Filling transparency"), "percent")
                .Options(ifFilling),
            F::Int("center_filling_height", Of<S>(&P::m_iCenterFillingHeight), shape.fillingHeight)
                .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Filling height"), "percent")
                .Options(ifFilling),
        });
    return rows;
}

// The stored order is the sheet's: the pieces from top to bottom, the rotation, the common rows.
template <class S> Rows<S> VesselRows(const Shape& shape)
{
    // The pieces give 3 + 6 + 7 + 7 + 7 + 6 = 36 rows before the rotation and common ones. At the
    // bottom the ring comes before the part, the mirror of the top, so the two calls are not in
    // the same order as above.
    Rows<S> rows = GeneralRows<S>();
    append(rows, PartRows<S>(QT_TRANSLATE_NOOP("QObject", "Top part"), kTopPart, shape.top));
    append(rows, RingRows<S>(QT_TRANSLATE_NOOP("QObject", "Top ring"), kTopRing, shape.top));
    append(rows, CenterRows<S>(shape));
    append(rows,
           RingRows<S>(QT_TRANSLATE_NOOP("QObject", "Bottom ring"), kBottomRing, shape.bottom));
    append(rows,
           PartRows<S>(QT_TRANSLATE_NOOP("QObject", "Bottom part"), kBottomPart, shape.bottom));
    append(rows, RotationRows<S>());
    append(rows, CommonRows<S>());
    return rows;
}

// --- The elements: every vessel id builds the element of its own settings class.

ZM_VESSEL_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

// The local static is built on the first call for each type id, so it is ready even if that call
// comes while other static objects are being initialised. C++ lets only one thread build it while
// others wait.
template <int kTypeId>
const ZMSettingsFieldTable<ZMCapacitiesSettings_Vessel<kTypeId>>&
ZMCapacitiesSettings_Vessel<kTypeId>::Fields()
{
    using S = ZMCapacitiesSettings_Vessel<kTypeId>;
    // Without this check an id outside the range would compile and get the all-zero shape.
    static_assert(kTypeId >= 500 && kTypeId <= 506, "a vessel's type id");
    static const ZMSettingsFieldTable<S> table{VesselRows<S>(kShape<kTypeId>)};
    return table;
}

// The header only declares Fields(), and its template body is visible in this file alone. These
// lines emit it for each id; without them, other units that call it would not link.
template class ZMCapacitiesSettings_Vessel<500>;
template class ZMCapacitiesSettings_Vessel<501>;
template class ZMCapacitiesSettings_Vessel<502>;
template class ZMCapacitiesSettings_Vessel<503>;
template class ZMCapacitiesSettings_Vessel<504>;
template class ZMCapacitiesSettings_Vessel<505>;
template class ZMCapacitiesSettings_Vessel<506>;
