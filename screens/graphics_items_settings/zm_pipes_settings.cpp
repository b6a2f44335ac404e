/*
 * Gives the pipe settings their field tables, in which each row ties a stored key to a member, its
 * default and its place in the property sheet. The row builders are templates over the settings
 * class, so one builder serves every pipe that has the matching part as a base. Fields() joins the
 * builders' lists into one table the first time it is called and hands out the same table
 * afterwards. The straight pipes take rings and a centre filling, while the corner pipe takes only
 * the body, the centre colours, the rotation and the common rows.
 */
#include "screens/graphics_items_settings/zm_pipes_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

// Explicit instantiation places the base template's members for these classes in this file. The
// first two names are aliases of ZMPipesSettings_StraightPipe with 700 and 701, so they are
// separate classes.
template class ZMScreenItemSettings<ZMPipesSettings_VerticalPipe>;
template class ZMScreenItemSettings<ZMPipesSettings_HorizontalPipe>;
template class ZMScreenItemSettings<ZMPipesSettings_CornerPipe>;

namespace {

using namespace zm_item_rows;
namespace parts = zm_pipe_parts;

// QT_TRANSLATE_NOOP only marks the text for the translation tools and leaves it unchanged, so the
// tables hold the source text and the translation is looked up later, in the "QObject" context.
constexpr char kColourTitle[] = QT_TRANSLATE_NOOP("QObject", "Color");
constexpr char kGradientColourTitle[] = QT_TRANSLATE_NOOP("QObject", "Gradient color");
constexpr char kBorderColourTitle[] = QT_TRANSLATE_NOOP("QObject", "Border color");
constexpr char kCentreGroup[] = QT_TRANSLATE_NOOP("QObject", "Center part");

// The option on light_position names another row by its stored key, so renaming "is_gradient"
// means changing the option string too. With the default of true, the light position starts out
// editable.
template <class S> Rows<S> BodyRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Body;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "General properties");
    return {
        F::Bool("is_gradient", Of<S>(&P::m_bIsGradient), true)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Fill gradient")),
        F::Int("light_position", Of<S>(&P::m_iLightPosition), 30)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Light position"), "percent")
            .Options("disable_if_false:is_gradient"),
        F::Colour("border_color", Of<S>(&P::m_BorderColor), QColor(Qt::black))
            .Sheet(g, kBorderColourTitle),
    };
}

// The stored keys of one ring, and the option that greys its rows out while it has no shape.
struct RingKeys
{
    // A title for display, unlike the members below it, which are stored keys or an option built
    // from one.
    const char* group;
    const char* type;
    const char* thickness;
    const char* width;
    const char* position;
    const char* colour;
    const char* gradient;
    const char* border;
    // The whole option string, whose part after the colon must be the same key as type, or the
    // ring's rows would follow some other row.
    const char* ifRing;
};

// Filled by position, and every member is a const char*, so two swapped strings would compile and
// tie a key to the wrong member. The order must stay that of RingKeys.
constexpr RingKeys kTopRing{QT_TRANSLATE_NOOP("QObject", "Top ring"),
                            "top_ring_type",
                            "top_ring_thickness",
                            "top_ring_width",
                            "top_ring_position",
                            "top_ring_color",
                            "top_ring_gradient_color",
                            "top_ring_border_color",
                            "disable_if_zero:top_ring_type"};
constexpr RingKeys kBottomRing{QT_TRANSLATE_NOOP("QObject", "Bottom ring"),
                               "bottom_ring_type",
                               "bottom_ring_thickness",
                               "bottom_ring_width",
                               "bottom_ring_position",
                               "bottom_ring_color",
                               "bottom_ring_gradient_color",
                               "bottom_ring_border_color",
                               "disable_if_zero:bottom_ring_type"};

// Tag selects Ring<TopTag> or Ring<BottomTag>, which are distinct bases, so the same member names
// stay unambiguous in a pipe with two rings. The caller must pair the tag with the right keys,
// since TopTag with kBottomRing would compile and tie the top ring to the bottom ring's keys. Type
// 0 greys out the six other rows, but the type row carries no condition, so a ring can be switched
// back on.
template <class S, class Tag> Rows<S> RingRows(const RingKeys& k)
{
    using F = ZMSettingsField<S>;
    using P = parts::Ring<Tag>;
    const char* const g = k.group;
    return {
        F::Int(k.type, Of<S>(&P::m_iType), 1)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Type"), "container_ring_type"),
        F::Int(k.thickness, Of<S>(&P::m_iThickness), 10)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Thickness"), "percent")
            .Options(k.ifRing),
        F::Int(k.width, Of<S>(&P::m_iWidth), 10)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Width"), "percent")
            .Options(k.ifRing),
        F::Int(k.position, Of<S>(&P::m_iPosition), 0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Position"), "percent")
            .Options(k.ifRing),
        F::Colour(k.colour, Of<S>(&P::m_Color), QColor(Qt::gray))
            .Sheet(g, kColourTitle)
            .Options(k.ifRing),
        F::Colour(k.gradient, Of<S>(&P::m_GradientColor), QColor(Qt::white))
            .Sheet(g, kGradientColourTitle)
            .Options(k.ifRing),
        F::Colour(k.border, Of<S>(&P::m_BorderColor), QColor(Qt::black))
            .Sheet(g, kBorderColourTitle)
            .Options(k.ifRing),
    };
}

// These rows share the group title kCentreGroup with CentreFillingRows, and both pipe shapes use
// them. They are kept apart because the corner pipe has the colours but no filling.
template <class S> Rows<S> CentreRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Centre;
    return {
        F::Colour("center_color", Of<S>(&P::m_CenterColor), QColor(Qt::gray))
            .Sheet(kCentreGroup, kColourTitle),
        F::Colour("center_gradient_color", Of<S>(&P::m_CenterGradientColor), QColor(Qt::white))
            .Sheet(kCentreGroup, kGradientColourTitle),
    };
}

// The filling is off by default, so the four rows after the switch start greyed out while still
// holding their defaults, such as style 8 and height 100.
template <class S> Rows<S> CentreFillingRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::CentreFilling;
    const char* const g = kCentreGroup;
    const char* const ifFilling = "disable_if_false:is_center_filling";
    return {
        F::Bool("is_center_filling", Of<S>(&P::m_bIsCenterFilling), false)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Filling")),
        F::Int("center_filling_style", Of<S>(&P::m_iCenterFillingStyle), 8)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Filling style"), "filling_style")
            .Options(ifFilling),
        F::Colour("center_filling_color", Of<S>(&P::m_CenterFillingColor), QColor(Qt::black))
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Filling color"))
            .Options(ifFilling),
        F::Int("center_filling_transparency", Of<S>(&P::m_iCenterFillingTransparency), 80)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Filling Transparency"), "percent")
            .Options(ifFilling),
        F::Int("center_filling_height", Of<S>(&P::m_iCenterFillingHeight), 100)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Filling Height"), "percent")
            .Options(ifFilling),
    };
}

ZM_PIPE_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

// --- The tables.

template <int kTypeId>
const ZMSettingsFieldTable<ZMPipesSettings_StraightPipe<kTypeId>>&
ZMPipesSettings_StraightPipe<kTypeId>::Fields()
{
    using S = ZMPipesSettings_StraightPipe<kTypeId>;
    // Built once per type id, on the first call. The lists are joined in the order given here,
    // which puts the centre part's rows between those of the two rings.
    static const ZMSettingsFieldTable<S> table{
        BodyRows<S>(),          RingRows<S, parts::TopTag>(kTopRing),       CentreRows<S>(),
        CentreFillingRows<S>(), RingRows<S, parts::BottomTag>(kBottomRing), RotationRows<S>(),
        CommonRows<S>(),
    };
    return table;
}

// The body of Fields() is visible only in this file, so each type id in use needs an instantiation
// here. A straight pipe with another id would fail to link without its own line.
template class ZMPipesSettings_StraightPipe<700>;
template class ZMPipesSettings_StraightPipe<701>;

const ZMSettingsFieldTable<ZMPipesSettings_CornerPipe>& ZMPipesSettings_CornerPipe::Fields()
{
    using S = ZMPipesSettings_CornerPipe;
    // RingRows and CentreFillingRows cannot be added here on their own, because they take members
    // of parts that this class does not derive from.
    static const ZMSettingsFieldTable<S> table{BodyRows<S>(), CentreRows<S>(), RotationRows<S>(),
                                               CommonRows<S>()};
    return table;
}
