#pragma once

// The project elements of a fire-alarm device on one loop of a control panel: a detector is one
// Modbus register in the loop's group, a KDRN controller a group of three registers (its state
// words at the base register address and 400 and 600 above it). The register address codes the
// device: 1000 x (p + 1) + a, with p the loop's position in the dialog's loop list and a the
// device address; the address reads back as the register address modulo 1000. Each loop has the
// block of 1000 registers from 1000 x (p + 1), so a device's words stay inside its loop's block
// only while a is at most MaxAddress.
//
// Panels and loops are found by exact name: a panel is any Modbus TCP driver two levels below the
// data sources, a loop any general group of a panel but its zone folder "Зоны". Where several
// panels or loops bear one name, each is handled in turn.
//
// New registers reach the project as one undoable step; the links to a screen element's fields
// (null fields: none, as for an FBD block) are made at the same time.
//
// Thread: GUI thread. Errors: without a matching panel or loop nothing is made and the id list
// stays empty.

#include "screens/graphics_items_settings/zm_dezedo_a_loop_block.h"
#include "zm_ide/dialogs/zm_dezedo_a_panel_elements.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class ZMCoreBaseElement;
class ZMLinkInt;

namespace zm_fire_alarm_device {

using zm_fire_alarm_parts::kKdrnOffsets;
using zm_fire_alarm_parts::kLoopBlock;

// The highest device address whose words all lie in the loop's block.
constexpr int MaxAddress(bool kdrn)
{
    return zm_fire_alarm_parts::MaxDeviceAddress(kdrn);
}

// Where the device sits: the panel's and the loop's names, the loop's list position and the
// device address.
struct Place
{
    QString panel;
    QString loop;
    int position = 0;
    int address = 0;

    int RegisterAddress() const { return kLoopBlock * (position + 1) + address; }
    // The register addresses the device polls: its main one, and a KDRN controller's two more.
    QList<int> RegisterAddresses(bool kdrn) const;
};

// A device that already polls a register: its name (a KDRN controller's, for a register of its
// group) and the register address.
struct Occupant
{
    bool found = false;
    QString name;
    int registerAddress = 0;
};
// The first device on the panels named panel that polls one of addresses, leaving out the
// element of id ignored and what it holds (a device about to be removed).
Occupant OccupantOf(const QString& panel, const QList<int>& addresses, long ignored);

// The screen element's fields the device's registers and the panel's status elements are linked
// to; a null field gets no link.
struct Links
{
    long elementId = -1;
    ZMLinkInt* value = nullptr;
    ZMLinkInt* offset400 = nullptr;
    ZMLinkInt* offset600 = nullptr;
    ZMLinkInt* ethernet = nullptr;
};

struct Result
{
    QStringList ids; // the registers found or made, in walk order
    long mainId = 0; // the last main register found or made; 0 when none
    // What an existing device polls: the register addresses of the device of mainId at the places
    // of kKdrnOffsets (a detector's in the first alone); -1 where it has no such register. Only
    // the Bind functions fill it: a new device's addresses are those of its Place.
    std::array<int, 3> registerAddresses{-1, -1, -1};
    std::unique_ptr<zm_fire_alarm_panel::ZMFireAlarmAddedElements> step; // null when none made
};

// The Modbus TCP drivers named name two levels below the data sources, in tree order.
QList<ZMCoreBaseElement*> Panels(const QString& name);
// The loop groups of a panel, in tree order.
QList<ZMCoreBaseElement*> Loops(ZMCoreBaseElement* panel);
// The loop groups named loop of every panel named panel.
QList<ZMCoreBaseElement*> Loops(const QString& panel, const QString& loop);

// The KDRN controller groups named kdrn on the loops named loop of the panels named panel.
QList<ZMCoreBaseElement*> Kdrns(const QString& panel, const QString& loop, const QString& kdrn);
// The panel's last status element; null when it has none.
ZMCoreBaseElement* LastStatus(ZMCoreBaseElement* panel);
// The OUT record on end (a register or status element) and the IN record on the screen element's
// field, under the field's translated display name; nothing for a null field.
void LinkField(ZMLinkInt* field, long elementId, ZMCoreBaseElement& end, const char* fieldName);

// The names of the detectors (registers) or KDRN controllers (groups) on the loop.
QStringList DeviceNames(const QString& panel, const QString& loop, bool kdrn);
// Whether a detector or KDRN controller on the loop already bears the name.
bool NameTaken(const QString& panel, const QString& loop, const QString& name);

// A new detector named name; links value and ethernet.
Result CreateDetector(const Place& place, const QString& name, const Links& links);
// The existing detectors named name; links value and ethernet.
Result BindDetector(const Place& place, const QString& name, const Links& links);
// A new KDRN controller of model (1 to 7; 0 none) named name; links all four fields.
Result CreateKDRN(const Place& place, const QString& name, int model, const Links& links);
// The existing KDRN controllers named name; links all four fields.
Result BindKDRN(const Place& place, const QString& name, const Links& links);

// Zones: one register per zone in a panel's folder "Зоны", at register address 12000 + the zone
// address.
QList<ZMCoreBaseElement*> ZoneFolders(const QString& panel);
// The zone names of the last zone folder of the panels named panel.
QStringList ZoneNames(const QString& panel);
bool ZoneNameTaken(const QString& panel, const QString& name);
// The register address of the panel's zone of that name; 0 when it has none.
int ZoneRegisterAddress(const QString& panel, const QString& name);
// A new zone in every zone folder of the panels; links value and ethernet.
Result CreateZone(const QString& panel, const QString& name, int address, const Links& links);
// The existing zones named name; links value and ethernet.
Result BindZone(const QString& panel, const QString& name, const Links& links);

// A block's stored list leads somewhere when it is not empty and every entry is a decimal id of
// an element of the project; the element of its first entry then, null otherwise.
ZMCoreBaseElement* FirstOfValidIds(const QStringList& ids);

// Where a stored register lies: the device element (the register, or for a KDRN controller its
// group), the loop group or zone folder holding the device, and the panel driver; all null when
// the register does not lie so. kdrnGroup: the register sits in a KDRN controller's group.
struct Lineage
{
    ZMCoreBaseElement* device = nullptr;
    ZMCoreBaseElement* group = nullptr;
    ZMCoreBaseElement* panel = nullptr;
};
Lineage LineageOf(ZMCoreBaseElement* reg, bool kdrnGroup);
// The register address of a register element; 0 for any other element.
int RegisterAddressOf(ZMCoreBaseElement* reg);

// Removes the element of id from its group (its editor tab closed, its links released) and marks
// the project modified. Nothing happens when the id names no element, its parent is no general
// group, or the element is or holds one of the ids kept (those the dialog binds the block to
// now).
void ReleaseElement(long id, const QStringList& kept);

} // namespace zm_fire_alarm_device
