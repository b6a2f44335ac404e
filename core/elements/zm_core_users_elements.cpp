/*
 * Instantiates and registers the four user and group kinds, which are one template with different
 * editors and settings, and answers two questions about a user: which account it has and whether
 * it may log in. The second answer builds on the first and also looks at the user's place in the
 * tree.
 */
#include "core/elements/zm_core_users_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_settings_element_p.h"

template class ZMCoreSettingsElement<ZMCoreEditableElement<kUsersDefaultGroupEditor>,
                                     ZMUsersDefaultGroupSettings>;
template class ZMCoreSettingsElement<ZMCoreEditableElement<kUserDefaultEditor>,
                                     ZMUserDefaultSettings>;
template class ZMCoreSettingsElement<ZMCoreEditableElement<kUsersGroupEditor>,
                                     ZMUsersStandardGroupSettings>;
template class ZMCoreSettingsElement<ZMCoreEditableElement<kUserStandardEditor>,
                                     ZMUserStandardSettings>;

namespace {

const ZMTreeNodeElementRegistration<ZMCoreUsersDefaultGroupElement> defaultGroup{
    ZMElementType::Default_Users};
const ZMTreeNodeElementRegistration<ZMCoreUserDefaultElement> defaultUser{
    ZMElementType::Default_User};
const ZMTreeNodeElementRegistration<ZMCoreUsersStandardGroupElement> standardGroup{
    ZMElementType::Group_Users};
const ZMTreeNodeElementRegistration<ZMCoreUserStandardElement> standardUser{
    ZMElementType::Standard_User};

} // namespace

const ZMUserSettingsBase* zm_users::Account(const ZMCoreBaseElement& element)
{
    // The two user kinds are unrelated instantiations of the template, so each needs its own cast;
    // groups fail both and end at null. The result points into the element and must not outlive
    // it.
    if (const auto* standard = dynamic_cast<const ZMCoreUserStandardElement*>(&element))
        return standard->GetSettings();
    if (const auto* byDefault = dynamic_cast<const ZMCoreUserDefaultElement*>(&element))
        return byDefault->GetSettings();
    return nullptr;
}

bool zm_users::IsAvailable(const ZMCoreBaseElement& user)
{
    const ZMUserSettingsBase* account = Account(user);
    if (!account)
        return false;
    const ZMCoreBaseElement* group = user.GetParent();
    // The parent is tested before its children are counted, as a user may have none. A marked
    // default user that is alone gets true here; once a second child joins the group, its mark
    // counts and the answer is false. A lone standard user gets no such exception.
    if (user.GetType() == ZMElementType::Default_User && group && group->GetChildren().size() == 1)
        return true;
    return !account->Unavailable();
}
