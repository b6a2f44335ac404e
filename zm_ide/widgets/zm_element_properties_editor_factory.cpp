/*
 * Maps the name of an editor kind to a row of function pointers, so that one set of static calls
 * can create, limit, fill and read widgets of different classes. The calls that take a kind look
 * it up again in kKinds and cast the widget to that row's class, so the kind must be the one the
 * editor was created with. GetEditor comes first and sets a number editor's ends, SetEditorText
 * then gives the value, and the remaining calls serve the end of the edit. The state kept between
 * them is a dynamic property on the editor itself.
 */
#include "zm_ide/widgets/zm_element_properties_editor_factory.h"

#include "core/base/zm_core_categories_container.h"
#include "zm_ide/property_editors/zm_bool_numeric_editor_controls.h"
#include "zm_ide/property_editors/zm_color_editor_control.h"
#include "zm_ide/property_editors/zm_enumerated_editor_controls.h"
#include "zm_ide/property_editors/zm_font_editor_control.h"
#include "zm_ide/property_editors/zm_library_image_editor_controls.h"
#include "zm_ide/property_editors/zm_layer_category_editor_controls.h"
#include "zm_ide/property_editors/zm_select_file_editor_control.h"
#include "zm_ide/property_editors/zm_text_editor_controls.h"
#include "core/settings/zm_sheet_editor_ranges.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QVariant>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

using Create = QWidget* (*)(QWidget* parent, bool flag);
using Set = void (*)(QWidget* editor, const QString& text);
using Get = QString (*)(QWidget* editor);
using Commit = void (*)(QWidget* editor, const QStyledItemDelegate* delegate);
using Limit = void (*)(QWidget* editor, double lowest, double highest);

// One row of the kind table. The functions take a plain QWidget and cast it without a check, so
// all functions of a row must fit the class that create returns. A non-null limit is also what
// marks a number kind for GetEditor and SetEditorText.
struct Kind
{
    const char* name;
    Create create;
    Set set;
    Get get;
    Commit commit;         // null: the view's own end of editing commits (the spin boxes)
    Limit limit = nullptr; // the number kinds: the ends the control offers
    Get refusal = nullptr; // the number kinds: why what was typed is not taken
};

template <class C> QWidget* make(QWidget* parent, bool)
{
    return new C(parent);
}

template <class C> void setValue(QWidget* editor, const QString& text)
{
    static_cast<C*>(editor)->SetValue(text);
}

template <class C> QString getValue(QWidget* editor)
{
    return static_cast<C*>(editor)->GetValue();
}

template <class C> QString refusalOf(QWidget* editor)
{
    return static_cast<C*>(editor)->Refusal();
}

// The editor's end of editing makes the delegate store its value and close it.
template <class C> void commits(QWidget* editor, const QStyledItemDelegate* delegate)
{
    // The editor is the context object, so the connection goes when the editor does. Being direct,
    // it runs the lambda inside the control's own signal, before that emit returns.
    QObject::connect(
        static_cast<C*>(editor), &C::onCommitAndClose, editor,
        [editor, delegate] {
            auto* host = const_cast<QStyledItemDelegate*>(delegate);
            // The commit must come first: the view reads the editor's data on commitData, and
            // closeEditor lets it dispose of the editor.
            emit host->commitData(editor);
            emit host->closeEditor(editor, QAbstractItemDelegate::NoHint);
        },
        Qt::DirectConnection);
}

// The number kinds' controls take their ends before the value; a control narrower than the ends
// (an int spin box) keeps its own.
void limitInt(QWidget* editor, double lowest, double highest)
{
    auto* control = static_cast<ZMIntEditorControl*>(editor);
    // The value is bounded while it is still a double, since converting one beyond the int range
    // is undefined. A highest end of 3e9 becomes 2147483647; int() then drops any fraction, so 0.5
    // becomes 0.
    control->SetMin(int(qBound(double(INT_MIN), lowest, double(INT_MAX))));
    control->SetMax(int(qBound(double(INT_MIN), highest, double(INT_MAX))));
}

void limitUint(QWidget* editor, double lowest, double highest)
{
    auto* control = static_cast<ZMUintEditorControl*>(editor);
    // A negative end has no unsigned form and becomes 0, so a range of -5 to 10 is offered as 0 to
    // 10.
    control->SetMin(unsigned(qBound(0.0, lowest, double(UINT_MAX))));
    control->SetMax(unsigned(qBound(0.0, highest, double(UINT_MAX))));
}

void limitReal(QWidget* editor, double lowest, double highest)
{
    auto* control = static_cast<ZMRealEditorControl*>(editor);
    // Ends wider than a float, such as those of a double, stop at FLT_MAX, because the conversion
    // could not represent them.
    control->SetMin(float(qBound(double(-FLT_MAX), lowest, double(FLT_MAX))));
    control->SetMax(float(qBound(double(-FLT_MAX), highest, double(FLT_MAX))));
}

void limitLreal(QWidget* editor, double lowest, double highest)
{
    auto* control = static_cast<ZMLrealEditorControl*>(editor);
    control->SetMin(lowest);
    control->SetMax(highest);
}

// The floating kinds have no fixed ends: their type bounds them.
struct TypeEnds
{
    const char* kind;
    double lowest, highest;
};

constexpr TypeEnds kTypeEnds[] = {
    {"real", -FLT_MAX, FLT_MAX},
    {"ureal", 0, FLT_MAX},
    {"lreal", -DBL_MAX, DBL_MAX},
    {"ulreal", 0, DBL_MAX},
};

// What a number editor of kind offers: the row's own range when it states one, otherwise the
// kind's fixed ends, otherwise its type's.
void endsOf(const std::string& kind,
            const std::optional<ZMElementPropertiesEditorFactory::Range>& row, double& lowest,
            double& highest)
{
    // The row's range wins even when the kind has fixed ends of its own. It is taken as it stands;
    // fitting it to the control's type is left to the limit function.
    if (row) {
        lowest = row->lowest;
        highest = row->highest;
        return;
    }
    if (zm_settings::EditorRange(kind.c_str(), lowest, highest))
        return;
    for (const TypeEnds& ends : kTypeEnds) {
        if (kind == ends.kind) {
            lowest = ends.lowest;
            highest = ends.highest;
            return;
        }
    }
    // A kind added to kKinds with a limit function needs ends from one of the three sources above.
    // Otherwise it arrives here with both ends as the caller set them, which is 0 in GetEditor.
    ZM_ASSERT(false && "a number kind without ends");
}

// The sheet shows floating numbers with two decimals.
template <class C> QWidget* makeFloating(QWidget* parent, bool)
{
    auto* control = new C(parent);
    control->SetDecimals(2);
    return control;
}

QWidget* makeInt(QWidget* parent, bool)
{
    return new ZMIntEditorControl(parent, zmdcDec);
}

int theme()
{
    return zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram();
}

template <class C> QWidget* makeThemed(QWidget* parent, bool)
{
    return new C(theme(), parent);
}

// The one creator that uses flag, and it passes it on inverted: true from the events and items
// tabs reaches the control as false.
QWidget* makeLayer(QWidget* parent, bool flag)
{
    return new ZMLayerEditorControl(QObject::tr("Not selected"), !flag, parent);
}

QWidget* makeSoundFile(QWidget* parent, bool)
{
    auto* control = new ZMSelectFileEditorControl(parent);
    control->setFilters({QStringLiteral("*.wav")});
    control->setSearchDir(zm_ide::Settings::instance()->GetSoundsDirPath());
    return control;
}

void colorValue(QWidget* editor, const QString& text)
{
    static_cast<ZMColorEditorControl*>(editor)->SetValue(text, true);
}

// The stored id goes through the container first, so the control is given the id that GetValidId
// answers, which need not be the text passed in.
void categoryValue(QWidget* editor, const QString& text)
{
    static_cast<ZMCategoryEditorControl*>(editor)->SetValue(
        ZMCoreCategoriesContainer::instance()->GetValidId(text));
}

using Enum = ZMEnumeratedEditorControl;

template <class C> void setKey(QWidget* editor, const QString& text)
{
    static_cast<C*>(editor)->SetKey(text);
}

template <class C> QString getKey(QWidget* editor)
{
    return static_cast<C*>(editor)->GetKey();
}

// A library-picture kind: the key in and out.
template <class C> constexpr Kind keyKind(const char* name)
{
    return {name, &make<C>, &setKey<C>, &getKey<C>, &commits<C>};
}

// A list-choice kind: the control of the kind, its index as value text.
template <class C> constexpr Kind listKind(const char* name)
{
    // Creation alone depends on C. The value and the signal go through the common base Enum, so C
    // must derive from it for the casts to hold.
    return {name, &make<C>, &setValue<Enum>, &getValue<Enum>, &commits<Enum>};
}

template <class C> constexpr Kind plainKind(const char* name)
{
    return {name, &make<C>, &setValue<C>, &getValue<C>, &commits<C>};
}

// A number kind: its control, the view's own end of editing commits it.
template <class C> constexpr Kind numberKind(const char* name, Create create, Limit limit)
{
    return {name, create, &setValue<C>, &getValue<C>, nullptr, limit, &refusalOf<C>};
}

constexpr Kind intKind(const char* name)
{
    return numberKind<ZMIntEditorControl>(name, &makeInt, &limitInt);
}

constexpr Kind uintKind(const char* name)
{
    return numberKind<ZMUintEditorControl>(name, &make<ZMUintEditorControl>, &limitUint);
}

constexpr Kind lrealKind(const char* name)
{
    return numberKind<ZMLrealEditorControl>(name, &makeFloating<ZMLrealEditorControl>, &limitLreal);
}

// Searched from the top by name, so names must be unique: a second row with the same name would
// not be reached. Rows can share a control and differ in their ends alone, as "real" and "ureal"
// do, since endsOf goes by the name.
const Kind kKinds[] = {
    // Spin boxes, committed by the view; their ends are those of the row or of the kind.
    intKind("int"),
    intKind("bussizes"),
    intKind("int_-100_100"),
    uintKind("uint"),
    uintKind("uint_1"),
    // An ST program's loop passes and calls per run.
    uintKind("run_budget"),
    uintKind("percent"),
    uintKind("shutter_count"),
    uintKind("grid_thic"),
    uintKind("angle_360"),
    uintKind("table_border_rad"),
    uintKind("progressbar_rad"),
    numberKind<ZMRealEditorControl>("real", &makeFloating<ZMRealEditorControl>, &limitReal),
    numberKind<ZMRealEditorControl>("ureal", &makeFloating<ZMRealEditorControl>, &limitReal),
    lrealKind("lreal"),
    lrealKind("ulreal"),
    lrealKind("double_angle_step"),
    lrealKind("double_angle_360"),
    lrealKind("rotation_angle"),
    // Kinds with their own construction or value handling.
    plainKind<ZMLongTextEditorControl>("text"),
    plainKind<ZMPasswordEditorControl>("password"),
    plainKind<ZMBoolEditorControl>("bool"),
    {"color", &make<ZMColorEditorControl>, &colorValue, &getValue<ZMColorEditorControl>,
     &commits<ZMColorEditorControl>},
    {"border_style", &makeThemed<ZMBorderStyleEditorControl>, &setValue<Enum>, &getValue<Enum>,
     &commits<Enum>},
    {"filling_style", &makeThemed<ZMFillingStyleEditorControl>, &setValue<Enum>, &getValue<Enum>,
     &commits<Enum>},
    {"layer", &makeLayer, &setValue<ZMLayerEditorControl>, &getValue<ZMLayerEditorControl>,
     &commits<ZMLayerEditorControl>},
    {"category", &make<ZMCategoryEditorControl>, &categoryValue, &getValue<ZMCategoryEditorControl>,
     &commits<ZMCategoryEditorControl>},
    plainKind<ZMFont2EditorControl>("font"),
    keyKind<ZMLibraryImageEditorControl>("image"),
    keyKind<ZMLibrarySVGImageEditorControl>("svg_image"),
    plainKind<ZMImagePathEditorControl>("image_path"),
    {"sound_file", &makeSoundFile, &setValue<ZMSelectFileEditorControl>,
     &getValue<ZMSelectFileEditorControl>, &commits<ZMSelectFileEditorControl>},
    // Entries of fixed lists.
    listKind<ZMCoilEditorControl>("coil"),
    listKind<ZMProgressBarValueEditorControl>("value_type"),
    listKind<ZMCheckboxTypeEditorControl>("cb_type"),
    listKind<ZMLinkingModeEditorControl>("linking"),
    listKind<ZMLayoutEditorControl>("vh_layout"),
    listKind<ZMMarksEditorControl>("marks"),
    listKind<ZMGroundingColorEditorControl>("groundcolor"),
    listKind<ZMOpeningStyleEditorControl>("opening"),
    listKind<ZMBorderEdgeEditorControl>("border_edge"),
    listKind<ZMGradientStyleEditorControl>("gradient_style"),
    listKind<ZMDeviceOrientationEditorControl>("orientation"),
    listKind<ZMActuatorTypeEditorControl>("actuator_type"),
    listKind<ZMActuatorType2EditorControl>("actuator_type2"),
    listKind<ZMLineLabelEditorControl>("labels_style"),
    listKind<ZMStatusIndicator1EditorControl>("status_indicator1"),
    listKind<ZMStatusIndicator2EditorControl>("status_indicator2"),
    listKind<ZMContainerPartTypeEditorControl>("container_part_type"),
    listKind<ZMContainerRingTypeEditorControl>("container_ring_type"),
    listKind<ZMAlignmentVertEditorControl>("vert_alignment"),
    listKind<ZMAlignmentHorzEditorControl>("horz_alignment"),
    listKind<ZMPassTypeEditorControl>("pass_type"),
    listKind<ZMRotationPointEditorControl>("rotation_center_editor"),
    listKind<ZMDirectionOfRotationEditorControl>("direction_of_rotation_editor"),
    listKind<ZMDateAndTimeEditorControl>("date_and_time_type"),
    listKind<ZMProgressBarEdgeEditorControl>("progress_bar_edge"),
    listKind<ZMImageLocationEditorControl>("image_location"),
    listKind<ZMFormatEditorControl>("format"),
    listKind<ZMLayerActionEditorControl>("layer_action"),
    listKind<ZMPlaybackEditorControl>("sound_loop"),
    listKind<ZMRotationTypeEditorControl>("rotation_type_editor"),
    listKind<ZMExecutionMethodEditorControl>("execution_method"),
    listKind<ZMTimeUnitsEditorControl>("time_units"),
    listKind<ZMChartCurveTypeEditorControl>("chart_curve_type"),
    listKind<ZMDateAndTimeFormatEditorControl>("date_time_format"),
    listKind<ZMDetectorStateEditorControl>("detector_state"),
};

// A number within an editor's ends that the editor shows as another (a fraction where it takes
// whole numbers, more decimals than it shows), and one that no number the editor holds comes
// near (NaN, an infinity, digits beyond a double: the editor shows it as stored), is marked on
// the editor until its text is touched: an edit left without a keystroke is then no edit, and
// the stored number stays as it is.
constexpr char kShownAsAnother[] = "zmShownAsAnother";

// The spin box is looked up among the editor's children, an int box first and then a double one.
// Without either the answer is false, so a finite number is then not marked.
bool withinEnds(QWidget* editor, double value)
{
    if (auto* box = editor->findChild<QSpinBox*>())
        return value >= box->minimum() && value <= box->maximum();
    if (auto* box = editor->findChild<QDoubleSpinBox*>())
        return value >= box->minimum() && value <= box->maximum();
    return false;
}

// Marks the editor when it shows another number than it was given. With ends 0 to 100, "2.5" shown
// as "3" is marked, while "2.5" shown as "2.50" is the same number and is not. A 250 lies outside
// the ends and stays unmarked as well.
void markShownAsAnother(QWidget* editor, const QString& given, const QString& shown)
{
    bool number = false;
    const double value = given.toDouble(&number);
    // Kept apart from the conversion flag because an overflowing text such as "1e999" gives
    // infinity together with a failed conversion. A text such as "abc" fails too but gives 0, and
    // so is not marked.
    const bool beyondNumbers = !std::isfinite(value);
    if (!beyondNumbers && (!number || shown.toDouble() == value || !withinEnds(editor, value)))
        return;
    editor->setProperty(kShownAsAnother, true);
    // Setting an invalid QVariant removes a dynamic property, and its presence is what
    // LeftUntouched tests.
    const auto touched = [editor] { editor->setProperty(kShownAsAnother, QVariant()); };
    for (QLineEdit* line : editor->findChildren<QLineEdit*>()) {
        // Connected after the value was set, so that setting it does not clear the new mark.
        // textEdited reports the user's typing; textChanged also reports changes made by code,
        // such as a step of the spin box arrows.
        QObject::connect(line, &QLineEdit::textEdited, editor, touched);
        QObject::connect(line, &QLineEdit::textChanged, editor, touched);
    }
}

// A fraction given to a whole-number editor, as the whole number nearest to it (the editor would
// otherwise show its lowest number).
QString wholeNumberText(const QString& text)
{
    bool whole = false;
    text.toLongLong(&whole);
    bool number = false;
    const double value = text.toDouble(&number);
    // Whole numbers and texts that are no number are returned as they came. The bound lies below
    // the largest qint64, about 9.22e18, so qRound64 cannot overflow, and the negated less-than
    // also catches NaN. "2.6" passes on and gives "3".
    if (whole || !number || !(qAbs(value) < 9e18))
        return text;
    return QString::number(qRound64(value));
}

const Kind* find(const std::string& kind)
{
    for (const Kind& entry : kKinds) {
        if (kind == entry.name)
            return &entry;
    }
    return nullptr;
}

} // namespace

QWidget* ZMElementPropertiesEditorFactory::GetEditor(QWidget* parent, const std::string& kind,
                                                     const QStyledItemDelegate* delegate, bool flag,
                                                     const std::optional<Range>& range)
{
    const Kind* entry = find(kind);
    if (!entry)
        return nullptr;
    QWidget* editor = entry->create(parent, flag);
    if (entry->limit) {
        double lowest = 0;
        double highest = 0;
        endsOf(kind, range, lowest, highest);
        entry->limit(editor, lowest, highest);
    }
    if (entry->commit && delegate)
        entry->commit(editor, delegate);
    return editor;
}

void ZMElementPropertiesEditorFactory::SetEditorText(const std::string& kind, QWidget* editor,
                                                     const QString& text)
{
    const Kind* entry = find(kind);
    if (!entry)
        return;
    if (!entry->limit) {
        entry->set(editor, text);
        return;
    }
    // The limit function tells the whole-number kinds from the floating ones, so a whole-number
    // kind with a limit function of its own has to be added to this test.
    const bool whole = entry->limit == &limitInt || entry->limit == &limitUint;
    entry->set(editor, whole ? wholeNumberText(text) : text);
    // Compares with the text as given, not the rounded one: "2.5" is set as "3" and read back as
    // "3", and only the original reveals the difference.
    markShownAsAnother(editor, text, entry->get(editor));
}

QString ZMElementPropertiesEditorFactory::GetEditorText(const std::string& kind, QWidget* editor)
{
    const Kind* entry = find(kind);
    return entry ? entry->get(editor) : QString();
}

bool ZMElementPropertiesEditorFactory::LeftUntouched(QWidget* editor)
{
    return editor->property(kShownAsAnother).isValid();
}

// An unknown kind and a kind without a refusal function give an empty answer too, the same as an
// accepted number.
QString ZMElementPropertiesEditorFactory::Refusal(const std::string& kind, QWidget* editor)
{
    const Kind* entry = find(kind);
    return entry && entry->refusal ? entry->refusal(editor) : QString();
}

bool ZMElementPropertiesEditorFactory::TellsRefusal(const std::string& kind, QWidget* editor,
                                                    const QModelIndex& index)
{
    const QString why = Refusal(kind, editor);
    if (why.isEmpty())
        return false;
    const QString title = index.sibling(index.row(), 0).data(Qt::DisplayRole).toString();
    // The three texts go in through one arg call, so a percent sign and digit inside a title or
    // value are not taken for a placeholder.
    zm_drops::ShowRefusal(editor, QObject::tr("\"%1\": %2; the value stays %3.")
                                      .arg(title, why, index.data(Qt::DisplayRole).toString()));
    // True even where the window has no status bar to show the message: the answer concerns the
    // refusal, not its display.
    return true;
}
