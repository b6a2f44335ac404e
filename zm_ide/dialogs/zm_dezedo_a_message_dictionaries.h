#pragma once

// The eighteen bit message dictionaries of the fire-alarm devices' status words: case opening,
// control lines, backup supply, Ethernet ports, loops, zones, devices, the KDRN controllers'
// extended words and the connection to the panel. The control panel dialog adds them with the
// first panel of a project, unless the set it made earlier in this run is still there; the
// registers it makes find them by name.
//
// Ownership: Make returns the new elements, not yet in the folder; the caller appends them.
// Thread: GUI thread. Errors: an empty result when an element could not be made.

#include <QSharedPointer>
#include <QString>

#include <memory>
#include <vector>

class ZMCoreBaseElement;

namespace zm_fire_alarm_dictionaries {

// Whether folder holds any dictionary remembered in this run of the program. Dictionaries of
// the same names that came otherwise (from the project's file, by hand) do not count.
bool MadeIn(const ZMCoreBaseElement& folder);

// Remembers a dictionary that Make made, once it is shared for its folder.
void Remember(const QSharedPointer<ZMCoreBaseElement>& dictionary);

// Every dictionary, in table order, made under folder (parent only; not added). firstAddress
// is part of the connection dictionary's messages.
std::vector<std::unique_ptr<ZMCoreBaseElement>> Make(ZMCoreBaseElement* folder,
                                                     const QString& firstAddress);

} // namespace zm_fire_alarm_dictionaries
