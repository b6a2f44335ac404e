#include "zm_common/passwords/zm_protected_password.h"

#include "zm_common/files/zm_write_all.h"

#include <QByteArray>
#include "zm_common/files/zm_guarded_file.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSet>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kMarker = QStringLiteral("zmenc1:");
const char kKeyFileName[] = "password.key";
const char kKeyPathVariable[] = "ZM_SCADA_PASSWORD_KEY";
constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;

using Key = std::array<unsigned char, kKeySize>;

// A key, or the bytes of a password, wiped when it goes out of scope.
template <typename Buffer> struct Wiped
{
    Buffer bytes{};
    ~Wiped() { OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size())); }
};

struct KeyState
{
    std::mutex mutex; // std::mutex rather than QMutex: visible to thread sanitizers
    QString overridePath;
    bool creationAllowed = true;
    bool cached = false;
    QString cachedPath;
    Wiped<Key> key;
    QSet<QString> warnedReadable; // key files already named as readable by others
};

KeyState& keyState()
{
    static KeyState state;
    return state;
}

void setWarning(QString* warning, const QString& text)
{
    if (warning)
        *warning = text;
}

// Read through /proc rather than QCoreApplication, which need not exist and is not meant to be
// asked from worker threads; on Linux both give the same directory.
const QString& programDirectory()
{
    static const QString directory =
        QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    return directory;
}

QString absoluteVariable(const char* name)
{
    const QString value = qEnvironmentVariable(name);
    return value.startsWith(QLatin1Char('/')) ? value : QString();
}

// The key file in the user's own data folder ($XDG_DATA_HOME/zm_scada, by default
// ~/.local/share/zm_scada): where the key goes when the program folder cannot take it, and where
// both programs of that user find it. Empty without a home folder.
QString userKeyPath()
{
    QString base = absoluteVariable("XDG_DATA_HOME");
    if (base.isEmpty()) {
        QString home = absoluteVariable("HOME");
        if (home.isEmpty()) {
            if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir)
                home = QFile::decodeName(entry->pw_dir);
        }
        if (home.isEmpty())
            return {};
        base = home + QStringLiteral("/.local/share");
    }
    return base + QStringLiteral("/zm_scada/") + QLatin1String(kKeyFileName);
}

// Where the key file is looked for, in order: the path set or named by the environment alone;
// otherwise beside the programs, then in the user's own folder.
QStringList keyPlaces(const KeyState& state)
{
    if (!state.overridePath.isEmpty())
        return {state.overridePath};
    const QString fromEnvironment = qEnvironmentVariable(kKeyPathVariable);
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};
    QStringList places{programDirectory() + QLatin1Char('/') + QLatin1String(kKeyFileName)};
    if (const QString own = userKeyPath(); !own.isEmpty())
        places << own;
    return places;
}

// The key file in effect: the first place that holds one, else the first place one can be
// made (the program folder when the user may write it).
QString resolvedPath(const KeyState& state)
{
    const QStringList places = keyPlaces(state);
    for (const QString& place : places) {
        if (QFileInfo::exists(place))
            return place;
    }
    if (places.size() > 1 &&
        ::access(QFile::encodeName(QFileInfo(places.first()).absolutePath()).constData(), W_OK) !=
            0)
        return places.at(1);
    return places.first();
}

enum class KeyRead
{
    Ok,
    Missing,
    Failed
};

// Anyone who can read the key can read every stored password of the installation. The key
// still works (refusing it would lock a station out of its archive), so the owner is told once
// per key file and run. Called under the key state's mutex.
void warnWhenReadableByOthers(KeyState& state, const QString& path, int fd)
{
    struct stat info;
    if (::fstat(fd, &info) != 0 || !(info.st_mode & (S_IRGRP | S_IROTH)) ||
        state.warnedReadable.contains(path))
        return;
    state.warnedReadable.insert(path);
    qWarning("The password key file %s can be read by other users, who can then read every "
             "stored password; restrict it with: chmod 600 %s",
             qPrintable(path), qPrintable(path));
}

KeyRead readKeyFile(KeyState& state, const QString& path, Key* key, QString* reason)
{
    if (!QFile::exists(path))
        return KeyRead::Missing;
    // The path may be a link the installer made; a pipe or a device there must not hold the
    // program, and a file far longer than a key is not read.
    std::string why;
    const int fd = zm_guarded_file::OpenForReading(QFile::encodeName(path).toStdString(), 4096, why,
                                                   zm_guarded_file::Links::Follow);
    if (fd < 0) {
        *reason = ZMProtectedPassword::tr("The password key file %1 cannot be read: %2.")
                      .arg(path, QString::fromStdString(why));
        return KeyRead::Failed;
    }
    QFile file;
    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    warnWhenReadableByOthers(state, path, fd);
    Wiped<QByteArray> data;
    data.bytes = file.read(kKeySize + 1);
    if (data.bytes.size() != kKeySize) {
        *reason = ZMProtectedPassword::tr("The password key file %1 is not %2 bytes long.")
                      .arg(path, QString::number(kKeySize));
        return KeyRead::Failed;
    }
    std::memcpy(key->data(), data.bytes.constData(), kKeySize);
    return KeyRead::Ok;
}

// 0 when the temporary file holds the key and is on disk, otherwise the errno of the failure.
int writeKey(int fd, const Key& key)
{
    if (::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        return errno;
    if (const int error = Zm::WriteAll(fd, key.data(), key.size()))
        return error;
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Writes fresh random bytes to a private temporary file next to the key file and publishes it
// with link(), which, unlike rename(), fails instead of replacing a key file that another process
// created meanwhile; that case counts as success, the caller reads whichever file won.
bool createKeyFile(const QString& path, QString* reason)
{
    Wiped<Key> fresh;
    if (RAND_bytes(fresh.bytes.data(), kKeySize) != 1) {
        *reason = ZMProtectedPassword::tr("No random bytes for a new password key.");
        return false;
    }
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data()); // created with mode 0600
    int error = fd < 0 ? errno : writeKey(fd, fresh.bytes);
    if (fd >= 0) {
        if (::close(fd) != 0 && error == 0)
            error = errno;
        if (error == 0 && ::link(temporary.constData(), target.constData()) != 0 && errno != EEXIST)
            error = errno;
        ::unlink(temporary.constData());
    }
    if (error != 0) {
        *reason = ZMProtectedPassword::tr("The password key file %1 cannot be created: %2.")
                      .arg(path, QString::fromLocal8Bit(std::strerror(error)));
        return false;
    }
    // Make the new directory entry durable before any project is saved with this key.
    const int directory = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

// Makes the key file at the first of places that takes it: its path, or the empty text and why
// no place took it.
QString createKeyFileSomewhere(const QStringList& places, QString* reason)
{
    QStringList reasons;
    for (int i = 0; i < places.size(); ++i) {
        // The user's own folder may not be there yet; a path that was set or named is taken as
        // it stands.
        if (i > 0)
            QDir().mkpath(QFileInfo(places.at(i)).absolutePath());
        QString why;
        if (createKeyFile(places.at(i), &why))
            return places.at(i);
        reasons << why;
    }
    *reason = reasons.join(QLatin1Char(' '));
    if (places.size() > 1)
        *reason += QLatin1Char(' ') +
                   ZMProtectedPassword::tr("Make one of these folders writable, or name a key "
                                           "file in the environment variable %1.")
                       .arg(QLatin1String(kKeyPathVariable));
    return {};
}

QString missingKeyReason(const QStringList& places)
{
    if (places.size() == 1)
        return ZMProtectedPassword::tr("The password key file %1 does not exist.")
            .arg(places.first());
    return ZMProtectedPassword::tr("No password key file exists: neither %1 nor %2.")
        .arg(places.at(0), places.at(1));
}

// Copies the installation's key into *key and its file path into *path, reading (and, when
// mayCreate and creation is allowed, creating) the key file unless the key of the same path is
// cached.
bool obtainKey(Key* key, bool mayCreate, QString* path, QString* reason)
{
    KeyState& state = keyState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    *path = resolvedPath(state);
    if (!state.cached || state.cachedPath != *path) {
        state.cached = false;
        OPENSSL_cleanse(state.key.bytes.data(), state.key.bytes.size());
        KeyRead read = readKeyFile(state, *path, &state.key.bytes, reason);
        if (read == KeyRead::Missing && mayCreate && state.creationAllowed) {
            *path = createKeyFileSomewhere(keyPlaces(state), reason);
            if (path->isEmpty())
                return false;
            read = readKeyFile(state, *path, &state.key.bytes, reason);
        }
        if (read == KeyRead::Missing)
            *reason = missingKeyReason(keyPlaces(state));
        if (read != KeyRead::Ok)
            return false;
        state.cached = true;
        state.cachedPath = *path;
    }
    *key = state.key.bytes;
    return true;
}

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// nonce | ciphertext | tag of the plain bytes, or an empty array when the cipher fails.
QByteArray seal(const Key& key, const QByteArray& plain)
{
    QByteArray sealed(kNonceSize + plain.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    unsigned char* cipher = nonce + kNonceSize;
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    if (!context || RAND_bytes(nonce, kNonceSize) != 1 ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1 ||
        EVP_EncryptUpdate(context.get(), cipher, &length,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          plain.size()) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipher + length, &finalLength) != 1 ||
        length + finalLength != plain.size() ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + plain.size()) !=
            1)
        return {};
    return sealed;
}

// The plain bytes of nonce | ciphertext | tag; false when the tag does not authenticate them.
bool unseal(const Key& key, const QByteArray& sealed, QByteArray* plain)
{
    const int cipherSize = sealed.size() - kNonceSize - kTagSize;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    const unsigned char* cipher = nonce + kNonceSize;
    std::array<unsigned char, kTagSize> tag;
    std::memcpy(tag.data(), cipher + cipherSize, kTagSize);
    plain->resize(cipherSize);
    auto* out = reinterpret_cast<unsigned char*>(plain->data());
    const CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int finalLength = 0;
    return context &&
           EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) == 1 &&
           EVP_DecryptUpdate(context.get(), out, &length, cipher, cipherSize) == 1 &&
           EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
           EVP_DecryptFinal_ex(context.get(), out + length, &finalLength) == 1;
}

} // namespace

namespace {

// The innermost watch of this thread's save, or null.
thread_local ZMProtectedPassword::SaveWatch* t_pWatch = nullptr;

// A password that cannot be stored: the running save's watch fails that save with the reason;
// without one the password is saved empty and the caller is warned.
void notStored(const QString& reason, QString* warning)
{
    if (t_pWatch) {
        t_pWatch->Record(reason);
        return;
    }
    setWarning(warning,
               reason + QLatin1Char(' ') + ZMProtectedPassword::tr("The password is saved empty."));
}

} // namespace

ZMProtectedPassword::SaveWatch::SaveWatch() : m_pOuter(t_pWatch)
{
    t_pWatch = this;
}

ZMProtectedPassword::SaveWatch::~SaveWatch()
{
    t_pWatch = m_pOuter;
    if (m_pOuter && !m_sFailure.isEmpty())
        m_pOuter->Record(m_sFailure);
}

void ZMProtectedPassword::SaveWatch::Record(const QString& reason)
{
    if (m_sFailure.isEmpty())
        m_sFailure = reason;
}

QString ZMProtectedPassword::Protect(const QString& clear, QString* warning)
{
    setWarning(warning, {});
    if (clear.isEmpty())
        return {};
    Wiped<Key> key;
    QString path;
    QString reason;
    if (!obtainKey(&key.bytes, true, &path, &reason)) {
        notStored(reason, warning);
        return {};
    }
    Wiped<QByteArray> plain;
    plain.bytes = clear.toUtf8();
    const QByteArray sealed = seal(key.bytes, plain.bytes);
    if (sealed.isEmpty()) {
        notStored(tr("The password cannot be encrypted."), warning);
        return {};
    }
    return kMarker + QString::fromLatin1(sealed.toBase64());
}

QString ZMProtectedPassword::Unprotect(const QString& stored, QString* warning)
{
    setWarning(warning, {});
    if (!IsProtected(stored))
        return stored;
    const QString takenEmpty = QLatin1Char(' ') + tr("The password is taken as empty.");
    const auto decoded = QByteArray::fromBase64Encoding(
        stored.mid(kMarker.size()).toLatin1(),
        QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() < kNonceSize + kTagSize) {
        setWarning(warning, tr("The stored password is damaged.") + takenEmpty);
        return {};
    }
    Wiped<Key> key;
    QString path;
    QString reason;
    if (!obtainKey(&key.bytes, false, &path, &reason)) {
        setWarning(warning, reason + takenEmpty);
        return {};
    }
    Wiped<QByteArray> plain;
    if (!unseal(key.bytes, decoded.decoded, &plain.bytes)) {
        setWarning(warning, tr("The stored password does not match the password key file %1: it "
                               "is damaged or was protected with another key.")
                                    .arg(path) +
                                takenEmpty);
        return {};
    }
    return QString::fromUtf8(plain.bytes);
}

bool ZMProtectedPassword::IsProtected(const QString& stored)
{
    return stored.startsWith(kMarker, Qt::CaseSensitive);
}

void ZMProtectedPassword::SetKeyFilePath(const QString& path)
{
    KeyState& state = keyState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.overridePath = path;
}

QString ZMProtectedPassword::KeyFilePath()
{
    KeyState& state = keyState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    return resolvedPath(state);
}

void ZMProtectedPassword::SetKeyCreationAllowed(bool allowed)
{
    KeyState& state = keyState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.creationAllowed = allowed;
}

void ZMProtectedPassword::ReleaseKey()
{
    KeyState& state = keyState();
    const std::lock_guard<std::mutex> lock(state.mutex);
    state.cached = false;
    state.cachedPath.clear();
    OPENSSL_cleanse(state.key.bytes.data(), state.key.bytes.size());
}
