/*
 * Exercises ZMProtectedPassword against real key files in temporary folders: a clear password goes
 * through Protect to a marked Base64 text, and Unprotect must turn that back using the same key
 * file. The key path, the creation flag and the cached key belong to the whole process, so the
 * first fixture resets them around its tests, and ReleaseKey is called wherever a test must see
 * the file on disk instead of the cache. Later tests race threads and forked processes for the
 * first key. The last fixture needs root: it copies this program into a root-owned folder and runs
 * its Role test there as another user, passing results through text files.
 */
#include "zm_common/passwords/zm_protected_password.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Names the environment variable that gives the key path while the setter's path is empty; a path
// given to SetKeyFilePath outranks it.
const char kKeyVariable[] = "ZM_SCADA_PASSWORD_KEY";
// Only a text that starts with exactly these seven characters counts as protected. Unprotect hands
// back other texts as they are.
const QString kMarker = QStringLiteral("zmenc1:");
const QString kPassword = QStringLiteral("Archive-Pa55word");

// A missing, unreadable or empty file gives the same empty result, so tests that care about
// existence check it separately with QFile::exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns void because the ASSERT macros leave the enclosing function with a plain return. A
// failed write therefore ends this helper and marks the test failed, but the calling test carries
// on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Cuts off the marker by length without checking it, so the caller must pass a text that has one.
// The result is the raw nonce, ciphertext and tag.
QByteArray decodedBody(const QString& stored)
{
    return QByteArray::fromBase64(stored.mid(kMarker.size()).toLatin1());
}

// Reverses decodedBody, so a test can damage single bytes of the body and still present
// well-formed Base64.
QString encodedBody(const QByteArray& body)
{
    return kMarker + QString::fromLatin1(body.toBase64());
}

// Every test starts with an empty key directory, the key path set into it, no environment
// override and the process-wide key state released.
class ProtectedPassword : public ::testing::Test
{
protected:
    // Clears whatever an earlier test left in the process. The setter's path keeps key files
    // inside the temporary folder; without it the lookup would fall back to the program's own
    // directory.
    void SetUp() override
    {
        ASSERT_TRUE(m_Dir.isValid());
        qunsetenv(kKeyVariable);
        ZMProtectedPassword::SetKeyFilePath(keyPath());
        ZMProtectedPassword::SetKeyCreationAllowed(true);
        ZMProtectedPassword::ReleaseKey();
    }

    // An empty setter path restores the normal lookup, so tests outside this fixture do not
    // inherit a path into a folder that is about to be deleted.
    void TearDown() override
    {
        qunsetenv(kKeyVariable);
        ZMProtectedPassword::SetKeyFilePath({});
        ZMProtectedPassword::SetKeyCreationAllowed(true);
        ZMProtectedPassword::ReleaseKey();
    }

    // Only builds the name and creates nothing, so it also serves for files that must not exist
    // and for output files.
    QString keyPath(const QString& name = QStringLiteral("password.key")) const
    {
        return m_Dir.filePath(name);
    }

    // Uses EXPECT because a function that returns a value cannot contain ASSERT. After a failure
    // the caller still receives the stored text and goes on.
    QString protectOrFail(const QString& clear)
    {
        QString warning;
        const QString stored = ZMProtectedPassword::Protect(clear, &warning);
        EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
        EXPECT_TRUE(ZMProtectedPassword::IsProtected(stored));
        return stored;
    }

    // GoogleTest builds a new fixture object for each test, so each one gets its own folder,
    // deleted with the object.
    QTemporaryDir m_Dir;
};

// Feeds each sample through Protect and Unprotect and also checks the shape of the stored text
// between the two calls.
TEST_F(ProtectedPassword, RoundTripsPasswordsOfAnyScript)
{
    // The samples mix one-byte and multi-byte characters, one outside the 16-bit range that takes
    // two QChars, markup characters with line breaks, and a text of 4002 characters.
    const QString passwords[] = {
        QStringLiteral("s3cr3t-Passw0rd"),
        QString::fromUtf8("Пароль_Базы_Данных"),
        QString::fromUtf8("mixed Ключ 密码 \U0001F511 <&\"'>\n\t;"),
        QString(4000, QLatin1Char('x')) + QString::fromUtf8("ёЁ"),
    };
    for (const QString& clear : passwords) {
        SCOPED_TRACE(clear.left(40).toStdString());
        // Starts with text in it, so the check below shows that a success clears the caller's
        // warning and does not merely leave it alone.
        QString warning = QStringLiteral("left over");
        const QString stored = ZMProtectedPassword::Protect(clear, &warning);
        EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
        ASSERT_TRUE(stored.startsWith(kMarker));
        EXPECT_FALSE(stored.contains(clear));
        // Plain Base64 after the marker: safe in any project file attribute.
        const QByteArray body = stored.mid(kMarker.size()).toLatin1();
        // fromBase64 skips characters outside the alphabet by default, so decoding alone would
        // prove little. Encoding again gives the same bytes only if the text held nothing but
        // regular Base64.
        EXPECT_EQ(QByteArray::fromBase64(body).toBase64(), body);

        warning = QStringLiteral("left over");
        EXPECT_EQ(ZMProtectedPassword::Unprotect(stored, &warning), clear);
        EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
    }
}

// With creation off and no key file present, any step that needed a key would have to fail with a
// warning, so the empty warnings show that the key is not asked for.
TEST_F(ProtectedPassword, EmptyPasswordIsTheEmptyTextAndNeedsNoKey)
{
    ZMProtectedPassword::SetKeyCreationAllowed(false);
    QString warning = QStringLiteral("left over");
    EXPECT_EQ(ZMProtectedPassword::Protect(QString(), &warning), QString());
    EXPECT_TRUE(warning.isEmpty());
    EXPECT_EQ(ZMProtectedPassword::Unprotect(QString(), &warning), QString());
    EXPECT_TRUE(warning.isEmpty());
    EXPECT_FALSE(QFile::exists(keyPath()));
}

// Equal stored texts would reveal equal passwords. The difference comes from the nonce, so the
// first 12 bytes are compared by themselves: reusing a nonce under one key breaks both the secrecy
// and the authentication of GCM.
TEST_F(ProtectedPassword, EveryProtectionOfTheSamePasswordDiffers)
{
    const QString first = protectOrFail(kPassword);
    const QString second = protectOrFail(kPassword);
    EXPECT_NE(first, second);
    EXPECT_NE(decodedBody(first).left(12), decodedBody(second).left(12)) << "nonce reused";
    EXPECT_EQ(ZMProtectedPassword::Unprotect(first), kPassword);
    EXPECT_EQ(ZMProtectedPassword::Unprotect(second), kPassword);
}

// The stored form is a documented contract (other tools of the installation may read it):
// Base64 of nonce | ciphertext | tag, AES-256-GCM under the 32 bytes of the key file.
TEST_F(ProtectedPassword, StoredFormIsAesGcmUnderTheExistingKeyFile)
{
    QByteArray key(32, '\0');
    // Gives 32 different bytes, 1, 8, 15 and so on up to 31 * 7 + 1 = 218, so a key read in the
    // wrong order or only in part would not decrypt the value.
    for (int i = 0; i < key.size(); ++i)
        key[i] = static_cast<char>(i * 7 + 1);
    writeFile(keyPath(), key);

    const QString clear = QString::fromUtf8("Пароль-1");
    const QByteArray body = decodedBody(protectOrFail(clear));
    const QByteArray plain = clear.toUtf8();
    // GCM does not pad, so the ciphertext is as long as the UTF-8 text. Here six Cyrillic letters
    // of two bytes and two ASCII characters make 14, and the body is 12 + 14 + 16 = 42 bytes.
    ASSERT_EQ(body.size(), 12 + plain.size() + 16);
    EXPECT_EQ(readFile(keyPath()), key) << "an existing key file must never be replaced";

    const auto* bytes = reinterpret_cast<const unsigned char*>(body.constData());
    // A separate copy, because EVP_CIPHER_CTX_ctrl takes a pointer to non-const data.
    QByteArray tag = body.right(16);
    QByteArray out(plain.size(), '\0');
    int length = 0;
    int finalLength = 0;
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    ASSERT_NE(context, nullptr);
    // The body starts with the nonce, so its first byte serves as the IV pointer. The IV length
    // needs no setting, as 12 bytes is the default for GCM.
    EXPECT_EQ(EVP_DecryptInit_ex(context, EVP_aes_256_gcm(), nullptr,
                                 reinterpret_cast<const unsigned char*>(key.constData()), bytes),
              1);
    // Output from this call is not yet authenticated; only the final call below decides whether
    // the tag fits it.
    EXPECT_EQ(EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &length,
                                bytes + 12, plain.size()),
              1);
    // The expected tag has to be in the context before EVP_DecryptFinal_ex, which compares it and
    // returns 1 only on a match.
    EXPECT_EQ(EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_TAG, 16, tag.data()), 1);
    EXPECT_EQ(EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + length,
                                  &finalLength),
              1);
    EVP_CIPHER_CTX_free(context);
    EXPECT_EQ(out, plain);
}

// A project saved before passwords were protected must still load, so an unmarked value passes
// through with no warning and no key.
TEST_F(ProtectedPassword, ClearValuesOfOlderFilesAreTakenUnchanged)
{
    // Besides real clear passwords these are near misses of the marker: the colon missing, upper
    // case, a leading space and another digit. Each must count as clear text, so the match is
    // exact and case-sensitive.
    const QString oldValues[] = {
        QStringLiteral("plain old password"),
        QString::fromUtf8("старый пароль"),
        QStringLiteral("zmenc1"),
        QStringLiteral("ZMENC1:AAAA"),
        QStringLiteral(" zmenc1:AAAA"),
        QStringLiteral("zmenc2:AAAA"),
    };
    for (const QString& old : oldValues) {
        SCOPED_TRACE(old.toStdString());
        QString warning = QStringLiteral("left over");
        EXPECT_FALSE(ZMProtectedPassword::IsProtected(old));
        EXPECT_EQ(ZMProtectedPassword::Unprotect(old, &warning), old);
        EXPECT_TRUE(warning.isEmpty());
    }
    EXPECT_FALSE(QFile::exists(keyPath())) << "reading clear values needs no key";
}

// Follows one key file from its creation by the first Protect to its reuse once the cached key is
// dropped.
TEST_F(ProtectedPassword, KeyFileIsCreatedOwnerOnlyOnFirstSaveAndReusedAfterwards)
{
    ASSERT_FALSE(QFile::exists(keyPath()));
    // The mask belongs to the whole process, so it is put back right after the call. With a mask
    // such as 077 in force, a file created with too wide a mode would still end up as 0600 and go
    // unnoticed.
    const mode_t previousMask = ::umask(0); // the file mode must not depend on the umask
    const QString stored = protectOrFail(kPassword);
    ::umask(previousMask);

    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(keyPath()).constData(), &status), 0);
    // The mask 07777 takes in the set-id and sticky bits as well as the nine permission bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    const QByteArray key = readFile(keyPath());
    EXPECT_EQ(key.size(), 32);
    // The Hidden filter matters here: a leftover with a leading dot in its name would otherwise
    // not be listed.
    EXPECT_EQ(QDir(m_Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("password.key")})
        << "no temporary file may be left behind";

    // Drops the cached key, so the next Protect has to go to the file; a version that made a new
    // key at that point would change the bytes compared below.
    ZMProtectedPassword::ReleaseKey();
    protectOrFail(QStringLiteral("another"));
    EXPECT_EQ(readFile(keyPath()), key);
    EXPECT_EQ(ZMProtectedPassword::Unprotect(stored), kPassword);
}

// Global because a Qt message handler is a plain function pointer and cannot carry state of its
// own.
QStringList g_Warnings;
void collectWarning(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        g_Warnings << text;
}

// A key others may read exposes every stored password: its owner hears of it once per key file,
// and the key keeps working; an owner-only key is used without a word.
TEST_F(ProtectedPassword, AKeyFileOthersMayReadIsNamedOnceAndStillUsed)
{
    const QString stored = protectOrFail(kPassword);
    g_Warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    // The order counts: 0600 comes first and must stay silent, then 0640, 0604 and 0644 each open
    // the file to others and together may add only one warning.
    for (const mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0604), mode_t(0644)}) {
        ASSERT_EQ(::chmod(QFile::encodeName(keyPath()).constData(), mode), 0);
        // Makes each pass load the key again under its new mode. As one warning is expected over
        // all passes, the memory of having warned must outlive ReleaseKey.
        ZMProtectedPassword::ReleaseKey();
        EXPECT_EQ(ZMProtectedPassword::Unprotect(stored), kPassword) << std::oct << mode;
        if (mode == 0600) {
            EXPECT_TRUE(g_Warnings.isEmpty());
        }
    }
    qInstallMessageHandler(previous);
    ASSERT_EQ(g_Warnings.size(), 1) << g_Warnings.join('\n').toStdString();
    EXPECT_TRUE(g_Warnings.first().contains(keyPath()));
    EXPECT_TRUE(g_Warnings.first().contains(QStringLiteral("chmod 600")));
}

// Goes through the lookup from its weakest source to its strongest, then takes the setter away
// again to see the environment return.
TEST_F(ProtectedPassword, KeyPathComesFromSetterThenEnvironmentThenProgramDirectory)
{
    // SetUp has set a path, which would hide both other sources; the empty path removes it.
    ZMProtectedPassword::SetKeyFilePath({});
    const QString fallback = ZMProtectedPassword::KeyFilePath();
    const QFileInfo fallbackInfo(fallback);
    EXPECT_TRUE(fallbackInfo.isAbsolute());
    EXPECT_EQ(fallbackInfo.fileName(), QStringLiteral("password.key"));
    EXPECT_TRUE(QDir(fallbackInfo.path()).exists(QStringLiteral("tst_zm_protected_password")))
        << "the default key file sits beside the program: " << fallback.toStdString();

    const QString fromEnvironment = keyPath(QStringLiteral("env.key"));
    // KeyFilePath has already answered once by now, so the next check also shows that the variable
    // is read afresh and not remembered from the first call.
    qputenv(kKeyVariable, QFile::encodeName(fromEnvironment));
    EXPECT_EQ(ZMProtectedPassword::KeyFilePath(), fromEnvironment);
    const QString underEnvironment = protectOrFail(kPassword);
    EXPECT_TRUE(QFile::exists(fromEnvironment));

    const QString fromSetter = keyPath(QStringLiteral("setter.key"));
    ZMProtectedPassword::SetKeyFilePath(fromSetter);
    EXPECT_EQ(ZMProtectedPassword::KeyFilePath(), fromSetter);
    protectOrFail(kPassword);
    EXPECT_TRUE(QFile::exists(fromSetter));
    // Each path must receive a key of its own. If the cached key were written to the second path,
    // the two files would be equal.
    EXPECT_NE(readFile(fromSetter), readFile(fromEnvironment));

    ZMProtectedPassword::SetKeyFilePath({});
    EXPECT_EQ(ZMProtectedPassword::KeyFilePath(), fromEnvironment);
    // The key last used was the setter's, so this succeeds only if the change of path also changes
    // the key.
    EXPECT_EQ(ZMProtectedPassword::Unprotect(underEnvironment), kPassword);
}

// Without ReleaseKey in between: switching the key path must not keep using the cached key.
TEST_F(ProtectedPassword, AnotherInstallationsKeyGivesEmptyAndNamesTheKeyFile)
{
    const QString stored = protectOrFail(kPassword);
    const QString otherKey = keyPath(QStringLiteral("other.key"));
    // A well-formed key of the right length, so loading it succeeds and the failure can only come
    // from the authentication tag.
    writeFile(otherKey, QByteArray(32, 'k'));
    ZMProtectedPassword::SetKeyFilePath(otherKey);

    QString warning;
    EXPECT_EQ(ZMProtectedPassword::Unprotect(stored, &warning), QString());
    EXPECT_TRUE(warning.contains(otherKey)) << warning.toStdString();
    EXPECT_FALSE(warning.contains(kPassword));
}

// Each kind of damage must be caught before any text is returned, and the warning must not contain
// the password.
TEST_F(ProtectedPassword, DamagedValuesGiveEmptyAndAWarning)
{
    const QString stored = protectOrFail(kPassword);
    const QByteArray body = decodedBody(stored);
    // Inverts the lowest bit of one byte in a copy, which always changes the value and keeps its
    // length, so only authentication can notice it.
    const auto flipped = [&body](int index) {
        QByteArray changed = body;
        changed[index] = static_cast<char>(changed[index] ^ 0x01);
        return encodedBody(changed);
    };
    // The password has 16 bytes, so the body is 12 + 16 + 16 = 44 bytes or 60 Base64 characters.
    // Dropping the last four characters leaves valid Base64 of 42 bytes. Index 12 is the first
    // ciphertext byte, and 27 bytes is one less than nonce and tag need together.
    const struct
    {
        const char* name;
        QString value;
    } cases[] = {
        {"truncated Base64", stored.left(stored.size() - 4)},
        {"truncated body", encodedBody(body.left(body.size() - 1))},
        {"flipped nonce byte", flipped(0)},
        {"flipped ciphertext byte", flipped(12)},
        {"flipped tag byte", flipped(body.size() - 1)},
        {"not Base64", kMarker + QStringLiteral("!!not*base64!!")},
        {"non-Latin text", kMarker + QString::fromUtf8("пароль")},
        {"marker only", kMarker},
        {"shorter than nonce and tag", encodedBody(body.left(27))},
    };
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.name);
        // Guards the table itself: a case that left the value unchanged would test nothing.
        ASSERT_NE(damaged.value, stored);
        QString warning;
        EXPECT_EQ(ZMProtectedPassword::Unprotect(damaged.value, &warning), QString());
        EXPECT_FALSE(warning.isEmpty());
        EXPECT_FALSE(warning.contains(kPassword));
    }
    EXPECT_EQ(ZMProtectedPassword::Unprotect(stored), kPassword) << "the key is still good";
}

// Protect never falls back to the clear password, and Unprotect never creates a key.
TEST_F(ProtectedPassword, UnusableKeyGivesEmptyAndAWarningAndLeavesTheKeyFileAlone)
{
    // The value is made with a working key first, so each later failure is due to the key file
    // under test and not to the value.
    ZMProtectedPassword::SetKeyFilePath(keyPath(QStringLiteral("good.key")));
    const QString stored = protectOrFail(kPassword);

    const QString missing = keyPath(QStringLiteral("missing.key"));
    const QString noDirectory = keyPath(QStringLiteral("no/such/dir/password.key"));
    const QString tooShort = keyPath(QStringLiteral("short.key"));
    const QString tooLong = keyPath(QStringLiteral("long.key"));
    const QString unreadable = keyPath(QStringLiteral("unreadable.key"));
    const QString directory = keyPath(QStringLiteral("directory.key"));
    ASSERT_TRUE(QDir(m_Dir.path()).mkdir(QStringLiteral("directory.key")));
    // Nobody writes into it: an open that waits for a writer would hold the program for ever.
    const QString pipe = keyPath(QStringLiteral("pipe.key"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    writeFile(tooShort, QByteArray(31, 's'));
    writeFile(tooLong, QByteArray(33, 'l'));
    writeFile(unreadable, QByteArray(32, 'u'));
    QFile::setPermissions(unreadable, QFileDevice::Permissions());

    // Creation is off only for the plain missing file. The other rows allow it and show that the
    // permission neither creates missing folders nor replaces a file of the wrong size or kind.
    const struct
    {
        const char* name;
        QString path;
        bool creationAllowed;
    } cases[] = {
        {"missing, creation off", missing, false},
        {"directory missing", noDirectory, true},
        {"31 bytes", tooShort, true},
        {"33 bytes", tooLong, true},
        {"unreadable", unreadable, true},
        {"a directory", directory, true},
        {"a pipe", pipe, true},
    };
    for (const auto& unusable : cases) {
        SCOPED_TRACE(unusable.name);
        if (unusable.path == unreadable && ::geteuid() == 0)
            continue; // root reads any file
        ZMProtectedPassword::SetKeyFilePath(unusable.path);
        ZMProtectedPassword::SetKeyCreationAllowed(unusable.creationAllowed);
        const bool existed = QFile::exists(unusable.path);
        // Reading the pipe here would block the test itself, since an ordinary open for reading
        // waits for a writer.
        const QByteArray before = unusable.path == pipe ? QByteArray() : readFile(unusable.path);
        // Without the guard each read waits on the pipe: after a bound a writer that comes and
        // goes lets it go (again for every later read), and the case fails instead of hanging.
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::thread release([&] {
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate is tested before the first wait, so a case that finishes before this
            // thread gets going is not missed. Normally the thread ends here, long before the 30
            // seconds are up.
            if (ended.wait_for(lock, std::chrono::seconds(30), [&] { return done; }))
                return;
            ADD_FAILURE() << "the key file's read waited on the pipe";
            while (!ended.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; })) {
                // With O_NONBLOCK the open fails at once when nobody is reading, so a negative
                // result is expected and ignored. When a reader is waiting, the open releases it
                // and the close gives it an end of file.
                const int writer =
                    ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (writer >= 0)
                    ::close(writer);
            }
        });

        QString warning;
        EXPECT_EQ(ZMProtectedPassword::Protect(kPassword, &warning), QString());
        EXPECT_TRUE(warning.contains(unusable.path)) << warning.toStdString();
        EXPECT_FALSE(warning.contains(kPassword));
        warning.clear();
        EXPECT_EQ(ZMProtectedPassword::Unprotect(stored, &warning), QString());
        EXPECT_TRUE(warning.contains(unusable.path)) << warning.toStdString();
        {
            // The flag changes under the mutex, so the change cannot fall between the other
            // thread's test of it and its going to sleep.
            const std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        ended.notify_all();
        // The thread refers to the mutex, condition and flag of this pass, so it must end before
        // they go out of scope.
        release.join();
        if (unusable.path != pipe) {
            EXPECT_EQ(readFile(unusable.path), before);
        }
        EXPECT_EQ(QFile::exists(unusable.path), existed);
    }

    // A load with creation allowed still never creates a key.
    ZMProtectedPassword::SetKeyFilePath(missing);
    ZMProtectedPassword::SetKeyCreationAllowed(true);
    QString warning;
    EXPECT_EQ(ZMProtectedPassword::Unprotect(stored, &warning), QString());
    EXPECT_FALSE(warning.isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
}

// No key exists at the start, so the first Protect calls compete to create it. A thread left with
// a key other than the one on disk would produce a value that cannot be read back below.
TEST_F(ProtectedPassword, ThreadsRacingForTheFirstKeyAllUseTheOneKeyFile)
{
    constexpr int kThreads = 8;
    // Sized before the threads start and not resized later, so each thread can write its own
    // element without a lock.
    std::vector<QString> stored(kThreads);
    std::vector<char> roundTrips(kThreads, false); // not vector<bool>: one byte per thread
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &stored, &roundTrips] {
            const QString clear = kPassword + QString::number(t);
            bool ok = true;
            // Only the first rounds can meet the missing key file; the later ones put the shared
            // cached key under concurrent use.
            for (int i = 0; i < 50; ++i) {
                stored[t] = ZMProtectedPassword::Protect(clear);
                ok = ok && ZMProtectedPassword::Unprotect(stored[t]) == clear;
            }
            roundTrips[t] = ok;
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    ZMProtectedPassword::ReleaseKey(); // read back with the key on disk, not the cached one
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(roundTrips[t]) << "thread " << t;
        EXPECT_EQ(ZMProtectedPassword::Unprotect(stored[t]), kPassword + QString::number(t));
    }
}

// Stations of one installation may start together: whichever process creates the key file, no
// process may replace a key another one has already protected a password with.
TEST_F(ProtectedPassword, ProcessesRacingForTheFirstKeyAllUseTheOneKeyFile)
{
    constexpr int kProcesses = 12;
    // Serves as a starting gate: the children block reading it until the parent has forked them
    // all, which brings their first Protect calls close together.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Each child must close its inherited write end, because the read returns end of file only
        // when no process holds one open any more.
        if (child == 0) {
            ::close(start[1]);
            char none;
            (void)!::read(start[0], &none, 1); // returns once the parent closes the pipe
            QFile out(keyPath(QStringLiteral("out-%1").arg(p)));
            const QString stored = ZMProtectedPassword::Protect(kPassword + QString::number(p));
            const bool written =
                out.open(QIODevice::WriteOnly) && out.write(stored.toLatin1()) == stored.size();
            // Closing flushes the file, which _exit would not do. _exit is used so that the child
            // runs no destructors, which would delete the temporary folder the parent and the
            // other children still use.
            out.close();
            ::_exit(written ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The parent has not used a key yet, so it loads the one on disk. A child that had protected
    // its password with a key since replaced would fail here.
    for (int p = 0; p < kProcesses; ++p) {
        const QString stored =
            QString::fromLatin1(readFile(keyPath(QStringLiteral("out-%1").arg(p))));
        EXPECT_EQ(ZMProtectedPassword::Unprotect(stored), kPassword + QString::number(p))
            << "process " << p;
    }
}

// --- An installation owned by root, used by a user who cannot write its program folder.

const char kRoleVariable[] = "ZM_TEST_KEY_ROLE";
// Folder through which the Role test and its parent exchange results, since the two are separate
// programs and share no memory.
const char kOutVariable[] = "ZM_TEST_KEY_OUT";

QString readText(const QString& path)
{
    return QString::fromUtf8(readFile(path));
}

// Reports failure as a result, so that the Role test can ASSERT on it in its own body, stop there
// and make its process exit with an error.
bool writeText(const QString& path, const QString& text)
{
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The half of the test that runs as that user, in a copy of this program in the root-owned
// folder: as the development environment (key creation allowed, within a save) or as the
// runtime (creation off), with the key lookup the programs themselves have.
TEST(ProtectedPasswordAsUser, Role)
{
    const QString role = qEnvironmentVariable(kRoleVariable);
    // In an ordinary run of the whole program the variable is not set and this test has nothing to
    // do.
    if (role.isEmpty())
        GTEST_SKIP() << "run by ProtectedPasswordOnARootOwnedInstall";
    const QDir out(qEnvironmentVariable(kOutVariable));
    if (role == QLatin1String("engineer")) {
        // Must exist before Protect runs, as Protect gets no warning pointer here and the reason
        // for a failure is read from this object. An empty Failure text means the save succeeded.
        const ZMProtectedPassword::SaveWatch save;
        const QString stored = ZMProtectedPassword::Protect(kPassword);
        ASSERT_TRUE(writeText(out.filePath(QStringLiteral("stored")), stored));
        ASSERT_TRUE(writeText(out.filePath(QStringLiteral("failure")), save.Failure()));
    } else {
        ZMProtectedPassword::SetKeyCreationAllowed(false);
        QString warning;
        const QString clear = ZMProtectedPassword::Unprotect(
            readText(out.filePath(QStringLiteral("stored"))), &warning);
        ASSERT_TRUE(writeText(out.filePath(QStringLiteral("clear")), clear));
        ASSERT_TRUE(writeText(out.filePath(QStringLiteral("warning")), warning));
    }
}

// Lays out an installation below one temporary folder: prog stays with root, while home and out
// are given to the user. Tests start roles with runAs and then read what those wrote to out; the
// key settings of this process are not touched by the fixture.
class ProtectedPasswordOnARootOwnedInstall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can run a process as another user";
        ASSERT_TRUE(m_Dir.isValid());
        // The user must reach the copy of the program and its own folders below the test's.
        ASSERT_TRUE(QFile::setPermissions(m_Dir.path(), QFileDevice::Permissions(0x7755)));
        QDir top(m_Dir.path());
        for (const char* name : {"prog", "home", "out"})
            ASSERT_TRUE(top.mkdir(QLatin1String(name)));
        // The link leads to the running executable wherever it was built. The copy matters because
        // the default key path is derived from the program's own folder.
        ASSERT_TRUE(QFile::copy(QStringLiteral("/proc/self/exe"), program()));
        // Qt uses one hexadecimal digit each for owner, current user, group and others, so 0x7755
        // corresponds to mode 0755: the user may run the program but not change anything beside
        // it.
        ASSERT_TRUE(QFile::setPermissions(program(), QFileDevice::Permissions(0x7755)));
        // As installed: the project's libraries beside the program, where it looks for them.
        for (const QString& library : loadedProjectLibraries()) {
            const QString copy = path(QStringLiteral("prog/") + QFileInfo(library).fileName());
            ASSERT_TRUE(QFile::copy(library, copy)) << library.toStdString();
            ASSERT_TRUE(QFile::setPermissions(copy, QFileDevice::Permissions(0x7755)));
        }
        for (const char* name : {"home", "out"})
            ASSERT_EQ(::chown(QFile::encodeName(top.filePath(QLatin1String(name))).constData(),
                              m_Uid, m_Uid),
                      0);
    }

    // The project's shared libraries this process has loaded, by their files.
    static QStringList loadedProjectLibraries()
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        QStringList libraries;
        if (!maps.open(QIODevice::ReadOnly))
            return libraries;
        // A library is mapped in several segments and so appears on several lines, hence the test
        // against names already collected.
        for (const QByteArray& line : maps.readAll().split('\n')) {
            // The path runs from the first slash to the end of the line. Lines without a slash
            // give no usable text here and are dropped by the condition below.
            const QString file = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
            if (line.contains('/') &&
                QFileInfo(file).fileName().startsWith(QLatin1String("libzm_")) &&
                !libraries.contains(file))
                libraries << file;
        }
        return libraries;
    }

    QString path(const QString& relative) const { return m_Dir.filePath(relative); }
    QString program() const { return path(QStringLiteral("prog/tst_zm_protected_password")); }
    // With XDG_DATA_HOME unset, the user's data folder is .local/share below HOME, which is why
    // runAs removes that variable.
    QString homeKey() const
    {
        return path(QStringLiteral("home/.local/share/zm_scada/password.key"));
    }

    // Runs the role as the user with home as its HOME; whether it ran to a passing end.
    bool runAs(const char* role, const QString& home)
    {
        const pid_t child = ::fork();
        // The settings are made after the fork, so they reach only the child and the parent's
        // environment stays as it was.
        if (child == 0) {
            ::setenv("HOME", QFile::encodeName(home).constData(), 1);
            ::setenv(kRoleVariable, role, 1);
            ::setenv(kOutVariable, QFile::encodeName(path(QStringLiteral("out"))).constData(), 1);
            // The test program's own search path leads to the build, which the copy is not in.
            ::setenv("LD_LIBRARY_PATH", QFile::encodeName(path(QStringLiteral("prog"))).constData(),
                     1);
            ::unsetenv("XDG_DATA_HOME");
            ::unsetenv(kKeyVariable);
            const std::string id = std::to_string(m_Uid);
            // The one number serves as both user and group id. Root's supplementary groups are
            // cleared as well, since access through them would let the role do more than an
            // ordinary user can.
            const std::string reuid = "--reuid=" + id, regid = "--regid=" + id;
            const QByteArray self = QFile::encodeName(program());
            ::execlp("setpriv", "setpriv", reuid.c_str(), regid.c_str(), "--clear-groups", "--",
                     self.constData(), "--gtest_filter=ProtectedPasswordAsUser.Role",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        // A failed fork gives -1, and waitpid would take that as any child, so the sign is tested
        // first. A failed exec ends in status 127 and a failed Role test in a non-zero status;
        // both give false.
        return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    QString out(const char* name) const { return readText(path(QStringLiteral("out/") + name)); }

    // Under /tmp, whatever TMPDIR says: the other user must pass through every folder above.
    QTemporaryDir m_Dir{QStringLiteral("/tmp/zm_key_install.XXXXXX")};
    // Lies between 42000 and 51999; process 123456, for example, gives 45456. No account has to
    // exist, because setpriv and chown take plain numbers.
    const uid_t m_Uid = 42000 + static_cast<uid_t>(::getpid() % 10000);
};

// The engineer saves the archive password with no key anywhere yet: the key goes to the user's
// own folder, for that user only, and the runtime of the same user reads the password back. An
// installation whose set-up put a key beside the programs keeps using that one, for a user of a
// fresh home too.
TEST_F(ProtectedPasswordOnARootOwnedInstall, TheKeyGoesToTheUsersFolderAndTheRuntimeFindsIt)
{
    // The role can create files in home but not in prog, so the key has to end up below home,
    // which the checks that follow confirm.
    ASSERT_TRUE(runAs("engineer", path(QStringLiteral("home"))));
    EXPECT_EQ(out("failure").toStdString(), "");
    EXPECT_TRUE(ZMProtectedPassword::IsProtected(out("stored"))) << out("stored").toStdString();
    const QString installed = path(QStringLiteral("prog/password.key"));
    EXPECT_FALSE(QFile::exists(installed));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(homeKey()).constData(), &info), 0)
        << homeKey().toStdString();
    EXPECT_EQ(info.st_uid, m_Uid);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Any role name other than engineer selects the runtime side. It is a new process with
    // creation off, so it must find the key file by itself.
    ASSERT_TRUE(runAs("station", path(QStringLiteral("home"))));
    EXPECT_EQ(out("warning").toStdString(), "");
    EXPECT_EQ(out("clear").toStdString(), kPassword.toStdString());

    writeFile(installed, QByteArray(32, 'i'));
    // Root owns this key, so the user can read it only through the permission for others.
    ASSERT_TRUE(QFile::setPermissions(installed, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                     QFileDevice::ReadOther));
    const QString freshHome = path(QStringLiteral("fresh"));
    ASSERT_TRUE(QDir().mkdir(freshHome));
    // The user could create a key in this home, so the missing .local folder below shows that the
    // installed key was preferred, not that there was no choice.
    ASSERT_EQ(::chown(QFile::encodeName(freshHome).constData(), m_Uid, m_Uid), 0);
    ASSERT_TRUE(runAs("engineer", freshHome));
    EXPECT_EQ(out("failure").toStdString(), "");
    EXPECT_FALSE(QFileInfo::exists(freshHome + QStringLiteral("/.local")));
    // Reading the value with the installed key named outright proves which key the role used.
    ZMProtectedPassword::SetKeyFilePath(installed);
    ZMProtectedPassword::ReleaseKey();
    EXPECT_EQ(ZMProtectedPassword::Unprotect(out("stored")).toStdString(), kPassword.toStdString());
    // This fixture has no TearDown, so the process-wide path and cached key are put back by hand.
    ZMProtectedPassword::SetKeyFilePath({});
    ZMProtectedPassword::ReleaseKey();
    ASSERT_TRUE(runAs("station", freshHome));
    EXPECT_EQ(out("clear").toStdString(), kPassword.toStdString());
}

// Neither the program folder nor the user's home takes a key: the save is told why, naming both
// places, and no password is handed out as stored.
TEST_F(ProtectedPasswordOnARootOwnedInstall, NoPlaceForAKeyFailsTheSaveWithTheReason)
{
    const QString rootsHome = path(QStringLiteral("roots"));
    // Created by root and not handed over, so the user cannot make .local inside it.
    ASSERT_TRUE(QDir().mkdir(rootsHome));
    // The role passes although no password could be protected, because it only records what
    // Protect and Failure gave. The empty stored text below is therefore the result of Protect and
    // not a missing file.
    ASSERT_TRUE(runAs("engineer", rootsHome));
    EXPECT_EQ(out("stored").toStdString(), "");
    const QString failure = out("failure");
    EXPECT_TRUE(failure.contains(path(QStringLiteral("prog/password.key"))))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(rootsHome + QStringLiteral("/.local/share/zm_scada/password.key")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("Permission denied"))) << failure.toStdString();
}

} // namespace
