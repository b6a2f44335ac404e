// The drag record: its size, the texts cut at a character boundary, and the element handed out
// only when the registry holds that very address under the record's id.

#include "core/base/zm_mime_data.h"

#include "core/base/zm_core_base_element.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Tests the record from both sides: strings go in through SetName and SetText and are read back as
// text, while an element pointer is stored directly and looked up with ResolveElement. That lookup
// depends on the shared ZMCoreIDContainer, so the element is added there under its id first. The
// text cases register nothing.
class Element : public ZMCoreBaseElement
{
public:
    explicit Element(long id) : ZMCoreBaseElement(nullptr, ZMElementType::Channel, id, "E") {}
};

class MimeDataTest : public ::testing::Test
{
protected:
    ZMSingletonReset<ZMCoreIDContainer> m_singletons;
};

TEST_F(MimeDataTest, LongNamesAreCutBeforeTheCharacterThatDoesNotFit)
{
    struct Case
    {
        const char* what;
        QString name;
        int bytes;
    };
    const QString twoByte(1, QChar(0x00E9));          // é, 2 bytes
    const QString threeByte(1, QChar(0x20AC));        // €, 3 bytes
    // One character outside the 16-bit range takes two QChars, so it is built from UCS-4.
    const QString fourByte = QString::fromUcs4(U"😀"); // 4 bytes
    const Case cases[] = {
        {"ASCII cut at 260", QString(300, QLatin1Char('x')), 260},
        {"two-byte pair across 260", QString(259, QLatin1Char('x')) + twoByte, 259},
        {"three bytes across 260", QString(258, QLatin1Char('x')) + threeByte, 258},
        {"three bytes ending at 260", QString(257, QLatin1Char('x')) + threeByte, 260},
        {"four bytes across 260", QString(257, QLatin1Char('x')) + fourByte, 257},
        {"only multi-byte", QString(200, QChar(0x20AC)), 258},
    };
    for (const Case& c : cases) {
        ZMMimeData record;
        record.SetName(c.name);
        const QByteArray stored = record.NameText().toUtf8();
        EXPECT_EQ(stored.size(), c.bytes) << c.what;
        // A character cut in half would decode to a replacement character, whose bytes no longer
        // match the original's start.
        EXPECT_TRUE(c.name.toUtf8().startsWith(stored)) << c.what;
        // The terminator follows the last whole character: 86 three-byte characters fill 258
        // bytes, and an 87th would end at 261.
        EXPECT_EQ(record.Name[c.bytes], 0) << c.what;
    }
    ZMMimeData record;
    // 130 two-byte characters make exactly 260 bytes, so nothing is cut.
    record.SetText(QString(130, QChar(0x00E9)));
    EXPECT_EQ(record.TextText(), QString(130, QChar(0x00E9)));
    EXPECT_EQ(record.ToBytes().size(), ZMMimeData::kRecordSize);
}

TEST_F(MimeDataTest, OnlyARegisteredAddressUnderItsIdResolves)
{
    auto element = std::make_unique<Element>(7);
    ZMCoreIDContainer::instance()->Add(7, element.get());
    ZMMimeData record;
    record.Id = 7;
    record.Element = element.get();
    EXPECT_EQ(record.ResolveElement(), element.get());
    ZMMimeData otherAddress = record;
    // Id 7 stays registered, so the differing address alone must make the lookup fail.
    otherAddress.Element = reinterpret_cast<ZMCoreBaseElement*>(std::uintptr_t(0x1000));
    EXPECT_EQ(otherAddress.ResolveElement(), nullptr);
    ZMMimeData otherId = record;
    otherId.Id = 8;
    EXPECT_EQ(otherId.ResolveElement(), nullptr);
}

} // namespace
