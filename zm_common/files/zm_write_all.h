#pragma once

// Writing a whole buffer to a file descriptor: write(2) may take fewer bytes than asked, and a
// signal may interrupt it; the callers (the password key file, the event log) must know whether
// every byte reached the file and, if not, the system's reason.
//
// Thread: any. Errors: the errno of the failure as the result (EIO when write(2) took nothing
// without an error); 0 when every byte is written.

#include <cstddef>

namespace Zm {

int WriteAll(int fd, const void* bytes, std::size_t size);

} // namespace Zm
