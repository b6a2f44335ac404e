#pragma once

// One-way password verifiers for user accounts: the project keeps a verifier, never the password,
// and the runtime's login tests a typed password against it.
//
// Form: "pbkdf2-sha256$<iterations>$<Base64 salt>$<Base64 hash>": PBKDF2 with HMAC-SHA-256 over
// the password's UTF-8 bytes, a fresh random salt of 16 bytes for every Make, a 32-byte result.
// The iteration count travels with the verifier, so raising kDefaultIterations later leaves older
// verifiers valid; NeedsRehash tells which ones a caller may renew after a successful check.
//
// Ownership: plain static functions on the caller's texts; no state is kept.
// Threads: any thread, concurrently.
// Errors: nothing throws or logs. Make gives the empty text when the random source or the hash
// fails (never the password); Check gives false for every text when the verifier cannot be
// interpreted (unknown form, bad Base64, a salt shorter than 16 bytes, an iteration count out of
// range).

#include <QString>

class ZMPasswordVerifier
{
public:
    ZMPasswordVerifier() = delete;

    static constexpr int kDefaultIterations = 600000;
    // Verifiers asking for more are refused, so a damaged file cannot stall a login.
    static constexpr int kMaxIterations = 10000000;
    static constexpr int kSaltSize = 16;
    static constexpr int kHashSize = 32;

    // A new verifier of password (the empty password included) with a new random salt, made with
    // DefaultIterations() or the given count.
    static QString Make(const QString& password);
    static QString Make(const QString& password, int iterations);
    // Whether password gives the hash stored in verifier; the hashes are compared in constant time.
    static bool Check(const QString& verifier, const QString& password);
    // Whether the text has the verifier form with usable parameters (says nothing of the password).
    static bool IsWellFormed(const QString& verifier);
    // Whether verifier is well formed but uses fewer iterations than kDefaultIterations.
    static bool NeedsRehash(const QString& verifier);

    // The count of Make without one: kDefaultIterations, unless a test lowered it so that code
    // which stores passwords is tested quickly (also under the sanitizers). The program never
    // changes it; 0 restores kDefaultIterations. Any thread.
    static int DefaultIterations();
    static void SetDefaultIterationsForTests(int iterations);
};
