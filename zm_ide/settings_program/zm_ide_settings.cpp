/*
 * Keeps the environment's paths, titles, recent projects and options record in memory and
 * exchanges the lasting ones with a QSettings store that is opened afresh for each load or save.
 * Each lasting value has a twin that holds what was last read from or written to the store. A save
 * compares value and twin, writes when they differ and moves the twin forward only once the write
 * is confirmed. The loads therefore belong before the first save, which would otherwise compare
 * against empty twins. Setters change memory only.
 */
#include "zm_ide/settings_program/zm_ide_settings.h"

#include "core/base/zm_core_program_files.h"
#include "zm_common/files/zm_settings_lock.h"
#include "zm_common/files/zm_settings_store.h"
#include "zm_common/files/zm_writable_folder.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <iterator>

namespace zm_ide {

namespace {

constexpr char kProgramTitle[] = "ZM SCADA";
constexpr char kProgramSettingsKey[] = "ProgramSettings129";
constexpr char kLastProjectKey[] = "LastIDEProjectFileName";
constexpr char kLastNewProjectDirKey[] = "LastIDENewProjectDir";
constexpr char kRecentGroup[] = "Recent";
// The number put in place of %1 counts from 1, so the newest project is stored as Recent_1.
constexpr char kRecentKey[] = "Recent_%1";

// Lets the getters append a folder name directly: "/opt/zm" becomes "/opt/zm/", and a path that
// already ends in "/" keeps its single one.
QString withTrailingSlash(const QString& path)
{
    QString result = QDir::fromNativeSeparators(path);
    if (!result.endsWith(QLatin1Char('/')))
        result += QLatin1Char('/');
    return result;
}

} // namespace

// The filters pass through tr() once, here, so a translator installed after the first instance()
// call does not change them; the titles are translated at each call instead.
Settings::Settings()
    : m_sProgramDirPath(withTrailingSlash(ZMCoreProgramFiles::ProgramDirPath())),
      m_sFilterFiles(QObject::tr("ZM SCADA files (*.zm_scada_prj);;All files (*.*)")),
      m_sFilterVideos(QObject::tr(
          "Video files (*.avi *.mov *.mpeg *.mp4 *.wmv *.gif *.mkv *.webm);;AVI files (*.avi);;"
          "MOV files (*.mov);;MPEG files (*.mpeg);;MP4 files (*.mp4);;WMV files (*.wmv);;"
          "GIF files (*.gif);;MKV files (*.mkv);;WEBM files (*.webm);;All files (*.*)")),
      m_sFilterSVGs(QObject::tr("SVG files (*.svg);;All files (*.*)")),
      m_sFilterImages(QObject::tr(
          "Images files (*.png *.bmp *.jpg *.jpeg *.jpe *.tif *.tiff *.webp);;PNG files (*.png);;"
          "BMP files (*.bmp);;JPEG files (*.jpg *.jpeg *.jpe);;TIFF files (*.tif *.tiff);;"
          "WEBP files (*.webp);;All files (*.*)"))
{
    // Gives the record values to work with until LoadProgramSettings lays the stored image over
    // them. The scheme is set after SetDefault so that it has the last word.
    m_ProgramSettings.SetDefault();
    m_ProgramSettings.SetEditorFBDScheme(2);
    // Before the store is first written: a lock a killed process left empty would hold every
    // write of it for half a minute.
    zm_settings_lock::RemoveAbandoned(
        QSettings(GetProgramOrganization(), GetProgramApplication()).fileName());
}

QString Settings::GetLanguageDirPath() const
{
    return m_sProgramDirPath + QStringLiteral("translations");
}

QString Settings::GetTempDirPath() const
{
    const zm_folders::WritableFolder folder = zm_folders::FindWritableFolder(
        m_sProgramDirPath.toStdString(), "Temp", zm_folders::FolderUse::WorkFiles);
    // Made nowhere: the program folder's, whose use then tells why it failed.
    if (folder.path.empty())
        return m_sProgramDirPath + QStringLiteral("Temp");
    QString path = QString::fromStdString(folder.path);
    // Relies on the found path ending in one separator; cutting it gives both returns the same
    // form, without a trailing "/".
    path.chop(1);
    return path;
}

QString Settings::GetHelpDirPath() const
{
    return m_sProgramDirPath + QStringLiteral("Help");
}

QString Settings::GetSoundsDirPath() const
{
    return m_sProgramDirPath + QStringLiteral("Sounds");
}

QString Settings::GetMainProgramTitle() const
{
    return QObject::tr(kProgramTitle);
}

void Settings::SetLoadState(LoadState state)
{
    if (state == m_eLoadState)
        return;
    // Stored before the signal goes out, so a slot that asks GetLoadState() sees the new state,
    // and one that sets the same state again stops at the comparison above.
    m_eLoadState = state;
    emit loadStateChanged(state);
}

// Trims the list in memory at once, oldest names first: a count of 3 with five names drops the
// last two. The count itself belongs to the options record and reaches the store through
// SaveProgramSettings.
void Settings::SetMaxRecentFiles(unsigned char count)
{
    m_ProgramSettings.SetMaxRecentFiles(count);
    while (m_lRecentFiles.size() > count)
        m_lRecentFiles.removeLast();
}

void Settings::AddRecentFile(const QString& name)
{
    // Another environment's projects stay on the list: its write since is the list to add to.
    const QStringList stored = storedRecentFiles();
    // A difference means that the stored list was written by another process, or is now read with
    // another limit. The stored list then replaces the one in memory as a whole and becomes the
    // new base for comparison.
    if (stored != m_lStoredRecentFiles) {
        m_lRecentFiles = stored;
        m_lStoredRecentFiles = stored;
    }
    // A known name only moves to the front, so the length does not grow and no other project has
    // to go.
    if (m_lRecentFiles.contains(name)) {
        m_lRecentFiles.removeAll(name);
        m_lRecentFiles.prepend(name);
        return;
    }
    const int maximum = GetMaxRecentFiles();
    // Also guards the loop below: with a limit of 0 its condition would hold for an empty list,
    // and removeLast must not be called on one.
    if (maximum == 0)
        return;
    // Makes room before adding: with a limit of 4 and four names, one goes, and the new name
    // brings the list back to 4.
    while (m_lRecentFiles.size() >= maximum)
        m_lRecentFiles.removeLast();
    m_lRecentFiles.prepend(name);
}

QStringList Settings::storedRecentFiles() const
{
    QSettings store(GetProgramOrganization(), GetProgramApplication());
    store.beginGroup(QLatin1String(kRecentGroup));
    QStringList names;
    // The names are stored without gaps, so the first empty one ends the list.
    for (int i = 1; i <= GetMaxRecentFiles(); ++i) {
        const QString name = store.value(QString::fromLatin1(kRecentKey).arg(i)).toString();
        if (name.isEmpty())
            break;
        names.append(name);
    }
    return names;
}

// Call LoadProgramSettings first: the limit on the names read is part of the options record, and
// before that the default limit applies.
void Settings::LoadRecentFiles()
{
    m_lRecentFiles = storedRecentFiles();
    m_lStoredRecentFiles = m_lRecentFiles;
}

void Settings::SaveRecentFiles()
{
    if (m_lRecentFiles == m_lStoredRecentFiles)
        return;
    QSettings store(GetProgramOrganization(), GetProgramApplication());
    store.beginGroup(QLatin1String(kRecentGroup));
    const int maximum = GetMaxRecentFiles();
    if (maximum != 0) {
        // Clears twice the limit, so that entries of a longer earlier list go too: with a limit of
        // 5, Recent_1 to Recent_10 are removed before at most five are written. A leftover
        // directly behind a shorter new list would be read back as part of it.
        for (int i = 1; i <= 2 * maximum; ++i)
            store.remove(QString::fromLatin1(kRecentKey).arg(i));
        const int count = qMin(m_lRecentFiles.size(), maximum);
        for (int j = 1; j <= count; ++j)
            store.setValue(QString::fromLatin1(kRecentKey).arg(j), m_lRecentFiles.at(j - 1));
    }
    store.endGroup();
    if (zm_settings_store::Written(store))
        m_lStoredRecentFiles = m_lRecentFiles;
}

void Settings::LoadProgramSettings()
{
    QSettings store(GetProgramOrganization(), GetProgramApplication());
    // Kept exactly as read, before the repairs below, so a repaired theme or scheme differs from
    // it and is written by the next SaveProgramSettings.
    m_StoredImage = store.value(QLatin1String(kProgramSettingsKey)).toByteArray();
    m_ProgramSettings.OverwriteImage(m_StoredImage);
    m_sLastProjectFileName = store.value(QLatin1String(kLastProjectKey)).toString();
    m_sLastNewProjectDir = store.value(QLatin1String(kLastNewProjectDirKey)).toString();
    m_sStoredLastProjectFileName = m_sLastProjectFileName;
    m_sStoredLastNewProjectDir = m_sLastNewProjectDir;

    // A theme chosen last session takes effect now; schemes that do not belong to the theme are
    // replaced by the theme's first scheme.
    ProgramSettings& record = m_ProgramSettings;
    record.SetTmpThemeInTheProgram(-1);
    int theme = record.GetCurrentThemeInTheProgram();
    if (theme != 0 && theme != 1) {
        theme = 0;
        record.SetCurrentThemeInTheProgram(0);
    }
    // Schemes 0 and 1 go with theme 1, schemes 2 and 3 with theme 0. A stored scheme 3 under theme
    // 1 becomes 0, and a scheme 1 under theme 0 becomes 2, with the FBD scheme number set alike. A
    // fitting ST scheme leaves the FBD number alone.
    const int st = record.GetEditorSTScheme();
    if (theme == 1 && st != 0 && st != 1) {
        record.SetEditorSTScheme(0);
        record.SetEditorFBDSchemeNumber(0);
    } else if (theme == 0 && st != 2 && st != 3) {
        record.SetEditorSTScheme(2);
        record.SetEditorFBDSchemeNumber(2);
    }
    record.SetEditorFBDScheme(record.GetEditorFBDScheme());
    // A dimension no tag has would reach a new variable and the project.
    for (const QString& told : record.BoundStoredNumbers())
        qWarning().noquote() << QObject::tr("%1 in the settings file %2 (the settings dialog "
                                            "sets it).")
                                    .arg(told, store.fileName());
}

void Settings::SaveProgramSettings()
{
    // Taken once, so that the bytes compared, written and remembered are the same.
    const QByteArray image = m_ProgramSettings.Image();
    const struct
    {
        const char* key;
        QVariant value;
        bool changed;
    } values[] = {
        {kProgramSettingsKey, image, image != m_StoredImage},
        {kLastProjectKey, m_sLastProjectFileName,
         m_sLastProjectFileName != m_sStoredLastProjectFileName},
        {kLastNewProjectDirKey, m_sLastNewProjectDir,
         m_sLastNewProjectDir != m_sStoredLastNewProjectDir},
    };
    // With nothing changed the store is not even opened.
    if (std::none_of(std::begin(values), std::end(values), [](const auto& v) { return v.changed; }))
        return;
    QSettings store(GetProgramOrganization(), GetProgramApplication());
    for (const auto& value : values) {
        if (value.changed)
            store.setValue(QLatin1String(value.key), value.value);
    }
    // What the disk did not take is written again at the next save.
    if (!zm_settings_store::Written(store))
        return;
    m_StoredImage = image;
    m_sStoredLastProjectFileName = m_sLastProjectFileName;
    m_sStoredLastNewProjectDir = m_sLastNewProjectDir;
}

void Settings::SetProgramDirPath(const QString& path)
{
    // The folder getters join their names to this member when called, so a new directory counts
    // from the next call on.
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
    return QObject::tr(kProgramTitle);
}

} // namespace zm_ide

// Matches the header's extern template declaration: the singleton's code is generated here once,
// and other units link to it.
template class ZMLazySingleton<zm_ide::Settings>;
