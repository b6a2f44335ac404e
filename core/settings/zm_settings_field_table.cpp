#include "core/settings/zm_settings_field_table.h"

#include "core/base/zm_core_ide_services.h"
#include "zm_common/zm_protected_password.h"

#include <QCoreApplication>

namespace zm_settings {

namespace {

void warn(const QString& warning)
{
    if (!warning.isEmpty())
        ZMCoreIDEServices::ShowMessage(ZMCoreMessageKind::Warning, warning);
}

} // namespace

QString Translated(const char* text)
{
    return QCoreApplication::translate("QObject", text);
}

bool ReadUnsigned(const std::string& text, unsigned long long highest, unsigned long long& out)
{
    // Qt's unsigned conversion refuses a sign, so "-0" is no unsigned number either.
    bool ok = false;
    const qulonglong value = zm_ptree::FromText(text).trimmed().toULongLong(&ok, 10);
    if (!ok || value > highest)
        return false;
    out = value;
    return true;
}

void ReadProtectedPassword(const std::string& stored, QString& clear, QString& unreadable)
{
    const QString text = zm_ptree::FromText(stored);
    QString warning;
    clear = ZMProtectedPassword::Unprotect(text, &warning);
    unreadable = warning.isEmpty() ? QString() : text;
    warn(warning);
}

std::string ProtectedPasswordText(const QString& clear, const QString& unreadable)
{
    // Saving on a station without the key must not lose a password it could not read.
    if (!unreadable.isEmpty() && clear.isEmpty())
        return zm_ptree::Text(unreadable);
    QString warning;
    const QString stored = ZMProtectedPassword::Protect(clear, &warning);
    warn(warning);
    return zm_ptree::Text(stored);
}

} // namespace zm_settings
