/*
 * Lays out the client's two request forms byte by byte at the offsets of zm_r5_wire.h and takes
 * the two reply forms apart again. Both request builders size the buffer first, then put the three
 * header bytes, the user and the fields into it; the unpackers check the length before they touch
 * the data. No state is kept between calls.
 */
#include "drivers/tcp_servers_clients/zm_client/zm_r5_client_frames.h"

#include "drivers/tcp_servers_clients/zm_r5_wire.h"

#include <cstdint>

using namespace zm_r5_wire;

namespace zm_r5_client {
namespace utils {

namespace {

// Writes by index, so out must already have its full size.
void putHeader(Bytes& out, unsigned char operation)
{
    out[0] = kMarker;
    out[1] = operation;
    out[2] = kVersion;
}

} // namespace

void pack(long id, int ioCode, unsigned short format, std::vector<unsigned char>& out, short,
          const std::string& user)
{
    // Unlike assign in the write request, resize zeroes only the bytes it adds: the gaps between
    // the fields are zero only when out came in empty.
    out.resize(kReadRequestSize, 0);
    putHeader(out, kOperationRead);
    putText(out, kUserOffset, kUserSize, user);
    putLE<std::int64_t>(out, kReadIdOffset, id);
    putLE<std::int32_t>(out, kReadIoOffset, ioCode);
    putLE<std::uint16_t>(out, kReadFormatOffset, format);
}

void pack(long id, int ioCode, unsigned short format, std::vector<unsigned char>& out, double value,
          short, const std::string& user, const QString& text1, const QString& text2, bool flag)
{
    out.assign(kWriteRequestSize, 0);
    putHeader(out, kOperationWrite);
    putText(out, kUserOffset, kUserSize, user);
    putText(out, kText1Offset, kText1Size, text1.toUtf8().toStdString());
    putText(out, kText2Offset, kText2Size, text2.toUtf8().toStdString());
    putLE<std::int64_t>(out, kWriteIdOffset, id);
    putLE<std::int32_t>(out, kWriteIoOffset, ioCode);
    putLE<std::uint16_t>(out, kWriteFormatOffset, format);
    putLE<double>(out, kWriteValueOffset, value);
    out[kWriteFlagOffset] = flag ? 1 : 0;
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

bool unpackReadSuccessResponse(const std::vector<unsigned char>& in, long& id, double& value,
                               std::string& text)
{
    // Byte 0 is not checked here, so the caller must know the form already. The id takes bytes 1
    // to 8 and the value bytes 9 to 16; a reply of just 17 bytes passes with an empty text.
    if (in.size() <= 16)
        return false;
    id = static_cast<long>(getLE<std::int64_t>(in.data() + 1));
    value = getLE<double>(in.data() + 9);
    text = getText(in.data() + kValueReplyFixedSize, in.size() - kValueReplyFixedSize);
    return true;
}

bool unpackErrorResponse(const std::vector<unsigned char>& in, long& id, std::string& text)
{
    // The id fills bytes 0 to 7, so at least one byte of text or its closing zero must follow.
    if (in.size() <= 8)
        return false;
    id = static_cast<long>(getLE<std::int64_t>(in.data()));
    text = getText(in.data() + kTextReplyIdSize, in.size() - kTextReplyIdSize);
    return true;
}

std::string toHex(const std::vector<unsigned char>& data, unsigned long maxCount)
{
    return zm_r5_wire::toHex(data, maxCount);
}

} // namespace utils
} // namespace zm_r5_client
