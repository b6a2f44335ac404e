#pragma once

// Binds the controls of a data-source editor page to settings fields by the fields' stored keys.
// A page states one binding table, {field key, announcement, a conversion of its own}; the row
// under the key declares the control (core/settings/zm_settings_field_table.h, Control): its
// kind, its object name, its label and the label's text. The binder finds the control by that
// name, takes its conversion from its kind (unless the page gives its own), offers the row's
// range on it (a spin box's ends, a number line's validator, an index combo's items) and shows
// the label's text, so that no page types any of these beside the row. The binder fills every bound
// control from the settings through the settings class's field table and writes an edit back
// through the table under the frame's rule (zm_driver_editor_page.h): an edit whose text equals the
// field's present text writes nothing, a text the field refuses (a port outside 1 to 65535) writes
// nothing and announces nothing, and an edit that changes the field's value is announced as the
// binding says. A spin box or a line of whole numbers made from a row shows a number it cannot
// hold (a fraction, a decimal too many, one past the range) as typed; when the edit ends on it
// the control takes back what it had when the edit began and the status bar says why
// (zm_ide/widget_controls/zm_number_refusal.h). What no binding can say (a control that enables
// others, a group that chooses the source, validators, items a page adds) stays on the page.
//
// A new field on a page is then its row's Control, a binding entry and the control's place
// (RowControl, zm_driver_bound_fields.h, builds it); the settings are reached by key, so a key
// the table does not have, or a row that declares no control, is a programming error (an
// assertion when the page binds).
//
// Ownership: the binder belongs to its page and refers to the page's controls, which live as long
// as the page. The settings are asked for anew at every fill and edit.
// Thread: GUI thread only.
// Errors: none; a refused edit leaves the field as it was.

#include <QString>

#include <cstddef>
#include <functional>
#include <vector>

class QComboBox;
class QObject;
class QWidget;

namespace zm_settings {
class FieldRow;
enum class ControlKind;
} // namespace zm_settings

namespace zm_driver_pages {

// What an accepted edit announces: the full update of the frame (UpdateAll), or only the
// project's modified mark (MarkModified).
enum class Announce
{
    Everything,
    ModifiedOnly
};

// How a control shows a field's text (the text the field table gives: the stored text) and which
// field text the control's state stands for.
struct ControlConversion
{
    // Calls edited whenever the user changes the control.
    void (*connect)(QWidget* control, QObject* context, std::function<void()> edited);
    void (*show)(QWidget* control, const QString& text);
    // False when the state stands for no value (an empty number field): nothing is written.
    bool (*take)(QWidget* control, QString* text);
};

// The stock conversions.
// A line edit's text as it stands.
extern const ControlConversion kLineText;
// A line edit's decimal 32-bit number (ReadNumber); an empty text or one beyond the range stands
// for none.
extern const ControlConversion kLineNumber;
// A combo box's item index.
extern const ControlConversion kComboIndex;
// A combo box's item text; a text no item has leaves the current item (the first when none).
extern const ControlConversion kComboText;
// The same for a list that need not hold every stored text (a unit of measure from another
// workstation's list): a text no item has joins the list, so it is shown and kept as stored.
extern const ControlConversion kComboTextKept;
// A combo box whose items are numbers: the current item's number; a number no item has leaves
// the current item.
extern const ControlConversion kComboNumber;
// A spin box's value, a double spin box's value (each change of the value is an edit).
extern const ControlConversion kSpinValue;
extern const ControlConversion kDoubleSpinValue;
// A text edit's plain text.
extern const ControlConversion kPlainText;

// For conversions of a page's own: the stock conversions' connections (a line edit's text
// changed, a combo box's current index changed) and kComboText's selection.
void ConnectLineEdit(QWidget* control, QObject* context, std::function<void()> edited);
void ConnectCombo(QWidget* control, QObject* context, std::function<void()> edited);
void SelectItemText(QComboBox* combo, const QString& text);

// The stock conversion of a control kind (kLineText for a line, kSpinValue for a spin box, ...);
// null for ControlKind::Combo, whose items only the page knows.
const ControlConversion* ConversionOf(zm_settings::ControlKind kind);

struct FieldBinding
{
    const char* key;
    Announce announce = Announce::Everything;
    // The page's own conversion (its port lists, the tag pages' limits); null: its kind's.
    const ControlConversion* conversion = nullptr;
    // Set from the row when the page binds: the control's object name and the row.
    const char* control = nullptr;
    const zm_settings::FieldRow* row = nullptr;
};

// A page's settings reached by field key (made by BoundFieldsOf, zm_driver_bound_fields.h).
struct BoundFields
{
    // The field's text; false when the settings have no field of that key.
    std::function<bool(const char* key, QString* text)> text;
    // Takes the text into the field; false when it is refused (the field stays).
    std::function<bool(const char* key, const QString& text)> take;
    // The plain row under key; null when the settings have none.
    std::function<const zm_settings::FieldRow*(const char* key)> row;
};

// Completes binding from its row: the control's name, the row, the conversion. False when the
// settings have no row under the key, or the row declares no control.
bool TakeRow(const BoundFields& fields, FieldBinding& binding);

// Offers the row's range on control and shows the row's label text, translated now, on label
// (on the control itself for a check box or a checkable group).
void ShowRow(const zm_settings::FieldRow& row, QWidget* control, QWidget* label);
// The label's text alone, again after a change of language.
void ShowRowText(const zm_settings::FieldRow& row, QWidget* control, QWidget* label);

class FieldBinder
{
public:
    // controls are the bound controls in binding order; their edits are connected with context
    // as the receiver, and announce makes the frame's announcement.
    FieldBinder(std::vector<QWidget*> controls, QObject* context, BoundFields fields,
                std::vector<FieldBinding> bindings, std::function<void(Announce)> announce);

    // Every bound control from its field, with the control's signals blocked meanwhile.
    void Fill() const;
    const std::vector<FieldBinding>& Bindings() const { return m_lBindings; }
    // The bound control of binding i.
    QWidget* Control(std::size_t i) const { return m_lControls[i]; }

private:
    void edited(std::size_t i) const;

    BoundFields m_Fields;
    std::vector<FieldBinding> m_lBindings;
    std::vector<QWidget*> m_lControls;
    std::function<void(Announce)> m_Announce;
};

// A number field's text as the Modbus pages store it: a decimal 32-bit number; false for an
// empty text or one beyond that range.
bool ReadNumber(const QString& text, int* value);

} // namespace zm_driver_pages
