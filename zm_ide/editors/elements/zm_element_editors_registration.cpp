/*
 * Ties fifteen kinds of project element to the widget classes that edit them, with one
 * RegisterEditor call per pair: the class is the template argument and the kind's constant the
 * function argument.
 */
#include "zm_ide/editors/elements/zm_element_editors_registration.h"

#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_diagnostics_and_service_element.h"
#include "core/elements/zm_core_filter_element.h"
#include "core/elements/zm_core_resources_elements.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "core/elements/zm_core_variable_element.h"
#include "zm_ide/editors/elements/zm_arm_editor_widget.h"
#include "zm_ide/editors/elements/zm_filter_editor_widget.h"
#include "zm_ide/editors/elements/zm_resources_images_editor_widget.h"
#include "zm_ide/editors/elements/zm_resources_texts_editor_widget.h"
#include "zm_ide/editors/elements/zm_resources_videos_editor_widget.h"
#include "zm_ide/editors/elements/zm_system_variable_editor_widget.h"
#include "zm_ide/editors/elements/zm_user_editor_widget.h"
#include "zm_ide/editors/elements/zm_users_group_editor_widget.h"

namespace zm_ide {

// Each constant and each class occurs once in the list. A new pair needs its widget's declaration
// visible through the includes above, since the class is named at compile time.
void RegisterGeneralElementEditors()
{
    // Only the class is named here because an instance can't be built yet: the ZMARMEditorWidget
    // constructor needs the element to edit and a parent widget.
    RegisterEditor<ZMARMEditorWidget>(kARMEditor);
    // No include above is named after this class; its declaration arrives through one of the other
    // headers, so dropping an include that looks unrelated can break this line.
    RegisterEditor<ZMChannelEditorWidget>(kChannelEditor);
    RegisterEditor<ZMVariableEditorWidget>(kVariableEditor);
    RegisterEditor<ZMSystemVariableEditorWidget>(kSystemVariableEditor);
    RegisterEditor<ZMSystemMessageVariableEditorWidget>(kSystemMessageVariableEditor);
    RegisterEditor<ZMFilterEditorWidget>(kFilterEditor);
    RegisterEditor<ZMResourcesTextsLibraryEditorWidget>(kResourcesTextsLibraryEditor);
    RegisterEditor<ZMResourcesImagesLibraryEditorWidget>(kResourcesImagesLibraryEditor);
    // SVGs have a constant and class separate from those of the images library, so a change to one
    // pair leaves the other as it is.
    RegisterEditor<ZMResourcesSVGsLibraryEditorWidget>(kResourcesSVGsLibraryEditor);
    RegisterEditor<ZMResourcesVideosLibraryEditorWidget>(kResourcesVideosLibraryEditor);
    RegisterEditor<ZMUsersDefaultGroupEditorWidget>(kUsersDefaultGroupEditor);
    RegisterEditor<ZMUsersGroupEditorWidget>(kUsersGroupEditor);
    // The default user and the standard user are separate kinds with separate classes, as are the
    // default group and ordinary groups.
    RegisterEditor<ZMUserDefaultEditorWidget>(kUserDefaultEditor);
    RegisterEditor<ZMUserStandardEditorWidget>(kUserStandardEditor);
    RegisterEditor<ZMDiagnosticsAndServiceEditorWidget>(kDiagnosticsAndServiceEditor);
}

} // namespace zm_ide
