#pragma once

#include "core/base/zm_core_flavour.h"

#if defined(ZM_RTM)
// The runtime's project core is a class of its own under the same name.
#include "core/base/zm_core_rtm.h"
#else

// The open project of the development environment: its settings, the top-level elements of the
// project tree, the modified flag, the last failure text and the loading progress. It opens and
// saves the project file, shows the project's own properties and answers questions about the
// whole tree (all variables, dictionaries, programs, drivers, workstations ...).
//
// Ownership: the main window creates one ZMCore per open project and deletes it when the project
// is closed or fails to open. The top-level list owns the subtrees through shared pointers; lists
// returned by the queries share the elements, they do not copy them.
// Thread: GUI thread only; no locks. Progress is emitted synchronously.
// Errors: open, save, backup and close never throw; they return false and keep
// "Error: " + the failure text + "." as the last error (GetLastSError). Numbered failure texts of
// the project file end in " Error <n>.", so the last error ends with two full stops there.
//
// The runtime's project core is another class under the same name (core/base/zm_core_rtm.h);
// code shared by both programs reaches the open project only through the seams described in
// docs/architecture.md, never through members of this class.

#include "core/base/izm_properties_handler.h"
#include "core/base/zm_core_base_element.h"
#include "core/settings/zm_project_settings.h"
#include "zm_common/values/zm_types.h"

#include <QObject>
#include <QSharedPointer>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

#include <exception>

class QWidget;
namespace zm_core_detail {
class ProjectFileWriter;
}

class ZMCore : public QObject, public IZMPropertiesHandler
{
    Q_OBJECT

public:
    // The environment's own version as ZMSave takes it: major << 24 | minor << 16 | build.
    static constexpr unsigned kIDEVersion = (1u << 24) | (1u << 16) | 160u;

    ZMCore();
    ~ZMCore() override;

    ZMCore(const ZMCore&) = delete;
    ZMCore& operator=(const ZMCore&) = delete;

    // The top-level list itself.
    ChildElements_sp_t& GetCoreElements() { return m_lCoreElements; }
    ZMProjectSettings* GetProjectSettings() { return &m_ProjectSettings; }
    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified)
    {
        m_bModified = modified;
        ++m_uModifiedMarks;
    }
    // Counts the calls of SetModified: an editor that takes its own change back sees by it that
    // nothing else was marked since, so that the project is as it was saved again.
    Zm::uint64_t ModifiedMarks() const { return m_uModifiedMarks; }
    QString GetLastSError() const { return m_sLastError; }

    // Drops the element tree and the last error; settings, modified flag and id counter stay.
    void Clear();
    // Clear, not modified; true.
    bool ZMClose();

    // --- The project file.
    // Replaces the project's contents with the file's, read through ZMProjectFileReader. A file
    // that is refused leaves the project (settings, tree, modified flag), the id counter and the
    // element registry as they were. creation stamps the date of creation (the new-project and
    // save-as commands reopen the written file so). parent is not used.
    bool ZMOpen(QString path, bool creation, QWidget* parent);
    // Writes the project to path: to a temporary file in the same folder that replaces path only
    // once completely written, so a failed save leaves the old file as it was. keepOld first
    // copies the old file to path + "~".
    bool ZMSave(unsigned version, const QString& path, bool keepOld);
    // The backup copy path + "~" of an existing file; true when there is nothing to keep. A path
    // that already ends in "~" has no distinct backup name and is left alone. An old backup is
    // replaced only by a complete copy, in one rename.
    bool KeepOld(const QString& path);
    // Creates and loads the elements below one element node, recursively, with the reader's
    // checks made before any is created; throws std::logic_error with the failure text (the
    // caller's entry point catches it).
    void AddChildElement(const boost::property_tree::ptree& node,
                         QSharedPointer<ZMCoreBaseElement>& parent, const QString& path);
    // Appends one element node per child to node, recursively.
    void SaveChildElement(boost::property_tree::ptree& node, const ChildElements_sp_t& children,
                          const QString& path);

    // --- The property-sheet handler: the project settings.
    void UpdateProperties(QVariant command, QVariant data) override;
    void UpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    void UndoUpdateProperties(boost::property_tree::ptree& tree, QVariant value) override;
    QFlags<GetPropertiesFlag> PropertiesFlags() override { return m_PropertiesFlags; }
    void SetPropertiesFlags(QFlags<GetPropertiesFlag> flags) override { m_PropertiesFlags = flags; }
    void ShowProperties(QFlags<GetPropertiesFlag> flags) override;
    void ResetProperties() override;

    // --- Queries by kind. The no-argument forms start at the group of the first workstation of
    // the first "objects" element ("channels", "message_dictionaries", "programs",
    // "diagnostics_and_service", "users") or at the first "sources_destinations" element, and
    // give an empty list when the project lacks it. The start forms collect below the given
    // element (never the element itself), pre-order.
    ChildElements_sp_t GetVariablesElementsList();
    ChildElements_sp_t GetVariablesElementsList(QSharedPointer<ZMCoreBaseElement>& start);
    ChildElements_sp_t GetDictionaryElementsList();
    ChildElements_sp_t GetDictionaryElementsList(QSharedPointer<ZMCoreBaseElement>& start);
    ChildElements_sp_t GetSysVariablesElementsList();
    ChildElements_sp_t GetSysVariablesElementsList(QSharedPointer<ZMCoreBaseElement>& start);
    ChildElements_sp_t GetProgramElementsList();
    ChildElements_sp_t GetProgramElementsList(QSharedPointer<ZMCoreBaseElement>& start);
    ChildElements_sp_t GetUserElementsList();
    ChildElements_sp_t GetUserElementsList(QSharedPointer<ZMCoreBaseElement>& start);
    // The drivers: the children of the category elements below "sources_destinations" (filters
    // excepted).
    ChildElements_sp_t GetDriverElementsList();
    ChildElements_sp_t GetDriverElementsList(QSharedPointer<ZMCoreBaseElement>& start);
    // Every workstation of the tree, top-level ones included, pre-order.
    ChildElements_sp_t GetArmsElementList();
    bool IsArmElement();
    // Whether a driver, its children or their children (no deeper) refer to the filter or the
    // message dictionary; whether a system variable refers to the dictionary.
    bool IsSushFilterInDrivers(long id);
    bool IsSushMessageLogInDrivers(long id);
    bool IsSushMessageLogInSystemMessageVariables(long id);

    // Helpers of the queries: append what they collect below element (or list) to list.
    void AddVariableToList(QSharedPointer<ZMCoreBaseElement>& element, ChildElements_sp_t& list);
    void AddDictionaryToList(QSharedPointer<ZMCoreBaseElement>& element, ChildElements_sp_t& list);
    void AddSysVariableToList(QSharedPointer<ZMCoreBaseElement>& element, ChildElements_sp_t& list);
    void AddProgramToList(QSharedPointer<ZMCoreBaseElement>& element, ChildElements_sp_t& list);
    void AddUserToList(QSharedPointer<ZMCoreBaseElement>& element, ChildElements_sp_t& list);
    void AddDriverToList(QSharedPointer<ZMCoreBaseElement>& element, ChildElements_sp_t& list);
    void GetArmToList(ChildElements_sp_t& source, ChildElements_sp_t& list);
    bool IsArmElement(ChildElements_sp_t& list);

signals:
    // Progress of opening and saving: (-1, 1) start, (total, position) a step, (-1, 0) end.
    void signalOnLoading(Zm::int32_t total, Zm::uint32_t position);
    // While an open reads the file through before its first step: after each megabyte, so that
    // a window can go on answering.
    void signalOnReading();

private:
    // A list query: walk from start (its folder) into a new list.
    using ListWalk = void (ZMCore::*)(QSharedPointer<ZMCoreBaseElement>&, ChildElements_sp_t&);
    ChildElements_sp_t listFrom(QSharedPointer<ZMCoreBaseElement>& start, ListWalk walk);
    ChildElements_sp_t listFromFolder(QSharedPointer<ZMCoreBaseElement> start, ListWalk walk);
    // The loading progress: a run of total, stepped once per element; steps are reported when
    // they change the shown per cent and at the last one.
    void beginProgress(Zm::int32_t total);
    void stepProgress();
    void failWith(const std::exception& error);
    void saveElement(boost::property_tree::ptree& parent, ZMCoreBaseElement& element,
                     const QString& path);
    void streamElement(zm_core_detail::ProjectFileWriter& writer, ZMCoreBaseElement& element,
                       int indent);

    ZMProjectSettings m_ProjectSettings;
    ChildElements_sp_t m_lCoreElements;
    QString m_sLastError;
    bool m_bModified = false;
    Zm::uint64_t m_uModifiedMarks = 0;
    Zm::int32_t m_iLoadingTotal = 0;
    Zm::uint32_t m_uLoadingPosition = 0;
    QFlags<GetPropertiesFlag> m_PropertiesFlags;
    Zm::uint32_t m_uLoadingLast = 0; // the position of the run's last step
    Zm::int64_t m_iLoadingShownPercent = -1;
};

#endif // ZM_RTM
