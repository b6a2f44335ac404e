#include "protocol/zm_protocol_message_item.h"

#include "zm_common/zm_text_characters.h"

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
}

ZMProtocolMessageItem ZMProtocolMessageItem::FromNode(const pt::ptree& record)
{
    bool ok = false;
    int value = text(record, kValue).trimmed().toInt(&ok);
    if (!ok)
        value = 0;
    const QDateTime time =
        QDateTime::fromString(text(record, kDateTime), QString::fromLatin1(kTimeFormat));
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
