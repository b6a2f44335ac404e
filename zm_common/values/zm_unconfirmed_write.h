#pragma once

// How the reason of a write whose device got it and did not answer begins, wherever it is told:
// the tag's given-up reason (ZMCoreDriverTagElement::lastGiveUp), a command window's record, an
// R5 station's word to its writer. Such a write is of unknown outcome: whoever reads the reason
// tells it as not confirmed, never as not taken.
//
// Header-only. Thread: any. Errors: none.

#include <QLatin1String>
#include <QString>

inline constexpr char kZMUnconfirmedWriteWhy[] = "its device got the write and did not answer it";

// Whether a write's reason tells it of unknown outcome (also when passed on by another station).
inline bool ZMIsUnconfirmedWriteWhy(const QString& why)
{
    return why.contains(QLatin1String(kZMUnconfirmedWriteWhy));
}
