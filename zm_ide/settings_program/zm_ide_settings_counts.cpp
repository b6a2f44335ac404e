/*
 * Brings a stored count into a usable range: with a maximum of 50, 70 gives 50 and -1 gives the
 * fallback.
 */
#include "zm_ide/settings_program/zm_ide_settings_counts.h"

#include <QtGlobal>

int zm_ide::BoundedSettingsCount(long long stored, int fallback, int maximum, const QString& key)
{
    if (stored < 0)
        return fallback;
    if (stored > maximum) {
        qWarning("The settings value \"%s\" counts %lld entries; only the first %d are read.",
                 qPrintable(key), stored, maximum);
        return maximum;
    }
    return static_cast<int>(stored);
}
