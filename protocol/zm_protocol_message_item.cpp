#include "protocol/zm_protocol_message_item.h"

#include "zm_common/values/zm_text_characters.h"

#include <QLocale>

#include <boost/property_tree/ptree.hpp>

#include <string>

namespace {

namespace pt = boost::property_tree;

constexpr char kRecord[] = "record";
constexpr char kValue[] = "<xmlattr>.value";
constexpr char kDateTime[] = "<xmlattr>.datetime";
constexpr char kCategory[] = "<xmlattr>.category";
constexpr char kMessage[] = "<xmlattr>.message";
constexpr char kUser[] = "<xmlattr>.user";
constexpr char kSender[] = "<xmlattr>.sender";
constexpr char kConfirmation[] = "<xmlattr>.conf_datetime";
constexpr char kUtcOffset[] = "<xmlattr>.utc_offset";
// No zone is further than this from UTC; a larger offset is no offset of ours.
constexpr int kLongestUtcOffsetSecs = 18 * 3600;

std::string utf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

QString text(const pt::ptree& record, const char* path)
{
    return QString::fromStdString(record.get<std::string>(path, std::string()));
}

// A text whose characters live in memory of its own. A literal (QStringLiteral) keeps its
// characters in the library that made it, and a record outlives the plug-ins that write records
// (a program interpreter's are unloaded with the project, before the event log is closed): the
// record's last copy would read them from memory no longer mapped.
QString owned(const QString& text)
{
    QString shared = text;
    if (shared.isEmpty() || shared.data_ptr()->isMutable())
        return shared;
    return QString(text.constData(), text.size());
}

QString bounded(const QString& text)
{
    const int keep = Zm::QCharsOfCharacters(text, ZMProtocolMessageItem::kMaxTextChars);
    return keep == text.size() ? owned(text) : text.left(keep) + QStringLiteral("...");
}

// The moment a record's time text names. The text is the wall time where it was written, which
// alone names no moment: the hour that comes twice in autumn reads as its first pass, a time the
// reader's zone skips in spring reads as no time, and a log written in another zone reads hours
// off. With the offset from UTC it was written at, the text names the moment it happened, shown
// in the reader's local time; a record without it is read as local time.
QDateTime recordTime(const QString& written, const QString& offsetText)
{
    const QString format = QString::fromLatin1(ZMProtocolMessageItem::kTimeFormat);
    bool ok = false;
    const int offset = offsetText.trimmed().toInt(&ok);
    if (!ok || offset < -kLongestUtcOffsetSecs || offset > kLongestUtcOffsetSecs)
        return QDateTime::fromString(written, format);
    // The date and the time of day read apart: a wall time of no zone, in which no hour is
    // skipped or doubled.
    const int formatBlank = format.indexOf(QLatin1Char(' '));
    const int blank = written.indexOf(QLatin1Char(' '));
    const QDate date = QDate::fromString(written.left(blank), format.left(formatBlank));
    const QTime time = QTime::fromString(written.mid(blank + 1), format.mid(formatBlank + 1));
    if (blank < 0 || !date.isValid() || !time.isValid())
        return QDateTime::fromString(written, format);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset).toLocalTime();
}

} // namespace

ZMProtocolMessageItem::ZMProtocolMessageItem(const int& value, const QString& category,
                                             const QString& message, const QString& user,
                                             const QDateTime& time, const QString& sender,
                                             const QString& confirmationTime)
    : m_iValue(value), m_Time(time), m_sCategory(bounded(category)), m_sMessage(bounded(message)),
      m_sUser(bounded(user)), m_sSender(bounded(sender)),
      m_sConfirmationTime(bounded(confirmationTime))
{
}

void ZMProtocolMessageItem::setConfirmationTime(const QString& text)
{
    m_sConfirmationTime = bounded(text);
}

void ZMProtocolMessageItem::Save(pt::ptree& node) const
{
    pt::ptree& record = node.add_child(kRecord, pt::ptree());
    record.put(kValue, std::to_string(m_iValue));
    record.put(kDateTime, utf8(TimeText(m_Time)));
    record.put(kCategory, utf8(m_sCategory));
    record.put(kMessage, utf8(m_sMessage));
    record.put(kUser, utf8(m_sUser));
    record.put(kSender, utf8(m_sSender));
    record.put(kConfirmation, utf8(m_sConfirmationTime));
    if (m_Time.isValid())
        record.put(kUtcOffset, std::to_string(m_Time.offsetFromUtc()));
}

ZMProtocolMessageItem ZMProtocolMessageItem::FromNode(const pt::ptree& record)
{
    bool ok = false;
    int value = text(record, kValue).trimmed().toInt(&ok);
    if (!ok)
        value = 0;
    const QDateTime time = recordTime(text(record, kDateTime), text(record, kUtcOffset));
    return ZMProtocolMessageItem(value, text(record, kCategory), text(record, kMessage),
                                 text(record, kUser), time, text(record, kSender),
                                 text(record, kConfirmation));
}

QString ZMProtocolMessageItem::TimeText(const QDateTime& time)
{
    return QLocale::c().toString(time, QString::fromLatin1(kTimeFormat));
}

void ZMProtocolMessageItem::RegisterMetaType()
{
    qRegisterMetaType<ZMProtocolMessageItem>("ZMProtocolMessageItem");
}

bool operator==(const ZMProtocolMessageItem& a, const ZMProtocolMessageItem& b)
{
    return a.m_iValue == b.m_iValue && a.m_Time == b.m_Time && a.m_sCategory == b.m_sCategory &&
           a.m_sMessage == b.m_sMessage && a.m_sUser == b.m_sUser && a.m_sSender == b.m_sSender &&
           a.m_sConfirmationTime == b.m_sConfirmationTime;
}
