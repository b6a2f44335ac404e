// The event log's document: the record texts it joins for the file are exactly what writing
// out its whole tree gives, through appends, trimming, acknowledgements and loading; a record read
// back names the moment it was written at, whatever zone wrote and reads it.

#include "zm_rtm/event_log/zm_protocol_document.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <string>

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

// The process's time zone set as a station's start sets it (nullptr: TZ unset, as for a service,
// so /etc/localtime as the machine has it), and put back as it was.
class TimeZone
{
public:
    TimeZone()
    {
        if (const char* zone = std::getenv("TZ"))
            m_Saved = std::string(zone);
    }
    ~TimeZone() { Set(m_Saved ? m_Saved->c_str() : nullptr); }
    static void Set(const char* zone)
    {
        if (zone)
            setenv("TZ", zone, 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_Saved;
};

QByteArray writtenIn(const char* zone, qint64 ms)
{
    TimeZone::Set(zone);
    ZMProtocolDocument document;
    document.Append(ZMProtocolMessageItem(1, QStringLiteral("system"), QStringLiteral("moment"),
                                          QString(), QDateTime::fromMSecsSinceEpoch(ms),
                                          QStringLiteral("station"), QString()));
    return joined(document);
}

QString localText(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms).toString(
        QString::fromLatin1(ZMProtocolMessageItem::kTimeFormat));
}

// A station restarted in the same zone or another (a service's TZ unset against a desktop's, the
// machine's zone changed) reads each record of its log as the moment it happened, and shows it
// in its own local time as the records it writes now: the hour that comes twice in autumn is not
// read as its first pass, nor a time the reader's zone skips in spring as no time.
TEST(ProtocolDocument, ARecordReadBackNamesTheMomentItWasWrittenAtInAnyZone)
{
    const TimeZone restore;
    struct Case
    {
        const char* writer;
        const char* reader;
        const char* moment; // UTC
    };
    const Case cases[] = {
        // 01:30 EDT, the first pass of the autumn hour, and 01:30 EST, its second pass.
        {"America/New_York", "America/New_York", "2026-11-01T05:30:00.125Z"},
        {"America/New_York", "America/New_York", "2026-11-01T06:30:00.125Z"},
        {"America/New_York", "Europe/Moscow", "2026-11-01T06:59:59.999Z"},
        {"Europe/Moscow", "America/New_York", "2026-06-15T09:00:00.000Z"},
        // 02:30 UTC on the night New York skips 02:00 to 03:00.
        {nullptr, "America/New_York", "2026-03-08T02:30:00.000Z"},
        {"UTC", "America/New_York", "2026-03-08T02:30:00.000Z"},
        {"America/New_York", nullptr, "2026-12-31T23:59:59.999Z"},
        {"Europe/Moscow", "UTC", "2027-01-01T00:00:00.000Z"},
    };
    for (const Case& c : cases) {
        const qint64 ms =
            QDateTime::fromString(QLatin1String(c.moment), Qt::ISODateWithMs).toMSecsSinceEpoch();
        const QByteArray file = writtenIn(c.writer, ms);
        TimeZone::Set(c.reader);
        ZMProtocolDocument read;
        ASSERT_EQ(read.Load(file).status, zm_protocol_file::DecodeResult::Loaded);
        ASSERT_EQ(read.RecordCount(), 1);
        const QDateTime time = read.Records().first().getTime();
        const std::string where = std::string(c.writer ? c.writer : "TZ unset") + " to " +
                                  (c.reader ? c.reader : "TZ unset") + ", " + c.moment;
        EXPECT_TRUE(time.isValid()) << where;
        EXPECT_EQ(time.toMSecsSinceEpoch(), ms) << where;
        EXPECT_EQ(
            time.toString(QString::fromLatin1(ZMProtocolMessageItem::kTimeFormat)).toStdString(),
            localText(ms).toStdString())
            << where;
    }
}

// A log written before records carried their offset from UTC reads its times as local time.
TEST(ProtocolDocument, ARecordWithoutItsOffsetFromUtcReadsAsLocalTime)
{
    const TimeZone restore;
    for (const char* zone : {"Europe/Moscow", "America/New_York"}) {
        TimeZone::Set(zone);
        const QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ZM_SCADA>"
                               "<record value=\"1\" datetime=\"15.06.2026 12:00:00:250\"/>"
                               "</ZM_SCADA>";
        ZMProtocolDocument read;
        ASSERT_EQ(read.Load(xml.toBase64()).status, zm_protocol_file::DecodeResult::Loaded);
        EXPECT_EQ(read.Records().first().getTime(),
                  QDateTime(QDate(2026, 6, 15), QTime(12, 0, 0, 250), Qt::LocalTime))
            << zone;
    }
}

} // namespace
