#pragma once

// The R5 frame layout that the client and the server plug-ins share: offsets, sizes, the server's
// messages and the little-endian field helpers. Header-only, so each plug-in builds its own copy.
//
// A request has a fixed size by its operation (read 146 bytes, write 475 bytes) and starts with
// the marker 'B', the operation and a version byte. A reply is either a value reply (status 0x01,
// id, value, the client's address as the server sees it, no terminator) or a text reply (id,
// UTF-8 message, one zero byte).

#include "zm_common/values/zm_text_characters.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zm_r5_wire {

using Bytes = std::vector<unsigned char>;

constexpr unsigned char kMarker = 0x42;
constexpr unsigned char kOperationRead = 0x00;
constexpr unsigned char kOperationWrite = 0x01;
constexpr unsigned char kVersion = 0x01;
constexpr unsigned char kValueReplyStatus = 0x01;
constexpr std::size_t kHeaderSize = 3;

constexpr std::size_t kUserOffset = 3;
constexpr std::size_t kUserSize = 128;

// Read request.
constexpr std::size_t kReadIdOffset = 131;
constexpr std::size_t kReadIoOffset = 139;
constexpr std::size_t kReadFormatOffset = 143;
constexpr std::size_t kReadRequestSize = 146;

// Write request.
constexpr std::size_t kText1Offset = 131;
constexpr std::size_t kText1Size = 64;
constexpr std::size_t kText2Offset = 195;
constexpr std::size_t kText2Size = 256;
constexpr std::size_t kWriteIdOffset = 451;
constexpr std::size_t kWriteIoOffset = 459;
constexpr std::size_t kWriteFormatOffset = 463;
constexpr std::size_t kWriteValueOffset = 465;
constexpr std::size_t kWriteFlagOffset = 473;
constexpr std::size_t kWriteRequestSize = 475;

// Replies.
constexpr std::size_t kValueReplyFixedSize = 17; // status, id, value
constexpr std::size_t kTextReplyIdSize = 8;
// The longest dotted IPv4 text a value reply carries.
constexpr std::size_t kMaxAddressTextSize = 15;

// Both plug-ins receive into buffers of this size.
constexpr std::size_t kReceiveBufferSize = 1024;

// The server's messages (UTF-8).
constexpr const char* kReadError = "Ошибка чтения";
constexpr const char* kWriteDone = "Запись успешна";
constexpr const char* kWriteError = "Ошибка записи";
constexpr const char* kBadFormat = "Ошибка: неверный формат данных";

// The plain protocol answers a write "written" once the value is stored, also when its device
// then refuses it, so the writing station reported a failed command as done. Hence:
// What became of a write: a read request whose I/O code is kIoWriteOutcome asks the server about
// the asker's last write of the id (from its address) instead of the id's value. A server that
// tells answers with a text reply, without dropping the connection: kOutcomePending while the
// value waits for the device, kWriteDone once the device took it, kOutcomeNotTaken followed by
// the reason once it will not reach it. A server that does not tell takes the request for an
// ordinary read (the protocol carries the I/O code, which it passes to nobody): a value reply or
// kReadError, which the asker takes as "not told". No other client sends this code.
//
// A write request of that I/O code asks the server to answer with what it knows of the write
// instead of "written" once it is stored: kWriteTaken when the value has taken effect already
// (an element without a device), kOutcomePending when it is stored and waits for the device (the
// asker then asks as above), and kWriteRefused when it refuses the write, after which the
// connection stays: a refusal costs the asker no connection. A server that does not tell answers
// kWriteDone, which then only says that it stored the value, and a refusal with kWriteError,
// after which it drops the connection as for any write.
constexpr std::int32_t kIoWriteOutcome = 0x574f5554; // "TUOW"

// A read request of this I/O code asks for the number as the element holds it, a REAL's or
// LREAL's fraction kept (the host of a client asks so with zm_r5_client::kReadNumber). Every
// other read is served the whole number stations have always read; a server that does not tell
// takes the code for an ordinary read and serves that.
constexpr std::int32_t kIoReadNumber = 0x4d554e54; // "TNUM"
constexpr const char* kWriteTaken = "Запись выполнена";
constexpr const char* kOutcomePending = "Запись ожидает";
constexpr const char* kWriteRefused = "Запись отклонена";
constexpr const char* kOutcomeNotTaken = "Запись не выполнена: ";
// The bytes of the reason behind kOutcomeNotTaken a reply carries at most.
constexpr std::size_t kMaxOutcomeReasonSize = 600;

// The size of the request that starts with this operation byte; 0 for an unknown operation.
inline std::size_t requestSize(unsigned char operation)
{
    if (operation == kOperationRead)
        return kReadRequestSize;
    if (operation == kOperationWrite)
        return kWriteRequestSize;
    return 0;
}

// Little-endian fields: the host order of every supported machine is little-endian, but the
// bytes are placed one by one so that the frame never depends on it.
template <typename T> void putLE(Bytes& out, std::size_t offset, T value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
}

template <typename T> T getLE(const unsigned char* data)
{
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bits |= static_cast<std::uint64_t>(data[i]) << (8 * i);
    T value;
    std::memcpy(&value, &bits, sizeof(T));
    return value;
}

template <typename T> void appendLE(Bytes& out, T value)
{
    const std::size_t offset = out.size();
    out.resize(offset + sizeof(T));
    putLE(out, offset, value);
}

// Copies at most size bytes of text to the field, cut before a character that does not fit
// whole (the other station would show half of one as a wrong sign); the rest of the field stays
// as it is (zero).
inline void putText(Bytes& out, std::size_t offset, std::size_t size, const std::string& text)
{
    std::memcpy(out.data() + offset, text.data(),
                Zm::Utf8BytesOfWholeCharacters(text.data(), text.size(), size));
}

// The field's bytes up to its first zero byte, or the whole field.
inline std::string getText(const unsigned char* field, std::size_t size)
{
    const void* zero = std::memchr(field, 0, size);
    const std::size_t length =
        zero ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - field) : size;
    return std::string(reinterpret_cast<const char*>(field), length);
}

// The first min(maxCount, size) bytes as lower-case hexadecimal digit pairs.
inline std::string toHex(const Bytes& data, unsigned long maxCount)
{
    static const char digits[] = "0123456789abcdef";
    const std::size_t count = data.size() < maxCount ? data.size() : maxCount;
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += digits[data[i] >> 4];
        text += digits[data[i] & 0x0f];
    }
    return text;
}

} // namespace zm_r5_wire
