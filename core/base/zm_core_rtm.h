#pragma once

// The runtime's project core (the runtime build of ZMCore; include core/base/zm_core.h). It opens
// an exported runtime project file, creates every element of it through the element factory,
// files the top-level elements of the sections "screens", "variables", "sys_variables",
// "programs" and "drivers" into five lists, hands the "users" and "dictionaries" sections to the
// runtime's containers and re-creates the workstation settings container from "arm". The runtime
// never edits or saves a project: the modified flag is always false.
//
// Ownership: the main window makes one core per project it opens, calls ZMOpen once, and on
// closing ZMClose, Clear and delete. The lists own the top-level elements through shared
// pointers; children hang below their parents. The workstation settings, users and dictionaries
// containers outlive the core (the main window releases them).
// Thread: ZMOpen, ZMClose and Clear run on the GUI thread while no cycle runs, without a lock;
// during a run the worker thread walks the lists under the project mutex, and the debug windows
// read them from the GUI thread (the lists do not change while a project is open).
// Errors: ZMOpen and ZMClose never throw: a failure inside is a std::logic_error whose text ends
// in " Error <n>." (1 to 10 for the file), kept as "Error: " + text + "." (GetLastSError) with a
// false result; a failed open leaves the core closed.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_main_thread_stage.h"
#include "core/settings/zm_project_settings.h"
#include "zm_common/values/zm_types.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>

class QWidget;
class ZMProjectFileReader;

class ZMCore : public QObject
{
    Q_OBJECT

public:
    // Receives the top-level elements of the "users" or "dictionaries" section. The runtime's
    // users and dictionaries containers live above the project core and install their receivers
    // at start; without one a section is read and dropped. A receiver may refuse the section
    // with a std::logic_error, which fails the open.
    using SectionReceiver = std::function<void(const ChildElements_sp_t& elements)>;
    static void SetUsersReceiver(SectionReceiver receiver);
    static void SetDictionariesReceiver(SectionReceiver receiver);

    ZMCore();
    ~ZMCore() override;

    ZMCore(const ZMCore&) = delete;
    ZMCore& operator=(const ZMCore&) = delete;

    // Opens the runtime project file fileName; parent becomes the parent of the workstation
    // settings container's dialogs. flag is not used. Last, binds the plug-in libraries: the R5
    // server's, the drivers', the programs' (errors 100 to 106, 201, 202).
    bool ZMOpen(QString fileName, bool flag, QWidget* parent);
    // Unloads the ST, FBD, driver and R5 server libraries, in that order, and empties the
    // project. False (with the last error) when the drivers list holds an element that binds no
    // library (error 200); the other libraries are unloaded and the lists emptied all the same,
    // so no handle outlives the project.
    bool ZMClose();
    // Empties the five lists and the last error.
    void Clear();
    QString GetLastSError() const { return m_sLastError; }

    // The lists themselves, in file order.
    ChildElements_sp_t* GetScreens() { return &m_lScreens; }
    ChildElements_sp_t* GetVariables() { return &m_lVariables; }
    ChildElements_sp_t* GetSysVariables() { return &m_lSysVariables; }
    ChildElements_sp_t* GetPrograms() { return &m_lPrograms; }
    ChildElements_sp_t* GetDrivers() { return &m_lDrivers; }
    ZMProjectSettings* GetProjectSettings() { return &m_ProjectSettings; }

    // The screen to show first: the first screen marked as start screen, else the first screen;
    // null without screens. The chosen screen is marked as the main screen.
    ZMCoreBaseElement* GetMainScreen();

    // The runtime never saves: the argument is ignored and the flag cleared.
    void SetModified(bool) { m_bModified = false; }
    bool IsModified() const { return m_bModified; }

    // Held by the cycle for a whole stage (plain, not recursive).
    std::timed_mutex& ProjectMutex() { return m_ProjectMutex; }

    // --- Screens of a cycle that stands still (its station starved of the processor, stopped
    // or held up): what they show was read longer ago than the cycle vouches for. GUI thread,
    // every refresh of the window: once the run's last screens read stage ended longer ago than
    // periodMs and kScreensLateMs, every screen element that draws a linked value shows it not
    // current since that stage, once per such stand; the next read stage shows what it reads.
    // The age counts the time the machine slept (ZMBootClock), so after a suspend the screens
    // show what was read before it not current at once.
    static constexpr Zm::int64_t kScreensLateMs = 1000;
    void ShowScreenValuesIfStandingStill(Zm::int64_t periodMs);

    // --- The cycle (zm_core_rtm_cycle.cpp). One stage over the project, on the worker thread
    // (the thread's send signal is connected directly): the lists of the stage, each element
    // before its children, under the project mutex. Stage 10 first lets the workstation settings
    // container record the cycle and give the thread its next pause. An exception that leaves an
    // element ends the run through the thread's abort path (its error and stopped signals, no
    // stage 11); so does a project mutex still held after kStageLockWait, which only a run that
    // was terminated inside a stage leaves behind: the project must then be opened again.
    static constexpr int kStageLockWaitMs = 5000;
    void ExecuteThread(ZMMainThreadStage stage, ZMMainThread* thread);

    // --- Plug-in binding (zm_core_rtm_libraries.cpp); failures are std::logic_error with the
    // numbered texts, fileName (the project file) only names the file in error 100.
    // Every element of the drivers list binds its library (101, 102), else error 100.
    bool LoadDriverLibraries(const QString& fileName);
    // Every element of the programs list: ST programs (103, 104), FBD programs (105, 106), else
    // error 100.
    bool LoadProgramSTLibraries(const QString& fileName);
    bool UnloadProgramSTLibraries();
    bool UnloadProgramFBDLibraries();
    // Error 200 for an element that binds no library.
    bool UnloadDriverLibraries();

signals:
    // Loading progress: (-1, 1) begins, (0, n) after the n-th element node read, (-1, 0) ends.
    void signalOnLoading(Zm::int32_t MaxElements, Zm::uint32_t CurElementsCount);

private:
    using ptree = boost::property_tree::ptree;

    // root is the file's root node; the settings read their own section from it.
    void LoadProjectSettings(const ptree& root, const ptree& settingsNode);
    void LoadARM(const ptree& node, QWidget* parent);
    // The system dictionary alone, for a project without dictionaries: system messages take
    // their texts from the installed file whatever the project holds.
    void LoadInstalledSystemDictionary();
    // One element node read: the loading progress moves on.
    void stepLoading();
    // Hands the value archive the ids of the project's archived tags, once they are made.
    void tellOwnArchivedTags();
    void failWith(const std::exception& error);

    ZMProjectSettings m_ProjectSettings;
    ChildElements_sp_t m_lScreens;
    ChildElements_sp_t m_lVariables;
    ChildElements_sp_t m_lSysVariables;
    ChildElements_sp_t m_lPrograms;
    ChildElements_sp_t m_lDrivers;
    QString m_sLastError;
    bool m_bModified = false;
    Zm::uint32_t MaxElements = 0;
    Zm::uint32_t CurElementsCount = 0;
    std::timed_mutex m_ProjectMutex;
    // Steady milliseconds at the end of the run's last screens read stage (or of its start
    // stage), 0 while no run; the count of those stages, and the count a stand was shown at.
    std::atomic<Zm::int64_t> m_iScreensReadAtMs{0};
    std::atomic<Zm::uint64_t> m_uScreensReads{0};
    Zm::uint64_t m_uStandShownAt = 0;
};
