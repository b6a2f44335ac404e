#pragma once

// The server's frame functions: the read and write requests it reads and the two reply forms it
// sends (layout in drivers/tcp_servers_clients/zm_r5_wire.h). Callers hand them a whole request
// of its exact size.

#include <QString>

#include <string>
#include <vector>

namespace zm_r5_server {
namespace utils {

// The fields of a 146-byte read request; true.
bool unpackIOAndFormat(const std::vector<unsigned char>& in, long& id, int& ioCode,
                       unsigned short& format, short, std::string& user);
// The fields of a 475-byte write request; true.
bool unpackIOAndFormatAndValue(const std::vector<unsigned char>& in, long& id, int& ioCode,
                               unsigned short& format, double& value, short, std::string& user,
                               QString& text1, QString& text2, bool& flag);
// A value reply: 0x01, id, value and the bytes of text, no terminator.
void packResponse(long id, double value, const std::string& text, std::vector<unsigned char>& out);
// A text reply: id, the bytes of text and one zero byte (the two are the same frame).
void packReadErrorResponse(long id, const std::string& text, std::vector<unsigned char>& out);
void packWriteErrorResponse(long id, const std::string& text, std::vector<unsigned char>& out);
// The place of a frame transformation; the protocol has none, so both copy.
void pack(const std::vector<unsigned char>& in, std::vector<unsigned char>& out);
bool unpack(std::vector<unsigned char>& out, const std::vector<unsigned char>& in);
std::string toHex(const std::vector<unsigned char>& data, unsigned long maxCount);

} // namespace utils
} // namespace zm_r5_server
