// The main window's "Preferences": the program settings dialog opened with the category shown
// last, and the preferences applied after "Apply" or "Ready": the panels are told of a change,
// the screen in context and the open editors of the programs refresh what the options steer (the
// ST editor's scheme, font, areas and wheel counts). A new font size or theme needs a restart,
// which is offered at once.

#include "zm_ide/mainwindow.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "zm_ide/dialogs/zm_settings_dialog.h"
#include "kit/zm_message_box.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QScopedPointer>
#include <QSettings>
#include <QTimer>

namespace {

QString dialogGroup()
{
    const QString last = zm_ide::Settings::instance()->GetLastProjectFileName();
    return last.isEmpty() ? QStringLiteral("ProgramSettingsDialog")
                          : last + QStringLiteral("/ProgramSettingsDialog");
}

QSettings* preferencesStore()
{
    const zm_ide::Settings* settings = zm_ide::Settings::instance();
    return new QSettings(settings->GetProgramOrganization(), settings->GetProgramApplication());
}

} // namespace

void MainWindow::OnShowPreferencesDialog()
{
    QString category;
    {
        QScopedPointer<QSettings> store(preferencesStore());
        store->beginGroup(dialogGroup());
        category = store->value(QStringLiteral("Index"), QStringLiteral("COMMON")).toString();
    }
    const zm_ide::ProgramSettings& options = zm_ide::Settings::instance()->m_ProgramSettings;
    m_iTmpFontSizeInTheProgram = options.GetProgramFontSize();
    m_iTmpThemeInTheProgram = options.GetThemeInTheProgram();
    ZMSettingsDialog dialog(this, category, nullptr);
    connect(&dialog, &ZMSettingsDialog::onSettingsApply, this,
            &MainWindow::OnProgramPreferencesApply);
    const int result = dialog.exec();
    const QString shown = dialog.GetCurrentCategory();
    if (!shown.isEmpty()) {
        QScopedPointer<QSettings> store(preferencesStore());
        store->beginGroup(dialogGroup());
        store->setValue(QStringLiteral("Index"), shown);
    }
    if (result == QDialog::Accepted)
        ApplyProgramPreferences();
}

void MainWindow::OnProgramPreferencesApply()
{
    ApplyProgramPreferences();
}

void MainWindow::ApplyProgramPreferences()
{
    WaitCursor cursor;
    zm_ide::Settings* settings = zm_ide::Settings::instance();
    const bool restart =
        settings->m_ProgramSettings.GetProgramFontSize() != m_iTmpFontSizeInTheProgram ||
        settings->m_ProgramSettings.GetCurrentThemeInTheProgram() != m_iTmpThemeInTheProgram;
    bool leave = false;
    if (restart) {
        zm_kit::MessageBoxRequest request;
        request.title = settings->GetProgramTitle();
        request.text = tr("Changes in some parameters require a restart of the program.");
        request.icon = QMessageBox::Information;
        request.buttons = QMessageBox::Ok | QMessageBox::No;
        request.defaultButton = QMessageBox::Ok;
        request.escapeButton = QMessageBox::No;
        request.buttonTexts = {{QMessageBox::No, tr("Later")},
                               {QMessageBox::Ok, tr("Exit from program")}};
        leave = zm_kit::ShowCenteredMessageBox(this, request, cursor) == QMessageBox::Ok;
        if (leave)
            settings->SaveProgramSettings();
    }
    if (!leave) {
        ZMCoreChangeContainer::instance()->AboutChanged();
        ZMCoreChangeContainer::instance()->Changed(QVariant());
    }
    const ZMCoreConfigContainer* context = ZMCoreConfigContainer::instance();
    if (context->m_pScreen)
        context->m_pScreen->UpdateFormProperties(true);
    if (context->m_pPrograms)
        for (const auto& child : context->m_pPrograms->GetChildren())
            child->UpdateFormProperties(false);
    if (leave) {
        // Leaves without asking "Close the program?"; an unsaved project is still asked about.
        m_bAskOnExit = false;
        QTimer::singleShot(50, this, &MainWindow::OnExit);
    }
}
