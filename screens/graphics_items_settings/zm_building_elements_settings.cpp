/*
 * Builds for the building element classes the static tables that tie stored properties to a
 * member, a default value and, where shown, a line of the property sheet. Small functions make
 * single rows or groups of rows, and the Fields() functions string them together. The order in
 * which rows enter a table is the stored order, while a row's sheet position fixes where it is
 * shown, so the two can change independently. The stairs add an update step for sizes that their
 * sheet may not show.
 */
#include "screens/graphics_items_settings/zm_building_elements_settings.h"

#include "screens/base/zm_screen_element_kinds.h"
#include "screens/graphics_items_settings/zm_screen_item_settings_p.h"

template class ZMScreenItemSettings<ZMBuildingElementsSettings_Wall>;
template class ZMScreenItemSettings<ZMBuildingElementsSettings_RectangularRoom>;
template class ZMScreenItemSettings<ZMBuildingElementsSettings_Window_1>;
template class ZMScreenItemSettings<ZMBuildingElementsSettings_Window_2>;
template class ZMScreenItemSettings<ZMBuildingElementsSettings_Door_6>;
template class ZMScreenItemSettings<ZMBuildingElementsSettings_Door_3>;
template class ZMScreenItemSettings<ZMBuildingElementsSettings_Stairs_3>;
template class ZMScreenItemSettings<ZMBuildingElementsSettings_Stairs_4>;

namespace {

using namespace zm_item_rows;
namespace parts = zm_building_parts;
namespace figure = zm_item_parts;

// The rows are stored in one order and shown in another: every shown row takes the sheet place
// of its group and its line in it.
enum SheetPlace
{
    kBorder = 100,
    kOpening = 200,
    kSizes = 300,
    kFilling = 400,
    kGradient = 500,
    kRotation = 600,
    kRoot = 700
};

constexpr char kBorderGroup[] = QT_TRANSLATE_NOOP("QObject", "Border");
constexpr char kOpeningGroup[] = QT_TRANSLATE_NOOP("QObject", "Opening");
constexpr char kSizesGroup[] = QT_TRANSLATE_NOOP("QObject", "Sizes");
constexpr char kFillingGroup[] = QT_TRANSLATE_NOOP("QObject", "Filling");
constexpr char kGradientGroup[] = QT_TRANSLATE_NOOP("QObject", "Fill Gradient");
constexpr char kColourTitle[] = QT_TRANSLATE_NOOP("QObject", "Color");
constexpr char kStyleTitle[] = QT_TRANSLATE_NOOP("QObject", "Style");
constexpr char kWallThickness[] = QT_TRANSLATE_NOOP("QObject", "Wall thickness");
// The word after the colon is the key of another row in the same table. It is plain text, so
// renaming the "fill_gradient" or "opening" row means changing it here too; the compiler won't
// notice a mismatch.
constexpr char kIfGradient[] = "disable_if_zero:fill_gradient";
constexpr char kIfOpening[] = "disable_if_false:opening";

template <class S> ZMSettingsField<S> At(ZMSettingsField<S> row, int place)
{
    row.SheetPosition(place);
    return row;
}

// Numbers a list in its own order: with first = 600 the rows get 600, 601, 602 and so on.
template <class S> Rows<S> At(Rows<S> rows, int first)
{
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].SheetPosition(first + static_cast<int>(i));
    return rows;
}

// --- The rows, each with its sheet place.

template <class S> ZMSettingsField<S> BorderColourRow()
{
    return At(ZMSettingsField<S>::Link("border_color", Of<S>(&figure::Border::m_BorderColor),
                                       QColor(Qt::black),
                                       QT_TRANSLATE_NOOP("QObject", "Border | Color"))
                  .Sheet(kBorderGroup, kColourTitle),
              kBorder);
}

template <class S> ZMSettingsField<S> BorderThicknessRow()
{
    return At(ZMSettingsField<S>::Double("border_thickness",
                                         Of<S>(&figure::Border::m_dBorderThickness), 1.0)
                  .Sheet(kBorderGroup, QT_TRANSLATE_NOOP("QObject", "Thickness"), "uint"),
              kBorder + 1);
}

template <class S> ZMSettingsField<S> BorderStyleRow()
{
    return At(ZMSettingsField<S>::Int("border_style", Of<S>(&figure::Border::m_iBorderStyle), 0)
                  .Sheet(kBorderGroup, kStyleTitle, "border_style"),
              kBorder + 2);
}

// A size row shown at line of the "Sizes" group, or (title null) stored and never shown.
template <class S>
ZMSettingsField<S> SizeRow(const char* key, double S::*member, double value, const char* title,
                           int line)
{
    ZMSettingsField<S> row = ZMSettingsField<S>::Double(key, member, value).Range(0, 65535);
    // Without a title neither Sheet() nor SheetPosition() is called, and line has no effect. The
    // range above still applies. The stairs' UpdateProperties() relies on this when it asks a row
    // IsShown().
    if (title != nullptr)
        row.Sheet(kSizesGroup, title, "uint").SheetPosition(kSizes + line);
    return row;
}

template <class S>
ZMSettingsField<S> WallRow(double value, const char* title = kWallThickness, int line = 0)
{
    return SizeRow<S>("wall_thickness", Of<S>(&parts::Wall::m_dWallThickness), value, title, line);
}

template <class S> ZMSettingsField<S> BoxRow(const char* title, int line = 0)
{
    return SizeRow<S>("box_thickness", Of<S>(&parts::Box::m_dBoxThickness), 30.0, title, line);
}

// Shown at 201, between the switch at 200 and the style at 202, wherever the table stores it.
template <class S> ZMSettingsField<S> OpeningColourRow(QColor colour)
{
    return At(ZMSettingsField<S>::Link("opening_color", Of<S>(&parts::OpeningPart::m_OpeningColor),
                                       std::move(colour),
                                       QT_TRANSLATE_NOOP("QObject", "Opening | Color"))
                  .Sheet(kOpeningGroup, kColourTitle)
                  .Options(kIfOpening),
              kOpening + 1);
}

template <class S> ZMSettingsField<S> OpeningRow()
{
    return At(ZMSettingsField<S>::Bool("opening", Of<S>(&parts::OpeningPart::m_bOpening), false)
                  .Sheet(kOpeningGroup, QT_TRANSLATE_NOOP("QObject", "Opening")),
              kOpening);
}

template <class S> ZMSettingsField<S> OpeningStyleRow()
{
    return At(ZMSettingsField<S>::Int("opening_filling_style",
                                      Of<S>(&parts::OpeningPart::m_iOpeningFillingStyle), 0)
                  .Sheet(kOpeningGroup, kStyleTitle, "filling_style")
                  .Options(kIfOpening),
              kOpening + 2);
}

// The filling colour, then the gradient before the filling style, as they are stored.
template <class S> Rows<S> FillingRows()
{
    using F = ZMSettingsField<S>;
    // Stored as colour, gradient, style, but placed at 400, 500 and 401, so the sheet shows the
    // style directly under the colour and the gradient in its own group.
    return {
        At(F::Link("filling_color", Of<S>(&figure::FillingColour::m_FillingColor),
                   QColor(Qt::lightGray), QT_TRANSLATE_NOOP("QObject", "Filling | Color"))
               .Sheet(kFillingGroup, kColourTitle),
           kFilling),
        At(F::Int("fill_gradient", Of<S>(&figure::FillPattern::m_iFillGradient), 0)
               .Sheet(kGradientGroup, kStyleTitle, "gradient_style"),
           kGradient),
        At(F::Int("filling_style", Of<S>(&figure::FillPattern::m_iFillingStyle), 0)
               .Sheet(kFillingGroup, kStyleTitle, "filling_style"),
           kFilling + 1),
    };
}

template <class S> Rows<S> LightRows()
{
    using F = ZMSettingsField<S>;
    using P = figure::FillPattern;
    // Places 501 and 502 put these under the gradient style at 500. Both rows name that row in
    // kIfGradient, so a table that uses this list needs FillingRows() too.
    return {
        At(F::Colour("light_source_color", Of<S>(&P::m_LightSourceColor), QColor(Qt::white))
               .Sheet(kGradientGroup, kColourTitle)
               .Options(kIfGradient),
           kGradient + 1),
        At(F::Int("light_position", Of<S>(&P::m_iLightPosition), 50)
               .Sheet(kGradientGroup, QT_TRANSLATE_NOOP("QObject", "Light Position"), "percent")
               .Options(kIfGradient),
           kGradient + 2),
    };
}

template <class S> Rows<S> RotationAndCommonRows()
{
    Rows<S> rows = At(RotationRows<S>(), kRotation);
    // At() returns the list by value, which keeps it alive for the whole loop while its rows are
    // moved out. If it returned a reference to its parameter, the loop would walk a destroyed
    // list.
    for (ZMSettingsField<S>& row : At(CommonRows<S>(), kRoot))
        rows.push_back(std::move(row));
    return rows;
}

// How the windows and doors differ: where the opening colour is stored (Window 1 stores it
// right after the border colour, the others after the border style), its default and the
// title of the wall thickness.
struct OpenableForm
{
    bool openingColourSecond;
    QColor openingColour;
    const char* wallTitle;
};

// Stored order: border colour, [opening colour], border thickness, wall, box, [extra sizes],
// border style, [opening colour], opening, filling, opening style, light, rotation, common.
template <class S> Rows<S> OpenableRows(const OpenableForm& form, Rows<S> extraSizes = {})
{
    Rows<S> rows{BorderColourRow<S>()};
    // This test and the opposite one further down add the opening colour exactly once.
    if (form.openingColourSecond)
        rows.push_back(OpeningColourRow<S>(form.openingColour));
    rows.push_back(BorderThicknessRow<S>());
    // Stored before the box thickness but shown after it: the wall takes place 301 and the box
    // 300.
    rows.push_back(WallRow<S>(30.0, form.wallTitle, 1));
    rows.push_back(BoxRow<S>(QT_TRANSLATE_NOOP("QObject", "Box thickness"), 0));
    rows.insert(rows.end(), extraSizes.begin(), extraSizes.end());
    rows.push_back(BorderStyleRow<S>());
    if (!form.openingColourSecond)
        rows.push_back(OpeningColourRow<S>(form.openingColour));
    rows.push_back(OpeningRow<S>());
    for (ZMSettingsField<S>& row : FillingRows<S>())
        rows.push_back(std::move(row));
    rows.push_back(OpeningStyleRow<S>());
    for (ZMSettingsField<S>& row : LightRows<S>())
        rows.push_back(std::move(row));
    for (ZMSettingsField<S>& row : RotationAndCommonRows<S>())
        rows.push_back(std::move(row));
    return rows;
}

// --- The elements: every building id builds the element of its settings class.

ZM_BUILDING_KINDS(ZM_REGISTER_KIND_ELEMENT)

} // namespace

// --- The tables.

template <int kTypeId>
const ZMSettingsFieldTable<ZMBuildingElementsSettings_Walls<kTypeId>>&
ZMBuildingElementsSettings_Walls<kTypeId>::Fields()
{
    using S = ZMBuildingElementsSettings_Walls<kTypeId>;
    // Built on the first call and then shared by all objects of the class; C++ makes this
    // initialisation thread-safe. The sequence of the entries is the stored order, so moving one
    // changes what is written. The wall thickness is 20.0 here, although the member is declared
    // with 30.0.
    static const ZMSettingsFieldTable<S> table{
        BorderColourRow<S>(),       BorderThicknessRow<S>(), WallRow<S>(20.0),
        BorderStyleRow<S>(),        FillingRows<S>(),        LightRows<S>(),
        RotationAndCommonRows<S>(),
    };
    return table;
}

template class ZMBuildingElementsSettings_Walls<1501>;
template class ZMBuildingElementsSettings_Walls<1505>;

template <int kTypeId>
const ZMSettingsFieldTable<ZMBuildingElementsSettings_Openable<kTypeId>>&
ZMBuildingElementsSettings_Openable<kTypeId>::Fields()
{
    using S = ZMBuildingElementsSettings_Openable<kTypeId>;
    // The type id picks the form once per class: 1506 and 1507 have their own cases, and 1513
    // takes the default branch. Its title differs from kWallThickness by one capital letter, which
    // makes it a separate text for translation.
    static const OpenableForm form = [] {
        switch (kTypeId) {
        case 1506:
            return OpenableForm{true, QColor(Qt::black), kWallThickness};
        case 1507:
            return OpenableForm{false, QColor(Qt::blue), kWallThickness};
        default:
            return OpenableForm{false, QColor(Qt::black),
                                QT_TRANSLATE_NOOP("QObject", "Wall Thickness")};
        }
    }();
    static const ZMSettingsFieldTable<S> table{OpenableRows<S>(form)};
    return table;
}

// Fields() is defined only in this source file, so each id in use must be instantiated here;
// another id would compile against the header and fail at link time.
template class ZMBuildingElementsSettings_Openable<1506>;
template class ZMBuildingElementsSettings_Openable<1507>;
template class ZMBuildingElementsSettings_Openable<1513>;

const ZMSettingsFieldTable<ZMBuildingElementsSettings_Door_3>&
ZMBuildingElementsSettings_Door_3::Fields()
{
    using S = ZMBuildingElementsSettings_Door_3;
    // The sheet shows the box at 300, the wall at 301 and the leaf at 302. S is given to SizeRow()
    // explicitly, which lets the pointer to a member of the Canvas base convert to one of S.
    static const ZMSettingsFieldTable<S> table{
        OpenableRows<S>({false, QColor(Qt::black), kWallThickness},
                        {SizeRow<S>("canvas_thickness", &S::m_dCanvasThickness, 10.0,
                                    QT_TRANSLATE_NOOP("QObject", "Canvas Thickness"), 2)})};
    return table;
}

template <int kTypeId>
const ZMSettingsFieldTable<ZMBuildingElementsSettings_Stairs<kTypeId>>&
ZMBuildingElementsSettings_Stairs<kTypeId>::Fields()
{
    using S = ZMBuildingElementsSettings_Stairs<kTypeId>;
    // Stairs 4 stores the step sizes without showing them.
    constexpr bool shown = kTypeId != 1517;
    // Both stairs have the same rows in the same order; shown only decides whether the two sizes
    // get a title. For 1517 both titles are null, so neither size gets a place in the sheet.
    static const ZMSettingsFieldTable<S> table{
        BorderColourRow<S>(),
        BorderThicknessRow<S>(),
        WallRow<S>(30.0, shown ? QT_TRANSLATE_NOOP("QObject", "Step of steps") : nullptr, 1),
        BoxRow<S>(shown ? QT_TRANSLATE_NOOP("QObject", "Width of steps") : nullptr, 0),
        BorderStyleRow<S>(),
        RotationAndCommonRows<S>(),
    };
    return table;
}

template <int kTypeId>
void ZMBuildingElementsSettings_Stairs<kTypeId>::UpdateProperties(ptree& tree)
{
    // The base class handles the description first. The qualified name is needed, since a plain
    // call would come back to this function.
    ZMScreenItemSettings<ZMBuildingElementsSettings_Stairs<kTypeId>>::UpdateProperties(tree);
    // The box row answers for both sizes, because Fields() shows or hides them together. For 1516
    // the function ends here.
    if (Fields().Find("box_thickness")->IsShown())
        return;
    // The step sizes are not shown here, but a description that carries them (as the other
    // stairs' does) sets them, from any group, later rows winning.
    zm_ptree::ForEachEditedRow(tree, [this](const std::string& name, const ptree& row) {
        // Both names are keys in the table, so the Find() below has a row to return.
        if (name != "wall_thickness" && name != "box_thickness")
            return;
        // A row without a value attribute leaves the size as it was.
        if (const auto value = zm_ptree::Attribute(row, zm_ptree::kValue))
            Fields().Find(name)->Access().take(this, *value);
    });
}

template class ZMBuildingElementsSettings_Stairs<1516>;
template class ZMBuildingElementsSettings_Stairs<1517>;
