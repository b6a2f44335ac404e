#pragma once

// Rules the property sheet's model applies after the user edited a row, beyond handing the edited
// tree to the element: the single start screen, and the environment's hooks into screen
// variables.
//
// Ownership: nothing is kept; the element belongs to the project tree.
// Thread: GUI thread only.
// Errors: none; rows the rules do not concern are ignored.

#include <QString>

class ZMCoreBaseElement;

namespace zm_ide {

// After the row name of element was edited to value: checking "set_as_start" on a screen makes the
// screen the context of the configuration container (InitConfig) and clears the start flag of
// every other screen below the project's graphic-objects element.
void AfterPropertyRowEdited(ZMCoreBaseElement* element, const QString& name, const QString& value);

// Lets screen variables repaint their variables-panel items (QGraphicsItem::update).
void InstallScreenVariableRepaint();

} // namespace zm_ide
