#pragma once

// Whether a value stored into an element from outside the cycle (another station's write over
// R5, an operator's change on a screen item) can take effect, decided from the model alone and
// in this one place for every such write. A store that the cycle overwrites before anyone can
// use it is no write: it would be answered as done while the element, its readers and its
// device went on with the other value. So a write is refused when the element's value comes
// from elsewhere in every cycle:
//   - a system variable (the runtime computes it), a driver's status variable (its driver sets
//     it), a screen (its value is its open state), a generator (it makes its value);
//   - an output of an ST or FBD program that runs each cycle (each run stores it anew); the
//     reason names the program, also for an element fed by a link from such an output;
//   - an input tag (its device's reading replaces it);
//   - a tag under manual control in the debug window, for as long as it is (its reads store the
//     test value, and its writes never reach the device);
//   - an element whose cycle work pulls its incoming links (the variables of every kind, a
//     driver's output and read-and-write tags) and that has an incoming value link to another
//     element holding a value: the link stores its own value again whenever the two differ
//     (zm_values::IncomingLinks::Pull, the value path's write stage). A link whose far end is gone
//     feeds nothing.
// Everything else (a variable without links, a link's source that has no feed of its own, an
// output tag without links, a program's input without links, an output of a program run only on
// call, which keeps the value until the next call) takes the value, and the cycle carries it on:
// to the links' far ends, to the device through the write stage.
//
// Thread: any. The far elements are looked up under the caller's reading of the registry
// (ZMCoreIDContainer::Reading), which it holds as long as it uses the element.
// Errors: none; an element that holds no value is the caller's to refuse.

#include "core/base/zm_core_id_container.h"
#include "zm_common/values/zm_register_format.h"

#include <QString>

#include <functional>
#include <vector>

class ZMCoreBaseElement;
class ZMCoreScreenElement;

namespace zm_outside_write {

// Empty when a value stored into element from outside takes effect; otherwise why it cannot,
// a clause to follow "refused: ", such as: a link from "Source" (id 12) sets its value.
QString Refusal(const ZMCoreIDContainer::Reading& reading, ZMCoreBaseElement& element);

// Empty when element's device can take value; otherwise why not, a clause to follow "refused: ".
// A Modbus item refuses what its table and format cannot hold (zm_register_format::OutOfFormat,
// the masters' own rule: 70000 for a 16-bit register would be refused by the master later, or
// reach the device as 4464; a fraction is cut, or refused with fraction Refused); every other
// element takes any value here.
QString ValueRefusal(ZMCoreBaseElement& element, double value,
                     zm_register_format::Fraction fraction = zm_register_format::Fraction::Cut);

// Empty when a number written into element from outside (another station over R5, the operator)
// is held as written by element and by everything it goes on to; otherwise why not, a clause to
// follow "refused: ". A write answered as done means the element and its device hold the number:
// cut or wrapped on its way, 12.7 reached a 16-bit register as 12 and -0.9 as 0. Judged are the
// element's device (ValueRefusal, a fraction refused), its own numeric type
// (zm_value_fit::Refusal, Taker::Outside: a fraction refused for an integer kind, a REAL takes
// the nearest float but not 0 for a nonzero number; a type without numbers is the caller's to
// judge), and, named, each output tag its links feed (FedOutputTags) by the tag's type and
// device. The far elements are looked up under reading.
QString WrittenValueRefusal(const ZMCoreIDContainer::Reading& reading, ZMCoreBaseElement& element,
                            double value);

// Why the operator may not change target through the screen item element origin, the one rule
// of every item that writes (a value passed, a slider moved, a button or a switch clicked, a
// fire-alarm command): first the current user's right on the item's screen (mayOperateScreen
// answers for the screen's id, -1 for an item on no screen), then whether a value stored into
// target takes effect (Refusal; a null target is the caller's to refuse). The registry is read
// here: the caller holds no reading of it.
struct OperatorRefusal
{
    enum class Why
    {
        None,
        NoRight, // screen: the name of the screen the user may not operate
        NoEffect // reason: Refusal's clause
    };
    Why why = Why::None;
    QString screen;
    QString reason;
    bool refused() const { return why != Why::None; }
};
OperatorRefusal OperatorChangeRefusal(ZMCoreBaseElement& origin, ZMCoreBaseElement* target,
                                      const std::function<bool(long screenId)>& mayOperateScreen);

// The ids of the driver tags that a value stored into element goes on to: the tags to which its
// outgoing value links lead, that belong to a driver, are written (only, or read and written) and
// take element's value through an incoming link of their own. The far elements are looked up
// under reading.
std::vector<long> FedOutputTags(const ZMCoreIDContainer::Reading& reading,
                                ZMCoreBaseElement& element);

// The screen an item element stands on (through any groups of items), or null.
ZMCoreScreenElement* ScreenOf(ZMCoreBaseElement* item);

} // namespace zm_outside_write
