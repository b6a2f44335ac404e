/*
 * Sends a converter edit to the installed editor function or, when none is set, to the modal
 * converter dialog.
 */
#include "zm_ide/converters/zm_converter_editor.h"

#include "zm_ide/converters/zm_converters_base_dialog.h"

namespace zm_converters {

namespace {

ConverterEditor& installed()
{
    // Created empty on first use, which selects the dialog.
    static ConverterEditor editor;
    return editor;
}

} // namespace

bool EditConverterParams(QWidget* parent, const QString& title, const QString& params,
                         QString* result)
{
    if (installed())
        return installed()(parent, title, params, result);
    ZMConvertersBaseDialog dialog(title, params, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *result = dialog.GetParams();
    // Reached only after OK; a cancelled dialog leaves *result untouched.
    return true;
}

void SetConverterEditor(ConverterEditor editor)
{
    installed() = std::move(editor);
}

} // namespace zm_converters
