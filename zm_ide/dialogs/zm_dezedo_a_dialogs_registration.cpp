/*
 * Pairs the library ids 1 to 23 of the fire-alarm elements with functions that build their
 * configuration dialogs, then lets the block dialogs register themselves. The functions share one
 * shape: they take the placed element and a parent widget and give back an owned dialog. No dialog
 * is built during registration; the factory is only told which function belongs to which id.
 */
#include "zm_ide/dialogs/zm_dezedo_a_dialogs_registration.h"

#include "core/base/zm_core_settings_item_element.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "zm_ide/dialogs/zm_dezedo_a_block_dialogs.h"
#include "zm_ide/dialogs/zm_dezedo_a_choice_dialogs.h"
#include "zm_ide/dialogs/zm_dezedo_a_ip_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_notifier_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_ppkp_config_dialog.h"
#include "zm_ide/dialogs/zm_dezedo_a_zone_config_dialog.h"

namespace zm_ide {

void RegisterFireAlarmDialogs()
{
    const auto panel = [](ZMScreenBaseGraphicsItemElement& element,
                          QWidget* parent) -> std::unique_ptr<QDialog> {
        // The cast gives null for an element whose settings are of another type, and then no
        // dialog is made instead of one working on the wrong settings.
        auto* held = dynamic_cast<ZMScreenSettingsGraphicsItemElement<ZMDezedoSettings>*>(&element);
        if (!held)
            return nullptr;
        return std::make_unique<ZMPPKPConfigDialog>(held->GetSettings(), &element, parent);
    };
    for (int id : {1, 2, 3, 4, 5})
        ZMTreeNodeGraphicsElementFactory::SetDialog(id, true, panel);
    // Detectors (6 to 10) and the KDRN controller's models (11 to 17).
    for (int id = 6; id <= 17; ++id)
        ZMTreeNodeGraphicsElementFactory::SetDialog(id, true, &ZMIPConfigDialog::ForElement);
    // The light, sound and combined annunciators.
    for (int id = 18; id <= 20; ++id)
        ZMTreeNodeGraphicsElementFactory::SetDialog(id, true, &ZMNotifierConfigDialog::ForElement);
    // The fire zone, and the name dialogs of the light annunciator and the customizable button.
    ZMTreeNodeGraphicsElementFactory::SetDialog(21, true, &ZMZoneConfigDialog::ForElement);
    ZMTreeNodeGraphicsElementFactory::SetDialog(22, true, &ZMNotifierChoiceDialog::ForElement);
    ZMTreeNodeGraphicsElementFactory::SetDialog(23, true, &ZMButtonChoiceDialog::ForElement);
    RegisterFireAlarmBlockDialogs();
}

} // namespace zm_ide
