#pragma once

// The enumerated value editors: each holds one ZMComboBox whose entries are a fixed list (texts,
// pictures or drawn samples); the value is the zero-based index of the chosen entry as decimal
// text. Every member is one table of entries read by ZMEnumeratedEditorControl, which does
// all the work.
//
// SetValue selects the entry of the value (a text that is no number selects entry 0), forwards
// the combo box's end of editing to onCommitAndClose() (exactly once however often it runs) and
// opens the list 300 ms later. GetValue gives the current index; when the value given named no
// entry and the user has chosen none, it gives that value back unchanged, so that ending the
// edit does not overwrite a stored value the list cannot show.
//
// Ownership: children of their Qt parent. Thread: GUI thread only. Errors: none.

#include <QWidget>

class ZMComboBox;

namespace zm_value_editors {
struct EnumTable;
}

class ZMEnumeratedEditorControl : public QWidget
{
    Q_OBJECT

public:
    void SetValue(const QString& text);
    QString GetValue() const;
    ZMComboBox* GetComboBox() const { return m_pComboBox; }

signals:
    void onCommitAndClose();

protected:
    ZMEnumeratedEditorControl(const zm_value_editors::EnumTable& table, QWidget* parent,
                              int theme = 1);

private:
    ZMComboBox* m_pComboBox = nullptr;
    QString m_sGiven;
};

// Editor kind "border_style".
class ZMBorderStyleEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    ZMBorderStyleEditorControl(int theme, QWidget* parent);
};

// Editor kind "opening".
class ZMOpeningStyleEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMOpeningStyleEditorControl(QWidget* parent = nullptr);
};

// Editor kind "filling_style".
class ZMFillingStyleEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    ZMFillingStyleEditorControl(int theme, QWidget* parent);
};

// Editor kind "orientation".
class ZMDeviceOrientationEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMDeviceOrientationEditorControl(QWidget* parent = nullptr);
};

// Editor kind "actuator_type".
class ZMActuatorTypeEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMActuatorTypeEditorControl(QWidget* parent = nullptr);
};

// Editor kind "container_part_type".
class ZMContainerPartTypeEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMContainerPartTypeEditorControl(QWidget* parent = nullptr);
};

// Editor kind "container_ring_type".
class ZMContainerRingTypeEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMContainerRingTypeEditorControl(QWidget* parent = nullptr);
};

// Editor kind "actuator_type2".
class ZMActuatorType2EditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMActuatorType2EditorControl(QWidget* parent = nullptr);
};

// Editor kind "status_indicator1".
class ZMStatusIndicator1EditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMStatusIndicator1EditorControl(QWidget* parent = nullptr);
};

// Editor kind "status_indicator2".
class ZMStatusIndicator2EditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMStatusIndicator2EditorControl(QWidget* parent = nullptr);
};

// Editor kind "gradient_style".
class ZMGradientStyleEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMGradientStyleEditorControl(QWidget* parent = nullptr);
};

// Editor kind "detector_state".
class ZMDetectorStateEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMDetectorStateEditorControl(QWidget* parent = nullptr);
    // The text of entry n, also for cell painting without an editor.
    static QString GetText(int n);
};

// Editor kind "vert_alignment".
class ZMAlignmentVertEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMAlignmentVertEditorControl(QWidget* parent = nullptr);
    // The text of entry n, also for cell painting without an editor.
    static QString GetText(int n);
};

// Editor kind "horz_alignment".
class ZMAlignmentHorzEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMAlignmentHorzEditorControl(QWidget* parent = nullptr);
    // The text of entry n, also for cell painting without an editor.
    static QString GetText(int n);
};

// Editor kind "border_edge".
class ZMBorderEdgeEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMBorderEdgeEditorControl(QWidget* parent = nullptr);
};

// Editor kind "labels_style".
class ZMLineLabelEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMLineLabelEditorControl(QWidget* parent = nullptr);
};

// Editor kind "pass_type".
class ZMPassTypeEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMPassTypeEditorControl(QWidget* parent = nullptr);
    // The text of entry n, also for cell painting without an editor.
    static QString GetText(int n);
};

// Editor kind "rotation_center_editor".
class ZMRotationPointEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMRotationPointEditorControl(QWidget* parent = nullptr);
};

// Editor kind "direction_of_rotation_editor".
class ZMDirectionOfRotationEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMDirectionOfRotationEditorControl(QWidget* parent = nullptr);
};

// Editor kind "date_and_time_type".
class ZMDateAndTimeEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMDateAndTimeEditorControl(QWidget* parent = nullptr);
};

// Editor kind "progress_bar_edge".
class ZMProgressBarEdgeEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMProgressBarEdgeEditorControl(QWidget* parent = nullptr);
};

// Editor kind "image_location".
class ZMImageLocationEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMImageLocationEditorControl(QWidget* parent = nullptr);
};

// Editor kind "format".
class ZMFormatEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMFormatEditorControl(QWidget* parent = nullptr);
};

// Editor kind "layer_action".
class ZMLayerActionEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMLayerActionEditorControl(QWidget* parent = nullptr);
};

// Editor kind "sound_loop".
class ZMPlaybackEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMPlaybackEditorControl(QWidget* parent = nullptr);
};

// Editor kind "rotation_type_editor".
class ZMRotationTypeEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMRotationTypeEditorControl(QWidget* parent = nullptr);
};

// Editor kind "execution_method".
class ZMExecutionMethodEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMExecutionMethodEditorControl(QWidget* parent = nullptr);
};

// Editor kind "time_units".
class ZMTimeUnitsEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMTimeUnitsEditorControl(QWidget* parent = nullptr);
};

// Editor kind "date_time_format".
class ZMDateAndTimeFormatEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMDateAndTimeFormatEditorControl(QWidget* parent = nullptr);
};

// Editor kind "chart_curve_type".
class ZMChartCurveTypeEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMChartCurveTypeEditorControl(QWidget* parent = nullptr);
};

// Editor kind "groundcolor".
class ZMGroundingColorEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMGroundingColorEditorControl(QWidget* parent = nullptr);
};

// Editor kind "coil".
class ZMCoilEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMCoilEditorControl(QWidget* parent = nullptr);
};

// Editor kind "marks".
class ZMMarksEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMMarksEditorControl(QWidget* parent = nullptr);
};

// Editor kind "linking".
class ZMLinkingModeEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMLinkingModeEditorControl(QWidget* parent = nullptr);
};

// Editor kind "cb_type".
class ZMCheckboxTypeEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMCheckboxTypeEditorControl(QWidget* parent = nullptr);
};

// Editor kind "vh_layout".
class ZMLayoutEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMLayoutEditorControl(QWidget* parent = nullptr);
};

// Editor kind "value_type".
class ZMProgressBarValueEditorControl : public ZMEnumeratedEditorControl
{
    Q_OBJECT

public:
    explicit ZMProgressBarValueEditorControl(QWidget* parent = nullptr);
};
