/*
 * Builds the field tables of the flat figure settings classes and the row groups those tables
 * share. A row ties a stored key to a member, its default and its place on the property sheet, and
 * the order of rows in a table is the order the figure stores them. Fields() of each class creates
 * its table on the first call and returns that same table afterwards. The constructors run
 * ToDefault(), so a class's own members, such as the radius, can go without an initialiser in the
 * header.
 */
#include "screens/graphics_items_settings/zm_flat_figures_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_flat_figures_rows_p.h"

// Explicit instantiation emits the base class members for each settings class in this translation
// unit, where the private rows header is visible. A new figure class needs its own line here
// besides its Fields().
template class ZMScreenItemSettings<ZMFlatFiguresSettings>;
template class ZMScreenItemSettings<ZMFlatFiguresSettings_Radius>;
template class ZMScreenItemSettings<ZMFlatFiguresSettings_Panel>;
template class ZMScreenItemSettings<ZMFlatFiguresSettings_Contour>;
template class ZMScreenItemSettings<ZMFlatFiguresSettings_Ellipse>;
template class ZMScreenItemSettings<ZMFlatFiguresSettings_Container>;
template class ZMScreenItemSettings<ZMFlatFiguresSettings_Polygon>;
template class ZMScreenItemSettings<ZMFlatFiguresSettings_ClosedLine>;
template class ZMScreenItemSettings<ZMFlatFiguresSettings_Arrow>;

namespace {

using namespace zm_item_rows;
namespace parts = zm_item_parts;

// The text after the colon repeats the key of another row, here the one made by FillSwitchRow.
// Renaming that key means changing this string too, as the compiler cannot connect them.
constexpr char kIfFilling[] = "disable_if_false:is_filling";
// Refers to the "fill_gradient" row: 0 (no gradient) disables the dependent rows, while 1, 2 or 3
// leaves them enabled.
constexpr char kIfGradient[] = "disable_if_zero:fill_gradient";

// --- The row groups of the figures, in the order the figures store them.

constexpr char kFillingGroup[] = QT_TRANSLATE_NOOP("QObject", "Filling");

// Of<S> is needed because the member belongs to a part: even when named through S, a pointer to an
// inherited member keeps the type of the class that declares it. Rows for members declared in S
// itself pass &S::member directly.
template <class S> ZMSettingsField<S> FillSwitchRow()
{
    return ZMSettingsField<S>::Bool("is_filling", Of<S>(&parts::FillSwitch::m_bIsFilling), true)
        .Sheet(kFillingGroup, QT_TRANSLATE_NOOP("QObject", "Filling"), "bool");
}

// The caller passes kIfFilling only when its table also holds the "is_filling" row. The panel and
// the arrow have no such row and pass nullptr, which leaves the colour without a condition.
template <class S> ZMSettingsField<S> FillingColourRow(const char* options)
{
    return ZMSettingsField<S>::Link("filling_color", Of<S>(&parts::FillingColour::m_FillingColor),
                                    QColor(192, 192, 192),
                                    QT_TRANSLATE_NOOP("QObject", "Filling | Color"))
        .Sheet(kFillingGroup, QT_TRANSLATE_NOOP("QObject", "Color"))
        .Options(options);
}

// The fill pattern ends the "Filling" group; the gradient rows are a group of their own.
template <class S> Rows<S> FillPatternRows(const char* options)
{
    using F = ZMSettingsField<S>;
    using P = parts::FillPattern;
    // The options argument reaches the pattern style row only. The light colour and position
    // always depend on the gradient, which sits in this same group, so that condition holds for
    // figures with and without a fill switch.
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Fill Gradient");
    return {
        F::Int("filling_style", Of<S>(&P::m_iFillingStyle), 0)
            .Sheet(kFillingGroup, QT_TRANSLATE_NOOP("QObject", "Style"), "filling_style")
            .Options(options),
        F::Int("fill_gradient", Of<S>(&P::m_iFillGradient), 0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Style"), "gradient_style"),
        F::Colour("light_source_color", Of<S>(&P::m_LightSourceColor), QColor(Qt::white))
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Color"), "color")
            .Options(kIfGradient),
        F::Int("light_position", Of<S>(&P::m_iLightPosition), 50)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Light Position"), "percent")
            .Options(kIfGradient),
    };
}

// The rows of a figure that can be filled (ZMFilledFigureSettings): border, fill switch, colour
// and pattern, the filling rows disabled while the switch is off.
template <class S> Rows<S> FilledFigureRows()
{
    // Nine rows result, in this order: three for the border, the switch, the colour and four for
    // pattern and gradient. Inserting a row here changes the table of every fillable figure.
    Rows<S> rows = FigureBorderRows<S>(1.0);
    rows.push_back(FillSwitchRow<S>());
    rows.push_back(FillingColourRow<S>(kIfFilling));
    append(rows, FillPatternRows<S>(kIfFilling));
    return rows;
}

// The polygon's and the closed curve's table: they store the same fields and differ in painting.
template <class S> const ZMSettingsFieldTable<S>& PointFigureFields()
{
    // A static inside a function template exists once per S, so the polygon and the closed curve
    // get separate tables whose member pointers fit their own class.
    static const ZMSettingsFieldTable<S> table{
        FilledFigureRows<S>(),
        PointListRow<S>(),
        RotationRows<S>(),
        CommonRows<S>(),
    };
    return table;
}

// Requires S to derive from the Clipping part. Clipping is off by default, so the percentage row
// starts disabled, with 100 as its value.
template <class S> Rows<S> ClippingRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Clipping;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Clipping");
    return {
        F::Bool("clipping_enable", Of<S>(&P::m_bClippingEnable), false)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Enable"), "bool"),
        F::Link("clipping_percent", Of<S>(&P::m_ClippingPercent), 100,
                QT_TRANSLATE_NOOP("QObject", "Clipping | Percent"))
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Percent"), "percent")
            .Options("disable_if_false:clipping_enable"),
    };
}

// --- The elements: every flat figure id builds the element of its settings class.

ZM_FLAT_FIGURE_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

// --- The tables.

const ZMSettingsFieldTable<ZMFlatFiguresSettings>& ZMFlatFiguresSettings::Fields()
{
    using S = ZMFlatFiguresSettings;
    // The braces accept whole row groups and single rows side by side, so a figure's own rows can
    // stand between shared groups.
    static const ZMSettingsFieldTable<S> table{
        FilledFigureRows<S>(),
        ClippingRows<S>(),
        RotationRows<S>(),
        CommonRows<S>(),
    };
    return table;
}

const ZMSettingsFieldTable<ZMFlatFiguresSettings_Radius>& ZMFlatFiguresSettings_Radius::Fields()
{
    using S = ZMFlatFiguresSettings_Radius;
    static const ZMSettingsFieldTable<S> table{
        FilledFigureRows<S>(),
        ZMSettingsField<S>::Int("radius", &S::m_iRadius, 10)
            .Sheet(QT_TRANSLATE_NOOP("QObject", "Radius"),
                   QT_TRANSLATE_NOOP("QObject", "Radius (px)"), "percent"),
        ClippingRows<S>(),
        RotationRows<S>(),
        CommonRows<S>(),
    };
    return table;
}

const ZMSettingsFieldTable<ZMFlatFiguresSettings_Panel>& ZMFlatFiguresSettings_Panel::Fields()
{
    using S = ZMFlatFiguresSettings_Panel;
    using F = ZMSettingsField<S>;
    const char* const drowning = QT_TRANSLATE_NOOP("QObject", "Drowning");
    // The panel has no fill switch and no pattern, so it lists the border and colour rows itself
    // instead of using FilledFigureRows. The contour colour joins the "Filling" group and starts
    // with the same grey as the filling. The thickness row carries no condition on "drowning", so
    // it stays editable for a raised panel too.
    static const ZMSettingsFieldTable<S> table{
        FigureBorderRows<S>(1.0),
        FillingColourRow<S>(nullptr),
        F::Link("filling_border_color", &S::m_FillingBorderColor, QColor(192, 192, 192),
                QT_TRANSLATE_NOOP("QObject", "Filling | Contour Color"))
            .Sheet(kFillingGroup, QT_TRANSLATE_NOOP("QObject", "Contour Color")),
        F::Bool("drowning", &S::m_bDrowning, false).Sheet(drowning, drowning, "bool"),
        F::Double("drowning_thickness", &S::m_dDrowningThickness, 10.0)
            .Sheet(drowning, QT_TRANSLATE_NOOP("QObject", "Drowning Thickness"), "percent"),
        RotationRows<S>(),
        CommonRows<S>(),
    };
    return table;
}

const ZMSettingsFieldTable<ZMFlatFiguresSettings_Contour>& ZMFlatFiguresSettings_Contour::Fields()
{
    using S = ZMFlatFiguresSettings_Contour;
    // The default thickness of 5.0 is the contour's own; the other figures here pass 1.0.
    static const ZMSettingsFieldTable<S> table{FigureBorderRows<S>(5.0), RotationRows<S>(),
                                               CommonRows<S>()};
    return table;
}

const ZMSettingsFieldTable<ZMFlatFiguresSettings_Ellipse>& ZMFlatFiguresSettings_Ellipse::Fields()
{
    using S = ZMFlatFiguresSettings_Ellipse;
    using F = ZMSettingsField<S>;
    const char* const sector = QT_TRANSLATE_NOOP("QObject", "Sector");
    // The default sweep of 360 gives the whole ellipse, whereas 359 already counts as a sector.
    // With a start of 0 and a sweep of 90, the sector runs from three o'clock counter-clockwise to
    // twelve. Only the sweep is linkable; the start angle is a plain number.
    static const ZMSettingsFieldTable<S> table{
        FilledFigureRows<S>(),
        F::Int("start_angle", &S::m_iStartArc, 0)
            .Sheet(sector, QT_TRANSLATE_NOOP("QObject", "Initial angle"), "angle_360"),
        F::Link("sector", &S::m_LengthArc, 360, QT_TRANSLATE_NOOP("QObject", "Sector | Sector"))
            .Sheet(sector, sector, "angle_360"),
        ClippingRows<S>(),
        RotationRows<S>(),
        CommonRows<S>(),
    };
    return table;
}

const ZMSettingsFieldTable<ZMFlatFiguresSettings_Container>&
ZMFlatFiguresSettings_Container::Fields()
{
    using S = ZMFlatFiguresSettings_Container;
    using F = ZMSettingsField<S>;
    const char* const edges = QT_TRANSLATE_NOOP("QObject", "Edges");
    // The edge height is a percentage of half the figure's height: at the default of 30, a
    // container 200 high has a straight wall part of 30 (30 % of 100). Both ends start rounded.
    static const ZMSettingsFieldTable<S> table{
        FilledFigureRows<S>(),
        F::Int("edge_height", &S::m_iEdgeHeight, 30)
            .Sheet(edges, QT_TRANSLATE_NOOP("QObject", "Edge height (%)"), "percent"),
        F::Bool("top_edge", &S::m_bTopEdge, true)
            .Sheet(edges, QT_TRANSLATE_NOOP("QObject", "Top edge"), "bool"),
        F::Bool("bottom_edge", &S::m_bBottomEdge, true)
            .Sheet(edges, QT_TRANSLATE_NOOP("QObject", "Bottom edge"), "bool"),
        ClippingRows<S>(),
        RotationRows<S>(),
        CommonRows<S>(),
    };
    return table;
}

const ZMSettingsFieldTable<ZMFlatFiguresSettings_Polygon>& ZMFlatFiguresSettings_Polygon::Fields()
{
    // A field added to this figure alone needs a table of its own, since PointFigureFields also
    // serves the closed curve.
    return PointFigureFields<ZMFlatFiguresSettings_Polygon>();
}

const ZMSettingsFieldTable<ZMFlatFiguresSettings_ClosedLine>&
ZMFlatFiguresSettings_ClosedLine::Fields()
{
    return PointFigureFields<ZMFlatFiguresSettings_ClosedLine>();
}

const ZMSettingsFieldTable<ZMFlatFiguresSettings_Arrow>& ZMFlatFiguresSettings_Arrow::Fields()
{
    using S = ZMFlatFiguresSettings_Arrow;
    // The point list comes after the pattern rows although PointList is the first part among the
    // base classes: the table sets the stored order, not the inheritance list.
    static const ZMSettingsFieldTable<S> table{
        FigureBorderRows<S>(1.0),    FillingColourRow<S>(nullptr),
        FillPatternRows<S>(nullptr), PointListRow<S>(),
        RotationRows<S>(),           CommonRows<S>(),
    };
    return table;
}
