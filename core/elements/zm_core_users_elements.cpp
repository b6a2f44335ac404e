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
