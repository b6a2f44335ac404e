#pragma once

// Shared by the workstation tests: a fixture that keeps the password key in a temporary folder
// and records what the model tells the user, and helpers that read stored properties back.

#include "core/base/zm_core_config_container.h"
#include "core/settings/zm_arm_settings.h"
#include "tests/core/zm_core_test_support.h"
#include "zm_common/passwords/zm_protected_password.h"

#include <QList>
#include <QPair>
#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

namespace zm_test {

// The 24 keys with the values a new workstation saves, in their order.
inline Properties defaultWorkstationProperties()
{
    return {{"recalc_period", "200"},
            {"maximum_message_log_records", "10000"},
            {"load_protocol_on_start", "true"},
            {"protocol_filename", ""},
            {"dps", "false"},
            {"mpl", "4"},
            {"mtcp", "0"},
            {"mitwr", "0"},
            {"pc", "false"},
            {"ae", "false"},
            {"use_s", "false"},
            {"s_b_ip", ""},
            {"s_p", "9090"},
            {"use_a", "false"},
            {"a_connect", ""},
            {"a_status", "false"},
            {"a_duration", "0"},
            {"a_size", "0"},
            {"a_dbn", ""},
            {"a_un", ""},
            {"a_pas", ""},
            {"a_srv", ""},
            {"a_prt", ""},
            {"s_allowed_ips", ""},
            {"a_spill_kb", "262144"}};
}

// Gives every field a value other than its default, within its range (some outside the editor's
// lists, texts with characters that need escaping in XML).
inline void setEveryField(ZMARMSettings& s)
{
    s.setRecalculationPeriod(7);
    s.setMaximumNumberOfRecords(250000u);
    s.setLoadProtocolOnStart(false);
    s.setProtocolFileName(QStringLiteral("журнал <1>.log"));
    s.setDisablePasswordSystem(true);
    s.setMinimumPasswordLength(6);
    s.setMaximumTimeChangingPassword(30);
    s.setMaximumInactiveTimeWithoutReAutorization(12);
    s.setPasswordComplexity(true);
    s.setAuthorizationOnExit(true);
    s.setUseServer(true);
    s.setServerBindingIP(QStringLiteral("192.168.0.5"));
    s.setServerPort(65535);
    s.setServerAllowedIPs(QStringLiteral("10.0.0.1, 10.0.0.2"));
    s.setUseArchive(true);
    s.setArchiveConnectionString(QStringLiteral("host=a & b"));
    s.setMaximumArchiveDuration(16);
    s.setMaximumArchiveSize(17);
    s.setArchiveDatabaseName(QStringLiteral("архив"));
    s.setArchiveUserName(QStringLiteral("\"historian\""));
    s.setArchivePassword(QStringLiteral("Pa55 <wörd>"));
    s.setArchiveServer(QStringLiteral("db.local"));
    s.setArchivePort(QStringLiteral("05432"));
    s.setArchiveSpillBudgetKB(1048576u);
}

class WorkstationTest : public CoreTest
{
protected:
    ZMSingletonReset<ZMCoreConfigContainer> m_configSingleton;
    void SetUp() override
    {
        CoreTest::SetUp();
        ASSERT_TRUE(m_KeyDir.isValid());
        ZMProtectedPassword::SetKeyCreationAllowed(true);
        ZMProtectedPassword::SetKeyFilePath(keyPath());
        ZMProtectedPassword::ReleaseKey();
        ZMCoreIDEServices::instance()->SetMessageHandler(
            [this](ZMCoreMessageKind kind, const QString& text) {
                m_lMessages << qMakePair(kind, text);
            });
    }
    void TearDown() override
    {
        ZMProtectedPassword::ReleaseKey();
        ZMProtectedPassword::SetKeyFilePath(QString());
        ZMProtectedPassword::SetKeyCreationAllowed(true);
        CoreTest::TearDown();
    }

    QString keyPath() const { return m_KeyDir.filePath(QStringLiteral("password.key")); }

    QTemporaryDir m_KeyDir;
    QList<QPair<ZMCoreMessageKind, QString>> m_lMessages;
};

} // namespace zm_test
