#pragma once

// The seeds and the length of a seeded day of work in the QtTest soaks: ZM_SOAK_SEED runs that one
// seed alone and ZM_SOAK_STEPS sets the steps of each seed's day (1 to 100,000), so a failure that
// names its seed and step is replayed with both.

#include <QString>
#include <QTest>

#include <algorithm>
#include <cstddef>

namespace zm_test {

// One row "seed" per seed, or the one ZM_SOAK_SEED names.
template <std::size_t N> void AddSoakSeedRows(const quint32 (&seeds)[N])
{
    QTest::addColumn<quint32>("seed");
    bool given = false;
    const quint32 one = qEnvironmentVariable("ZM_SOAK_SEED").toUInt(&given);
    if (given) {
        QTest::newRow(qPrintable(QString::number(one))) << one;
        return;
    }
    for (quint32 seed : seeds)
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

// ZM_SOAK_STEPS when it is a positive number (at most 100,000), otherwise fallback.
inline int SoakSteps(int fallback)
{
    bool given = false;
    const int steps = qEnvironmentVariable("ZM_SOAK_STEPS").toInt(&given);
    return given && steps > 0 ? std::min(steps, 100000) : fallback;
}

} // namespace zm_test
