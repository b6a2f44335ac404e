/*
 * Shifts and masks a packed version word into dotted text, zero-padded on request.
 */
#include "kit/zm_version.h"

namespace {

// Widths are minimums: 0x020A0005 gives 2.10.5 with 0, 0 and 02.10.0005 with 2, 4.
QString versionText(unsigned int version, int partWidth, int buildWidth)
{
    return QStringLiteral("%1.%2.%3")
        .arg((version >> 24) & 0xFFu, partWidth, 10, QLatin1Char('0'))
        .arg((version >> 16) & 0xFFu, partWidth, 10, QLatin1Char('0'))
        .arg(version & 0xFFFFu, buildWidth, 10, QLatin1Char('0'));
}

} // namespace

QString GetZMVersionStr(unsigned int version)
{
    return versionText(version, 0, 0);
}

QString GetZMVersionStrPadded(unsigned int version)
{
    return versionText(version, 2, 4);
}
