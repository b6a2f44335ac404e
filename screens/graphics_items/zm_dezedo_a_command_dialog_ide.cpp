// The development environment's command window: the form only; its buttons do nothing there.

#include "screens/graphics_items/zm_dezedo_a_command_dialog.h"

// Callers must accept null here and not dereference the result.
ZMKdrnCommandDialog* ZMKdrnCommandDialog::OpenFromItem(ZMCoreBaseElement*, QString, long, QString,
                                                       QWidget*)
{
    return nullptr;
}

bool ZMKdrnCommandDialog::SetSpecialData(long)
{
    // The runtime gives the same answer when no value-holding element is registered under the id.
    return false;
}

// These slots are declared in the shared header, so moc's generated code refers to each of them
// and the program would not link without these bodies.
void ZMKdrnCommandDialog::onStartClicked() {}
void ZMKdrnCommandDialog::onStopStartClicked() {}
void ZMKdrnCommandDialog::onResetClicked() {}
void ZMKdrnCommandDialog::onBlockClicked() {}
void ZMKdrnCommandDialog::onUnblockClicked() {}
void ZMKdrnCommandDialog::onStartSubChannelClicked() {}
void ZMKdrnCommandDialog::onAutoTabButtonClicked() {}
void ZMKdrnCommandDialog::onTabButtonClicked() {}
