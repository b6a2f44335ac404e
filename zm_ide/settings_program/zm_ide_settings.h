#pragma once

// The development environment's program settings: where the program and its installed data files
// lie, the names of those files, the program's titles and the names of its settings store, the
// file-dialog filters, the last and the current project, whether a project is loaded, the list of
// recently opened projects and the engineer's options record.
//
// Ownership: a process-wide singleton; instance() creates it, releaseInstance() deletes it. It owns
// nothing but its values.
// Thread: GUI thread only; no lock.
// Errors: none; the settings store's own errors are not examined.

#include "zm_ide/settings_program/zm_ide_program_settings.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

namespace zm_ide {

enum LoadState : int
{
    NotLoaded = 0,
    Loaded = 1
};

class Settings : public QObject, public ZMLazySingleton<Settings>
{
    Q_OBJECT

public:
    // The program directory, with "/" separators and a trailing "/".
    QString GetProgramDirPath() const { return m_sProgramDirPath; }
    // Moves the program directory (an installation elsewhere, tests); native separators and a
    // missing trailing "/" are accepted.
    void SetProgramDirPath(const QString& path);

    // The folder of the installed data files: the program directory followed by "Templates".
    QString GetTemplatesDirPath() const;
    QString GetProgramCategoriesFileName() const;
    QString GetProgramDimensionsFileName() const;
    QString GetProgramSystemDictionaryFileName() const;
    QString GetLanguageDirPath() const;
    // The work files' folder, made on the way: "Temp" in the program folder when it can be
    // written there, else "$XDG_CACHE_HOME/zm_scada/Temp"; no trailing "/".
    QString GetTempDirPath() const;
    QString GetHelpDirPath() const;
    QString GetSoundsDirPath() const;
    QString GetTemplatesExtension() const { return QStringLiteral(".zmtemplate"); }
    QString GetProjectExtension() const { return QStringLiteral(".zm_scada_prj"); }
    // The file-dialog filters, translated when the object was built.
    QString GetProgramFilterFiles() const { return m_sFilterFiles; }
    QString GetProgramResVideosFilterString() const { return m_sFilterVideos; }
    QString GetProgramResSVGsFilterString() const { return m_sFilterSVGs; }
    QString GetProgramResImagesFilterString() const { return m_sFilterImages; }

    // The window title and the caption of the program's message boxes, translated when asked.
    QString GetMainProgramTitle() const;
    QString GetProgramTitle() const;
    // The names under which every user opens the settings store: QSettings(organisation,
    // application).
    QString GetProgramOrganization() const { return QStringLiteral("Virelo"); }
    QString GetProgramApplication() const { return QStringLiteral("zm_ide"); }

    // The project that was open last (kept in the store), the one being edited (not kept) and
    // the folder last chosen for a new project (kept).
    QString GetLastProjectFileName() const { return m_sLastProjectFileName; }
    void SetLastProjectFileName(const QString& name) { m_sLastProjectFileName = name; }
    QString GetCurrentProjectFileName() const { return m_sCurrentProjectFileName; }
    void SetCurrentProjectFileName(const QString& name) { m_sCurrentProjectFileName = name; }
    QString GetLastNewProjectDir() const { return m_sLastNewProjectDir; }
    void SetLastNewProjectDir(const QString& dir) { m_sLastNewProjectDir = dir; }

    // Whether a project is open; the setter signals only a change.
    LoadState GetLoadState() const { return m_eLoadState; }
    void SetLoadState(LoadState state);

    // The recent-project list, newest first, at most GetMaxRecentFiles() long. Names are compared
    // exactly; nothing is written to the store until SaveRecentFiles.
    // Several environments may run at once on one store: each writes only what it changed since
    // it last read or wrote the store, so one that closes last does not put back what it read at
    // its start over what another wrote meanwhile; AddRecentFile starts from the stored list when
    // another has written it since.
    unsigned char GetMaxRecentFiles() const { return m_ProgramSettings.GetMaxRecentFiles(); }
    void SetMaxRecentFiles(unsigned char count);
    QStringList& GetRecentFilesList() { return m_lRecentFiles; }
    void AddRecentFile(const QString& name);
    void RemoveRecentFile(const QString& name) { m_lRecentFiles.removeAll(name); }
    void ClearRecentFiles() { m_lRecentFiles.clear(); }
    void LoadRecentFiles();
    void SaveRecentFiles();

    // The options record and its stored image "ProgramSettings129" with the last project file and
    // the last new-project folder. Loading repairs the theme and the colour schemes.
    void LoadProgramSettings();
    void SaveProgramSettings();
    ProgramSettings m_ProgramSettings;

    // The screen editor's grab dots ("Screen grabbers color:") and the line of its
    // multiple-selection frame ("Grabbers line color::"); both blue until set.
    QColor GetScreenGrabbersColor() const { return m_ScreenGrabbersColor; }
    void SetScreenGrabbersColor(const QColor& color) { m_ScreenGrabbersColor = color; }
    QColor GetGrabbersLineColor() const { return m_GrabbersLineColor; }
    void SetGrabbersLineColor(const QColor& color) { m_GrabbersLineColor = color; }

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

signals:
    void loadStateChanged(zm_ide::LoadState state);

private:
    friend class ZMLazySingleton<Settings>;
    // Made on the first instance() call, with the running program's directory.
    Settings();
    ~Settings() override = default;
    // The recent list as the store holds it now.
    QStringList storedRecentFiles() const;

    QString m_sProgramDirPath;
    QString m_sFilterFiles;
    QString m_sFilterVideos;
    QString m_sFilterSVGs;
    QString m_sFilterImages;
    QString m_sLastProjectFileName;
    QString m_sCurrentProjectFileName;
    QString m_sLastNewProjectDir;
    LoadState m_eLoadState = NotLoaded;
    QStringList m_lRecentFiles;
    // What this process last read from or wrote to the store.
    QStringList m_lStoredRecentFiles;
    QByteArray m_StoredImage;
    QString m_sStoredLastProjectFileName;
    QString m_sStoredLastNewProjectDir;
    QColor m_ScreenGrabbersColor = Qt::blue;
    QColor m_GrabbersLineColor = Qt::blue;
};

} // namespace zm_ide

extern template class ZMLazySingleton<zm_ide::Settings>;
