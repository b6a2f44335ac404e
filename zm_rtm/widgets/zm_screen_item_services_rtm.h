#pragma once

// What the runtime's screen items learn from the program besides the load state (installed with
// the screen widget's creator): the current-user text shows the users container's short name of
// the operator (ZMUsersContainer::GetCurrentFIO, the container made empty when there is none),
// and the triggers items raise run through their element's events container as operator input.
// Each runs inside the command bus's OperatorInput of the raise's origin, so the values it passes
// answer to the current user's right on the item's screen (none for a raise without origin).
// Loading the screen area's library installs it; unloading removes it.
//
// Thread: GUI thread.

namespace zm_rtm {

void InstallScreenItemServices();
void RemoveScreenItemServices();

} // namespace zm_rtm
