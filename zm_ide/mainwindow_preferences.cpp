// The main window's "Preferences": the program settings dialog opened with the category shown
// last, and the preferences applied after "Apply" or "Ready": the panels are told of a change and
// the open editors of the programs refresh what the options steer (the ST editor's scheme, font,
// areas and wheel counts).

#include "zm_ide/mainwindow.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "zm_ide/dialogs/zm_settings_dialog.h"
#include "zm_ide/program_kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QScopedPointer>
#include <QSettings>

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

void applyProgramPreferences()
{
    WaitCursor cursor;
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
    if (ZMCoreBaseElement* programs = ZMCoreConfigContainer::instance()->m_pPrograms)
        for (const auto& child : programs->GetChildren())
            child->UpdateFormProperties(false);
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
        applyProgramPreferences();
}

void MainWindow::OnProgramPreferencesApply()
{
    applyProgramPreferences();
}
