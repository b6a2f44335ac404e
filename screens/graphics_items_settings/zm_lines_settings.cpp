/*
 * Builds the field tables of the line items: each row ties a storage key to a member, a default
 * and its title on the sheet. Small templates produce the rows that line classes share, and each
 * class's Fields() joins them with the point, rotation and common rows it needs, in sheet order. A
 * table is a function-local static, so it is built on the first call and later calls return the
 * same object.
 */
#include "screens/graphics_items_settings/zm_lines_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

// Instantiating the shared base here lets other sources link against its members; a further line
// class needs its own entry.
template class ZMScreenItemSettings<ZMLinesSettings_VerticalLine>;
template class ZMScreenItemSettings<ZMLinesSettings_HorizontallLine>;
template class ZMScreenItemSettings<ZMLinesSettings_DiagonalLine>;
template class ZMScreenItemSettings<ZMLinesSettings_BrokenLine>;
template class ZMScreenItemSettings<ZMLinesSettings_CurvedLine>;
template class ZMScreenItemSettings<ZMLinesSettings_BrokenLineWC>;
template class ZMScreenItemSettings<ZMLinesSettings_BrokenLineWL>;

namespace {

using namespace zm_item_rows;
namespace parts = zm_line_parts;

// QT_TRANSLATE_NOOP only marks a text for extraction and yields it unchanged, so the rows hold
// source text that is translated where it is shown.
constexpr char kLineGroup[] = QT_TRANSLATE_NOOP("QObject", "Line");
constexpr char kThickness[] = QT_TRANSLATE_NOOP("QObject", "Thickness");
constexpr char kColourTitle[] = QT_TRANSLATE_NOOP("QObject", "Color");

// Both texts are parameters because the line with contour calls this colour its filling colour;
// the key and the black default stay the same.
template <class S> ZMSettingsField<S> LineColourRow(const char* displayName, const char* title)
{
    return ZMSettingsField<S>::Link("filling_color", Of<S>(&parts::Stroke::m_FillingColor),
                                    QColor(Qt::black), displayName)
        .Sheet(kLineGroup, title);
}

// Plain lines pass 0 as the default edge, the line with contour passes 1.
template <class S> Rows<S> StyleAndEdgeRows(int edge)
{
    using F = ZMSettingsField<S>;
    return {
        F::Int("border_style", Of<S>(&parts::Stroke::m_iBorderStyle), 0)
            .Sheet(kLineGroup, QT_TRANSLATE_NOOP("QObject", "Style"), "border_style"),
        F::Int("border_edge", Of<S>(&parts::Stroke::m_iBorderEdge), edge)
            .Sheet(kLineGroup, QT_TRANSLATE_NOOP("QObject", "Border edge"), "border_edge"),
    };
}

// The title varies because border_thickness is a plain line's own width but the contour's width in
// the line with contour.
template <class S> ZMSettingsField<S> WidthRow(const char* title)
{
    return ZMSettingsField<S>::Double("border_thickness", Of<S>(&parts::Stroke::m_dBorderThickness),
                                      2.0)
        .Sheet(kLineGroup, title, "percent");
}

// Colour, dash pattern, ends and width of a plain line.
template <class S> Rows<S> StrokeRows()
{
    Rows<S> rows{LineColourRow<S>(QT_TRANSLATE_NOOP("QObject", "Line | Color"), kColourTitle)};
    for (ZMSettingsField<S>& row : StyleAndEdgeRows<S>(0))
        rows.push_back(row);
    rows.push_back(WidthRow<S>(kThickness));
    return rows;
}

template <class S> Rows<S> LabelRows()
{
    using F = ZMSettingsField<S>;
    using P = parts::Labels;
    const char* const g = QT_TRANSLATE_NOOP("QObject", "Labels");
    // Names the key of the style row below, so the two strings must stay equal. Style 0 draws no
    // marks and leaves colour, size and distance without use; the style row itself has no such
    // option, so it can be changed back from 0.
    const char* const ifLabels = "disable_if_zero:labels_style";
    return {
        F::Int("labels_style", Of<S>(&P::m_iLabelsStyle), 4)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Labels style"), "labels_style"),
        F::Link("labels_color", Of<S>(&P::m_LabelsColor), QColor(Qt::red),
                QT_TRANSLATE_NOOP("QObject", "Labels | Color"))
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Labels color"))
            .Options(ifLabels),
        F::Double("labels_thickness", Of<S>(&P::m_dLabelsThickness), 6.0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Label size"), "percent")
            .Options(ifLabels),
        F::Double("labels_distance", Of<S>(&P::m_dLabelsDistance), 50.0)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Distance"), "uint")
            .Options(ifLabels),
    };
}

ZM_LINE_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

// --- The tables.

template <int kTypeId>
const ZMSettingsFieldTable<ZMLinesSettings_Straight<kTypeId>>&
ZMLinesSettings_Straight<kTypeId>::Fields()
{
    using S = ZMLinesSettings_Straight<kTypeId>;
    static const ZMSettingsFieldTable<S> table{StrokeRows<S>(), RotationRows<S>(), CommonRows<S>()};
    return table;
}

template <int kTypeId>
const ZMSettingsFieldTable<ZMLinesSettings_Points<kTypeId>>&
ZMLinesSettings_Points<kTypeId>::Fields()
{
    using S = ZMLinesSettings_Points<kTypeId>;
    static const ZMSettingsFieldTable<S> table{StrokeRows<S>(), PointListRow<S>(),
                                               RotationRows<S>(), CommonRows<S>()};
    return table;
}

// These must follow the definitions of Fields(), since an explicit instantiation emits only
// members already defined at that point. Types 104 and 105 are ordinary classes and need no entry.
template class ZMLinesSettings_Straight<100>;
template class ZMLinesSettings_Straight<101>;
template class ZMLinesSettings_Straight<102>;
template class ZMLinesSettings_Points<103>;
template class ZMLinesSettings_Points<106>;

const ZMSettingsFieldTable<ZMLinesSettings_BrokenLineWC>& ZMLinesSettings_BrokenLineWC::Fields()
{
    using S = ZMLinesSettings_BrokenLineWC;
    using F = ZMSettingsField<S>;
    // Not taken from StrokeRows(), because the border colour comes between filling colour and
    // style, and the inner width before the contour's. The two widths share the default 2.0 but
    // fill different members.
    static const ZMSettingsFieldTable<S> table{
        LineColourRow<S>(QT_TRANSLATE_NOOP("QObject", "Line | Filling Color"),
                         QT_TRANSLATE_NOOP("QObject", "Filling color")),
        F::Link("border_color", Of<S>(&parts::Contour::m_BorderColor), QColor(Qt::white),
                QT_TRANSLATE_NOOP("QObject", "Line | Border color"))
            .Sheet(kLineGroup, QT_TRANSLATE_NOOP("QObject", "Border color")),
        StyleAndEdgeRows<S>(1),
        F::Double("thickness", Of<S>(&parts::Contour::m_dThickness), 2.0)
            .Sheet(kLineGroup, kThickness, "percent"),
        // "Сontour" begins with the Cyrillic capital Es, as the sheet has always shown it.
        WidthRow<S>(QT_TRANSLATE_NOOP("QObject", "\u0421ontour thickness")),
        PointListRow<S>(),
        RotationRows<S>(),
        CommonRows<S>(),
    };
    return table;
}

const ZMSettingsFieldTable<ZMLinesSettings_BrokenLineWL>& ZMLinesSettings_BrokenLineWL::Fields()
{
    using S = ZMLinesSettings_BrokenLineWL;
    static const ZMSettingsFieldTable<S> table{StrokeRows<S>(), PointListRow<S>(), LabelRows<S>(),
                                               RotationRows<S>(), CommonRows<S>()};
    return table;
}
