#include "zm_rtm/widgets/zm_fire_alarm_screens_rtm.h"

#include "core/base/zm_core_rtm_command_container.h"
#include "core/base/zm_core_settings_item_element.h"
#include "core/elements/zm_core_screen_element.h"
#include "screens/graphics_items_settings/zm_dezedo_a_items_settings.h"
#include "zm_rtm/drivers/zm_driver_services.h"

namespace {

// Stores state as the detector's remembered one and gives the one before; false for an item of
// another kind.
template <class S> bool ExchangeStateOf(ZMCoreBaseElement* item, int state, int& oldState)
{
    auto* detector = dynamic_cast<ZMScreenSettingsGraphicsItemElement<S>*>(item);
    if (!detector)
        return false;
    const auto lock = detector->SettingsWriteLock();
    oldState = detector->GetSettings().OldValue();
    detector->GetSettings().setOldValue(state);
    return true;
}

// Only the detector symbols, the KDRN controller and the annunciators open their screen.
bool ExchangeDetectorState(ZMCoreBaseElement* item, int state, int& oldState)
{
    return ExchangeStateOf<ZMFumeDetectorSettings>(item, state, oldState) ||
           ExchangeStateOf<ZMCombiSettings>(item, state, oldState) ||
           ExchangeStateOf<ZMRemoteLaunchDetectorSettings>(item, state, oldState) ||
           ExchangeStateOf<ZMThermalDetectorSettings>(item, state, oldState) ||
           ExchangeStateOf<ZMManualDetectorSettings>(item, state, oldState) ||
           ExchangeStateOf<ZMKDRNSettings>(item, state, oldState) ||
           ExchangeStateOf<ZMNotifierDetectorSettings>(item, state, oldState);
}

// The state of a detector symbol before its first exchange (its settings' construction).
constexpr int kNoStateRemembered = 0;

void forgetStatesUnder(ZMCoreBaseElement* element)
{
    int before = 0;
    ExchangeDetectorState(element, kNoStateRemembered, before);
    for (const QSharedPointer<ZMCoreBaseElement>& child : std::as_const(*element).GetChildren())
        forgetStatesUnder(child.data());
}

void OpenItemScreen(ZMCoreBaseElement* item)
{
    if (!dynamic_cast<ZMScreenBaseGraphicsItemElement*>(item))
        return;
    auto* screen = dynamic_cast<ZMCoreScreenElement*>(item->GetParent());
    if (screen)
        ZMCoreRTMCommandContainer::instance()->OpenScreen1(screen, 0, QString());
}

} // namespace

namespace zm_rtm {

void InstallFireAlarmScreens()
{
    DriverServices& services = GetDriverServices();
    services.exchangeDetectorState = &ExchangeDetectorState;
    services.openItemScreen = &OpenItemScreen;
}

void ForgetDetectorStates(const ChildElements_sp_t& screens)
{
    for (const QSharedPointer<ZMCoreBaseElement>& screen : screens)
        forgetStatesUnder(screen.data());
}

} // namespace zm_rtm
