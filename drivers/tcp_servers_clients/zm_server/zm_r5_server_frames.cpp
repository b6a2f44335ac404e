/*
 * Turns received request bytes into typed fields, and typed results into reply bytes, with the
 * offsets and sizes taken from the shared wire header. The unpack functions read at fixed offsets
 * and never look at the buffer's length, so a request must have its full size before it gets here.
 * The packing functions replace whatever the output buffer held, so one buffer can serve reply
 * after reply.
 */
#include "drivers/tcp_servers_clients/zm_server/zm_r5_server_frames.h"

#include "drivers/tcp_servers_clients/zm_r5_wire.h"

#include <cstdint>

using namespace zm_r5_wire;

namespace zm_r5_server {
namespace utils {

bool unpackIOAndFormat(const std::vector<unsigned char>& in, long& id, int& ioCode,
                       unsigned short& format, short, std::string& user)
{
    const unsigned char* data = in.data();
    user = getText(data + kUserOffset, kUserSize);
    // The field on the wire is 64 bits wide whatever the width of long, so the read names the
    // fixed type and converts afterwards.
    id = static_cast<long>(getLE<std::int64_t>(data + kReadIdOffset));
    ioCode = getLE<std::int32_t>(data + kReadIoOffset);
    format = getLE<std::uint16_t>(data + kReadFormatOffset);
    return true;
}

bool unpackIOAndFormatAndValue(const std::vector<unsigned char>& in, long& id, int& ioCode,
                               unsigned short& format, double& value, short, std::string& user,
                               QString& text1, QString& text2, bool& flag)
{
    const unsigned char* data = in.data();
    user = getText(data + kUserOffset, kUserSize);
    text1 = QString::fromStdString(getText(data + kText1Offset, kText1Size));
    text2 = QString::fromStdString(getText(data + kText2Offset, kText2Size));
    id = static_cast<long>(getLE<std::int64_t>(data + kWriteIdOffset));
    ioCode = getLE<std::int32_t>(data + kWriteIoOffset);
    format = getLE<std::uint16_t>(data + kWriteFormatOffset);
    value = getLE<double>(data + kWriteValueOffset);
    // Every nonzero byte counts as set, so 2 reads the same as 1.
    flag = data[kWriteFlagOffset] != 0;
    return true;
}

void packResponse(long id, double value, const std::string& text, std::vector<unsigned char>& out)
{
    // A text of 2 bytes gives 1 + 8 + 8 + 2 = 19 bytes; the text ends where the frame ends.
    out.clear();
    out.push_back(kValueReplyStatus);
    appendLE<std::int64_t>(out, id);
    appendLE<double>(out, value);
    out.insert(out.end(), text.begin(), text.end());
}

void packReadErrorResponse(long id, const std::string& text, std::vector<unsigned char>& out)
{
    // Unlike the value reply this frame has no status byte in front: a text of 5 bytes gives 8 + 5
    // + 1 = 14 bytes.
    out.clear();
    appendLE<std::int64_t>(out, id);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

void packWriteErrorResponse(long id, const std::string& text, std::vector<unsigned char>& out)
{
    packReadErrorResponse(id, text, out);
}

void pack(const std::vector<unsigned char>& in, std::vector<unsigned char>& out)
{
    out = in;
}

bool unpack(std::vector<unsigned char>& out, const std::vector<unsigned char>& in)
{
    out = in;
    return true;
}

std::string toHex(const std::vector<unsigned char>& data, unsigned long maxCount)
{
    // The namespace must be spelled out: the bare name would find this very function first and
    // call itself without end.
    return zm_r5_wire::toHex(data, maxCount);
}

} // namespace utils
} // namespace zm_r5_server
