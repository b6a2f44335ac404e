#pragma once

// The eighteen bit message dictionaries of the fire-alarm devices' status words: case opening,
// control lines, backup supply, Ethernet ports, loops, zones, devices, the KDRN controllers'
// extended words and the connection to the panel. The control panel dialog adds them with the
// first panel of a project that holds none of them yet; the registers it makes find them by name.
//
// Ownership: Make returns the new elements, not yet in the folder; the caller appends them.
// Thread: GUI thread. Errors: an empty result when an element could not be made.

#include <QString>

#include <memory>
#include <vector>

class ZMCoreBaseElement;

namespace zm_fire_alarm_dictionaries {

// Whether folder holds any of them already (a bit dictionary of one of their names).
bool AnyIn(const ZMCoreBaseElement& folder);

// Every dictionary, in table order, made under folder (parent only; not added). firstAddress
// is part of the connection dictionary's messages.
std::vector<std::unique_ptr<ZMCoreBaseElement>> Make(ZMCoreBaseElement* folder,
                                                     const QString& firstAddress);

} // namespace zm_fire_alarm_dictionaries
