#pragma once

// The runtime's program settings: the program's names and folders, the names of its data files,
// the file-dialog filter, the last and the current project file, the recent-projects list, the
// program options record and the load state. The options and the recent list are kept in Qt's
// settings store (organisation "Virelo", application "zm_rtm") between runs.
//
// Ownership: a process-wide singleton (instance() creates it, releaseInstance() deletes it); it
// owns its texts and the options record.
// Thread: the GUI thread, except the load state, which is held atomically so that the worker
// thread (the event log deciding whether a message sounds) reads it without a lock.
// Errors: none; an options image of a wrong length in the store is ignored.

#include "zm_common/process/zm_lazy_singleton.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>

namespace zm_rtm {

Q_NAMESPACE

// 0 no project, 1 a project loaded and stopped, 2 running.
enum LoadState : int
{
    NoProject = 0,
    ProjectLoaded = 1,
    ProjectRunning = 2
};
Q_ENUM_NS(LoadState)

// The program options record: a 41-byte image as the settings store keeps it (integers
// little-endian):
//   byte 0       the longest recent-projects list (default 10)
//   bytes 1-16   the first colour, 17-32 the second: a 32-bit colour model code (1 RGB) and
//                five 16-bit words alpha, red, green, blue, padding (default 0x231D1E, opaque)
//   bytes 33-36  the debug window's drivers view dimension choice (default 5)
//   bytes 37-40  the colour theme: 1 light, any other value dark (default 0)
class ProgramSettings
{
public:
    static constexpr int kSize = 41;

    ProgramSettings() { SetDefault(); }
    void SetDefault();

    std::uint8_t RecentMaximum() const { return m_Image[0]; }
    void SetRecentMaximum(std::uint8_t maximum) { m_Image[0] = maximum; }
    QColor FirstColor() const { return color(kFirstColor); }
    void SetFirstColor(const QColor& value) { setColor(kFirstColor, value); }
    QColor SecondColor() const { return color(kSecondColor); }
    void SetSecondColor(const QColor& value) { setColor(kSecondColor, value); }
    std::int32_t DebugDimension() const { return int32(kDebugDimension); }
    void SetDebugDimension(std::int32_t value) { setInt32(kDebugDimension, value); }
    std::int32_t GetThemeInTheProgram() const { return int32(kTheme); }
    void SetThemeInTheProgram(std::int32_t value) { setInt32(kTheme, value); }

    QByteArray ToBytes() const;
    // Copies bytes over the start of the record when there are 1 to 41 of them (the rest keeps
    // its present values); any other length changes nothing. True when taken.
    bool FromBytes(const QByteArray& bytes);

private:
    static constexpr int kFirstColor = 1;
    static constexpr int kSecondColor = 17;
    static constexpr int kDebugDimension = 33;
    static constexpr int kTheme = 37;

    QColor color(int offset) const;
    void setColor(int offset, const QColor& value);
    std::int32_t int32(int offset) const;
    void setInt32(int offset, std::int32_t value);
    std::uint16_t word(int offset) const;
    void setWord(int offset, std::uint16_t value);

    std::array<std::uint8_t, kSize> m_Image{};
};

class Settings : public QObject, public ZMLazySingleton<Settings>
{
    Q_OBJECT
    Q_PROPERTY(zm_rtm::LoadState CurrentLoadState READ GetLoadState WRITE SetLoadState NOTIFY
                   loadStateChanged)

public:
    ProgramSettings& GetProgramSettings() { return m_ProgramSettings; }

    // The program folder, with "/" separators and a trailing "/".
    QString GetProgramDirPath() const { return m_sProgramDirPath; }
    void SetProgramDirPath(const QString& path);
    // The program folder followed by the sub-folder's name (no separator added).
    QString GetLanguageDirPath() const;
    QString GetTemplatesDirPath() const;
    QString GetSoundsDirPath() const;

    // Translated, so that a translation file can change them.
    QString GetMainProgramTitle() const;
    QString GetProgramTitle() const;
    QString GetProgramOrganization() const { return m_sOrganization; }
    QString GetProgramApplication() const { return m_sApplication; }
    QString GetProgramFilterFiles() const { return m_sFilterFiles; }
    // Bare file names; the files lie in the templates folder.
    QString GetProgramSystemDictionaryFileName() const;
    QString GetProgramCategoriesFileName() const;
    QString GetProgramDimensionsFileName() const;

    QString GetLastProjectFileName() const { return m_sLastProjectFileName; }
    void SetLastProjectFileName(const QString& path) { m_sLastProjectFileName = path; }
    QString GetCurrentProjectFileName() const { return m_sCurrentProjectFileName; }
    void SetCurrentProjectFileName(const QString& path) { m_sCurrentProjectFileName = path; }

    // Newest first.
    QStringList& GetRecentFilesList() { return m_lRecentFiles; }
    void ClearRecentFiles() { m_lRecentFiles.clear(); }
    // Moves a listed path to the head; else drops the oldest while the list is full and puts
    // the path first. Nothing while the maximum is 0.
    void AddRecentFile(const QString& path);
    void RemoveRecentFile(const QString& path) { m_lRecentFiles.removeAll(path); }
    void LoadRecentFiles();
    void SaveRecentFiles();

    void LoadProgramSettings();
    void SaveProgramSettings();

    LoadState GetLoadState() const { return m_LoadState.load(); }
    // Emits loadStateChanged only when the state changes.
    void SetLoadState(LoadState state);

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

signals:
    void loadStateChanged(zm_rtm::LoadState state);

private:
    friend class ZMLazySingleton<Settings>;
    Settings();
    ~Settings() override = default;

    ProgramSettings m_ProgramSettings;
    QString m_sProgramDirPath;
    QString m_sMainProgramTitle;
    QString m_sProgramTitle;
    QString m_sOrganization;
    QString m_sApplication;
    QString m_sFilterFiles;
    QString m_sLastProjectFileName;
    QString m_sCurrentProjectFileName;
    QStringList m_lRecentFiles;
    std::atomic<LoadState> m_LoadState{NoProject};
};

} // namespace zm_rtm

extern template class ZMLazySingleton<zm_rtm::Settings>;
