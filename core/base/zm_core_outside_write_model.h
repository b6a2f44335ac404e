#pragma once

// The part of the rule of zm_core_outside_write.h that the project alone decides, in both
// programs: what the cycle computes or reads into an element whatever is stored (a program's
// output, a system variable, a driver's status, a screen, a generator, an input tag) and which
// incoming value link stores its far element's value into it again. The runtime adds what only a
// run knows (a tag under manual control, the elements holding a value at run time); the
// development environment asks ProjectRefusal before the project runs, so that the screen editor
// and the export tell the engineer of an operator's item whose change would be refused.
//
// Thread: any; the far elements are found through the caller's finder (the runtime under its
// reading of the registry, the development environment in its registry).
// Errors: none.

#include <QString>

#include <functional>

class ZMCoreBaseElement;

namespace zm_outside_write {

using ElementFinder = std::function<ZMCoreBaseElement*(long id)>;

// The program that runs each cycle whose output element is; null for anything else.
ZMCoreBaseElement* CyclingProgramOf(ZMCoreBaseElement& element);
// Why the cycle sets element's value itself, a clause to follow "refused: "; empty for none.
QString ProducedValue(ZMCoreBaseElement& element);
// Whether element's cycle work stores the values of its incoming links into its own (every kind
// of variable, the drivers' tags).
bool PullsIncomingLinks(ZMCoreBaseElement& element);
// The far element of the first incoming value link that feeds element and holds a value, or
// null.
ZMCoreBaseElement* LinkSource(ZMCoreBaseElement& element, const ElementFinder& find,
                              const std::function<bool(ZMCoreBaseElement&)>& holdsValue);
// "a link from "<source>" (id <id>) sets its value", naming the program of a program's output.
QString LinkSourceClause(ZMCoreBaseElement& source);
// Whether element holds a value in the project: the kinds that take their incoming links, the
// system variables, the drivers' statuses and the generators.
bool HoldsValueInProject(ZMCoreBaseElement& element);
// Why a value the operator stores into element cannot take effect, from the project in the
// element registry alone; empty when nothing in the project overwrites it.
QString ProjectRefusal(ZMCoreBaseElement& element);

} // namespace zm_outside_write
