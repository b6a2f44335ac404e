#pragma once

// The rules a user's password is measured by, and what a user's account keeps of them.
//
// ZMPasswordRules: a minimum length, counted once leading and trailing blanks are removed, and,
// with complexity, a digit 0 to 9, an upper-case letter (A to Z, А to Я) and a lower-case letter
// (a to z, а to я) somewhere in the password; no other characters count as digits or letters.
// The workstation holds the rules in force (ZMARMSettings::PasswordRules).
//
// ZMPasswordOrigin: the project keeps no password, only a verifier, so whether a password meets
// rules tightened later cannot be found out from it. The account keeps instead the rules in
// force when its password was set and whether the password met them. A password is known to
// meet today's rules when it met rules at least as strict; a password set without rules (an
// older file, a program that set it without naming them) is not known to meet any, except rules
// that every password meets. A clear password read where no rules are named (an older file) is
// measured as it is turned into a verifier: its origin is the strictest rules it meets. Stored
// form: "<minimum length>;<complexity 0 or 1>;<met 0 or 1>", the length 0 to kMaxStoredLength; the
// empty text, or any other, is "not known".
//
// Ownership: plain values. Thread: any. Errors: none; a text that does not read is "not known".

#include "zm_common/values/zm_types.h"

#include <QString>

struct ZMPasswordRules
{
    Zm::int32_t minimumLength = 0;
    bool complexity = false;

    bool Allows(const QString& password) const;
    // Whether every password these rules allow is allowed by other too.
    bool Covers(const ZMPasswordRules& other) const;
    // Whether every password is allowed.
    bool AllowEvery() const { return minimumLength <= 0 && !complexity; }
    // What the rules ask for, as a refusal names them: "at least 8 characters, with a digit, an
    // upper-case and a lower-case letter".
    QString Text() const;

    bool operator==(const ZMPasswordRules& other) const
    {
        return minimumLength == other.minimumLength && complexity == other.complexity;
    }
};

struct ZMPasswordOrigin
{
    // The longest minimum length a stored origin may name.
    static constexpr Zm::int32_t kMaxStoredLength = 1000;

    bool known = false;
    ZMPasswordRules rules; // in force when the password was set
    bool met = false;

    // Of a password set now under rules.
    static ZMPasswordOrigin Of(const QString& password, const ZMPasswordRules& rules);
    // Of a password known in clear where no rules are named (an older file's): the strictest
    // rules it meets, which it met, so that any rules are judged as they would be on the text.
    static ZMPasswordOrigin Measured(const QString& password);
    // Whether the password is known to meet today's rules.
    bool Meets(const ZMPasswordRules& today) const
    {
        return today.AllowEvery() || (known && met && rules.Covers(today));
    }

    static bool Read(const QString& text, ZMPasswordOrigin& origin);
    QString Text() const;

    bool operator==(const ZMPasswordOrigin& other) const
    {
        return known == other.known && (!known || (rules == other.rules && met == other.met));
    }
};
