#pragma once

// The start of a program that outlives the development environment (the runtime). It is started
// detached, which leaves it no child of this process, unless this process adopts orphans (it runs
// as the first process of a container, or as a child subreaper): then the started program is our
// child and stays <defunct> once it ends until we collect it. Each program started here is
// watched until it has ended and been collected, or has proved not to be our child.
//
// Thread: GUI thread (the watch is a timer of the application). Errors: the start's result.

#include <QString>
#include <QStringList>

namespace zm_ide {

// Starts program with arguments as a process of its own; false when it did not start.
bool StartDetached(const QString& program, const QStringList& arguments);

} // namespace zm_ide
