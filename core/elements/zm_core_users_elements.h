#pragma once

// The users of a workstation in the project tree, below its "Users" folder: the default users
// group (72) with its default users (73), and standard users groups (70) with their standard users
// (71). A group holds the rights of its members, a user the account (login, password verifier,
// names, contact data, two flags). Each element holds its settings by value (one settings element
// template serves the four kinds) and is edited in its editor page; its property sheet shows only
// the base element's rows.
//
// The element factory makes all four kinds (registered in the .cpp); the workstation creates the
// folder with its first group and user.
//
// Ownership: elements are owned by their parents (shared pointers); GetSettings points into the
// element and is valid while the element lives. The editor page belongs to the main tab view.
// Thread: GUI thread.
// Errors: none; Load always returns true, damaged settings values keep their defaults.

#include "core/base/zm_core_editable_element.h"
#include "core/elements/zm_core_settings_element.h"
#include "core/settings/zm_user_settings.h"
#include "core/settings/zm_users_group_settings.h"

inline constexpr char kUsersDefaultGroupEditor[] = "ZMUsersDefaultGroupEditorWidget";
inline constexpr char kUserDefaultEditor[] = "ZMUserDefaultEditorWidget";
inline constexpr char kUsersGroupEditor[] = "ZMUsersGroupEditorWidget";
inline constexpr char kUserStandardEditor[] = "ZMUserStandardEditorWidget";

using ZMCoreUsersDefaultGroupElement =
    ZMCoreSettingsElement<ZMCoreEditableElement<kUsersDefaultGroupEditor>,
                          ZMUsersDefaultGroupSettings>;
using ZMCoreUserDefaultElement =
    ZMCoreSettingsElement<ZMCoreEditableElement<kUserDefaultEditor>, ZMUserDefaultSettings>;
using ZMCoreUsersStandardGroupElement =
    ZMCoreSettingsElement<ZMCoreEditableElement<kUsersGroupEditor>, ZMUsersStandardGroupSettings>;
using ZMCoreUserStandardElement =
    ZMCoreSettingsElement<ZMCoreEditableElement<kUserStandardEditor>, ZMUserStandardSettings>;

extern template class ZMCoreSettingsElement<ZMCoreEditableElement<kUsersDefaultGroupEditor>,
                                            ZMUsersDefaultGroupSettings>;
extern template class ZMCoreSettingsElement<ZMCoreEditableElement<kUserDefaultEditor>,
                                            ZMUserDefaultSettings>;
extern template class ZMCoreSettingsElement<ZMCoreEditableElement<kUsersGroupEditor>,
                                            ZMUsersStandardGroupSettings>;
extern template class ZMCoreSettingsElement<ZMCoreEditableElement<kUserStandardEditor>,
                                            ZMUserStandardSettings>;

namespace zm_users {

// The account of a user element of either kind; null for any other element.
const ZMUserSettingsBase* Account(const ZMCoreBaseElement& element);

// Whether the user's marks let it log in at the runtime: an account marked "Temporarily
// unavailable" may not, except the default group's only user, whose mark every new project's
// default user carries and the development environment does not let the engineer clear while
// that user is alone. False for an element that is no user.
bool IsAvailable(const ZMCoreBaseElement& user);

} // namespace zm_users
