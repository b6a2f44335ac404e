#pragma once

// What the export for the runtime checks while it writes the runtime project file: the users
// against the workstation's login rules, empty user groups and dictionaries, dictionaries whose
// rows the runtime could not tell apart, the system dictionary file, the start screen, whether
// anybody can log in and start the project at the runtime, ST
// programs without code, the order of the value limits of tags, registers, generators and
// databases, the Modbus drivers' addresses and ports, the workstation's archive connection once a
// tag is marked for archiving, and what R5 can carry: the ids of the elements read from another
// station (up to 65535) and the fraction of REAL and LREAL values read or served over it (lost).
//
// A check never stops the export: it hands its line to the sink, and an error line fails the
// stage that is running (the file is then not written). The project keeps no password in clear,
// only a verifier, so the length and character rules of a password are enforced where it is set;
// here a user without a password is reported instead.
//
// Ownership: borrows the workstation settings; the elements belong to the project.
// Thread: the caller's (GUI thread).
// Errors: reported through the sink; nothing is thrown.

#include <QString>

#include <functional>

class ZMARMSettings;
class ZMCoreBaseElement;

enum class ZMExportMessageCategory : int
{
    Message = 0,
    Warning = 1,
    Error = 2,
};

// One line of the export's message list.
struct ZMExportFilterItem
{
    ZMExportMessageCategory category = ZMExportMessageCategory::Message;
    QString text;
};

class ZMExportChecks
{
public:
    // A line; an error line also fails the running stage.
    using Sink = std::function<void(ZMExportMessageCategory, const QString&)>;

    // systemDictionaryFile: the full path of the system dictionary in the templates folder.
    ZMExportChecks(const ZMARMSettings& arm, const QString& systemDictionaryFile, Sink sink);

    // At the start of the users stage: the warning that the password system is off.
    void BeginUsers();
    // At the start of the dictionaries stage: the system dictionary file must exist.
    void BeginDictionaries();
    // Before the screens are written: a start screen below the workstation's screens folder.
    void StartScreen(const ZMCoreBaseElement* workstation);
    // At the start of the users stage: with the password system on, some user must be able to
    // log in (a login and a password); and some user who can be at the runtime's controls (the
    // default user while the password system is off, one who can log in while it is on) must be
    // in a group with the right to start. Without either the exported project cannot be run.
    void UsersCanRun(const ZMCoreBaseElement* workstation);
    // Every element that gets a record, by its kind: users and groups, dictionaries, ST programs,
    // value-processing elements of the drivers and the Modbus drivers; other kinds pass.
    void Record(ZMCoreBaseElement& element);

    // The path of an element as a chain of quoted names: A" -> "B" -> "C (the line's own
    // quotes close it).
    static QString QuotedPath(const ZMCoreBaseElement& element);

private:
    void users(ZMCoreBaseElement& element);
    void dictionary(ZMCoreBaseElement& element);
    void driver(ZMCoreBaseElement& element);
    // Ids and REAL values that cross between stations.
    void r5Values(ZMCoreBaseElement& element);
    void archiveSetting(ZMCoreBaseElement& element);
    void user(const ZMCoreBaseElement& element, const QString& name, const QString& surname,
              const QString& login, bool hasPassword);
    void error(const QString& text);
    void warning(const QString& text);

    const ZMARMSettings& m_Arm;
    QString m_sSystemDictionaryFile;
    Sink m_Sink;
    bool m_bArchiveChecked = false;
};
