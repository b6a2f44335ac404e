#pragma once

// The users of the open runtime project and the operator on duty. The project core hands the
// "users" section (the user groups, each with its users as children) to the container when it
// opens a project; the main window makes the first default user current or lets the login dialog
// choose one; screens, the event log, the R5 requests and the main window's refresh ask for the
// operator's display name and rights.
//
// Ownership: a process-wide singleton. The container shares the groups of the list; the current
// user is a plain pointer into them, never owned, and is forgotten whenever the list changes.
// Thread: the GUI thread changes the list, the current user and the current user's names and
// password; the worker thread, the R5 server's thread and the GUI thread read, all under one
// readers-writer lock (changes exclusive, queries shared). instance() and releaseInstance() run
// on the GUI thread while no other thread uses the container.
// Errors: odd states answer false, null or the empty text; a current user of a user kind that is
// not the matching element class, a current user without parent in a rights question and
// newPassword without a current user are programming errors (ZM_ASSERT).

#include "core/base/zm_core_base_element.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <QObject>
#include <QReadWriteLock>
#include <QString>

namespace zm_rtm {
// Makes the project core hand the "users" section to ZMUsersContainer.
void InstallUsersReceiver();
} // namespace zm_rtm

class ZMUsersContainer : public QObject, public ZMLazySingleton<ZMUsersContainer>
{
    Q_OBJECT

public:
    // instance(users) makes the container with a copy of users when there is none, else the
    // argument is ignored; instance() makes it empty.

    // Replaces the groups; a different list forgets the current user.
    void SetUsers(const ChildElements_sp_t& users);
    ChildElements_sp_t GetUsers() const;
    ChildElements_sp_t GetGroupStandartUsers() const;
    ChildElements_sp_t GetGroupDefaultUsers() const;
    ChildElements_sp_t GetStandartUsers() const;
    ChildElements_sp_t GetDefaultUsers() const;
    // The last user (of any group) whose element name is name, or null.
    ZMCoreBaseElement* GetUser(const QString& name) const;

    ZMCoreBaseElement* GetCurrent() const;
    void SetCurrent(ZMCoreBaseElement* user);
    // Makes the first default user current; without one the current user stays.
    void SetCurrentDefaultUser();

    // The first user in list order (groups, then their users) whose login is login exactly and
    // whose stored verifier accepts password, of those that may log in; null when none does. A
    // user marked "Temporarily unavailable" may not, except the default group's only user (whose
    // mark the development environment does not let the engineer clear), nor a user without a
    // password, whom anyone knowing the login could be. Takes a fraction of a second per user with
    // that login (the verifier is a slow hash).
    ZMCoreBaseElement* FindUser(const QString& login, const QString& password) const;
    // Whether some user could be found by FindUser at all: one with a login and a password who
    // may log in.
    bool AnyoneCanLogIn() const;
    // Why login and password, those of a user, log nobody in: what a refused login tells the
    // operator. None when they are no user's or log in.
    enum class Refusal
    {
        None,
        Unavailable, // marked "Temporarily unavailable"
        NoPassword   // the account has no password (and none was typed)
    };
    Refusal RefusalOf(const QString& login, const QString& password) const;
    // Whether login and password are those of the current user.
    bool CheckCurrentUser(const QString& login, const QString& password) const;

    // The operator's name as it goes into records: "Surname N. P.", "Surname N." or "Surname";
    // empty while the password system is disabled or nobody is current.
    QString GetCurrentFIO() const;
    void SetCurrentFIO(const QString& surname, const QString& name, const QString& patronymic);

    // Whether the workstation's password system is off: nobody is logged in, the records name
    // nobody, and the rights are not asked.
    static bool PasswordSystemDisabled();

    // The current user's own password-reset right.
    bool GetResetPasRoot() const;
    // The rights of the current user's group.
    bool GetStartRTMRoot() const;
    bool GetStopRTMRoot() const;
    bool GetReceiptRoot() const;
    bool GetDebugRoot() const;
    // Whether the current user may operate the items of the screen with element id screenId
    // (change values through them): a user of the default users group any screen, a user of a
    // standard group the screens of the group's list ("Access to screens"); false without a
    // current user.
    bool GetOperateScreenRoot(long screenId) const;

    // Stores a new verifier for the current user (in the loaded project only).
    void newPassword(const QString& password);

    // Three failed logins while a project opens: the main window closes the project.
    void FaultLogin();

    ZMUsersContainer(const ZMUsersContainer&) = delete;
    ZMUsersContainer& operator=(const ZMUsersContainer&) = delete;

signals:
    void onFaultLogin();

private:
    friend class ZMLazySingleton<ZMUsersContainer>;
    explicit ZMUsersContainer(const ChildElements_sp_t& users = ChildElements_sp_t());
    ~ZMUsersContainer() override = default;

    enum class GroupRight
    {
        StartRTM,
        StopRTM,
        Receipt,
        Debug
    };
    bool groupRight(GroupRight right) const;

    mutable QReadWriteLock m_Lock;
    ChildElements_sp_t m_lUsers;
    ZMCoreBaseElement* m_pCurrent = nullptr;
};

extern template class ZMLazySingleton<ZMUsersContainer>;
