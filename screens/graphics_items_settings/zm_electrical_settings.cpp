/*
 * Builds the field tables of the electrical symbols' settings, in which a row ties a key to a
 * member, a default, a place on the property sheet and, for some rows, a link name. Small row
 * templates make single fields, and ApparatusRows and TransformerRows put them in order and close
 * them with the rotation and common rows. The condition text and the bus list their rows
 * themselves and then rearrange the link walk. Fields() builds its table on the first call and
 * returns the same one afterwards. The settings base is also instantiated here for each class, and
 * the electrical kinds are registered to their elements.
 */
#include "screens/graphics_items_settings/zm_electrical_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"
#include "screens/graphics_items_settings/zm_text_settings.h"

// Explicit instantiation emits the base's member functions for the named class in this translation
// unit, where the private _p.h header is included. Each class listed has a matching Fields()
// definition below, so a new element needs both an entry here and a table.
template class ZMScreenItemSettings<ZMElectroSettings_Switch>;
template class ZMScreenItemSettings<ZMElectroSettings_Rolley>;
template class ZMScreenItemSettings<ZMElectroSettings_Disconnector>;
template class ZMScreenItemSettings<ZMElectroSettings_Separator>;
template class ZMScreenItemSettings<ZMElectroSettings_Grounding>;
template class ZMScreenItemSettings<ZMElectroSettings_GroundingKnife>;
template class ZMScreenItemSettings<ZMElectroSettings_Breaker>;
template class ZMScreenItemSettings<ZMElectroSettings_KnifeTwo>;
template class ZMScreenItemSettings<ZMElectroSettings_BreakerTwo>;
template class ZMScreenItemSettings<ZMElectroSettings_Transformator>;
template class ZMScreenItemSettings<ZMElectroSettings_TransformatorTwo>;
template class ZMScreenItemSettings<ZMElectroSettings_TransformatorThree>;
template class ZMScreenItemSettings<ZMElectroSettings_Reactor>;
template class ZMScreenItemSettings<ZMElectroSettings_DoubleReactor>;
template class ZMScreenItemSettings<ZMElectroSettings_ReactorSh>;
template class ZMScreenItemSettings<ZMElectroSettings_Armature>;
template class ZMScreenItemSettings<ZMElectroSettings_Agregat>;
template class ZMScreenItemSettings<ZMElectroSettings_Condition>;
template class ZMScreenItemSettings<ZMElectroSettings_Bus>;

// Replaces the base's version for this class alone, because its default font is computed by a
// function and its text_font row carries only an empty string.
void ZMElectroSettings_Condition::ToDefault()
{
    // The base runs first so that the font assigned next is the value that stays. The qualified
    // name is required, since a plain ToDefault() here would call itself without end.
    ZMScreenItemSettings::ToDefault();
    m_sTextFont = zm_text_parts::DefaultFontText(16);
}

namespace {

using namespace zm_item_rows;
namespace parts = zm_electrical_parts;

// QT_TRANSLATE_NOOP only marks a text for extraction under the QObject context and leaves the
// literal untranslated, so these constants can be built at compile time. kPercent is an editor
// name rather than a visible text, hence no mark.
constexpr char kGeneral[] = QT_TRANSLATE_NOOP("QObject", "General properties");
constexpr char kColour[] = QT_TRANSLATE_NOOP("QObject", "Color");
constexpr char kSize[] = QT_TRANSLATE_NOOP("QObject", "Size");
constexpr char kPercent[] = "percent";

// The caller supplies both the link name and the sheet title, so a numbered colour can reuse the
// same key and member with other texts.
template <class S> ZMSettingsField<S> FillingRow(QColor colour, const char* name, const char* title)
{
    return ZMSettingsField<S>::Link("filling_color", Of<S>(&parts::Filling::m_FillingColor),
                                    std::move(colour), name)
        .Sheet(kGeneral, title);
}

// The first filling colour as the single-coloured symbols show it.
template <class S> ZMSettingsField<S> FillingRow(QColor colour = QColor(Qt::black))
{
    // The link name spells out group and title separated by a bar, while the sheet takes the two
    // as separate arguments; a change to one wording has to be made in the other too.
    return FillingRow<S>(std::move(colour),
                         QT_TRANSLATE_NOOP("QObject", "General properties | Color"), kColour);
}

// The member is the same for every element, but the key is the element's own, such as switch_size
// or bus_size. Title and editor have defaults that suit the percent sizes; the bus replaces both
// and passes 5 where the apparatus symbols pass 50.
template <class S>
ZMSettingsField<S> SizeRow(const char* key, int size, const char* title = kSize,
                           const char* editor = kPercent)
{
    return ZMSettingsField<S>::Int(key, Of<S>(&parts::Size::m_iSize), size)
        .Sheet(kGeneral, title, editor);
}

// The width is a double, 2.0 unless the caller passes another; the bus passes 12.0.
template <class S> ZMSettingsField<S> ThicknessRow(double width = 2.0)
{
    return ZMSettingsField<S>::Double("border_thickness",
                                      Of<S>(&parts::Thickness::m_dBorderThickness), width)
        .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Thickness"), kPercent);
}

// The rotation group and the common rows that close every electrical element.
template <class S> void appendTail(Rows<S>& rows)
{
    // Appending puts these rows after whatever the caller has already collected, so call this
    // last, but before any OrderWalk that names rotation or common keys.
    append(rows, RotationRows<S>());
    append(rows, CommonRows<S>());
}

// The rows of an apparatus symbol: colour, size under its key, thickness, its own rows, the tail.
template <class S> Rows<S> ApparatusRows(const char* sizeKey, Rows<S> own = {})
{
    // The element's own rows land between thickness and tail. Grounding, for example, gets
    // filling_color, grounding_size at 50, border_thickness at 2.0, jtip, and then the rotation
    // and common rows. With the default empty list the tail follows the thickness directly.
    Rows<S> rows{FillingRow<S>(), SizeRow<S>(sizeKey, 50), ThicknessRow<S>()};
    append(rows, std::move(own));
    appendTail(rows);
    return rows;
}

// Returns a list although it holds one row, so that it can be passed as the own rows of
// ApparatusRows.
template <class S> Rows<S> JTipRow()
{
    return {ZMSettingsField<S>::Bool("jtip", Of<S>(&parts::JTip::m_bJTip), false)
                .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "J-Tip"), "bool")};
}

// The value is an int edited through the groundcolor editor, not a QColor, so it cannot be built
// with the Colour or Link rows used for the other colours.
template <class S> Rows<S> GroundingColourRow()
{
    return {ZMSettingsField<S>::Int("grounding_color",
                                    Of<S>(&parts::GroundingColour::m_iGroundingColor), 0)
                .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Grounding Color"), "groundcolor")};
}

// The arrow colour row stays editable whatever the flag holds.
template <class S> Rows<S> ArrowRows()
{
    using F = ZMSettingsField<S>;
    // The two rows are independent fields, and the arrow colour is a plain Colour row without a
    // link name, unlike the filling colours.
    return {
        F::Bool("arrow", Of<S>(&parts::Arrow::m_bArrow), false)
            .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Arrow"), "bool"),
        F::Colour("arrow_color", Of<S>(&parts::Arrow::m_ArrowColor), QColor(Qt::black))
            .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Arrow Color")),
    };
}

// The texts of one winding's group, keys and titles; numbered ones carry their number.
struct WindingTexts
{
    // The entries are filled by position from the brace lists below, and all share one type, so a
    // swapped or inserted member would compile and silently put a title where a key belongs. The
    // keys are plain literals; the group and the titles are marked for translation.
    const char* group;
    const char* coilColour;
    const char* coilColourTitle;
    const char* coilType;
    const char* coilTypeTitle;
    const char* markType;
    const char* markTypeTitle;
    const char* outputs;
    const char* outputsTitle;
};

// Keys and titles carry no number here, and the set goes with WindingData<0>.
constexpr WindingTexts kSingleWinding{QT_TRANSLATE_NOOP("QObject", "Coil"),       "coil_color",
                                      QT_TRANSLATE_NOOP("QObject", "Coil Color"), "coil_type",
                                      QT_TRANSLATE_NOOP("QObject", "Coil Type"),  "mark_type",
                                      QT_TRANSLATE_NOOP("QObject", "Mark Type"),  "outputs",
                                      QT_TRANSLATE_NOOP("QObject", "Outputs")};
// The array counts from 0 but the windings from 1: kWindings[0] holds the texts ending in 1 and is
// used with WindingData<1>. Nothing checks this pairing, so the table definitions have to keep it.
constexpr WindingTexts kWindings[] = {
    {QT_TRANSLATE_NOOP("QObject", "Coil 1"), "coil_color1",
     QT_TRANSLATE_NOOP("QObject", "Coil Color 1"), "coil_type1",
     QT_TRANSLATE_NOOP("QObject", "Coil Type 1"), "mark_type1",
     QT_TRANSLATE_NOOP("QObject", "Mark Type 1"), "outputs1",
     QT_TRANSLATE_NOOP("QObject", "Outputs 1")},
    {QT_TRANSLATE_NOOP("QObject", "Coil 2"), "coil_color2",
     QT_TRANSLATE_NOOP("QObject", "Coil Color 2"), "coil_type2",
     QT_TRANSLATE_NOOP("QObject", "Coil Type 2"), "mark_type2",
     QT_TRANSLATE_NOOP("QObject", "Mark Type 2"), "outputs2",
     QT_TRANSLATE_NOOP("QObject", "Outputs 2")},
    {QT_TRANSLATE_NOOP("QObject", "Coil 3"), "coil_color3",
     QT_TRANSLATE_NOOP("QObject", "Coil Color 3"), "coil_type3",
     QT_TRANSLATE_NOOP("QObject", "Coil Type 3"), "mark_type3",
     QT_TRANSLATE_NOOP("QObject", "Mark Type 3"), "outputs3",
     QT_TRANSLATE_NOOP("QObject", "Outputs 3")},
};

// N selects the part that holds the data. Each number is a separate type, so one settings class
// can hold several windings whose members have the same names, and naming the member through W
// picks the right one. N and the texts must belong to the same winding.
template <class S, int N> Rows<S> WindingRows(const WindingTexts& t, QColor coil)
{
    using F = ZMSettingsField<S>;
    using W = parts::WindingData<N>;
    // The coil colour is the only default that differs between windings; both types start at 0 and
    // the outputs are on.
    return {
        F::Colour(t.coilColour, Of<S>(&W::m_CoilColor), std::move(coil))
            .Sheet(t.group, t.coilColourTitle),
        F::Int(t.coilType, Of<S>(&W::m_iCoilType), 0).Sheet(t.group, t.coilTypeTitle, "coil"),
        F::Int(t.markType, Of<S>(&W::m_iMarkType), 0).Sheet(t.group, t.markTypeTitle, "marks"),
        F::Bool(t.outputs, Of<S>(&W::m_bOutputs), true).Sheet(t.group, t.outputsTitle, "bool"),
    };
}

// Only the texts gain a number. The key stays filling_color and the member stays that of the
// single-coloured symbols, whereas the second and third colours have numbered keys.
template <class S> ZMSettingsField<S> NumberedFillingRow(QColor colour)
{
    return FillingRow<S>(std::move(colour),
                         QT_TRANSLATE_NOOP("QObject", "General properties | Color 1"),
                         QT_TRANSLATE_NOOP("QObject", "Color 1"));
}

// Uses a part and a key of its own, so a class may hold it beside the first filling colour.
template <class S> ZMSettingsField<S> FillingTwoRow(QColor colour)
{
    return ZMSettingsField<S>::Link("filling_color2", Of<S>(&parts::FillingTwo::m_FillingColorTwo),
                                    std::move(colour),
                                    QT_TRANSLATE_NOOP("QObject", "General properties | Color 2"))
        .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Color 2"));
}

template <class S> ZMSettingsField<S> FillingThreeRow(QColor colour)
{
    return ZMSettingsField<S>::Link(
               "filling_color3", Of<S>(&parts::FillingThree::m_FillingColorThree),
               std::move(colour), QT_TRANSLATE_NOOP("QObject", "General properties | Color 3"))
        .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Color 3"));
}

// A transformer's rows: its colours, size 30, thickness, the arrow, its windings, the tail.
template <class S>
Rows<S> TransformerRows(Rows<S> colours, const char* sizeKey,
                        std::initializer_list<Rows<S>> windings)
{
    // Rows are added in table order. For two windings that makes 2 colours, size, thickness, 2
    // arrow rows and 2 x 4 winding rows, 14 in all before the tail; for three windings it makes
    // 19.
    Rows<S> rows = std::move(colours);
    rows.push_back(SizeRow<S>(sizeKey, 30));
    rows.push_back(ThicknessRow<S>());
    append(rows, ArrowRows<S>());
    // Elements of an initializer_list are const, so the winding rows are taken by reference and
    // copied into the table rather than moved.
    for (const Rows<S>& winding : windings)
        append(rows, winding);
    appendTail(rows);
    return rows;
}

// --- The elements: every electrical id builds the element of its settings class.

ZM_ELECTRICAL_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

// --- The tables.

#define ZM_ELECTRICAL_TABLE(Kind, ...)                                                             \
    const ZMSettingsFieldTable<ZMElectroSettings_##Kind>& ZMElectroSettings_##Kind::Fields()       \
    {                                                                                              \
        using S = ZMElectroSettings_##Kind;                                                        \
        static const ZMSettingsFieldTable<S> table{__VA_ARGS__};                                   \
        return table;                                                                              \
    }

// S in the row expressions is the alias the macro declares inside each Fields(), so they have
// meaning only as its arguments. The size key is written out per element and is not derived from
// the class name.
ZM_ELECTRICAL_TABLE(Switch, ApparatusRows<S>("switch_size"))
ZM_ELECTRICAL_TABLE(Rolley, ApparatusRows<S>("rolley_size"))
ZM_ELECTRICAL_TABLE(Disconnector, ApparatusRows<S>("disconnector_size"))
ZM_ELECTRICAL_TABLE(Separator, ApparatusRows<S>("separator_size"))
ZM_ELECTRICAL_TABLE(Grounding, ApparatusRows<S>("grounding_size", JTipRow<S>()))
ZM_ELECTRICAL_TABLE(GroundingKnife,
                    ApparatusRows<S>("grounding_knife_size", GroundingColourRow<S>()))
ZM_ELECTRICAL_TABLE(Breaker, ApparatusRows<S>("breaker_size", GroundingColourRow<S>()))
ZM_ELECTRICAL_TABLE(KnifeTwo, ApparatusRows<S>("knife_two_size"))
ZM_ELECTRICAL_TABLE(BreakerTwo, ApparatusRows<S>("breaker_two_size"))
ZM_ELECTRICAL_TABLE(Reactor, ApparatusRows<S>("reactor_size", ArrowRows<S>()))
ZM_ELECTRICAL_TABLE(DoubleReactor, ApparatusRows<S>("double_reactor_size", ArrowRows<S>()))
ZM_ELECTRICAL_TABLE(ReactorSh, ApparatusRows<S>("reactor_sh_size", ArrowRows<S>()))
ZM_ELECTRICAL_TABLE(Armature, ApparatusRows<S>("armature_size"))
ZM_ELECTRICAL_TABLE(Agregat, ApparatusRows<S>("agregat_size"))
ZM_ELECTRICAL_TABLE(Transformator,
                    TransformerRows<S>({FillingRow<S>()}, "transformator_size",
                                       {WindingRows<S, 0>(kSingleWinding, QColor(Qt::red))}))
ZM_ELECTRICAL_TABLE(TransformatorTwo,
                    TransformerRows<S>({NumberedFillingRow<S>(QColor(Qt::black)),
                                        FillingTwoRow<S>(QColor(Qt::red))},
                                       "transformator_two_size",
                                       {WindingRows<S, 1>(kWindings[0], QColor(Qt::black)),
                                        WindingRows<S, 2>(kWindings[1], QColor(Qt::red))}))
ZM_ELECTRICAL_TABLE(TransformatorThree,
                    TransformerRows<S>({NumberedFillingRow<S>(QColor(Qt::black)),
                                        FillingTwoRow<S>(QColor(Qt::blue)),
                                        FillingThreeRow<S>(QColor(Qt::red))},
                                       "transformator_three_size",
                                       {WindingRows<S, 1>(kWindings[0], QColor(Qt::black)),
                                        WindingRows<S, 2>(kWindings[1], QColor(Qt::blue)),
                                        WindingRows<S, 3>(kWindings[2], QColor(Qt::red))}))

#undef ZM_ELECTRICAL_TABLE

const ZMSettingsFieldTable<ZMElectroSettings_Condition>& ZMElectroSettings_Condition::Fields()
{
    using S = ZMElectroSettings_Condition;
    using F = ZMSettingsField<S>;
    using P = parts::ConditionText;
    // One literal serves as both the sheet group and the title of the text row.
    const char* const text = QT_TRANSLATE_NOOP("QObject", "Text");
    // The lambda is called on the spot and runs once, when the static is first initialised. It
    // captures by reference because it uses the local text pointer, which is still alive during
    // that call.
    static const ZMSettingsFieldTable<S> table{[&] {
        Rows<S> rows{
            FillingRow<S>(),
            SizeRow<S>("condition_size", 50),
            ThicknessRow<S>(),
            F::Link("text", Of<S>(&P::m_Text), QStringLiteral("<text>"),
                    QT_TRANSLATE_NOOP("QObject", "Text | Text"))
                .Sheet(text, text, "text"),
            F::Link("text_color", Of<S>(&P::m_TextColor), QColor(Qt::black),
                    QT_TRANSLATE_NOOP("QObject", "Text | Color"))
                .Sheet(text, kColour),
            // The default font is set by ToDefault.
            F::Font("text_font", Of<S>(&P::m_sTextFont), QString())
                .Sheet(text, QT_TRANSLATE_NOOP("QObject", "Font"), "font"),
            F::Int("alignment", Of<S>(&P::m_iAlignment), 1)
                .Sheet(text, QT_TRANSLATE_NOOP("QObject", "Alignment"), "horz_alignment"),
        };
        // The tail has to be in place before the walk is ordered, as the rotation, transparency,
        // visibility and tooltip keys named there are not among the rows above. Of the rows above,
        // the walk names just those made with Link; size, thickness, font and alignment are
        // absent. A renamed key must be changed in both places.
        appendTail(rows);
        // The text is stored and registered after the frame's colour, visited after the rotation.
        OrderWalk<S>(rows, {"filling_color", "rotation_start", "rotation_angle", "text",
                            "text_color", "transparency", "visibility", "tooltip"});
        return rows;
    }()};
    return table;
}

const ZMSettingsFieldTable<ZMElectroSettings_Bus>& ZMElectroSettings_Bus::Fields()
{
    using S = ZMElectroSettings_Bus;
    using F = ZMSettingsField<S>;
    using P = parts::Marks;
    // No capture is needed here, since the rows use only constants, types and functions from
    // outside the function.
    static const ZMSettingsFieldTable<S> table{[] {
        // Thickness comes after the two mark rows for size and step, so the order differs from the
        // apparatus symbols and ApparatusRows cannot be used.
        Rows<S> rows{
            FillingRow<S>(QColor(Qt::blue)),
            F::Link("mark_color", Of<S>(&P::m_MarkColor), QColor(Qt::black),
                    QT_TRANSLATE_NOOP("QObject", "General properties | Points color"))
                .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Points Color")),
            SizeRow<S>("bus_size", 5, QT_TRANSLATE_NOOP("QObject", "Points Size"), "bussizes"),
            F::Int("marks_step", Of<S>(&P::m_iMarksStep), 30)
                .Sheet(kGeneral, QT_TRANSLATE_NOOP("QObject", "Points Step"), "bussizes"),
            ThicknessRow<S>(12.0),
        };
        // As with the condition text, this must precede OrderWalk, which here moves mark_color
        // ahead of filling_color for the link walk and leaves the order listed above for storing.
        appendTail(rows);
        // The marks' colour is registered after the bar's, visited before it.
        OrderWalk<S>(rows, {"mark_color", "filling_color", "rotation_start", "rotation_angle",
                            "transparency", "visibility", "tooltip"});
        return rows;
    }()};
    return table;
}
