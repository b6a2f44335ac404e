#pragma once

// The seeds and the length of a seeded day of work in the QtTest soaks: ZM_SOAK_SEED runs that one
// seed alone and ZM_SOAK_STEPS sets the steps of each seed's day (1 to 100,000), so a failure that
// names its seed and step is replayed with both.

#include <QRandomGenerator>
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

// A day of steps drawn by weight from kinds (each with a name and a weight) out of random seeded
// with seed: runStep(step, kind) does each, check() looks at the whole after it; a failure ends
// the day with the line that replays it.
template <class Kind, std::size_t N, class RunStep, class Check>
void RunSoakDay(quint32 seed, int steps, QRandomGenerator& random, const Kind (&kinds)[N],
                RunStep runStep, Check check)
{
    int total = 0;
    for (const Kind& kind : kinds)
        total += kind.weight;
    random.seed(seed);
    for (int step = 0; step < steps; ++step) {
        int drawn = int(random.bounded(quint32(total)));
        const Kind* kind = kinds;
        while (drawn >= kind->weight)
            drawn -= (kind++)->weight;
        runStep(step, *kind);
        if (!QTest::currentTestFailed())
            check();
        if (QTest::currentTestFailed()) {
            qWarning("the day failed at seed %u step %d (%s): replay with ZM_SOAK_SEED=%u "
                     "ZM_SOAK_STEPS=%d",
                     seed, step, kind->name, seed, step + 1);
            return;
        }
    }
}

} // namespace zm_test
