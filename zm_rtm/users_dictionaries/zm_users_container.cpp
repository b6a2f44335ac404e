/*
 * Holds the project's user groups and the current user, finds accounts by login and password, and
 * answers what the current user may do. The groups arrive through the receiver and SetUsers;
 * SetCurrent or SetCurrentDefaultUser then picks the user whom the rights getters judge. One
 * read-write lock guards the list and the current pointer, and it also covers the changes made
 * here to a user's settings. The helpers in the unnamed namespace take no lock themselves. Without
 * a current user the rights getters answer false.
 */
#include "zm_rtm/users_dictionaries/zm_users_container.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_arm_settings_container.h"
#include "core/elements/zm_core_users_elements.h"
#include "zm_common/process/zm_assert.h"

namespace {

// Null is allowed and is no user, so callers can pass the current user unchecked.
bool isUser(const ZMCoreBaseElement* element)
{
    return element && (element->GetType() == ZMElementType::Standard_User ||
                       element->GetType() == ZMElementType::Default_User);
}

bool isGroup(const ZMCoreBaseElement* element)
{
    return element && (element->GetType() == ZMElementType::Group_Users ||
                       element->GetType() == ZMElementType::Default_Users);
}

// Both user kinds offer the same account fields: visit calls f with the settings of whichever
// kind user is. user must be of a user kind.
template <typename F> decltype(auto) visitUserSettings(ZMCoreBaseElement* user, F&& f)
{
    // The type chooses the cast and the assertion confirms it. f is compiled for both settings
    // classes and must return the same type for each, because the two return statements share one
    // deduced type.
    if (user->GetType() == ZMElementType::Standard_User) {
        auto* standard = dynamic_cast<ZMCoreUserStandardElement*>(user);
        ZM_ASSERT(standard);
        return f(*standard->GetSettings());
    }
    auto* byDefault = dynamic_cast<ZMCoreUserDefaultElement*>(user);
    ZM_ASSERT(byDefault);
    return f(*byDefault->GetSettings());
}

// The same for the two group kinds; group must be of a group kind.
template <typename F> decltype(auto) visitGroupSettings(ZMCoreBaseElement* group, F&& f)
{
    if (group->GetType() == ZMElementType::Group_Users) {
        auto* standard = dynamic_cast<ZMCoreUsersStandardGroupElement*>(group);
        ZM_ASSERT(standard);
        return f(*standard->GetSettings());
    }
    auto* byDefault = dynamic_cast<ZMCoreUsersDefaultGroupElement*>(group);
    ZM_ASSERT(byDefault);
    return f(*byDefault->GetSettings());
}

// Null entries are left out, which lets childrenOf use the result without a check.
ChildElements_sp_t groupsOf(const ChildElements_sp_t& users, ZMElementType type)
{
    ChildElements_sp_t groups;
    for (const auto& element : users)
        if (element && element->GetType() == type)
            groups.append(element);
    return groups;
}

ChildElements_sp_t childrenOf(const ChildElements_sp_t& groups)
{
    ChildElements_sp_t children;
    for (const auto& group : groups)
        children.append(group->GetChildren());
    return children;
}

// Walks every user of every group in list order until f returns true; returns that user.
template <typename F> ZMCoreBaseElement* findUser(const ChildElements_sp_t& users, F&& f)
{
    for (const auto& group : users) {
        if (!isGroup(group.data()))
            continue;
        // Children that are not users are passed over before f sees them, so f may call
        // visitUserSettings at once.
        for (const auto& child : group->GetChildren())
            if (isUser(child.data()) && f(child.data()))
                return child.data();
    }
    return nullptr;
}

// Without a settings container, a default-made ZMARMSettings gives the answer.
bool passwordSystemDisabled()
{
    ZMARMSettings settings;
    if (ZMCoreArmSettingsContainer::isInstance())
        ZMCoreArmSettingsContainer::getInstance()->GetSettings(settings);
    return settings.DisablePasswordSystem();
}

// The login must be equal, upper and lower case included; the password is checked only when it is.
bool matches(ZMCoreBaseElement* user, const QString& login, const QString& password)
{
    return visitUserSettings(user, [&](const auto& settings) {
        return settings.Login() == login && settings.CheckPassword(password);
    });
}

bool hasPassword(ZMCoreBaseElement* user)
{
    return visitUserSettings(user, [](const auto& settings) { return settings.HasPassword(); });
}

} // namespace

// Here a further list reaches the existing container and replaces the old one, unlike the
// dictionaries receiver, which ignores it.
void zm_rtm::InstallUsersReceiver()
{
    ZMCore::SetUsersReceiver(
        [](const ChildElements_sp_t& users) { ZMUsersContainer::instance()->SetUsers(users); });
}

template class ZMLazySingleton<ZMUsersContainer>;

ZMUsersContainer::ZMUsersContainer(const ChildElements_sp_t& users) : m_lUsers(users) {}

void ZMUsersContainer::SetUsers(const ChildElements_sp_t& users)
{
    QWriteLocker lock(&m_Lock);
    // An equal list changes nothing, so the current user stays logged in when the same groups are
    // handed over again.
    if (users == m_lUsers)
        return;
    m_lUsers = users;
    // The current user points into the groups; another list may no longer hold it.
    m_pCurrent = nullptr;
}

// Returns a copy of the list, so the caller can walk it after the lock is released.
ChildElements_sp_t ZMUsersContainer::GetUsers() const
{
    QReadLocker lock(&m_Lock);
    return m_lUsers;
}

ChildElements_sp_t ZMUsersContainer::GetGroupStandartUsers() const
{
    QReadLocker lock(&m_Lock);
    return groupsOf(m_lUsers, ZMElementType::Group_Users);
}

ChildElements_sp_t ZMUsersContainer::GetGroupDefaultUsers() const
{
    QReadLocker lock(&m_Lock);
    return groupsOf(m_lUsers, ZMElementType::Default_Users);
}

// The lock is held only while the groups are picked. The picked list shares the groups and keeps
// them alive while their children are gathered.
ChildElements_sp_t ZMUsersContainer::GetStandartUsers() const
{
    return childrenOf(GetGroupStandartUsers());
}

ChildElements_sp_t ZMUsersContainer::GetDefaultUsers() const
{
    return childrenOf(GetGroupDefaultUsers());
}

// The last user of a name wins: with "A", "B", "A" the third is returned. The lambda returns false
// throughout to force the full walk, so findUser's own result is of no use here.
ZMCoreBaseElement* ZMUsersContainer::GetUser(const QString& name) const
{
    QReadLocker lock(&m_Lock);
    ZMCoreBaseElement* last = nullptr;
    findUser(m_lUsers, [&](ZMCoreBaseElement* user) {
        if (user->GetName() == name)
            last = user;
        return false;
    });
    return last;
}

// The pointer is not owned by the caller. The element lives through the group list, so do not keep
// the pointer across a SetUsers with another list.
ZMCoreBaseElement* ZMUsersContainer::GetCurrent() const
{
    QReadLocker lock(&m_Lock);
    return m_pCurrent;
}

// Null means nobody is logged in. Any other user must belong to the present list, since the
// container stores only the bare pointer.
void ZMUsersContainer::SetCurrent(ZMCoreBaseElement* user)
{
    QWriteLocker lock(&m_Lock);
    m_pCurrent = user;
}

// Takes the first default user in list order; when there is none, the current user stays as it
// was.
void ZMUsersContainer::SetCurrentDefaultUser()
{
    QWriteLocker lock(&m_Lock);
    ZMCoreBaseElement* first = findUser(m_lUsers, [](ZMCoreBaseElement* user) {
        return user->GetType() == ZMElementType::Default_User;
    });
    if (first)
        m_pCurrent = first;
}

// All conditions must hold for the same account. One that matches but is unavailable or has no
// password does not end the walk, so a later account with the same login can still be returned.
// The current user is not changed; that is left to SetCurrent.
ZMCoreBaseElement* ZMUsersContainer::FindUser(const QString& login, const QString& password) const
{
    QReadLocker lock(&m_Lock);
    return findUser(m_lUsers, [&](ZMCoreBaseElement* user) {
        return matches(user, login, password) && zm_users::IsAvailable(*user) && hasPassword(user);
    });
}

// Asks FindUser's conditions without a given password: a login that is not empty, an available
// account and a password that is set. One such user is enough and ends the walk.
bool ZMUsersContainer::AnyoneCanLogIn() const
{
    QReadLocker lock(&m_Lock);
    return findUser(m_lUsers, [](ZMCoreBaseElement* user) {
               const bool hasLogin = visitUserSettings(
                   user, [](const auto& settings) { return !settings.Login().isEmpty(); });
               return hasLogin && zm_users::IsAvailable(*user) && hasPassword(user);
           }) != nullptr;
}

// Explains a FindUser that returned null; None then means that no account matched the login and
// password. Availability is asked first, so a matching account that is unavailable and also lacks
// a password gives Unavailable. A matching account without an obstacle is passed over and the walk
// goes on.
ZMUsersContainer::Refusal ZMUsersContainer::RefusalOf(const QString& login,
                                                      const QString& password) const
{
    QReadLocker lock(&m_Lock);
    Refusal why = Refusal::None;
    findUser(m_lUsers, [&](ZMCoreBaseElement* user) {
        if (!matches(user, login, password))
            return false;
        if (!zm_users::IsAvailable(*user))
            why = Refusal::Unavailable;
        else if (!hasPassword(user))
            why = Refusal::NoPassword;
        else
            return false;
        return true;
    });
    return why;
}

// Compares with the current user alone; other accounts with the same login play no part.
bool ZMUsersContainer::CheckCurrentUser(const QString& login, const QString& password) const
{
    QReadLocker lock(&m_Lock);
    return isUser(m_pCurrent) && matches(m_pCurrent, login, password);
}

QString ZMUsersContainer::GetCurrentFIO() const
{
    // Asked before the lock is taken, so the settings container is not called while the users are
    // locked.
    if (passwordSystemDisabled())
        return QString();
    QReadLocker lock(&m_Lock);
    if (!isUser(m_pCurrent))
        return QString();
    return visitUserSettings(m_pCurrent, [](const auto& settings) {
        const QString name = settings.Name();
        const QString surname = settings.Surname();
        const QString patronymic = settings.Patronymic();
        // "Doe", "Jane", "Ann" gives "Doe J. A.", and without the patronymic "Doe J.". Without a
        // name the surname stands alone, but a patronymic with no name gives an empty text. The
        // test also guards name.at(0), which needs at least one character.
        if (name.isEmpty())
            return patronymic.isEmpty() ? surname : QString();
        QString text = surname + QLatin1Char(' ') + name.at(0) + QLatin1Char('.');
        if (!patronymic.isEmpty())
            text += QLatin1Char(' ') + patronymic.at(0) + QLatin1Char('.');
        return text;
    });
}

void ZMUsersContainer::SetCurrentFIO(const QString& surname, const QString& name,
                                     const QString& patronymic)
{
    // The write lock is needed although the pointer stays the same, because the settings are
    // changed in place inside the shared element. Without a current user the call does nothing.
    QWriteLocker lock(&m_Lock);
    if (!isUser(m_pCurrent))
        return;
    visitUserSettings(m_pCurrent, [&](auto& settings) {
        settings.setSurname(surname);
        settings.setName(name);
        settings.setPatronymic(patronymic);
    });
}

bool ZMUsersContainer::PasswordSystemDisabled()
{
    return passwordSystemDisabled();
}

// This flag belongs to the user's own settings, while the rights below come from the group.
bool ZMUsersContainer::GetResetPasRoot() const
{
    QReadLocker lock(&m_Lock);
    if (!isUser(m_pCurrent))
        return false;
    return visitUserSettings(m_pCurrent, [](const auto& settings) { return settings.ResetPass(); });
}

// The right is read from the group that is the parent of the current user, so all users of a group
// share it. A parent that is not a user group grants nothing.
bool ZMUsersContainer::groupRight(GroupRight right) const
{
    QReadLocker lock(&m_Lock);
    if (!isUser(m_pCurrent))
        return false;
    ZMCoreBaseElement* group = m_pCurrent->GetParent();
    ZM_ASSERT(group);
    if (!isGroup(group))
        return false;
    return visitGroupSettings(group, [right](const auto& settings) {
        switch (right) {
        case GroupRight::StartRTM:
            return settings.StartRTM();
        case GroupRight::StopRTM:
            return settings.StopRTM();
        case GroupRight::Receipt:
            return settings.Receipt();
        case GroupRight::Debug:
            return settings.Debug();
        }
        // Reached only by a value without a case above. A new GroupRight needs its own case, or it
        // is refused for everybody.
        return false;
    });
}

// This getter and the three after it take no lock, because groupRight takes it for them.
bool ZMUsersContainer::GetStartRTMRoot() const
{
    return groupRight(GroupRight::StartRTM);
}

bool ZMUsersContainer::GetStopRTMRoot() const
{
    return groupRight(GroupRight::StopRTM);
}

bool ZMUsersContainer::GetReceiptRoot() const
{
    return groupRight(GroupRight::Receipt);
}

bool ZMUsersContainer::GetDebugRoot() const
{
    return groupRight(GroupRight::Debug);
}

// A default group may operate any screen. A standard group may operate only those in its list:
// with 3 and 7 listed, 7 gives true and 5 gives false. A parent of another kind fails the cast and
// gives false.
bool ZMUsersContainer::GetOperateScreenRoot(long screenId) const
{
    QReadLocker lock(&m_Lock);
    if (!isUser(m_pCurrent))
        return false;
    ZMCoreBaseElement* group = m_pCurrent->GetParent();
    ZM_ASSERT(group);
    if (group->GetType() == ZMElementType::Default_Users)
        return true;
    auto* standard = dynamic_cast<ZMCoreUsersStandardGroupElement*>(group);
    return standard && standard->GetSettings()->screensID().contains(screenId);
}

// A current user is a precondition, which the assertion states. The password goes into the
// settings of the shared element, so later checks through matches use the new one.
void ZMUsersContainer::newPassword(const QString& password)
{
    QWriteLocker lock(&m_Lock);
    ZM_ASSERT(m_pCurrent);
    if (!isUser(m_pCurrent))
        return;
    visitUserSettings(m_pCurrent, [&](auto& settings) { settings.setPassword(password); });
}

// Emits without the lock, because directly connected slots run inside the emit and may call
// methods that take it. Do not call it with the lock held.
void ZMUsersContainer::FaultLogin()
{
    emit onFaultLogin();
}
