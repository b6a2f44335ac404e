/*
 * Makes and checks salted password hashes kept as one text of four fields. Make draws a salt,
 * derives the hash and joins the fields; Check parses them back and derives again with the stored
 * salt and count, so a verifier needs nothing beside its own text. parse is the one gate for
 * stored text, shared by Check, IsWellFormed and NeedsRehash.
 */
#include "zm_common/passwords/zm_password_verifier.h"

#include <QByteArray>
#include <QLatin1String>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>

namespace {

// 0 stands for kDefaultIterations.
std::atomic<int> g_testIterations{0};

const QLatin1String kScheme("pbkdf2-sha256");
const QLatin1Char kSeparator('$');

struct Parsed
{
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Wipes the bytes of a password or a derived key when it goes out of scope.
struct WipedBytes
{
    QByteArray bytes;
    ~WipedBytes()
    {
        // data() detaches a shared array, so bytes must be the only holder; otherwise the wipe
        // would reach a fresh copy and leave the original.
        if (!bytes.isEmpty())
            OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    }
};

// Refuses bad characters, which Qt's default decoding skips. A character outside Latin-1 becomes
// one that Base64 does not have, so it is refused as well.
bool decodeStrict(const QString& text, QByteArray& out)
{
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    out = *result;
    return true;
}

// On false, out may be partly filled and must not be used.
bool parse(const QString& verifier, Parsed& out)
{
    const QStringList parts = verifier.split(kSeparator);
    if (parts.size() != 4 || parts.at(0) != kScheme)
        return false;
    bool ok = false;
    out.iterations = parts.at(1).toInt(&ok); // QString::toInt is locale-independent
    if (!ok || out.iterations < 1 || out.iterations > ZMPasswordVerifier::kMaxIterations)
        return false;
    if (!decodeStrict(parts.at(2), out.salt) || out.salt.size() < ZMPasswordVerifier::kSaltSize)
        return false;
    // PBKDF2 repeats all iterations for each 32 bytes of result, so the bound of 64 holds the work
    // at two rounds.
    if (!decodeStrict(parts.at(3), out.hash) || out.hash.size() < ZMPasswordVerifier::kHashSize ||
        out.hash.size() > 64)
        return false;
    return true;
}

// The size of out sets how many bytes are derived, so the caller sizes it beforehand.
bool derive(const QString& password, const QByteArray& salt, int iterations, QByteArray& out)
{
    WipedBytes secret{password.toUtf8()};
    return PKCS5_PBKDF2_HMAC(secret.bytes.constData(), secret.bytes.size(),
                             reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(),
                             iterations, EVP_sha256(), out.size(),
                             reinterpret_cast<unsigned char*>(out.data())) == 1;
}

} // namespace

int ZMPasswordVerifier::DefaultIterations()
{
    const int lowered = g_testIterations.load(std::memory_order_relaxed);
    return lowered > 0 ? lowered : kDefaultIterations;
}

void ZMPasswordVerifier::SetDefaultIterationsForTests(int iterations)
{
    g_testIterations.store(iterations > 0 ? iterations : 0, std::memory_order_relaxed);
}

QString ZMPasswordVerifier::Make(const QString& password)
{
    return Make(password, DefaultIterations());
}

QString ZMPasswordVerifier::Make(const QString& password, int iterations)
{
    if (iterations < 1 || iterations > kMaxIterations)
        return QString();
    QByteArray salt(kSaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), salt.size()) != 1)
        return QString();
    WipedBytes hash{QByteArray(kHashSize, '\0')};
    if (!derive(password, salt, iterations, hash.bytes))
        return QString();
    // Base64 has no "$", so the separator cannot occur inside a field and parse finds exactly four
    // parts.
    return kScheme + kSeparator + QString::number(iterations) + kSeparator +
           QString::fromLatin1(salt.toBase64()) + kSeparator +
           QString::fromLatin1(hash.bytes.toBase64());
}

bool ZMPasswordVerifier::Check(const QString& verifier, const QString& password)
{
    Parsed parsed;
    if (!parse(verifier, parsed))
        return false;
    // Takes the length of the stored hash, so that the comparison below covers two arrays of equal
    // size.
    WipedBytes computed{QByteArray(parsed.hash.size(), '\0')};
    if (!derive(password, parsed.salt, parsed.iterations, computed.bytes))
        return false;
    return CRYPTO_memcmp(computed.bytes.constData(), parsed.hash.constData(),
                         static_cast<size_t>(parsed.hash.size())) == 0;
}

bool ZMPasswordVerifier::IsWellFormed(const QString& verifier)
{
    Parsed parsed;
    return parse(verifier, parsed);
}

bool ZMPasswordVerifier::NeedsRehash(const QString& verifier)
{
    Parsed parsed;
    // Measured against the constant, not DefaultIterations(): a count of 100000 gives true even
    // while a test has lowered the default. Malformed text gives false.
    return parse(verifier, parsed) && parsed.iterations < kDefaultIterations;
}
