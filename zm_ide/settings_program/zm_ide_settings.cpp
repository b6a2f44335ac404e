#include "zm_ide/settings_program/zm_ide_settings.h"

#include "core/base/zm_core_program_files.h"

#include <QCoreApplication>
#include <QDir>

namespace zm_ide {

namespace {

constexpr char kProgramTitle[] = "ZM SCADA";

QString withTrailingSlash(const QString& path)
{
    QString result = QDir::fromNativeSeparators(path);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

} // namespace

Settings* Settings::s_pInstance = nullptr;

Settings* Settings::instance()
{
    if (!s_pInstance)
        s_pInstance = new Settings;
    return s_pInstance;
}

void Settings::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

bool Settings::isInstance()
{
    return s_pInstance != nullptr;
}

Settings::Settings() : m_sProgramDirPath(withTrailingSlash(ZMCoreProgramFiles::ProgramDirPath())) {}

void Settings::SetProgramDirPath(const QString& path)
{
    m_sProgramDirPath = withTrailingSlash(path);
}

QString Settings::GetTemplatesDirPath() const
{
    return m_sProgramDirPath + QLatin1String(zm_program_files::kTemplatesDirName);
}

QString Settings::GetProgramCategoriesFileName() const
{
    return QLatin1String(zm_program_files::kCategoriesFileName);
}

QString Settings::GetProgramDimensionsFileName() const
{
    return QLatin1String(zm_program_files::kDimensionsFileName);
}

QString Settings::GetProgramSystemDictionaryFileName() const
{
    return QLatin1String(zm_program_files::kSystemDictionaryFileName);
}

QString Settings::GetProgramTitle() const
{
    return QCoreApplication::translate("zm_ide::Settings", kProgramTitle);
}

} // namespace zm_ide
