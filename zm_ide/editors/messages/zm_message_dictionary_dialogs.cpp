// The modal dialogs of the dictionary tables' group edits, installed into
// zm_message_dictionary::Dialogs() at start-up: the development environment's own name template,
// value choice and integer value dialogs, the ones the driver group tables open too, so the
// engineer meets one dialog per kind of edit, with its kept place and values and its refusals.

#include "zm_ide/editors/messages/zm_message_dictionary_base_model.h"

#include "zm_ide/dialogs/zm_edit_integer_value_dialog.h"
#include "zm_ide/dialogs/zm_edit_value_dialogs.h"

#include <QCoreApplication>

namespace zm_message_dictionary {

namespace {

constexpr char kContext[] = "ZMMessageDictionaryModel";

QString Tr(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

bool NameTemplate(QWidget* parent, const QList<QModelIndex>& cells, QAbstractItemModel* model,
                  QString* result)
{
    ZMEditTextValueDialog dialog(cells, model, Tr("Basic Template"), Tr("Template"),
                                 Tr("Enter text"), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *result = dialog.GetValue();
    return true;
}

bool ValueChoice(QWidget* parent, int start, QList<QPair<QString, bool>>& choices, int* position,
                 QString* text)
{
    ZMEditValueDialog dialog(Tr("Set the value"), Tr("Value"), start, choices, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *position = dialog.GetValue();
    *text = dialog.GetValueString();
    return true;
}

bool IntegerValue(QWidget* parent, bool single, GroupEditDialogs::IntegerResult* result)
{
    ZMEditIntegerValueDialog dialog(Tr("Edit \"Initial value\""), dtUINT, zmdcDec, single, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const ZMEditIntegerValueDialog::Params params = dialog.m_Result;
    result->UseValue = params.UseValue;
    result->FirstValue = params.FirstValue;
    result->Increment = params.Increment;
    result->UseOffset = params.UseOffset;
    result->Offset = params.Offset;
    return true;
}

} // namespace

void InstallDialogs()
{
    GroupEditDialogs& dialogs = Dialogs();
    dialogs.nameTemplate = &NameTemplate;
    dialogs.valueChoice = &ValueChoice;
    dialogs.integerValue = &IntegerValue;
}

} // namespace zm_message_dictionary
