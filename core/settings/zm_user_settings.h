#pragma once

// The account of a user of the runtime: the default users (ZMUserDefaultSettings) of the default
// users group and the standard users (ZMUserStandardSettings) of the standard groups.
//
// The texts (login, names, telephone, e-mail) and the flags word live in one user record of
// 1,796 bytes, which is also their stored form: seven fields of 256 bytes holding UTF-8 text of
// at most 255 bytes followed by zero bytes, then the flags word, least significant byte first.
// The two classes place the fields differently (ZMUserRecordLayout). The record's password field
// stays zero: a password is kept only as a salted one-way verifier
// (zm_common/passwords/zm_password_verifier.h), so the project never holds it in clear. A record
// from an older project that still carries a clear password is turned into a verifier when it is
// loaded; the next save stores only that.
//
// Since a verifier cannot be measured again, the account also keeps the password's origin
// (ZMPasswordOrigin, core/settings/zm_password_rules.h): the rules in force when it was set and
// whether it met them, so rules tightened later still reach it. A clear password of an older
// file is measured as it is turned into a verifier (the strictest rules it meets). A password set
// without naming the rules (a verifier of a file without its rules, setPassword(password)) has an
// origin that is not known, and is taken as meeting no rules but those every password meets.
//
// Stored as "property" children of the user element's node, in this order: "user_standard" (the
// whole record in Base64, password field zero), for a standard user "create_dt" (local time,
// "dd.MM.yyyy hh:mm:ss:zzz"), then "password_verifier" (empty when no password is set) and
// "password_rules" (the origin's text; empty when not known, and missing in older files).
//
// Ownership: plain values held by their user elements; the tree arguments belong to the caller.
// Thread: the owner's thread; setPassword and CheckPassword take a fraction of a second on
// purpose (a slow hash), so a caller with many users may run them off the GUI thread.
// Errors: none; Load always returns true and keeps the present value for what it cannot use.

#include "core/settings/zm_password_rules.h"
#include "core/settings/zm_settings_field_table_fwd.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <boost/property_tree/ptree_fwd.hpp>

#include <array>
#include <cstdint>

// The fixed-size record of a user's texts and flags.
struct ZMUserRecord
{
    static constexpr int kSize = 1796;
    static constexpr int kFieldSize = 256;
    // At most this many UTF-8 bytes of a text are kept, cut on a character boundary.
    static constexpr int kMaxTextBytes = kFieldSize - 1;
    static constexpr int kFlagsOffset = 1792;

    std::array<unsigned char, kSize> bytes{};

    // The UTF-8 text of the field at offset, up to its first zero byte and never past the field.
    QString Text(int offset) const;
    // Writes text's UTF-8 bytes into the field, cut to kMaxTextBytes without splitting a
    // character, and zero bytes up to the field's end.
    void SetText(int offset, const QString& text);
    void ClearField(int offset);
    bool FieldIsEmpty(int offset) const { return bytes[static_cast<size_t>(offset)] == 0; }
    std::uint32_t Flags() const;
    void SetFlags(std::uint32_t flags);
};

// Where a class keeps each field of the record.
struct ZMUserRecordLayout
{
    int login;
    int password;
    int patronymic;
    int surname;
    int name;
    int phone;
    int mail;
};

// What both user classes share: the record with its layout and the password verifier.
class ZMUserAccount
{
public:
    static constexpr std::uint32_t kUnavailable = 0x1;
    static constexpr std::uint32_t kResetPass = 0x2;

    ZMUserAccount(const ZMUserRecordLayout& layout, std::uint32_t flags);

    const ZMUserRecordLayout& Layout() const { return m_Layout; }
    ZMUserRecord& Record() { return m_Record; }
    const ZMUserRecord& Record() const { return m_Record; }

    void SetFlag(std::uint32_t mask, bool on);
    bool Flag(std::uint32_t mask) const { return (m_Record.Flags() & mask) != 0; }

    // A new verifier with a new salt, its origin not known; the empty text clears it.
    void SetPassword(const QString& password);
    // The same, set under the rules in force.
    void SetPassword(const QString& password, const ZMPasswordRules& inForce);
    bool CheckPassword(const QString& password) const;
    bool HasPassword() const { return !m_sVerifier.isEmpty(); }
    const ZMPasswordOrigin& PasswordOrigin() const { return m_Origin; }

    // Around the table's Load: whether the file had a verifier decides whether the record's
    // password field is an older file's clear password.
    void BeginLoad()
    {
        m_bVerifierRead = false;
        m_Origin = ZMPasswordOrigin();
    }
    // Turns an older file's clear password into a verifier; the password field ends up zero.
    void EndLoad();

    // The stored texts of the record (Base64, password field zero) and of the verifier, and
    // reading them back: a record is taken only when it decodes to exactly its size.
    static bool ReadRecord(const std::string& text, ZMUserAccount& account);
    static std::string RecordText(const ZMUserAccount& account);
    static bool ReadVerifier(const std::string& text, ZMUserAccount& account);
    static std::string VerifierText(const ZMUserAccount& account);
    static bool ReadOrigin(const std::string& text, ZMUserAccount& account);
    static std::string OriginText(const ZMUserAccount& account);

    // Same record bytes, verifier and origin.
    bool operator==(const ZMUserAccount& other) const;

private:
    ZMUserRecordLayout m_Layout;
    ZMUserRecord m_Record;
    QString m_sVerifier;
    ZMPasswordOrigin m_Origin;
    bool m_bVerifierRead = false;
};

// The fields both user classes offer, over their account.
class ZMUserSettingsBase
{
public:
    QString Login() const { return text(m_Account.Layout().login); }
    void setLogin(const QString& v) { setText(m_Account.Layout().login, v); }
    QString Name() const { return text(m_Account.Layout().name); }
    void setName(const QString& v) { setText(m_Account.Layout().name, v); }
    QString Surname() const { return text(m_Account.Layout().surname); }
    void setSurname(const QString& v) { setText(m_Account.Layout().surname, v); }
    QString Patronymic() const { return text(m_Account.Layout().patronymic); }
    void setPatronymic(const QString& v) { setText(m_Account.Layout().patronymic, v); }
    QString Phone() const { return text(m_Account.Layout().phone); }
    void setPhone(const QString& v) { setText(m_Account.Layout().phone, v); }
    QString Mail() const { return text(m_Account.Layout().mail); }
    void setMail(const QString& v) { setText(m_Account.Layout().mail, v); }

    bool Unavailable() const { return m_Account.Flag(ZMUserAccount::kUnavailable); }
    void setUnavailable(bool on) { m_Account.SetFlag(ZMUserAccount::kUnavailable, on); }
    bool ResetPass() const { return m_Account.Flag(ZMUserAccount::kResetPass); }
    void setResetPass(bool on) { m_Account.SetFlag(ZMUserAccount::kResetPass, on); }

    // There is no getter of the password: only a typed text can be checked.
    void setPassword(const QString& password) { m_Account.SetPassword(password); }
    void setPassword(const QString& password, const ZMPasswordRules& inForce)
    {
        m_Account.SetPassword(password, inForce);
    }
    bool CheckPassword(const QString& password) const { return m_Account.CheckPassword(password); }
    bool HasPassword() const { return m_Account.HasPassword(); }
    // Whether the password is known to meet today's rules (false without a password, unless
    // every password meets them).
    bool PasswordMeets(const ZMPasswordRules& today) const
    {
        return m_Account.PasswordOrigin().Meets(today);
    }
    const ZMPasswordOrigin& PasswordOrigin() const { return m_Account.PasswordOrigin(); }

protected:
    ZMUserSettingsBase(const ZMUserRecordLayout& layout, std::uint32_t flags)
        : m_Account(layout, flags)
    {
    }

    ZMUserAccount m_Account;

private:
    QString text(int offset) const { return m_Account.Record().Text(offset); }
    void setText(int offset, const QString& v) { m_Account.Record().SetText(offset, v); }
};

class ZMUserDefaultSettings : public ZMUserSettingsBase
{
public:
    // Empty texts and no password: the engineer enters login and password in the user's editor.
    // Flags word 0xFFFFFFFF (unavailable and asked to change the password until edited).
    ZMUserDefaultSettings();

    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) { return tree; }
    void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    ZMUserRecord& GetUserDefaultSettingsRecord() { return m_Account.Record(); }

    static const ZMUserRecordLayout kLayout;
    // "user_standard" (the key of both classes), "password_verifier", "password_rules".
    static const ZMSettingsFieldTable<ZMUserDefaultSettings>& Fields();
};

class ZMUserStandardSettings : public ZMUserSettingsBase
{
public:
    // Empty texts, no password, flags word 0, created now (local time).
    ZMUserStandardSettings();

    bool Load(const boost::property_tree::ptree& node);
    void Save(boost::property_tree::ptree& node) const;
    boost::property_tree::ptree& GetProperties(boost::property_tree::ptree& tree) { return tree; }
    void UpdateProperties(boost::property_tree::ptree&, QVariant) {}

    ZMUserRecord& GetUserStandardSettingsRecord() { return m_Account.Record(); }

    const QDateTime& CreateDateTime() const { return m_CreateDateTime; }
    void setCreateDateTime(const QDateTime& moment) { m_CreateDateTime = moment; }

    static const ZMUserRecordLayout kLayout;
    // "user_standard", "create_dt", "password_verifier", "password_rules".
    static const ZMSettingsFieldTable<ZMUserStandardSettings>& Fields();

private:
    QDateTime m_CreateDateTime;
};
