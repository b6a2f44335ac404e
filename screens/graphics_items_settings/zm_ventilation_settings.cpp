/*
 * Builds the field tables of the ventilation elements. Small row templates each produce one group
 * of fields for a settings class S, and FacedRows joins them in property sheet order, with slots
 * where the box, grid, shutter and transition builders put their own rows. Stored then notes each
 * row's sheet place and rearranges the rows into storage order, so it has to run on the finished
 * list. Each table is a function static, built on the first call to Fields(). The XYZelem table
 * has no faces, bypasses FacedRows and Stored, and sets its link walk positions itself.
 */
#include "screens/graphics_items_settings/zm_ventilation_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

// These lines instantiate the base's members for each class in this source file. An explicit
// instantiation definition may appear once in a program, so none of them can be repeated in
// another source file.
template class ZMScreenItemSettings<ZMVentilationSettings_Xbox>;
template class ZMScreenItemSettings<ZMVentilationSettings_Ybox>;
template class ZMScreenItemSettings<ZMVentilationSettings_Zbox>;
template class ZMScreenItemSettings<ZMVentilationSettings_Xgrid>;
template class ZMScreenItemSettings<ZMVentilationSettings_Ygrid>;
template class ZMScreenItemSettings<ZMVentilationSettings_Zgrid>;
template class ZMScreenItemSettings<ZMVentilationSettings_Xshutter>;
template class ZMScreenItemSettings<ZMVentilationSettings_Yshutter>;
template class ZMScreenItemSettings<ZMVentilationSettings_Zshutter>;
template class ZMScreenItemSettings<ZMVentilationSettings_XtransitOne>;
template class ZMScreenItemSettings<ZMVentilationSettings_YtransitOne>;
template class ZMScreenItemSettings<ZMVentilationSettings_ZtransitOne>;
template class ZMScreenItemSettings<ZMVentilationSettings_XtransitTwo>;
template class ZMScreenItemSettings<ZMVentilationSettings_YtransitTwo>;
template class ZMScreenItemSettings<ZMVentilationSettings_ZtransitTwo>;
template class ZMScreenItemSettings<ZMVentilationSettings_XYZelem>;

namespace {

using namespace zm_item_rows;
namespace parts = zm_ventilation_parts;

// QT_TRANSLATE_NOOP marks the text for extraction and yields the literal unchanged, so these
// constants hold the source text, not a translation. Rows from different builders join the same
// sheet group by passing the same constant.
constexpr char kGeneral[] = QT_TRANSLATE_NOOP("QObject", "General properties");
constexpr char kVisibility[] = QT_TRANSLATE_NOOP("QObject", "Faces Visibility");
constexpr char kColours[] = QT_TRANSLATE_NOOP("QObject", "Faces Colors");
// Passed as the last Sheet argument by the thickness and size rows, in the place where the flags
// pass "bool". It is a key rather than a title, so it is not marked for translation.
constexpr char kPercent[] = "percent";

// The sizes and face flags a faced kind starts with (the back face only for transitions).
struct FaceDefaults
{
    // The initialisers below fill this struct by position: front width and height, back width and
    // height, then the flags for left, right, front, back, top and bottom. Members of the same
    // type can be swapped without a compile error, so a change of order here must be made in each
    // initialiser too.
    int width;
    int height;
    int backWidth;
    int backHeight;
    bool left;
    bool right;
    bool front;
    bool back;
    bool top;
    bool bottom;
};

// Seen along X (and the Z box), along Y (and the Z grid and shutter).
constexpr FaceDefaults kAlongX{30, 70, 0, 0, false, false, false, true, true, true};
// The size of kAlongX turned on its side, 70 by 30 instead of 30 by 70, with the left and right
// faces shown in place of the top and bottom. The two zeros are never read: back sizes are used by
// the transitions alone, which pass their own values.
constexpr FaceDefaults kAlongY{70, 30, 0, 0, true, true, false, true, false, false};

// Shared by the faced kinds and the XYZelem table. No walk position is set here, because Stored
// assigns one for the faced kinds while XYZelem adds its own to the returned row.
template <class S> ZMSettingsField<S> BorderColourRow()
{
    return ZMSettingsField<S>::Link(
               "border_color", Of<S>(&parts::BorderColour::m_bordColor), QColor(Qt::black),
               QT_TRANSLATE_NOOP("QObject", "General properties | Border color"))
        .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Border color"));
}

// Kept apart from the border colour row because the grid and shutter kinds place their own colour
// between the two.
template <class S> ZMSettingsField<S> ThicknessRow()
{
    return ZMSettingsField<S>::Double("border_thickness",
                                      Of<S>(&parts::Thickness::m_dBorderThickness), 2.0)
        .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Thickness"), kPercent);
}

// The keys keep their "m_" prefix because the tables below name them in that spelling when they
// ask Stored for the storage order; a key renamed here alone would no longer be found there.
template <class S> Rows<S> FrontSizeRows(const FaceDefaults& d)
{
    using F = ZMSettingsField<S>;
    using P = parts::FrontSize;
    return {
        F::Int("m_width", Of<S>(&P::m_iWidth), d.width)
            .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Width"), kPercent),
        F::Int("m_height", Of<S>(&P::m_iHeight), d.height)
            .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Height"), kPercent),
    };
}

// Used by TransitionRows, which places these two rows right after the front size. The other kinds
// have no such rows, so their tables do not name "m_bwidth" or "m_bheight".
template <class S> Rows<S> BackSizeRows(const FaceDefaults& d)
{
    using F = ZMSettingsField<S>;
    using P = parts::BackSize;
    return {
        F::Int("m_bwidth", Of<S>(&P::m_iBackWidth), d.backWidth)
            .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Back Face Width"), kPercent),
        F::Int("m_bheight", Of<S>(&P::m_iBackHeight), d.backHeight)
            .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Back Face Height"), kPercent),
    };
}

// The six keys are repeated in the rules of FaceColourRows, which tie each colour row to its
// face's flag. Renaming a key here means renaming it in the matching rule.
template <class S> Rows<S> VisibilityRows(const FaceDefaults& d)
{
    using F = ZMSettingsField<S>;
    using P = parts::Faces;
    const char* const g = kVisibility;
    return {
        F::Bool("leftvis", Of<S>(&P::m_bLeftVisible), d.left)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Left Face"), "bool"),
        F::Bool("rightvis", Of<S>(&P::m_bRightVisible), d.right)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Right Face"), "bool"),
        F::Bool("frontvis", Of<S>(&P::m_bFrontVisible), d.front)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Front Face"), "bool"),
        F::Bool("backvis", Of<S>(&P::m_bBackVisible), d.back)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Back Face"), "bool"),
        F::Bool("topvis", Of<S>(&P::m_bTopVisible), d.top)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Top Face"), "bool"),
        F::Bool("bottomvis", Of<S>(&P::m_bBottomVisible), d.bottom)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Bottom Face"), "bool"),
    };
}

// The face colours in the sheet's order; where ruled, a hidden face's colour row is disabled.
template <class S> Rows<S> FaceColourRows(bool ruled)
{
    using F = ZMSettingsField<S>;
    using P = parts::Faces;
    const char* const g = kColours;
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    // The order matters twice: it is the sheet's order, and the rules below are matched to these
    // rows by index. By default the left and bottom faces are black and the other four white.
    Rows<S> rows{
        F::Colour("left_color", Of<S>(&P::m_LeftColor), black)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Left Face Color")),
        F::Colour("right_color", Of<S>(&P::m_RightColor), white)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Right Face Color")),
        F::Colour("front_color", Of<S>(&P::m_FrontColor), white)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Front Face Color")),
        F::Colour("back_color", Of<S>(&P::m_BackColor), white)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Back Face Color")),
        F::Colour("top_color", Of<S>(&P::m_TopColor), white)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Top Face Color")),
        F::Colour("bottom_color", Of<S>(&P::m_BottomColor), black)
            .Sheet(g, QT_TRANSLATE_NOOP("QObject", "Bottom Face Color")),
    };
    // Boxes and transitions pass true. Grids and shutters pass false, so their face colours stay
    // editable while the face is hidden.
    if (ruled) {
        const char* const rules[] = {"disable_if_false:leftvis",  "disable_if_false:rightvis",
                                     "disable_if_false:frontvis", "disable_if_false:backvis",
                                     "disable_if_false:topvis",   "disable_if_false:bottomvis"};
        // Row i takes rule i, so rows[3], "back_color", gets "disable_if_false:backvis". The loop
        // runs to the number of rows, so a row added above needs a rule at the same index, or the
        // read goes past the end of the array.
        for (std::size_t i = 0; i < rows.size(); ++i)
            rows[i].Options(rules[i]);
    }
    return rows;
}

// The rows of a faced kind in sheet order: the general group (the border colour, then the kind's
// own rows ahead of the thickness, between it and the size, and after the size), the face flags
// with the kind's own flag, the face colours, the rotation and the common rows.
template <class S>
Rows<S> FacedRows(const FaceDefaults& d, bool ruled, Rows<S> beforeThickness,
                  Rows<S> beforeSize = {}, Rows<S> afterSize = {}, Rows<S> ownFlag = {})
{
    // The order of the appends below is what Stored later records as sheet positions. For a box it
    // gives border_color 0, border_thickness 1, m_width 2, m_height 3, the face flags 4 to 9 and
    // the face colours 10 to 15, followed by the rotation and common rows.
    Rows<S> rows{BorderColourRow<S>()};
    append(rows, std::move(beforeThickness));
    rows.push_back(ThicknessRow<S>());
    append(rows, std::move(beforeSize));
    append(rows, FrontSizeRows<S>(d));
    append(rows, std::move(afterSize));
    append(rows, VisibilityRows<S>(d));
    append(rows, std::move(ownFlag));
    append(rows, FaceColourRows<S>(ruled));
    append(rows, RotationRows<S>());
    append(rows, CommonRows<S>());
    return rows;
}

// A box has no rows of its own: the empty list fills the slot before the thickness and the other
// slots keep their empty defaults.
template <class S> Rows<S> BoxRows(const FaceDefaults& d)
{
    return FacedRows<S>(d, true, {});
}

// The two empty lists skip the slots before the thickness and before the size, so that the back
// size lands after the front size. The One and Two kinds swap the sizes: XtransitOne has a front
// of 25 by 25 and a back of 50 by 50, XtransitTwo the reverse.
template <class S> Rows<S> TransitionRows(const FaceDefaults& d)
{
    return FacedRows<S>(d, true, {}, {}, BackSizeRows<S>(d));
}

// The grid colour and style go between the border colour and the thickness, and the grid's own
// flag follows the six face flags in the visibility group.
template <class S> Rows<S> GridRows(const FaceDefaults& d)
{
    using F = ZMSettingsField<S>;
    using P = parts::Grid;
    return FacedRows<S>(
        d, false,
        {F::Link("grid_color", Of<S>(&P::m_GridColor), QColor(Qt::green),
                 QT_TRANSLATE_NOOP("QObject", "General properties | Grid color"))
             .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Grid color")),
         F::Int("filling_style", Of<S>(&P::m_iFillingStyle), 13)
             .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Style"), "filling_style")},
        {}, {},
        {F::Bool("gridvis", Of<S>(&P::m_bGridVisible), true)
             .Sheet(kVisibility, QT_TRANSLATE_NOOP("QObject", "Grid "), "bool")});
}

// Unlike the grid, this kind also fills the slot between thickness and size, with the shutter
// count. The general group thus runs border_color 0, shutter_color 1, border_thickness 2,
// shutter_count 3, m_width 4, m_height 5.
template <class S> Rows<S> ShutterRows(const FaceDefaults& d)
{
    using F = ZMSettingsField<S>;
    using P = parts::Shutter;
    return FacedRows<S>(
        d, false,
        {F::Link("shutter_color", Of<S>(&P::m_ShutterColor), QColor(Qt::green),
                 QT_TRANSLATE_NOOP("QObject", "General properties | Shutter color"))
             .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Shutter Color"))},
        {F::Double("shutter_count", Of<S>(&P::m_dShutterCount), 5.0)
             .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Shutter Count"), "shutter_count")},
        {},
        {F::Bool("shuttervis", Of<S>(&P::m_bShutterVisible), true)
             .Sheet(kVisibility, QT_TRANSLATE_NOOP("QObject", "Shutter"), "bool")});
}

// The rows given in sheet order, stored in another: the keys of head first, in that order, then
// the others as the sheet has them. The sheet, the attribute registry and the link walk keep the
// sheet's order (the registry's is the linkable rows' order there).
template <class S> Rows<S> Stored(Rows<S> rows, std::initializer_list<std::string_view> head)
{
    // The positions must be recorded before anything moves, while the index still equals the sheet
    // place. In the Zbox table "back_color" has index 13 here and ends up stored first, yet keeps
    // sheet position 13.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int place = static_cast<int>(i);
        rows[i].SheetPosition(place);
        // Linkable rows use their sheet index for the registry and the walk as well, so these
        // numbers can have gaps. Any registry or walk position a linkable row already carried is
        // replaced.
        if (rows[i].IsLink())
            rows[i].RegistryPosition(place).WalkPosition(place);
    }
    Rows<S> stored;
    stored.reserve(rows.size());
    // Each key takes its row out of the list, so the rows that remain are those the head does not
    // name. The search is linear, which is enough for a short list walked once per table.
    for (std::string_view key : head) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const ZMSettingsField<S>& row) {
            return row.Key() == key;
        });
        // Fails when a key in a table's head is misspelt, belongs to another kind or is listed
        // twice, since the first mention has already removed the row.
        ZM_ASSERT(it != rows.end());
        // The copy has to come before the erase, which invalidates the iterator.
        stored.push_back(*it);
        rows.erase(it);
    }
    // Erasing kept the remaining rows in their relative order, so the face flags, then the
    // rotation and common rows, follow the head as the sheet has them.
    append(stored, std::move(rows));
    return stored;
}

// --- The elements: every ventilation id builds the element of its settings class.

ZM_VENTILATION_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

// --- The tables: each class's rows in sheet order and the head of its stored order.

#define ZM_FACE_COLOURS                                                                            \
    "back_color", "front_color", "top_color", "bottom_color", "left_color", "right_color"
// S is declared ahead of the table so that the rows argument, such as BoxRows<S>(kAlongX),
// resolves to the class being defined. The braces in the transitions' arguments sit inside
// parentheses because the preprocessor would otherwise split them at their commas. The remaining
// arguments become the head given to Stored.
#define ZM_VENTILATION_TABLE(Kind, rows, ...)                                                      \
    const ZMSettingsFieldTable<ZMVentilationSettings_##Kind>&                                      \
        ZMVentilationSettings_##Kind::Fields()                                                     \
    {                                                                                              \
        using S = ZMVentilationSettings_##Kind;                                                    \
        static const ZMSettingsFieldTable<S> table{Stored<S>(rows, {__VA_ARGS__})};                \
        return table;                                                                              \
    }

// Xbox and Zbox show what the head decides: both have the same sheet order and defaults, but Xbox
// stores the border colour first and Zbox stores it seventh, after the six face colours. In Xbox
// the thickness is second on the sheet and eighth in storage.
ZM_VENTILATION_TABLE(Xbox, BoxRows<S>(kAlongX), "border_color", ZM_FACE_COLOURS, "border_thickness",
                     "m_width", "m_height")
ZM_VENTILATION_TABLE(Ybox, BoxRows<S>(kAlongY), "border_color", ZM_FACE_COLOURS, "border_thickness",
                     "m_width", "m_height")
ZM_VENTILATION_TABLE(Zbox, BoxRows<S>(kAlongX), ZM_FACE_COLOURS, "border_color", "border_thickness",
                     "m_width", "m_height")
ZM_VENTILATION_TABLE(Xgrid, GridRows<S>(kAlongX), ZM_FACE_COLOURS, "grid_color", "border_color",
                     "filling_style", "border_thickness", "m_width", "m_height")
ZM_VENTILATION_TABLE(Ygrid, GridRows<S>(kAlongY), "border_color", ZM_FACE_COLOURS,
                     "border_thickness", "grid_color", "filling_style", "m_width", "m_height")
ZM_VENTILATION_TABLE(Zgrid, GridRows<S>(kAlongY), ZM_FACE_COLOURS, "border_color",
                     "border_thickness", "grid_color", "filling_style", "m_width", "m_height")
ZM_VENTILATION_TABLE(Xshutter, ShutterRows<S>(kAlongX), ZM_FACE_COLOURS, "shutter_color",
                     "border_color", "border_thickness", "shutter_count", "m_width", "m_height")
ZM_VENTILATION_TABLE(Yshutter, ShutterRows<S>(kAlongY), ZM_FACE_COLOURS, "shutter_color",
                     "border_color", "border_thickness", "shutter_count", "m_width", "m_height")
ZM_VENTILATION_TABLE(Zshutter, ShutterRows<S>(kAlongY), "shutter_color", ZM_FACE_COLOURS,
                     "border_color", "border_thickness", "shutter_count", "m_width", "m_height")
// The transitions' front and back sizes by kind and projection.
ZM_VENTILATION_TABLE(XtransitOne,
                     TransitionRows<S>({25, 25, 50, 50, false, false, false, true, true, true}),
                     ZM_FACE_COLOURS, "border_color", "border_thickness", "m_width", "m_height",
                     "m_bwidth", "m_bheight")
ZM_VENTILATION_TABLE(YtransitOne,
                     TransitionRows<S>({60, 40, 25, 30, true, true, false, true, false, false}),
                     ZM_FACE_COLOURS, "border_color", "border_thickness", "m_width", "m_height",
                     "m_bwidth", "m_bheight")
ZM_VENTILATION_TABLE(ZtransitOne,
                     TransitionRows<S>({60, 40, 25, 30, true, false, false, false, true, true}),
                     "border_color", ZM_FACE_COLOURS, "border_thickness", "m_width", "m_height",
                     "m_bwidth", "m_bheight")
ZM_VENTILATION_TABLE(XtransitTwo,
                     TransitionRows<S>({50, 50, 25, 25, false, false, false, true, true, true}),
                     ZM_FACE_COLOURS, "border_color", "border_thickness", "m_width", "m_height",
                     "m_bwidth", "m_bheight")
ZM_VENTILATION_TABLE(YtransitTwo,
                     TransitionRows<S>({25, 30, 60, 40, true, true, false, true, false, false}),
                     "border_color", "border_thickness", ZM_FACE_COLOURS, "m_width", "m_height",
                     "m_bwidth", "m_bheight")
ZM_VENTILATION_TABLE(ZtransitTwo,
                     TransitionRows<S>({25, 30, 60, 40, true, false, false, false, true, true}),
                     ZM_FACE_COLOURS, "border_color", "border_thickness", "m_width", "m_height",
                     "m_bwidth", "m_bheight")

#undef ZM_VENTILATION_TABLE
#undef ZM_FACE_COLOURS

// The YZ element stores its rows in sheet order; its registry names the filling colour first, but
// the link walk asks the border colour first, as in every ventilation kind.
const ZMSettingsFieldTable<ZMVentilationSettings_XYZelem>& ZMVentilationSettings_XYZelem::Fields()
{
    using S = ZMVentilationSettings_XYZelem;
    using F = ZMSettingsField<S>;
    using P = parts::Filling;
    // The lambda is called on the spot, so the whole list, including the appended rows, is
    // assembled inside the static's initialiser and runs once. The explicit walk positions survive
    // because this list does not pass through Stored, which would overwrite them with 0 for the
    // filling colour and 1 for the border colour.
    static const ZMSettingsFieldTable<S> table{[] {
        Rows<S> rows{
            F::Link("filling_color", Of<S>(&P::m_FillingColor), QColor(Qt::white),
                    QT_TRANSLATE_NOOP("QObject", "General properties | Color"))
                .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Color"))
                .WalkPosition(1),
            BorderColourRow<S>().WalkPosition(0),
            ThicknessRow<S>(),
            F::Int("border_style", Of<S>(&P::m_iBorderStyle), 0)
                .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Style"), "border_style"),
        };
        // Appended in the same order as in FacedRows, rotation first and the common rows last.
        append(rows, RotationRows<S>());
        append(rows, CommonRows<S>());
        return rows;
    }()};
    return table;
}
