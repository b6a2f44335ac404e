/*
 * Hands the panel and the screen editor callbacks that run the development environment's dialogs,
 * so those widgets need not include the dialog classes; the two dialogs built here live on the
 * stack for one question and answer with a plain value.
 */
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget_dialog.h"

#include "zm_ide/converters/zm_converter_editor.h"
#include "zm_ide/dialogs/zm_create_by_template_dialog.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/editors/screen/zm_screen_editor_variables_widget.h"
#include "zm_ide/editors/screen/zm_screen_editor_widget.h"

namespace zm_ide {

void InstallScreenVariableDialog()
{
    ZMScreenEditorVariablesWidget::SetVariableDialog(
        [](QWidget* parent, bool links, const QString& name, CZMDataDimension dimension,
           CZMDirection direction, const QString& initialValue, const QString& title) {
            ZMEditVariableDialog dialog(links, name, dimension, direction, initialValue, parent,
                                        nullptr);
            dialog.setWindowTitle(title);
            // The result is read while the dialog still exists. An empty text stands for cancel,
            // as 0 copies does in the template callback below.
            return dialog.exec() == QDialog::Accepted ? dialog.ResultText() : QString();
        });
    ZMScreenEditorVariablesWidget::SetTemplateDialog([](QWidget* parent) {
        ZMCreateByTemplateDialog dialog(parent, nullptr);
        return dialog.exec() == QDialog::Accepted ? dialog.GetNumber() : 0;
    });
    ZMScreenEditorWidget::SetConverterDialog(&zm_converters::EditConverterParams);
}

} // namespace zm_ide
