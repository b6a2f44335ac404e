#pragma once

// What the tests of the runtime's dialogs share: a settings store of their own (so that saved
// window rectangles never reach the user's), cheap password verifiers, and a recorder that stands
// in for the event log of zm_rtm::DialogServices and for the runtime's message boxes.

#include "tests/zm_common/zm_password_test_support.h"
#include "tests/zm_rtm/zm_users_test_support.h"
#include "kit/zm_dialog.h"
#include "zm_rtm/dialogs/zm_dialog_services.h"
#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/zm_rtm_message_box.h"

#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

namespace zm_test {

// Once per test program, before the first case: cheap password verifiers and a private settings
// store.
inline void SetUpDialogTests(const QTemporaryDir& settingsDir)
{
    kFastPasswordVerifiers->SetUp();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    // The runtime's own store, as the program names it at start.
    const zm_rtm::Settings* settings = zm_rtm::Settings::instance();
    ZMDialog::SetSettingsStore(settings->GetProgramOrganization(),
                               settings->GetProgramApplication());
}

// Everything the dialogs sent to the event log and to the operator, in order.
struct DialogRecorder
{
    struct Custom
    {
        QString category;
        int priority;
        QString message;
        QString sender;
    };

    QVector<int> systemCodes;
    QStringList systemSenders;
    QVector<Custom> customMessages;
    QStringList criticalTitles;
    QStringList criticalTexts;
    QStringList informationTexts;

    DialogRecorder()
    {
        zm_rtm::DialogServices& services = zm_rtm::GetDialogServices();
        services.showSystemMessage = [this](int code, const QString& sender) {
            systemCodes.append(code);
            systemSenders.append(sender);
        };
        services.showCustomMessage = [this](const QString& category, int priority,
                                            const QString& message, const QString& sender) {
            customMessages.append({category, priority, message, sender});
        };
        zm_rtm::SetMessageBoxRunner([this](const zm_rtm::MessageBoxRequest& request) {
            if (request.icon == QMessageBox::Critical) {
                criticalTitles.append(request.title);
                criticalTexts.append(request.text);
            } else if (request.icon == QMessageBox::Information) {
                informationTexts.append(request.text);
            }
            return QMessageBox::Ok;
        });
    }
    ~DialogRecorder()
    {
        zm_rtm::SetMessageBoxRunner({});
        zm_rtm::ResetDialogServices();
    }
    DialogRecorder(const DialogRecorder&) = delete;
    DialogRecorder& operator=(const DialogRecorder&) = delete;

    // Every text that went out, for checks that a secret never does.
    QStringList AllTexts() const
    {
        QStringList texts = systemSenders + criticalTitles + criticalTexts + informationTexts;
        for (const Custom& custom : customMessages)
            texts << custom.category << custom.message << custom.sender;
        return texts;
    }
};

} // namespace zm_test
