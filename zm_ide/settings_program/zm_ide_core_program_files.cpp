#include "zm_ide/settings_program/zm_ide_core_program_files.h"

#include "core/base/zm_core_program_files.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QApplication>
#include <QMessageBox>

namespace zm_ide {

void InstallCoreProgramFiles()
{
    const Settings* settings = Settings::instance();
    ZMCoreProgramFiles::SetTemplatesDirPath(settings->GetTemplatesDirPath());
    ZMCoreProgramFiles::SetErrorReporter(
        [title = settings->GetProgramTitle()](const QString& text) {
            // A message box needs a widget application; the text is already in the log.
            if (qobject_cast<QApplication*>(QCoreApplication::instance()))
                QMessageBox::critical(nullptr, title, text);
        });
}

} // namespace zm_ide
