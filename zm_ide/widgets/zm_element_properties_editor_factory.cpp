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
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QStyledItemDelegate>

#include <cfloat>
#include <cstring>

namespace {

using Create = QWidget* (*)(QWidget* parent, bool flag);
using Set = void (*)(QWidget* editor, const QString& text);
using Get = QString (*)(QWidget* editor);
using Commit = void (*)(QWidget* editor, const QStyledItemDelegate* delegate);

struct Kind
{
    const char* name;
    Create create;
    Set set;
    Get get;
    Commit commit; // null: the view's own end of editing commits (the spin boxes)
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

// The editor's end of editing makes the delegate store its value and close it.
template <class C> void commits(QWidget* editor, const QStyledItemDelegate* delegate)
{
    QObject::connect(
        static_cast<C*>(editor), &C::onCommitAndClose, editor,
        [editor, delegate] {
            auto* host = const_cast<QStyledItemDelegate*>(delegate);
            emit host->commitData(editor);
            emit host->closeEditor(editor, QAbstractItemDelegate::NoHint);
        },
        Qt::DirectConnection);
}

template <int Min, int Max> void intRange(QWidget* editor, const QString& text)
{
    auto* control = static_cast<ZMIntEditorControl*>(editor);
    control->SetMax(Max);
    control->SetMin(Min);
    control->SetValue(text);
}

template <unsigned Min, unsigned Max> void uintRange(QWidget* editor, const QString& text)
{
    auto* control = static_cast<ZMUintEditorControl*>(editor);
    control->SetMax(Max);
    control->SetMin(Min);
    control->SetValue(text);
}

void realValue(QWidget* editor, const QString& text)
{
    auto* control = static_cast<ZMRealEditorControl*>(editor);
    control->SetDecimals(2);
    control->SetValue(text);
}

void lrealValue(QWidget* editor, const QString& text)
{
    auto* control = static_cast<ZMLrealEditorControl*>(editor);
    control->SetDecimals(2);
    control->SetValue(text);
}

// "double_angle_step", "double_angle_360" and "rotation_angle": the range, then 2 decimals.
template <int MinTenths, int MaxTenths> void angleValue(QWidget* editor, const QString& text)
{
    auto* control = static_cast<ZMLrealEditorControl*>(editor);
    control->SetMin(MinTenths / 10.0);
    control->SetMax(MaxTenths / 10.0);
    control->SetDecimals(2);
    control->SetValue(text);
}

QWidget* makeInt(QWidget* parent, bool)
{
    return new ZMIntEditorControl(parent, zmdcDec);
}

QWidget* makeUint1(QWidget* parent, bool)
{
    return new ZMUintEditorControl(1, 2147483647u, parent);
}

QWidget* makeReal(QWidget* parent, bool)
{
    auto* control = new ZMRealEditorControl(parent);
    control->SetMin(-FLT_MAX);
    control->SetMax(FLT_MAX);
    return control;
}

QWidget* makeUreal(QWidget* parent, bool)
{
    auto* control = new ZMRealEditorControl(parent);
    control->SetMin(0.0f);
    control->SetMax(FLT_MAX);
    return control;
}

QWidget* makeUlreal(QWidget* parent, bool)
{
    auto* control = new ZMLrealEditorControl(parent);
    control->SetMin(0.0);
    control->SetMax(DBL_MAX);
    return control;
}

int theme()
{
    return zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram();
}

template <class C> QWidget* makeThemed(QWidget* parent, bool)
{
    return new C(theme(), parent);
}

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
    return {name, &make<C>, &setValue<Enum>, &getValue<Enum>, &commits<Enum>};
}

template <class C> constexpr Kind plainKind(const char* name)
{
    return {name, &make<C>, &setValue<C>, &getValue<C>, &commits<C>};
}

const Kind kKinds[] = {
    // Spin boxes, committed by the view.
    {"int", &makeInt, &intRange<-65535, 65535>, &getValue<ZMIntEditorControl>, nullptr},
    {"bussizes", &makeInt, &intRange<3, 100>, &getValue<ZMIntEditorControl>, nullptr},
    {"int_-100_100", &makeInt, &intRange<-100, 100>, &getValue<ZMIntEditorControl>, nullptr},
    {"uint", &make<ZMUintEditorControl>, &uintRange<0, 65535>, &getValue<ZMUintEditorControl>,
     nullptr},
    {"uint_1", &makeUint1, &uintRange<1, 65535>, &getValue<ZMUintEditorControl>, nullptr},
    // An ST program's loop passes and calls per run.
    {"run_budget", &makeUint1, &uintRange<1, 2147483647u>, &getValue<ZMUintEditorControl>, nullptr},
    {"percent", &make<ZMUintEditorControl>, &uintRange<0, 100>, &getValue<ZMUintEditorControl>,
     nullptr},
    {"shutter_count", &make<ZMUintEditorControl>, &uintRange<1, 32>, &getValue<ZMUintEditorControl>,
     nullptr},
    {"grid_thic", &make<ZMUintEditorControl>, &uintRange<0, 3>, &getValue<ZMUintEditorControl>,
     nullptr},
    {"angle_360", &make<ZMUintEditorControl>, &uintRange<0, 360>, &getValue<ZMUintEditorControl>,
     nullptr},
    {"table_border_rad", &make<ZMUintEditorControl>, &uintRange<0, 12>,
     &getValue<ZMUintEditorControl>, nullptr},
    {"progressbar_rad", &make<ZMUintEditorControl>, &uintRange<0, 25>,
     &getValue<ZMUintEditorControl>, nullptr},
    {"real", &makeReal, &realValue, &getValue<ZMRealEditorControl>, nullptr},
    {"ureal", &makeUreal, &realValue, &getValue<ZMRealEditorControl>, nullptr},
    {"lreal", &make<ZMLrealEditorControl>, &lrealValue, &getValue<ZMLrealEditorControl>, nullptr},
    {"ulreal", &makeUlreal, &lrealValue, &getValue<ZMLrealEditorControl>, nullptr},
    {"double_angle_step", &make<ZMLrealEditorControl>, &angleValue<1, 3599>,
     &getValue<ZMLrealEditorControl>, nullptr},
    {"double_angle_360", &make<ZMLrealEditorControl>, &angleValue<-3600, 3600>,
     &getValue<ZMLrealEditorControl>, nullptr},
    {"rotation_angle", &make<ZMLrealEditorControl>, &angleValue<-3600, 3600>,
     &getValue<ZMLrealEditorControl>, nullptr},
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
                                                     const QModelIndex&)
{
    const Kind* entry = find(kind);
    if (!entry)
        return nullptr;
    QWidget* editor = entry->create(parent, flag);
    if (entry->commit && delegate)
        entry->commit(editor, delegate);
    return editor;
}

void ZMElementPropertiesEditorFactory::SetEditorText(const std::string& kind, QWidget* editor,
                                                     const QString& text)
{
    if (const Kind* entry = find(kind))
        entry->set(editor, text);
}

QString ZMElementPropertiesEditorFactory::GetEditorText(const std::string& kind, QWidget* editor)
{
    const Kind* entry = find(kind);
    return entry ? entry->get(editor) : QString();
}
