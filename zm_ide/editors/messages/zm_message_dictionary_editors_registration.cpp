/*
 * Ties each kind of message dictionary to its editor class and then installs the dialogs that the
 * tables' group edits open.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_editors_registration.h"

#include "core/elements/zm_core_message_dictionary_elements.h"
#include "zm_ide/editors/messages/zm_message_dictionary_bit_editor_widget.h"
#include "zm_ide/editors/messages/zm_message_dictionary_border_crossing_editor_widget.h"
#include "zm_ide/editors/messages/zm_message_dictionary_editor_widget.h"
#include "zm_ide/editors/messages/zm_message_system_dictionary_editor_widget.h"

namespace zm_message_dictionary {
// Declared by hand; the name and parameters must match the definition in
// zm_message_dictionary_dialogs.cpp, or the program does not link.
void InstallDialogs();
} // namespace zm_message_dictionary

namespace zm_ide {

void RegisterMessageDictionaryEditors()
{
    RegisterEditor<ZMMessageSystemDictionaryEditorWidget>(kMessageSystemDictionaryEditor);
    RegisterEditor<ZMMessageDictionaryEditorWidget>(kMessageDictionaryEditor);
    RegisterEditor<ZMMessageDictionaryBitEditorWidget>(kMessageDictionaryBitEditor);
    RegisterEditor<ZMMessageDictionaryBorderCrossingEditorWidget>(
        kMessageDictionaryBorderCrossingEditor);
    zm_message_dictionary::InstallDialogs();
}

} // namespace zm_ide
