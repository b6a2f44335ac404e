#pragma once

// The building blocks of the data-source editor pages' forms, built in code with the object
// names the pages find their controls by, and the one way their translatable texts are set
// (at construction and again on a language change).
//
// Ownership: every widget made here belongs to the given parent.
// Thread: GUI thread only.

#include "zm_ide/editors/drivers/zm_driver_field_binder.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QString>

#include <initializer_list>
#include <vector>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QWidget;

namespace zm_driver_forms {

// One translatable text of a form: a label's or check box's text, a group's title, a button's
// tool tip (text starting with "tip:"), or a combo box's items separated by "\n".
struct FormText
{
    const char* object;
    const char* text;
};

// Sets every text of the table on the child of page with that object name, translated in
// context.
void ApplyTexts(QWidget* page, const char* context, std::initializer_list<FormText> texts);

// The page's body: a frameless, resizable scroll area filling the page around a content widget
// with a vertical layout, to which the caller adds its groups (and a stretch).
QBoxLayout* ScrollBody(QWidget* page, const char* contentName = "content");

QLabel* Label(QWidget* parent, const char* name);
ZMLineEdit* Line(QWidget* parent, const char* name, const QString& text = QString());
// A combo box with count empty items (their texts come from the text table).
QComboBox* Combo(QWidget* parent, const char* name, int count);
QGroupBox* Group(QWidget* parent, const char* name, bool checkable = false, bool checked = false);
// The comment row: the read-only leComment and the "..." button tbOpenCommentDialog.
QWidget* CommentRow(QWidget* parent);
// Label above its field at (row, column) and (row + 1, column).
void AddAbove(QGridLayout* grid, QWidget* label, QWidget* field, int row, int column);

// The "External sources" group: binding address, client address and client port with their
// labels in columns 0 and 2, as the external-data rows declare them (the title is the caller's:
// one page spells it differently).
QGroupBox* ExternalSourcesGroup(QWidget* parent);
// Its fields bound to the external-data part's keys (zm_processing_data_settings.h); the box,
// which chooses the source, stays with the frame.
std::vector<zm_driver_pages::FieldBinding> ExternalSourcesBindings();

// The tag pages' "Parameters" group (message dictionary, unit, hidden physical quantity, archive)
// and "Processing Data" group around the processing form.
QGroupBox* ParametersGroup(QWidget* parent);
QGroupBox* ProcessingGroup(QWidget* parent);
std::initializer_list<FormText> TagGroupsTexts();

} // namespace zm_driver_forms

namespace zm_driver_forms {

// The row of the controls of written values: lbExecute with cbExecute ("On change", "Always"),
// cbWorkAtStart, lbValue with leValue (a ZMLineEdit, or a plain line edit when plainValue).
QWidget* OutputRow(QWidget* parent, bool plainValue = false);
// Direction ("Input", "Output", "Input/Output") and format ("Discrete (16)", "Discrete (32)",
// "Analog") combos; their items are in TagItemsTexts.
QComboBox* DirectionCombo(QWidget* parent);
QComboBox* FormatCombo(QWidget* parent);
std::initializer_list<FormText> TagItemsTexts();

} // namespace zm_driver_forms
