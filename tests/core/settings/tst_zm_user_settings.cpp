// User accounts: the exact user record, texts cut on character boundaries, password verifiers,
// the rules a password was set under, older files with clear passwords, and the creation time.

#include "core/settings/zm_user_settings.h"

#include "tests/zm_common/zm_password_test_support.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTextCodec>

#include <boost/property_tree/ptree.hpp>

#include <string>
#include <vector>

namespace {

using boost::property_tree::ptree;

// Width of one text field in bytes. Seven such fields take 7 * 256 = 1792 bytes, and the four-byte
// flags word follows at 1792, which makes 1796 in all.
constexpr int kField = 256;

// Lists the names in stored order, so comparisons with it also check the order of the keys. A
// child without a name attribute makes get throw, which fails the test.
std::vector<std::string> names(const ptree& node)
{
    std::vector<std::string> list;
    for (const auto& child : node)
        list.push_back(child.second.get<std::string>("<xmlattr>.name"));
    return list;
}

// Returns the first match. When the name is absent it records a failure before returning the empty
// text, so a check that expects an empty value can't succeed on a missing property.
std::string value(const ptree& node, const std::string& name)
{
    for (const auto& child : node) {
        if (child.second.get<std::string>("<xmlattr>.name") == name)
            return child.second.get<std::string>("<xmlattr>.value");
    }
    ADD_FAILURE() << "no property " << name;
    return std::string();
}

// add_child appends even when a property of that name is already there, so calling this twice
// gives a node with duplicates.
void addProperty(ptree& node, const std::string& name, const std::string& text)
{
    ptree& p = node.add_child("property", ptree());
    p.put("<xmlattr>.name", name);
    p.put("<xmlattr>.value", text);
}

QByteArray savedRecord(const ptree& node)
{
    return QByteArray::fromBase64(QByteArray::fromStdString(value(node, "user_standard")));
}

QByteArray field(const QByteArray& record, int offset)
{
    return record.mid(offset, kField);
}

// Gives the full width of a field, so comparing with it also proves that the bytes behind the text
// are zero. The text may have at most 256 bytes.
QByteArray padded(const QByteArray& text)
{
    return text + QByteArray(kField - text.size(), '\0');
}

// Both counters are needed. With a state passed in, a character cut off at the end of the input is
// counted in remainingChars as unfinished and not in invalidChars.
bool isValidUtf8(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0 && state.remainingChars == 0;
}

// A record as an older project stored it: texts at the class's offsets, the flags word, and
// optionally a clear password in the password field.
QByteArray oldRecord(const ZMUserRecordLayout& layout, const QByteArray& login,
                     const QByteArray& password, quint32 flags)
{
    QByteArray record(ZMUserRecord::kSize, '\0');
    // Each replace swaps as many bytes as it inserts, so the record keeps its size and the later
    // offsets stay right.
    record.replace(layout.login, login.size(), login);
    record.replace(layout.password, password.size(), password);
    // Writes the flags least significant byte first, whatever the byte order of the machine:
    // 0x00000002 becomes 02 00 00 00 at offsets 1792 to 1795.
    for (int i = 0; i < 4; ++i)
        record[1792 + i] = static_cast<char>(flags >> (8 * i));
    return record;
}

// Gives both user classes the same contents, so that only their layouts and default flags make the
// saved records differ. Unavailable is set and ResetPass cleared, so the two flags can't be
// mistaken for each other.
template <class Settings> struct Fill
{
    static void all(Settings& s)
    {
        s.setLogin(QStringLiteral("login"));
        s.setPatronymic(QStringLiteral("Ivanovich"));
        s.setSurname(QStringLiteral("Petrov"));
        s.setName(QStringLiteral("Ivan"));
        s.setPhone(QStringLiteral("+7 000"));
        s.setMail(QStringLiteral("ivan@example.org"));
        s.setUnavailable(true);
        s.setResetPass(false);
        s.setPassword(QStringLiteral("pw"));
    }
};

TEST(UserSettings, DefaultUserRecordHasItsLayout)
{
    ZMUserDefaultSettings user;
    Fill<ZMUserDefaultSettings>::all(user);
    ptree node;
    user.Save(node);
    EXPECT_EQ(names(node),
              (std::vector<std::string>{"user_standard", "password_verifier", "password_rules"}));
    // Base64 turns every three bytes, or a rest of them, into four characters: 1796 bytes make 599
    // groups, and 599 * 4 = 2396.
    EXPECT_EQ(value(node, "user_standard").size(), 2396u);
    const QByteArray record = savedRecord(node);
    // The fields below are cut out by offset, so a record of another size must end the test first.
    ASSERT_EQ(record.size(), 1796);
    EXPECT_EQ(field(record, 0), padded("login"));
    EXPECT_EQ(field(record, 256), padded("Ivanovich"));
    EXPECT_EQ(field(record, 512), padded("Petrov"));
    EXPECT_EQ(field(record, 768), padded("Ivan"));
    // This is the password field. It stays zero although a password was set, because only the
    // verifier is saved, under its own key.
    EXPECT_EQ(field(record, 1024), padded(""));
    EXPECT_EQ(field(record, 1280), padded("+7 000"));
    EXPECT_EQ(field(record, 1536), padded("ivan@example.org"));
    // Flags 0xFFFFFFFF with "Change Password" cleared, least significant byte first.
    EXPECT_EQ(record.mid(1792), QByteArray::fromHex("fdffffff"));
}

// Here the password field comes second, at 256, so patronymic, surname and name each lie one field
// later than in a default user's record. The creation time is saved too, between the record and
// the verifier.
TEST(UserSettings, StandardUserRecordHasItsLayout)
{
    ZMUserStandardSettings user;
    Fill<ZMUserStandardSettings>::all(user);
    ptree node;
    user.Save(node);
    EXPECT_EQ(names(node), (std::vector<std::string>{"user_standard", "create_dt",
                                                     "password_verifier", "password_rules"}));
    const QByteArray record = savedRecord(node);
    ASSERT_EQ(record.size(), 1796);
    EXPECT_EQ(field(record, 0), padded("login"));
    EXPECT_EQ(field(record, 256), padded(""));
    EXPECT_EQ(field(record, 512), padded("Ivanovich"));
    EXPECT_EQ(field(record, 768), padded("Petrov"));
    EXPECT_EQ(field(record, 1024), padded("Ivan"));
    EXPECT_EQ(field(record, 1280), padded("+7 000"));
    EXPECT_EQ(field(record, 1536), padded("ivan@example.org"));
    // The flags of a standard user start at zero, so only the bit for Unavailable is set. In a
    // default user they start as all ones, and the same calls only clear a bit.
    EXPECT_EQ(record.mid(1792), QByteArray::fromHex("01000000"));

    ZMUserStandardSettings loaded;
    loaded.Load(node);
    EXPECT_EQ(loaded.Surname(), QStringLiteral("Petrov"));
    EXPECT_EQ(loaded.Mail(), QStringLiteral("ivan@example.org"));
    EXPECT_TRUE(loaded.Unavailable());
    EXPECT_FALSE(loaded.ResetPass());
    EXPECT_TRUE(loaded.CheckPassword(QStringLiteral("pw")));
}

TEST(UserSettings, NewUsersSaveEmptyRecordsAndNoVerifier)
{
    ptree standardNode;
    // Taken before construction, while the second moment is taken after Save, so the creation time
    // has to lie between them. The stored format includes milliseconds, so parsing it back does
    // not round it below the first moment.
    const QDateTime before = QDateTime::currentDateTime();
    ZMUserStandardSettings standard;
    standard.Save(standardNode);
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_EQ(savedRecord(standardNode), QByteArray(1796, '\0'));
    EXPECT_EQ(value(standardNode, "password_verifier"), "");
    const QDateTime created = QDateTime::fromString(
        QString::fromStdString(value(standardNode, "create_dt")), "dd.MM.yyyy hh:mm:ss:zzz");
    // Made while the user was: between the moments before and after, to the millisecond.
    EXPECT_GE(created, before);
    EXPECT_LE(created, after);

    ptree defaultNode;
    ZMUserDefaultSettings defaults;
    EXPECT_TRUE(defaults.Login().isEmpty());
    EXPECT_FALSE(defaults.HasPassword());
    defaults.Save(defaultNode);
    // The texts are empty but the flags word is all ones, so a new default user is both
    // unavailable and due to change the password.
    EXPECT_EQ(savedRecord(defaultNode), QByteArray(1792, '\0') + QByteArray(4, '\xff'));
    EXPECT_TRUE(defaults.Unavailable() && defaults.ResetPass());
}

TEST(UserSettings, LongTextsAreCutToWholeCharactersWithin255Bytes)
{
    struct Case
    {
        QString text;
        // Bytes of UTF-8 expected to stay in the field, counted without the zero padding.
        int keptBytes;
    };
    const QString cyr = QStringLiteral("ж");   // 2 bytes
    const QString euro = QStringLiteral("€");  // 3 bytes
    const QString emoji = QStringLiteral("😀"); // 4 bytes
    // At most 255 of the 256 bytes are used, so a zero byte always ends the text. The kept size is
    // the largest run of whole characters that fits: 85 euro signs give exactly 255, but after one
    // "a" only 84 fit, 1 + 84 * 3 = 253. Emoji stop at 63 * 4 = 252, and "abc" in front fills the
    // remaining three bytes.
    const std::vector<Case> cases = {
        {QString(300, QLatin1Char('a')), 255},
        {cyr.repeated(200), 254},                       // 255 would split the 128th letter
        {QStringLiteral("a") + cyr.repeated(200), 255}, // boundary falls between letters
        {euro.repeated(100), 255},
        {QStringLiteral("a") + euro.repeated(100), 253},
        {QStringLiteral("ab") + euro.repeated(100), 254},
        {emoji.repeated(70), 252},
        {QStringLiteral("abc") + emoji.repeated(70), 255},
        {cyr.repeated(127) + QStringLiteral("a"), 255}, // exactly 255 bytes fit whole
    };
    for (const Case& c : cases) {
        ZMUserStandardSettings user;
        user.setName(c.text);
        const QByteArray utf8 = c.text.toUtf8();
        // Reads the raw bytes at 1024, where a standard user's name lies, so that the stored field
        // is checked as well as what the getter makes of it.
        const QByteArray stored =
            field(QByteArray(reinterpret_cast<const char*>(
                                 user.GetUserStandardSettingsRecord().bytes.data()),
                             1796),
                  1024);
        EXPECT_EQ(stored, padded(utf8.left(c.keptBytes))) << c.text.toStdString();
        EXPECT_TRUE(isValidUtf8(utf8.left(c.keptBytes)));
        EXPECT_EQ(user.Name().toUtf8(), utf8.left(c.keptBytes));
        // A cut inside a character would give a replacement character at the end, and the result
        // would no longer be the beginning of the original.
        EXPECT_TRUE(c.text.startsWith(user.Name()));
    }
    // A shorter text clears what a longer one left behind.
    ZMUserDefaultSettings user;
    user.setLogin(QString(300, QLatin1Char('x')));
    // Without a zero byte after "ab", Login would read on into the x's of the longer text.
    user.setLogin(QStringLiteral("ab"));
    EXPECT_EQ(user.Login(), QStringLiteral("ab"));
}

TEST(UserSettings, FieldWithoutZeroByteReadsItsWholeWidthOnly)
{
    ZMUserDefaultSettings user;
    ZMUserRecord& record = user.GetUserDefaultSettingsRecord();
    // Fills the mail field, 1536 to 1791, to its last byte, which setMail would not do because it
    // keeps to 255. Mail is the last text before the flags, so a reader that only looks for a zero
    // byte would run into them.
    std::fill(record.bytes.begin() + 1536, record.bytes.begin() + 1792, 'm');
    EXPECT_EQ(user.Mail(), QString(256, QLatin1Char('m'))); // flags bytes 0xFF are not read
}

// The stored texts differ for equal passwords, so accounts can't be compared by their verifiers.
// CheckPassword is the way to test a password.
TEST(UserSettings, SamePasswordGivesDifferentVerifiersThatBothVerify)
{
    ZMUserStandardSettings first, second;
    first.setPassword(QStringLiteral("Secret-1"));
    second.setPassword(QStringLiteral("Secret-1"));
    ptree a, b;
    first.Save(a);
    second.Save(b);
    EXPECT_NE(value(a, "password_verifier"), value(b, "password_verifier"));
    EXPECT_EQ(value(a, "password_verifier").find("Secret-1"), std::string::npos);

    // Each node is loaded into a new account, so the checks rest on the stored verifier and not on
    // anything left from setPassword. Upper and lower case count, and an empty password does not
    // match.
    for (const ptree* node : {&a, &b}) {
        ZMUserStandardSettings loaded;
        loaded.Load(*node);
        EXPECT_TRUE(loaded.HasPassword());
        EXPECT_TRUE(loaded.CheckPassword(QStringLiteral("Secret-1")));
        EXPECT_FALSE(loaded.CheckPassword(QStringLiteral("secret-1")));
        EXPECT_FALSE(loaded.CheckPassword(QString()));
    }
}

// An account without a password accepts the empty password and refuses any other. Setting an empty
// password returns it to that state instead of storing a verifier for an empty text.
TEST(UserSettings, EmptyPasswordClearsTheVerifier)
{
    ZMUserDefaultSettings user;
    EXPECT_TRUE(user.CheckPassword(QString()));
    EXPECT_FALSE(user.CheckPassword(QStringLiteral("x")));
    user.setPassword(QStringLiteral("x"));
    user.setPassword(QString());
    EXPECT_FALSE(user.HasPassword());
    EXPECT_TRUE(user.CheckPassword(QString()));
}

// A verifier that can't be read still counts as a password. If it were treated as none, the empty
// password would be accepted, as it is for a new account.
TEST(UserSettings, UnreadableVerifierRefusesEveryPassword)
{
    ptree node;
    addProperty(node, "password_verifier", "pw");
    ZMUserDefaultSettings user;
    user.Load(node);
    EXPECT_TRUE(user.HasPassword());
    // The stored text itself is tried as well: it must not be compared as if it were a clear
    // password.
    for (const char* text : {"", "pw", "pbkdf2-sha256"})
        EXPECT_FALSE(user.CheckPassword(QString::fromLatin1(text))) << text;
}

// The rules a password was set under travel with the account through the project file; a
// password whose origin a file does not say (older files, damaged or out-of-range texts, a
// password set without rules) is not known to meet any rules that ask something.
template <class Settings> void checkPasswordOriginSurvivesTheFile()
{
    const ZMPasswordRules strict{8, true};
    Settings user;
    user.setPassword(QStringLiteral("Pump-5tation"), strict);
    ptree node;
    user.Save(node);
    // The three parts are the demanded length, whether mixed characters were demanded, and whether
    // the password met both: 8, 1 and 1. The password that fails further down gives "8;1;0".
    EXPECT_EQ(value(node, "password_rules"), "8;1;1");
    Settings loaded;
    loaded.Load(node);
    // The answer comes from the remembered rules, not from the password: having met 8 with mixed
    // characters covers 6 without, but not 9. "Pump-5tation" has twelve characters, yet 9 is
    // refused because that length is not kept.
    EXPECT_TRUE(loaded.PasswordMeets(strict));
    EXPECT_TRUE(loaded.PasswordMeets(ZMPasswordRules{6, false}));
    EXPECT_FALSE(loaded.PasswordMeets(ZMPasswordRules{9, true}));

    // Loading over an account forgets what it knew: a node without the key is an older file.
    ptree older;
    // Carries over the verifier alone, so the password still checks while nothing is known about
    // its rules.
    addProperty(older, "password_verifier", value(node, "password_verifier"));
    loaded.Load(older);
    EXPECT_TRUE(loaded.CheckPassword(QStringLiteral("Pump-5tation")));
    EXPECT_FALSE(loaded.PasswordOrigin().known);
    EXPECT_FALSE(loaded.PasswordMeets(ZMPasswordRules{4, false}));
    // Rules that ask for nothing are met even when the origin is unknown.
    EXPECT_TRUE(loaded.PasswordMeets(ZMPasswordRules{0, false}));

    // A readable text has exactly three parts. A length of 1000 is accepted and 1001 or -1 is not;
    // a flag of 2, a leading space or a word makes the whole text unreadable.
    const struct
    {
        const char* stored;
        bool known;
    } texts[] = {
        {"4;0;0", true},   {"1000;1;1", true},   {"", false},    {"1001;1;1", false},
        {"-1;0;1", false}, {"8;2;1", false},     {"8;1", false}, {"8;1;1;1", false},
        {" 8;1;1", false}, {"eight;1;1", false},
    };
    for (const auto& t : texts) {
        // Copies the complete saved account and changes only the rules text, so the verifier stays
        // valid and can't be the reason for a refusal.
        ptree stored = node;
        for (auto& child : stored)
            if (child.second.get<std::string>("<xmlattr>.name") == "password_rules")
                child.second.put("<xmlattr>.value", t.stored);
        Settings read;
        read.Load(stored);
        EXPECT_EQ(read.PasswordOrigin().known, t.known) << t.stored;
        ptree again;
        read.Save(again);
        // A readable text is written back unchanged. An unreadable one is replaced by an empty
        // text, so it does not survive the next save.
        EXPECT_EQ(value(again, "password_rules"), t.known ? std::string(t.stored) : std::string())
            << t.stored;
    }

    // Set without naming the rules, or replaced so: not known; a password that failed its rules
    // is kept as failed.
    user.setPassword(QStringLiteral("Pump-5tation"));
    EXPECT_FALSE(user.PasswordOrigin().known);
    user.setPassword(QStringLiteral("pump"), strict);
    EXPECT_TRUE(user.PasswordOrigin().known);
    EXPECT_FALSE(user.PasswordOrigin().met);
    // "pump" has the four characters asked for here, but a password kept as failed gives no proof
    // for weaker rules either, so the answer is no.
    EXPECT_FALSE(user.PasswordMeets(ZMPasswordRules{4, false}));
    ptree failed;
    user.Save(failed);
    EXPECT_EQ(value(failed, "password_rules"), "8;1;0");
}

TEST(UserSettings, ThePasswordsRulesTravelWithTheAccount)
{
    checkPasswordOriginSurvivesTheFile<ZMUserDefaultSettings>();
    checkPasswordOriginSurvivesTheFile<ZMUserStandardSettings>();
}

// Follows an older account through a load, a save and a second load. With no password_verifier key
// in the node, the clear text in the record is made into a verifier, and both user classes must do
// this at their own password offset.
template <class Settings> void checkClearPasswordIsTurnedIntoAVerifier()
{
    // The flags have only the bit 0x2 set, which the check of ResetPass below expects to find.
    const QByteArray record = oldRecord(Settings::kLayout, "operator", "Old-Pa55", 0x00000002u);
    ptree old;
    addProperty(old, "user_standard", record.toBase64().toStdString());

    Settings user;
    EXPECT_TRUE(user.Load(old));
    EXPECT_EQ(user.Login(), QStringLiteral("operator"));
    EXPECT_TRUE(user.ResetPass());
    EXPECT_TRUE(user.HasPassword());
    EXPECT_TRUE(user.CheckPassword(QStringLiteral("Old-Pa55")));
    EXPECT_FALSE(user.CheckPassword(QStringLiteral("Old-Pa5")));
    EXPECT_FALSE(user.CheckPassword(QString()));

    ptree saved;
    user.Save(saved);
    const QByteArray again = savedRecord(saved);
    // The clear text must be gone from its field, and the search after it covers the whole record
    // in case it was left at another offset.
    EXPECT_EQ(field(again, Settings::kLayout.password), QByteArray(kField, '\0'));
    EXPECT_EQ(again.indexOf("Old-Pa55"), -1);
    EXPECT_FALSE(value(saved, "password_verifier").empty());
    // Measured while it was known: eight characters, with a digit and both cases; kept beside
    // the verifier.
    EXPECT_TRUE(user.PasswordOrigin().known);
    // "Old-Pa55" is exactly eight characters long, so 8 is met and 9 is not.
    EXPECT_TRUE(user.PasswordMeets(ZMPasswordRules{8, true}));
    EXPECT_FALSE(user.PasswordMeets(ZMPasswordRules{9, false}));
    EXPECT_EQ(value(saved, "password_rules"), "8;1;1");

    Settings reloaded;
    reloaded.Load(saved);
    EXPECT_TRUE(reloaded.CheckPassword(QStringLiteral("Old-Pa55")));
    EXPECT_TRUE(reloaded.PasswordMeets(ZMPasswordRules{8, true}));

    // A weak one is known not to meet rules it falls short of.
    ptree weak;
    // " pump " is six characters with its spaces, but the checks below accept 4 and refuse 5: the
    // spaces at the ends do not count towards the length.
    addProperty(weak, "user_standard",
                oldRecord(Settings::kLayout, "operator", " pump ", 0).toBase64().toStdString());
    Settings second;
    second.Load(weak);
    EXPECT_TRUE(second.PasswordOrigin().known);
    EXPECT_TRUE(second.PasswordMeets(ZMPasswordRules{4, false}));
    EXPECT_FALSE(second.PasswordMeets(ZMPasswordRules{5, false}));
    EXPECT_FALSE(second.PasswordMeets(ZMPasswordRules{4, true}));
}

TEST(UserSettings, ClearPasswordOfAnOlderFileBecomesAVerifier)
{
    checkClearPasswordIsTurnedIntoAVerifier<ZMUserDefaultSettings>();
    checkClearPasswordIsTurnedIntoAVerifier<ZMUserStandardSettings>();
}

TEST(UserSettings, StoredVerifierWinsOverALeftoverClearPassword)
{
    // A second account is used only to obtain a valid verifier for "new", which is then stored
    // next to a record holding "old" in clear.
    ZMUserStandardSettings source;
    source.setPassword(QStringLiteral("new"));
    ptree node;
    source.Save(node);
    ptree tampered;
    addProperty(tampered, "user_standard",
                oldRecord(ZMUserStandardSettings::kLayout, "u", "old", 0).toBase64().toStdString());
    addProperty(tampered, "password_verifier", value(node, "password_verifier"));

    ZMUserStandardSettings user;
    user.Load(tampered);
    EXPECT_TRUE(user.CheckPassword(QStringLiteral("new")));
    EXPECT_FALSE(user.CheckPassword(QStringLiteral("old")));
    // In a standard user's record the password field starts at 256, and a zero in its first byte
    // makes it read as empty. The clear text is removed even though it was not used.
    EXPECT_EQ(user.GetUserStandardSettingsRecord().bytes[256], 0); // password field wiped
}

TEST(UserSettings, RecordOfTheWrongLengthIsIgnored)
{
    // Covers no record at all and one byte less or more than 1796. The bytes are all 'a', so even
    // a partial copy would show up in the login, and the flags must still be the defaults.
    for (int size : {0, 1795, 1797}) {
        ptree node;
        addProperty(node, "user_standard", QByteArray(size, 'a').toBase64().toStdString());
        ZMUserDefaultSettings user;
        user.Load(node);
        EXPECT_TRUE(user.Login().isEmpty()) << size;
        EXPECT_TRUE(user.Unavailable() && user.ResetPass()) << size;
    }
}

TEST(UserSettings, CreationTimeIsReadAndWrittenInItsFormat)
{
    ptree node;
    addProperty(node, "create_dt", "01.02.2023 10:20:30:400");
    ZMUserStandardSettings user;
    user.Load(node);
    EXPECT_EQ(user.CreateDateTime(),
              QDateTime(QDate(2023, 2, 1), QTime(10, 20, 30, 400), Qt::LocalTime));
    ptree saved;
    user.Save(saved);
    EXPECT_EQ(value(saved, "create_dt"), "01.02.2023 10:20:30:400");

    for (const char* bad : {"", "2023-02-01 10:20:30", "32.01.2023 10:20:30:400"}) {
        ptree n;
        addProperty(n, "create_dt", bad);
        ZMUserStandardSettings other;
        // Loads the good time first. A new user already has the moment of its construction, so
        // without this step a refused text would leave that moment and not the one compared below.
        other.Load(node);
        other.Load(n);
        EXPECT_EQ(other.CreateDateTime(), user.CreateDateTime()) << bad;
    }
}

} // namespace
