// The R5 frame functions of both plug-ins against frames built byte by byte from the layout:
// field offsets, text cut at the field width before a character that does not fit whole, the
// reply forms and their lengths.

#include "drivers/tcp_servers_clients/zm_client/zm_r5_client_frames.h"
#include "drivers/tcp_servers_clients/zm_server/zm_r5_server_frames.h"
#include "tests/drivers/tcp_servers_clients/zm_r5_test_support.h"

#include <gtest/gtest.h>

using r5test::Bytes;

// Pins the layout by position, so that a packer and a reader wrong in the same way cannot hide it:
// user from byte 3, id in the eight bytes from 131, format in the two from 143. The numbers go low
// byte first, so id 1 is a 1 and seven zeros.
TEST(R5Frames, ReadRequestCarriesIdIoCodeAndFormatAtTheirOffsets)
{
    Bytes frame;
    zm_r5_client::utils::pack(1, 0, 5, frame, 0, "Иванов");
    ASSERT_EQ(frame.size(), 146u);
    EXPECT_EQ(frame, r5test::readRequest(1, "Иванов", 5));
    EXPECT_EQ(Bytes(frame.begin() + 131, frame.begin() + 139), Bytes({1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(frame.begin() + 143, frame.begin() + 145), Bytes({5, 0}));
    EXPECT_EQ(frame[145], 0);

    long id = 0;
    int ioCode = -1;
    unsigned short format = 0;
    std::string user;
    // Assigning {} in the argument empties the buffer and passes that same object, so no byte of
    // the first request can satisfy the checks. A negative id shows the sign survives, and 0xfffe
    // that the format keeps both bytes and stays unsigned.
    zm_r5_client::utils::pack(-2, 7, 0xfffe, frame = {}, 0, "u");
    ASSERT_TRUE(zm_r5_server::utils::unpackIOAndFormat(frame, id, ioCode, format, 0, user));
    EXPECT_EQ(id, -2);
    EXPECT_EQ(ioCode, 7);
    EXPECT_EQ(format, 0xfffe);
    EXPECT_EQ(user, "u");
}

TEST(R5Frames, UserNameFillsItsFieldWithoutTerminatorFromTheFieldWidthOn)
{
    struct Case
    {
        std::size_t length;
        std::size_t stored;
    } cases[] = {{127, 127}, {128, 128}, {200, 128}};
    for (const Case& c : cases) {
        const std::string user(c.length, 'x');
        Bytes frame;
        zm_r5_client::utils::pack(9, 0, 0, frame, 0, user);
        ASSERT_EQ(frame.size(), 146u);
        EXPECT_EQ(frame[3 + c.stored - 1], 'x') << c.length;
        // For 127 letters byte 130 is still padding and holds 0; for 128 or 200 the field is full,
        // and byte 131 is already the low byte of id 9.
        EXPECT_EQ(frame[3 + c.stored], c.stored == 128 ? 9 : 0) << c.length; // id follows at 131
        long id = 0;
        int ioCode = 0;
        unsigned short format = 0;
        std::string read;
        zm_r5_server::utils::unpackIOAndFormat(frame, id, ioCode, format, 0, read);
        // A reader that looked for a zero byte instead of stopping at the width would take the
        // id's 9 into the name, giving 129 characters.
        EXPECT_EQ(read, user.substr(0, 128));
        EXPECT_EQ(id, 9);
    }
}

TEST(R5Frames, WriteRequestCutsTextsAtTheirFieldWidth)
{
    // "ж" is two bytes in UTF-8: 33 of them are 66 bytes, cut after byte 64 (32 whole letters);
    // 129 of them are 258 bytes, cut after byte 256.
    QString text1;
    QString text2;
    for (int i = 0; i < 33; ++i)
        text1 += QChar(0x0436);
    for (int i = 0; i < 129; ++i)
        text2 += QChar(0x0436);
    Bytes frame;
    // Id 300 needs two bytes (0x2C, 0x01), so an id cut to its low byte would come back as 44.
    zm_r5_client::utils::pack(300, 0, 3, frame, 12.5, 0, "admin", text1, text2, true);
    const std::string utf1 = text1.toUtf8().toStdString();
    const std::string utf2 = text2.toUtf8().toStdString();
    EXPECT_EQ(frame, r5test::writeRequest(300, 12.5, "admin", utf1, utf2, true, 3));
    // Byte 194 is the second half of the 32nd letter and byte 195 starts the second text: a full
    // field runs straight into the next one with no zero between.
    EXPECT_EQ(frame[131 + 63], static_cast<unsigned char>(utf1[63]));
    EXPECT_EQ(frame[195], static_cast<unsigned char>(utf2[0]));

    long id = 0;
    int ioCode = 0;
    unsigned short format = 0;
    double value = 0;
    std::string user;
    QString read1;
    QString read2;
    bool flag = false;
    ASSERT_TRUE(zm_r5_server::utils::unpackIOAndFormatAndValue(frame, id, ioCode, format, value, 0,
                                                               user, read1, read2, flag));
    EXPECT_EQ(id, 300);
    EXPECT_EQ(format, 3);
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_EQ(user, "admin");
    EXPECT_EQ(read1, text1.left(32));
    EXPECT_EQ(read2, text2.left(128));
    EXPECT_TRUE(flag);
}

// Repeats a whole string, because std::string's count constructor repeats a single byte and cannot
// build multi-byte letters.
std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

TEST(R5Frames, AFieldEndsBeforeACharacterThatDoesNotFitWhole)
{
    // The user field (128 bytes) of both requests and the texts of a write (64 and 256 bytes):
    // the bytes kept are the whole characters that fit, then zero bytes to the field's end.
    const std::string zhe = "\xD0\xB6";          // two bytes
    const std::string pump = "\xE6\xB3\xB5";     // three bytes
    const std::string clef = "\xF0\x9D\x84\x9E"; // four bytes
    struct Case
    {
        const char* what;
        std::string text;
        // The width also selects the field under test: 128 is the user, 64 the first text of a
        // write, 256 the second.
        std::size_t width;
        std::size_t kept;
    };
    // Kept is the last character end within the width. "command " is 8 bytes and 18 three-byte
    // letters make 62; a 19th would end at 65, past 64. Likewise "x" and 127 two-byte letters make
    // 255.
    const Case cases[] = {
        {"two-byte letters ending at the width", repeated(zhe, 70), 128, 128},
        {"a two-byte letter across the end", "a" + repeated(zhe, 70), 128, 127},
        {"a three-byte letter one byte in", std::string(127, 'a') + pump, 128, 127},
        {"a three-byte letter two bytes in", std::string(126, 'a') + pump, 128, 126},
        {"a four-byte letter one byte in", std::string(127, 'a') + clef, 128, 127},
        {"a four-byte letter two bytes in", std::string(126, 'a') + clef, 128, 126},
        {"a four-byte letter three bytes in", std::string(125, 'a') + clef, 128, 125},
        {"a four-byte letter ending at the width", std::string(124, 'a') + clef + "z", 128, 128},
        {"a category across its end", "command " + repeated(pump, 20), 64, 62},
        {"a command's text across its end", "x" + repeated(zhe, 140), 256, 255},
        // Bytes that are no UTF-8 keep the field's width.
        {"continuation bytes only", std::string(130, '\x80'), 128, 128},
        {"a Latin letter before continuation bytes", std::string(127, 'a') + "\x80\x80", 128, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes frame;
        std::size_t offset = 3;
        if (c.width == 128) {
            zm_r5_client::utils::pack(1, 0, 0, frame, 0, c.text);
        } else {
            // The texts pass through QString, which replaces invalid UTF-8, so the rows with
            // broken bytes can only use the user field, which takes a std::string.
            const QString text = QString::fromStdString(c.text);
            const bool first = c.width == 64;
            zm_r5_client::utils::pack(1, 0, 0, frame, 0.0, 0, "u", first ? text : QString(),
                                      first ? QString() : text, false);
            // 131 is 3 plus the user's 128 bytes, and 195 is 131 plus the first text's 64.
            offset = first ? 131 : 195;
        }
        const auto field = frame.begin() + static_cast<std::ptrdiff_t>(offset);
        const auto end = field + static_cast<std::ptrdiff_t>(c.kept);
        EXPECT_EQ(std::string(field, end), c.text.substr(0, c.kept));
        // The rest of the field must be zero, or the start of a cut letter would pass unnoticed:
        // 64 - 62 leaves two zero bytes. With kept equal to the width both sides are empty.
        EXPECT_EQ(Bytes(end, field + static_cast<std::ptrdiff_t>(c.width)),
                  Bytes(c.width - c.kept, 0));
    }
}

TEST(R5Frames, RepliesHaveTheirExactLengths)
{
    Bytes reply;
    zm_r5_server::utils::packResponse(4, 2.5, "", reply);
    EXPECT_EQ(reply, r5test::valueReply(4, 2.5, ""));
    EXPECT_EQ(reply.size(), 17u);
    // The same vector is packed again without clearing, so the packer has to replace its content,
    // not append. The address adds its 9 characters to the 17 bytes.
    zm_r5_server::utils::packResponse(4, 2.5, "127.0.0.1", reply);
    EXPECT_EQ(reply, r5test::valueReply(4, 2.5, "127.0.0.1"));

    zm_r5_server::utils::packReadErrorResponse(7, "Ошибка чтения", reply);
    // 12 Cyrillic letters of two bytes and a space make 25, plus 9 bytes around the text. The
    // longer message below is 56 + 9 = 65.
    EXPECT_EQ(reply.size(), 34u);
    EXPECT_EQ(reply, r5test::textReply(7, "Ошибка чтения"));
    zm_r5_server::utils::packWriteErrorResponse(0, "Ошибка: неверный формат данных", reply);
    EXPECT_EQ(reply.size(), 65u);
}

TEST(R5Frames, ClientReadsBothReplyFormsAndRefusesTooShortOnes)
{
    long id = 0;
    double value = 0;
    std::string text;
    Bytes answer = r5test::valueReply(-5, -1.25, "10.0.0.7");
    // The reply is 25 bytes, followed here by 999 zeros; no received length is passed, so the
    // address has to end at the first zero.
    answer.resize(1024, 0); // the client's answer buffer
    ASSERT_TRUE(zm_r5_client::utils::unpackReadSuccessResponse(answer, id, value, text));
    EXPECT_EQ(id, -5);
    EXPECT_DOUBLE_EQ(value, -1.25);
    EXPECT_EQ(text, "10.0.0.7");
    // 16 bytes is one short of a value reply with an empty address.
    EXPECT_FALSE(zm_r5_client::utils::unpackReadSuccessResponse(Bytes(16, 1), id, value, text));

    ASSERT_TRUE(
        zm_r5_client::utils::unpackErrorResponse(r5test::textReply(8, "Запись успешна"), id, text));
    EXPECT_EQ(id, 8);
    EXPECT_EQ(text, "Запись успешна");
    // 8 bytes is one short of the 9 that a text reply has besides its text.
    EXPECT_FALSE(zm_r5_client::utils::unpackErrorResponse(Bytes(8, 0), id, text));
}

TEST(R5Frames, HexIsLowerCaseWithoutSeparatorsAndHonoursTheCount)
{
    const Bytes data{0x00, 0xAB, 0x7f};
    // The count is an upper limit: one far above the size gives all three bytes and must not read
    // past the end. It counts bytes, not digits, so 2 gives four characters below.
    EXPECT_EQ(zm_r5_client::utils::toHex(data, ~0ul), "00ab7f");
    EXPECT_EQ(zm_r5_server::utils::toHex(data, 2), "00ab");
    EXPECT_EQ(zm_r5_client::utils::toHex({}, 5), "");
}
