#pragma once

// The frame the fire-alarm configuration dialogs share: a column of rows without an outer
// margin, rows of a caption and a choice, and the OK and Cancel buttons at the bottom right
// ("pbOK", "pbCancel"). Texts are given by the dialog, in its own translation context.

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QString;
class QVBoxLayout;

namespace zm_fire_alarm_form {

QVBoxLayout* AddRowsColumn(QDialog* dialog);
// A caption and a choice named name, top pixels below the row before; label gets the caption.
QComboBox* AddComboRow(QVBoxLayout* rows, const QString& caption, const char* name, int top,
                       QLabel** label = nullptr);
// A hidden red line ("laRefusal") where the dialog says why OK placed nothing.
QLabel* AddRefusalRow(QVBoxLayout* rows);
// Returns the OK button; cancel gets the other one.
QPushButton* AddOkCancelRow(QVBoxLayout* rows, const QString& ok, const QString& cancelText,
                            QPushButton** cancel);

} // namespace zm_fire_alarm_form
