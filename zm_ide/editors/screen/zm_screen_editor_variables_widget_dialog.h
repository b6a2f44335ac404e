#pragma once

// Installs the variable dialog as the screen variables panel's way of asking for a variable
// (ZMScreenEditorVariablesWidget::SetVariableDialog) and the dialog of "Create by Template"
// (SetTemplateDialog), and the converter dialog as the screen
// editor's for the links of its context menu (ZMScreenEditorWidget::SetConverterDialog). The
// main window runs it once at start with the editors' registration.
// Thread: GUI thread only.

namespace zm_ide {

void InstallScreenVariableDialog();

} // namespace zm_ide
