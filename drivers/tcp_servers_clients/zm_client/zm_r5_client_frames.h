#pragma once

// The client's frame functions: the read and write requests it sends and the two reply forms it
// reads (layout in drivers/tcp_servers_clients/zm_r5_wire.h).

#include <QString>

#include <string>
#include <vector>

namespace zm_r5_client {
namespace utils {

// A read request of 146 bytes in out (callers pass an empty vector); the short is not encoded.
void pack(long id, int ioCode, unsigned short format, std::vector<unsigned char>& out, short,
          const std::string& user);
// A write request of 475 bytes in out (emptied first); the short is not encoded.
void pack(long id, int ioCode, unsigned short format, std::vector<unsigned char>& out, double value,
          short, const std::string& user, const QString& text1, const QString& text2, bool flag);
// The place of a frame transformation; the protocol has none, so both copy.
void pack(const std::vector<unsigned char>& in, std::vector<unsigned char>& out);
bool unpack(std::vector<unsigned char>& out, const std::vector<unsigned char>& in);

// A value reply: false for 16 bytes or fewer; the text runs from byte 17 to the first zero byte.
bool unpackReadSuccessResponse(const std::vector<unsigned char>& in, long& id, double& value,
                               std::string& text);
// A text reply: false for 8 bytes or fewer; the text runs from byte 8 to the first zero byte.
bool unpackErrorResponse(const std::vector<unsigned char>& in, long& id, std::string& text);

// The first min(maxCount, size) bytes as lower-case hexadecimal pairs, for log lines.
std::string toHex(const std::vector<unsigned char>& data, unsigned long maxCount);

} // namespace utils
} // namespace zm_r5_client
