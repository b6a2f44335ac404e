#pragma once

// What the runtime's screen items learn from the program: the project counts as running in load
// state 2 (zm_rtm::Settings), and the current-user text shows the users container's short name of
// the operator (ZMUsersContainer::GetCurrentFIO, the container made empty when there is none).
// Loading the screen area's library installs both; unloading removes them.
//
// Thread: GUI thread.

namespace zm_rtm {

void InstallScreenItemServices();
void RemoveScreenItemServices();

} // namespace zm_rtm
