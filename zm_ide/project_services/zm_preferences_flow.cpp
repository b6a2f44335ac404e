/*
 * Carries the preferences dialog from opening to applied options. BeginDialog records the font
 * size and theme as the baseline and returns the category to show, EndDialog stores the category
 * last shown, and Apply compares the options with the baseline, asks about leaving where a restart
 * is needed, and refreshes what depends on the options. BeginDialog has to run at each opening,
 * since Apply does not move the baseline itself.
 */
#include "zm_ide/project_services/zm_preferences_flow.h"

#include "zm_common/files/zm_settings_store.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QCoreApplication>
#include <QScopedPointer>
#include <QSettings>

namespace {

constexpr char kCategoryKey[] = "Index";

QString trMain(const char* text)
{
    return QCoreApplication::translate("MainWindow", text);
}

QString dialogGroup()
{
    const QString last = zm_ide::Settings::instance()->GetLastProjectFileName();
    return last.isEmpty() ? QStringLiteral("ProgramSettingsDialog")
                          : last + QStringLiteral("/ProgramSettingsDialog");
}

// The caller owns the returned store; both callers hold it in a QScopedPointer, so it is closed at
// the end of their scope.
QSettings* preferencesStore()
{
    const zm_ide::Settings* settings = zm_ide::Settings::instance();
    return new QSettings(settings->GetProgramOrganization(), settings->GetProgramApplication());
}

} // namespace

// Taking the baseline here gives Apply something to compare with even before the first
// BeginDialog.
ZMPreferencesFlow::ZMPreferencesFlow(IZMPreferencesSite& site) : m_Site(site)
{
    remember();
}

void ZMPreferencesFlow::remember()
{
    const zm_ide::ProgramSettings& options = zm_ide::Settings::instance()->m_ProgramSettings;
    m_iFontSize = options.GetProgramFontSize();
    m_iTheme = options.GetThemeInTheProgram();
}

QString ZMPreferencesFlow::BeginDialog()
{
    QString category;
    {
        QScopedPointer<QSettings> store(preferencesStore());
        store->beginGroup(dialogGroup());
        category = store->value(QLatin1String(kCategoryKey), QStringLiteral("COMMON")).toString();
    }
    remember();
    return category;
}

void ZMPreferencesFlow::EndDialog(const QString& shownCategory)
{
    // An empty category leaves the stored one in place, so the next BeginDialog still finds it.
    if (shownCategory.isEmpty())
        return;
    QScopedPointer<QSettings> store(preferencesStore());
    store->beginGroup(dialogGroup());
    store->setValue(QLatin1String(kCategoryKey), shownCategory);
    store->endGroup();
    zm_settings_store::Written(*store);
}

void ZMPreferencesFlow::Apply()
{
    WaitCursor cursor;
    zm_ide::Settings* settings = zm_ide::Settings::instance();
    // Measured against the opening of the dialog, not the previous Apply: with a font size of 10
    // at opening, applying 12 asks, applying 12 again asks again, and going back to 10 gives no
    // reason to ask.
    const bool restart = settings->m_ProgramSettings.GetProgramFontSize() != m_iFontSize ||
                         settings->m_ProgramSettings.GetCurrentThemeInTheProgram() != m_iTheme;
    bool leave = false;
    if (restart) {
        zm_kit::MessageBoxRequest request;
        request.title = settings->GetProgramTitle();
        request.text = trMain("Changes in some parameters require a restart of the program.");
        request.icon = QMessageBox::Information;
        request.buttons = QMessageBox::Ok | QMessageBox::No;
        request.defaultButton = QMessageBox::Ok;
        request.escapeButton = QMessageBox::No;
        request.buttonTexts = {{QMessageBox::No, trMain("Later")},
                               {QMessageBox::Ok, trMain("Exit from program")}};
        leave = m_Site.Ask(request, cursor) == QMessageBox::Ok;
        if (leave)
            settings->SaveProgramSettings();
    }
    // The change is announced only if the program stays; the form properties below are refreshed
    // in both cases.
    if (!leave) {
        ZMCoreChangeContainer::instance()->AboutChanged();
        ZMCoreChangeContainer::instance()->Changed(QVariant());
    }
    const ZMCoreConfigContainer* context = ZMCoreConfigContainer::instance();
    // Screen and programs may each be null in the current context, and are then skipped.
    if (context->m_pScreen)
        context->m_pScreen->UpdateFormProperties(true);
    if (context->m_pPrograms)
        for (const auto& child : context->m_pPrograms->GetChildren())
            child->UpdateFormProperties(false);
    // Leaving comes last, after the options were stored above and the forms were updated.
    if (leave)
        m_Site.LeaveWithoutAsking();
}
