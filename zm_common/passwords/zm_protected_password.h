#pragma once

// Passwords kept in project files (the archive database password of the workstation settings, the
// connection password of database elements) are never written in clear. Settings classes hold the
// clear password in memory, pass it through Protect when they save and through Unprotect when they
// load.
//
// Stored form: "zmenc1:" followed by Base64 of nonce (12 bytes) | ciphertext | tag (16 bytes),
// the UTF-8 bytes of the password encrypted with AES-256-GCM under the installation's password
// key, a fresh random nonce for every Protect. An empty password is stored as the empty text. A
// stored text without the marker is the clear password of an older project file.
//
// The key: 32 random bytes in the installation's key file. Its path is, in this order of
// precedence, the path given to SetKeyFilePath, the environment variable ZM_SCADA_PASSWORD_KEY,
// or else the first that exists of "password.key" in the program directory and "password.key"
// in the user's own data folder ($XDG_DATA_HOME/zm_scada, by default ~/.local/share/zm_scada).
// Protect creates the file (mode 0600) when it is missing and creation is allowed: beside the
// programs when that folder may be written, else in the user's folder, so that an installation
// owned by root keeps the passwords of each user under that user's key; an existing file is
// never replaced. Unprotect never creates it. The development environment keeps creation
// allowed; the runtime turns it off at start, so that a station without a key file never invents
// a key of its own, and a runtime of the same user finds the key in the user's folder.
//
// Ownership: the class owns the process-wide key state (the path setting, the creation flag and
// the key read from the file, cached after the first successful read). Callers own the texts.
//
// Threads: every member may be called from any thread; the key state is guarded by one mutex.
// The cached key is kept until ReleaseKey or until the resolved path changes; a key file that is
// missing or unreadable is looked for again on the next call.
//
// Errors: nothing throws. Nothing is logged but one warning per key file and run when other users
// may read the key file (the key is still used). A failure returns the empty text and puts a
// translated message into *warning (when warning is not null) for the caller to show or log;
// warning is cleared on success. A message names the key file, never the password. While a
// SaveWatch lives on the thread, a password Protect cannot store is recorded there instead of
// in *warning: the save must then fail with that reason rather than keep an empty password.

#include <QCoreApplication>
#include <QString>

class ZMProtectedPassword
{
    Q_DECLARE_TR_FUNCTIONS(ZMProtectedPassword)

public:
    ZMProtectedPassword() = delete;

    // The stored text of a clear password: the empty text for an empty password, otherwise the
    // protected form. Without a usable key (missing with creation off, unreadable, wrong size,
    // not creatable) or when the cipher fails, the empty text and a warning: never the clear
    // password.
    static QString Protect(const QString& clear, QString* warning = nullptr);

    // The clear password of a stored text. A text without the marker is returned unchanged. A
    // protected text that cannot be taken back (no usable key, another installation's key,
    // damaged or altered text) gives the empty text and a warning.
    static QString Unprotect(const QString& stored, QString* warning = nullptr);

    // Whether the stored text carries the marker of the protected form (case-sensitive, at the
    // very start); says nothing about whether it can be taken back.
    static bool IsProtected(const QString& stored);

    // Puts the key file at this path, ahead of the environment variable and the program
    // directory; the empty text restores that lookup. Used by tests and by stations whose key
    // file lives elsewhere.
    static void SetKeyFilePath(const QString& path);
    // The key file path in effect now.
    static QString KeyFilePath();

    // Whether Protect may create a missing key file (default: allowed). The runtime calls
    // SetKeyCreationAllowed(false) before it loads a project.
    static void SetKeyCreationAllowed(bool allowed);

    // Watches one save on the calling thread: Failure() is why a non-empty password met by
    // Protect meanwhile could not be stored (empty when every one was). Watches nest; an inner
    // one hands its failure to the outer one.
    class SaveWatch
    {
    public:
        SaveWatch();
        ~SaveWatch();
        SaveWatch(const SaveWatch&) = delete;
        SaveWatch& operator=(const SaveWatch&) = delete;

        const QString& Failure() const { return m_sFailure; }
        // Keeps the first reason.
        void Record(const QString& reason);

    private:
        SaveWatch* m_pOuter;
        QString m_sFailure;
    };

    // Forgets the cached key and wipes it from memory; the next call reads the key file again.
    // Tests call it between cases; the path setting and the creation flag are left as they are.
    static void ReleaseKey();
};
