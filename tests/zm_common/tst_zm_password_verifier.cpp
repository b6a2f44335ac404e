// Password verifiers: salted, slow, one-way, compared in constant time, and refusing damaged texts.

#include "zm_common/passwords/zm_password_verifier.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <openssl/evp.h>

namespace {

// Few iterations keep the tests quick; the stored count is what Check uses.
constexpr int kFast = 1000;

// The two texts differ by their salt. Each verifier carries its own salt and count, so Check needs
// nothing but the text and the password.
TEST(PasswordVerifier, SamePasswordGivesDifferentVerifiersThatBothVerify)
{
    const QString password = QStringLiteral("Pa55-wörd");
    const QString first = ZMPasswordVerifier::Make(password, kFast);
    const QString second = ZMPasswordVerifier::Make(password, kFast);
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(ZMPasswordVerifier::Check(first, password));
    EXPECT_TRUE(ZMPasswordVerifier::Check(second, password));
    EXPECT_FALSE(first.contains(password));
}

TEST(PasswordVerifier, OtherPasswordsFail)
{
    const QString verifier = ZMPasswordVerifier::Make(QStringLiteral("secret"), kFast);
    // Near misses on purpose: a change of case, a space or line end added, a letter missing. None
    // may match, so the password must not be trimmed or case-folded before it is hashed.
    for (const char* other : {"", "Secret", "secret ", "secre", "secret\n"})
        EXPECT_FALSE(ZMPasswordVerifier::Check(verifier, QString::fromUtf8(other))) << other;
}

TEST(PasswordVerifier, StoresSchemeIterationsSixteenByteSaltAndHash)
{
    const QString verifier = ZMPasswordVerifier::Make(QStringLiteral("x"), kFast);
    // The dollar sign is not in the Base64 alphabet, so neither the salt nor the hash can add a
    // part to the split.
    const QStringList parts = verifier.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts.at(0), QStringLiteral("pbkdf2-sha256"));
    EXPECT_EQ(parts.at(1), QString::number(kFast));
    // Sizes are checked after decoding, because Base64 lengthens the text: 16 bytes take 24
    // characters and 32 bytes take 44.
    EXPECT_EQ(QByteArray::fromBase64(parts.at(2).toLatin1()).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(parts.at(3).toLatin1()).size(), 32);
}

TEST(PasswordVerifier, DefaultCostIsTheCurrentOneAndLowerCostsAskForRehash)
{
    // Made without a count, so it pays the full default cost; the second verifier below uses the
    // low count to show the other answer of NeedsRehash.
    const QString strong = ZMPasswordVerifier::Make(QStringLiteral("x"));
    EXPECT_TRUE(strong.contains(QString::number(ZMPasswordVerifier::kDefaultIterations)));
    EXPECT_TRUE(ZMPasswordVerifier::Check(strong, QStringLiteral("x")));
    EXPECT_FALSE(ZMPasswordVerifier::NeedsRehash(strong));
    EXPECT_TRUE(ZMPasswordVerifier::NeedsRehash(ZMPasswordVerifier::Make("x", kFast)));
}

// Tests of code that stores passwords lower the count of Make without one; the explicit count,
// the rehash rule and, once restored, the default are the product's.
TEST(PasswordVerifier, TestsMayLowerTheDefaultCountAndRestoreIt)
{
    EXPECT_EQ(ZMPasswordVerifier::DefaultIterations(), ZMPasswordVerifier::kDefaultIterations);
    // The lowered count stays in force for later calls of Make without a count, so it has to be
    // put back before the test ends.
    ZMPasswordVerifier::SetDefaultIterationsForTests(kFast);
    const QString fast = ZMPasswordVerifier::Make(QStringLiteral("x"));
    // An explicit count wins over the lowered default, which is why this one does not ask for a
    // rehash below.
    const QString strong =
        ZMPasswordVerifier::Make(QStringLiteral("x"), ZMPasswordVerifier::kDefaultIterations);
    // Zero stands for the built-in default, not for a count of zero. Restoring it before the
    // checks also shows that the verifier made with the low count still verifies, as Check goes by
    // the count stored in the text.
    ZMPasswordVerifier::SetDefaultIterationsForTests(0);
    EXPECT_EQ(fast.split(QLatin1Char('$')).value(1), QString::number(kFast));
    EXPECT_TRUE(ZMPasswordVerifier::Check(fast, QStringLiteral("x")));
    EXPECT_TRUE(ZMPasswordVerifier::NeedsRehash(fast));
    EXPECT_FALSE(ZMPasswordVerifier::NeedsRehash(strong));
    EXPECT_EQ(ZMPasswordVerifier::DefaultIterations(), ZMPasswordVerifier::kDefaultIterations);
}

// The stored hash is exactly PBKDF2-HMAC-SHA-256 of the UTF-8 password with the stored salt and
// count, as an independent derivation gives it, so any standard implementation can check it.
TEST(PasswordVerifier, StoredHashIsTheStandardDerivation)
{
    // Cyrillic letters take two bytes each in UTF-8, so these 8 characters become 14 bytes.
    // Hashing another encoding, or passing the character count as the length, would give a
    // different result.
    const QString password = QStringLiteral("пароль-1");
    const QStringList parts = ZMPasswordVerifier::Make(password, kFast).split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    // The derivation takes the 16 raw salt bytes, not their Base64 text.
    const QByteArray salt = QByteArray::fromBase64(parts.at(2).toLatin1());
    const QByteArray utf8 = password.toUtf8();
    // The buffer's size is also the key length asked for, so it must equal the 32 bytes of the
    // stored hash.
    QByteArray expected(32, '\0');
    ASSERT_EQ(PKCS5_PBKDF2_HMAC(utf8.constData(), utf8.size(),
                                reinterpret_cast<const unsigned char*>(salt.constData()),
                                salt.size(), kFast, EVP_sha256(), expected.size(),
                                reinterpret_cast<unsigned char*>(expected.data())),
              1);
    EXPECT_EQ(QByteArray::fromBase64(parts.at(3).toLatin1()), expected);
}

TEST(PasswordVerifier, DamagedVerifiersFailForEveryPassword)
{
    // Most damaged texts below are this good verifier with one part changed, so a refusal points
    // to that part and the right password cannot be the reason.
    const QString good = ZMPasswordVerifier::Make(QStringLiteral("pw"), kFast);
    const QStringList parts = good.split(QLatin1Char('$'));
    // Valid Base64 that decodes to 8 bytes, so it is the length of the salt that is refused and
    // not its encoding.
    const QString shortSalt = QString::fromLatin1(QByteArray(8, 'a').toBase64());
    // The counts cover zero, a negative, one far too large and a number with a letter after it. A
    // refusal of the large one before hashing also keeps the test from running that many
    // iterations. Ten characters of the hash are too few for 32 bytes, and the last text has a
    // fifth part.
    const QStringList damaged = {
        QString(),
        QStringLiteral("pw"),
        QStringLiteral("garbage"),
        QStringList{QStringLiteral("md5"), parts[1], parts[2], parts[3]}.join('$'),
        QStringList{parts[0], QStringLiteral("0"), parts[2], parts[3]}.join('$'),
        QStringList{parts[0], QStringLiteral("-5"), parts[2], parts[3]}.join('$'),
        QStringList{parts[0], QStringLiteral("999999999"), parts[2], parts[3]}.join('$'),
        QStringList{parts[0], QStringLiteral("1x"), parts[2], parts[3]}.join('$'),
        QStringList{parts[0], parts[1], shortSalt, parts[3]}.join('$'),
        QStringList{parts[0], parts[1], QStringLiteral("!!!"), parts[3]}.join('$'),
        QStringList{parts[0], parts[1], parts[2], parts[3].left(10)}.join('$'),
        good + QStringLiteral("$extra"),
    };
    for (const QString& verifier : damaged) {
        EXPECT_FALSE(ZMPasswordVerifier::IsWellFormed(verifier)) << verifier.toStdString();
        EXPECT_FALSE(ZMPasswordVerifier::Check(verifier, QStringLiteral("pw")))
            << verifier.toStdString();
        // The empty password is tried as well, so that a damaged or empty verifier is not taken to
        // mean that no password is set.
        EXPECT_FALSE(ZMPasswordVerifier::Check(verifier, QString())) << verifier.toStdString();
    }
}

TEST(PasswordVerifier, AlteredHashFails)
{
    QString verifier = ZMPasswordVerifier::Make(QStringLiteral("pw"), kFast);
    QStringList parts = verifier.split(QLatin1Char('$'));
    QByteArray hash = QByteArray::fromBase64(parts[3].toLatin1());
    // Flipping the lowest bit of the last byte is sure to change the hash and keeps its length at
    // 32. The text stays in the right form, so the failure has to come from the comparison, which
    // must reach the final byte.
    hash[31] = static_cast<char>(hash[31] ^ 1);
    parts[3] = QString::fromLatin1(hash.toBase64());
    EXPECT_FALSE(ZMPasswordVerifier::Check(parts.join('$'), QStringLiteral("pw")));
}

} // namespace
