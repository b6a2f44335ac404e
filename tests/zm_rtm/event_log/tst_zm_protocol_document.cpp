// The event log's document: the record texts it joins for the file are exactly what writing
// out its whole tree gives, through appends, trimming, acknowledgements and loading.

#include "zm_rtm/event_log/zm_protocol_document.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <random>

namespace {

QByteArray joined(const ZMProtocolDocument& document)
{
    return ZMProtocolDocument::Encode(document.TakeCopy());
}

QByteArray wholeTree(const ZMProtocolDocument& document)
{
    return zm_protocol_file::Encode(document.Tree());
}

ZMProtocolMessageItem record(int value, const QString& message)
{
    return ZMProtocolMessageItem(value, QStringLiteral("alarm"), message, QStringLiteral("Иванов"),
                                 QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 7)),
                                 QStringLiteral("Tank 'A'"), QString());
}

TEST(ProtocolDocument, JoinedRecordsAreTheWholeTreeWrittenOut)
{
    ZMProtocolDocument document;
    EXPECT_EQ(joined(document), wholeTree(document));
    const QString messages[] = {QStringLiteral("Level <high> & \"rising\""), QStringLiteral("   "),
                                QString(), QStringLiteral("Tab\there"),
                                QStringLiteral("Уровень ## м")};
    int value = 0;
    for (const QString& message : messages)
        document.Append(record(value++, message));
    EXPECT_EQ(joined(document), wholeTree(document));
    EXPECT_TRUE(document.SetConfirmation(2, QStringLiteral("04.02.2026 10:00:00:000 Petrov")));
    EXPECT_FALSE(document.SetConfirmation(5, QStringLiteral("none")));
    EXPECT_EQ(joined(document), wholeTree(document));
    document.TrimRecords(2);
    EXPECT_EQ(document.RecordCount(), 2);
    EXPECT_EQ(document.Records().first().getValue(), 3);
    EXPECT_EQ(joined(document), wholeTree(document));
    document.TrimRecords(0);
    EXPECT_EQ(joined(document), wholeTree(document));
}

// The writer keeps the encoded front between writes; whatever happened in between (appends of
// texts of every length modulo 3, acknowledgements, trims, reloads), the file is the whole tree.
TEST(ProtocolDocument, AWriteFromTheKeptFrontIsTheWholeTreeWrittenOut)
{
    ZMProtocolDocument document;
    ZMProtocolEncodedFront front;
    std::mt19937 random(20261228);
    for (int step = 0; step < 400; ++step) {
        const int action = static_cast<int>(random() % 10);
        if (action < 6) {
            document.Append(
                record(step, QString(static_cast<int>(random() % 7), QLatin1Char('x'))));
        } else if (action == 6 && document.RecordCount() > 0) {
            document.SetConfirmation(static_cast<int>(random() % document.RecordCount()),
                                     QStringLiteral("ok %1").arg(step));
        } else if (action == 7) {
            document.TrimRecords(static_cast<unsigned>(document.RecordCount() / 2 + 1));
        } else if (action == 8) {
            ASSERT_EQ(document.Load(joined(document)).status,
                      zm_protocol_file::DecodeResult::Loaded);
        }
        ASSERT_EQ(ZMProtocolDocument::Encode(document.TakeCopy(), &front), wholeTree(document))
            << "step " << step << ", action " << action;
    }
}

TEST(ProtocolDocument, ALoadedFileKeepsItsOtherNodesInPlace)
{
    const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                           "<ZM_SCADA><record value=\"1\" extra=\"kept\"/><note/>"
                           "<record value=\"2\"/></ZM_SCADA><ZM_SCADA/>";
    ZMProtocolDocument document;
    ASSERT_EQ(document.Load(xml.toBase64()).status, zm_protocol_file::DecodeResult::Loaded);
    EXPECT_EQ(document.RecordCount(), 2);
    document.Append(record(3, QStringLiteral("new")));
    document.TrimRecords(2);
    EXPECT_EQ(joined(document), wholeTree(document));
    const QByteArray text = QByteArray::fromBase64(joined(document));
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA><note/>"
                                "<record value=\"2\"/><record value=\"3\""))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("</ZM_SCADA><ZM_SCADA/>"));

    // A file of records alone is joined from its record texts again, attributes as they stood.
    const QByteArray plain = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<ZM_SCADA><record value=\"1\" extra=\"kept\"/></ZM_SCADA>";
    ASSERT_EQ(document.Load(plain.toBase64()).status, zm_protocol_file::DecodeResult::Loaded);
    EXPECT_EQ(QByteArray::fromBase64(joined(document)), plain);
    EXPECT_EQ(document.RecordCount(), 1);
}

} // namespace
