#pragma once

// One record of the runtime's event log: the message number, when it happened, the category id,
// the text, the operator and the sender, and the acknowledgement text (empty until the record is
// acknowledged). A plain copyable value that travels through queued signals under the meta-type
// name "ZMProtocolMessageItem".
//
// Ownership: a value whose texts own their characters, whatever library made the texts given
// (a literal is copied), so a record outlives the plug-in that wrote it. Thread: any; copies are
// independent.
// Errors: none.

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <boost/property_tree/ptree_fwd.hpp>

class ZMProtocolMessageItem
{
public:
    // The text form of record times in the event-log file and the event-log widget.
    static constexpr char kTimeFormat[] = "dd.MM.yyyy hh:mm:ss:zzz";
    // time in kTimeFormat with the digits 0 to 9, whatever the user's locale: Qt 5 writes a
    // format's fields in the system locale's digits (Arabic-Indic under ar_EG, Persian under
    // fa_IR), which a station under another locale, a spreadsheet or this log read back cannot
    // read.
    static QString TimeText(const QDateTime& time);
    // Each text of a record is cut to this many characters, "..." marking the cut: twice the
    // longest text a settings row stores, so a message of the longest dictionary row with its
    // value put in stays whole, while a record from a damaged log cannot stall the table that
    // shows it. A cut text read back is cut the same way, so a record survives a rewrite as is.
    static constexpr int kMaxTextChars = 8192;

    ZMProtocolMessageItem() = default;
    // Each text cut to kMaxTextChars characters.
    ZMProtocolMessageItem(const int& value, const QString& category, const QString& message,
                          const QString& user, const QDateTime& time, const QString& sender,
                          const QString& confirmationTime);

    int getValue() const { return m_iValue; }
    QDateTime getTime() const { return m_Time; }
    QString getCategory() const { return m_sCategory; }
    QString getMessage() const { return m_sMessage; }
    QString getUser() const { return m_sUser; }
    QString getSender() const { return m_sSender; }
    QString getConfirmationTime() const { return m_sConfirmationTime; }
    // text cut to kMaxTextChars characters.
    void setConfirmationTime(const QString& text);

    // Appends a "record" child to node carrying the seven fields as attributes, in the order
    // value, datetime, category, message, user, sender, conf_datetime, and after them, for a
    // valid time, utc_offset: the seconds east of UTC of the wall time datetime gives.
    void Save(boost::property_tree::ptree& node) const;
    // The record that a "record" node describes: a value that is no whole number reads 0, a time
    // that does not match kTimeFormat an invalid time, a missing text empty. With utc_offset the
    // time is the moment it names, as local time, whatever zone wrote it (the hour that comes
    // twice in autumn included); without it the text is read as local time.
    static ZMProtocolMessageItem FromNode(const boost::property_tree::ptree& record);

    // Registers the meta type under its name; called by the event log when it is made.
    static void RegisterMetaType();

    friend bool operator==(const ZMProtocolMessageItem& a, const ZMProtocolMessageItem& b);

private:
    int m_iValue = 0;
    QDateTime m_Time;
    QString m_sCategory;
    QString m_sMessage;
    QString m_sUser;
    QString m_sSender;
    QString m_sConfirmationTime;
};

Q_DECLARE_METATYPE(ZMProtocolMessageItem)
