// The main window's "Preferences": the program settings dialog opened with the category shown
// last, and the preferences applied after "Apply" or "Ready" through the preferences flow
// (zm_ide/project_services/zm_preferences_flow.h), whose site this file holds.

#include "zm_ide/main_window/mainwindow.h"

#include "zm_ide/dialogs/zm_settings_dialog.h"
#include "zm_ide/main_window/mainwindow_sites_p.h"

#include <QTimer>

void MainWindow::OnShowPreferencesDialog()
{
    ZMPreferencesFlow& flow = m_pPreferences->Flow();
    ZMSettingsDialog dialog(this, flow.BeginDialog(), nullptr);
    connect(&dialog, &ZMSettingsDialog::onSettingsApply, this,
            &MainWindow::OnProgramPreferencesApply);
    const int result = dialog.exec();
    flow.EndDialog(dialog.GetCurrentCategory());
    if (result == QDialog::Accepted)
        flow.Apply();
}

void MainWindow::OnProgramPreferencesApply()
{
    m_pPreferences->Flow().Apply();
}

QMessageBox::StandardButton MainWindow::Preferences::Ask(const zm_kit::MessageBoxRequest& request,
                                                         WaitCursor& guard)
{
    return zm_kit::ShowCenteredMessageBox(&m_Window, request, guard);
}

void MainWindow::Preferences::LeaveWithoutAsking()
{
    m_Window.m_bAskOnExit = false;
    QTimer::singleShot(50, &m_Window, &MainWindow::OnExit);
}
