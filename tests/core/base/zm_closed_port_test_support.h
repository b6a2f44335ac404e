#pragma once

// A port on 127.0.0.1 where nothing listens, for the tests that point a database connection at a
// server that is not there.

#include "tests/zm_free_port.h"

#include <QString>

namespace zm_archive_test {

// A port on 127.0.0.1 where nothing listens, held for the life of the process.
inline QString PortWithoutServer()
{
    return QString::number(zm_test::ClosedLoopbackPort());
}

} // namespace zm_archive_test
