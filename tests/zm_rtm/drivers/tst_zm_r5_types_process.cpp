// What one real runtime station reads of another's variables of each type over R5 on 127.0.0.1:
// B holds a variable of each type at its extremes (and REAL and LREAL values with a fraction);
// A reads each of them into a tag of its own (an "Analog" tag, an LREAL) and serves that tag in
// turn. A client that asks for the number (the I/O code zm_r5_client::kReadNumber, as A's driver
// does for a tag that holds a fraction) is served the value as the element holds it; a plain
// read, as an older station makes, is served the whole number the protocol has always carried,
// so those stations read what they read before. Writes of each type at and past its range follow.

#include "tests/zm_rtm/drivers/zm_r5_station_test_support.h"

#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

namespace {

using T = ZMElementType;
using zm_test::freePort;
using zm_test::kR5StartWaitMs;
using zm_test::Observer;

constexpr long kAliveId = 3000;
constexpr double kAlive = 7.0;

// A variable of B: its type, its value, what a plain read serves of it (NaN: no value, the read
// is refused) and what a read of the number serves.
struct Held
{
    long id;
    CZMDataDimension dimension;
    const char* initial;
    double plain;
    double number;
};

const double kNone = std::nan("");

const Held kHeld[] = {
    {1301, dtBOOL, "1", 1.0, 1.0},
    {1302, dtINT, "-32768", -32768.0, -32768.0},
    {1303, dtINT, "32767", 32767.0, 32767.0},
    {1304, dtUINT, "65535", 65535.0, 65535.0},
    {1305, dtDINT, "-2147483648", -2147483648.0, -2147483648.0},
    {1306, dtDINT, "2147483647", 2147483647.0, 2147483647.0},
    {1307, dtUDINT, "4294967295", 4294967295.0, 4294967295.0},
    {1308, dtREAL, "41.5", 41.0, 41.5},
    {1309, dtREAL, "-0.75", 0.0, -0.75},
    // The float's own decimal, not the binary64 next to its binary value (0.100000001490116).
    {1310, dtREAL, "0.1", 0.0, 0.1},
    {1311, dtREAL, "3.4e38", kNone, 3.4e38},
    {1312, dtLREAL, "-0.9", 0.0, -0.9},
    {1313, dtLREAL, "123456.789", 123456.0, 123456.789},
    {1314, dtLREAL, "1e300", kNone, 1e300},
    // A whole number the value field holds no exact value of: no value, whatever the reader asks.
    {1315, dtLINT, "1152921504606846977", kNone, kNone},
    // A text holds no number: nothing serves it as a good 0.
    {1316, dtSTRING, "pump on", kNone, kNone},
};

struct Plant
{
    QString projectA;
    QString projectB;
    quint16 portA = 0;
    quint16 portB = 0;
};

bool writePlant(const QString& folder, Plant& plant)
{
    plant.portA = freePort();
    plant.portB = freePort();
    if (!plant.portA || !plant.portB || plant.portA == plant.portB)
        return false;
    QDir().mkpath(folder + QStringLiteral("/a"));
    QDir().mkpath(folder + QStringLiteral("/b"));
    plant.projectA = folder + QStringLiteral("/a/station.rtm");
    plant.projectB = folder + QStringLiteral("/b/station.rtm");
    {
        zm_test::RuntimeProjectTree tree{4000};
        zm_test::AddStationWorkstation(tree, plant.portA);
        ZMCoreDriverRWElement* driver =
            zm_test::AddR5Driver(tree, tree.Add(nullptr, T::Sources_Destinations), plant.portB);
        for (const Held& held : kHeld)
            zm_test::AddR5Tag(tree, driver, QStringLiteral("Tag%1").arg(held.id), held.id, 0);
        if (!tree.Write(plant.projectA, zm_test::kStationIdCount))
            return false;
    }
    zm_test::RuntimeProjectTree tree{4000};
    const zm_test::StationWorkstation workstation =
        zm_test::AddStationWorkstation(tree, plant.portB);
    zm_test::AddLintVariable(tree, workstation.channels, QStringLiteral("Alive"), kAliveId,
                             QString::number(kAlive));
    for (const Held& held : kHeld) {
        ZMCoreVariableElement* variable = zm_test::AddLintVariable(
            tree, workstation.channels, QStringLiteral("Var%1").arg(held.id), held.id,
            QString::fromLatin1(held.initial));
        variable->GetSettings().setDimension(held.dimension);
    }
    return tree.Write(plant.projectB, zm_test::kStationIdCount);
}

std::vector<long> plantIds()
{
    std::vector<long> ids{kAliveId};
    for (const Held& held : kHeld)
        ids.push_back(held.id);
    return ids;
}

bool same(double served, double expected)
{
    return served == expected || (std::isnan(served) && std::isnan(expected));
}

// What read serves, asked until it serves expected (a value, or none: a refusal) or for 10 s: a
// station's value read over R5 changes at its cycle, and a read right after a refusal may find
// the connection the server dropped not yet made again.
template <typename Read> double readUntil(Read read, double expected)
{
    QElapsedTimer clock;
    clock.start();
    double served = kNone;
    while (true) {
        double value = 0.0;
        served = read(&value) ? value : kNone;
        if (same(served, expected) || clock.elapsed() > 10000)
            return served;
        QTest::qWait(50);
    }
}

QString text(double value)
{
    return std::isnan(value) ? QStringLiteral("none") : QString::number(value, 'g', 17);
}

} // namespace

class R5TypesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void eachTypeIsReadAsItsVariableHoldsItWhereTheValueFieldCarriesIt();
    void aWriteOfEachTypeIsTakenWithinItsRangeAndReadBackAsStored();

private:
    // Starts B, then A.
    void startPlant(const QString& folder, const Plant& plant);
    // Waits until B serves and A serves the tag it reads of B's first variable.
    void waitForPlant(Observer& atA, Observer& atB);

    QTemporaryDir m_Dir;
    zm_test::Stations m_Stations;
    zm_test::R5ClientLibrary m_ClientLibrary;
};

void R5TypesTest::initTestCase()
{
    QVERIFY(QFile::exists(QLatin1String(zm_test::kRuntimeProgram)));
    if (!m_Stations.Usable())
        QSKIP("no IPC namespace can be made here (unshare refused)");
    QVERIFY(m_Dir.isValid());
    QVERIFY2(m_ClientLibrary.Open(), m_ClientLibrary.Error());
}

void R5TypesTest::cleanup()
{
    m_Stations.EndAll();
}

void R5TypesTest::startPlant(const QString& folder, const Plant& plant)
{
    m_Stations.Start(folder + QStringLiteral("/homeB"), plant.projectB);
    m_Stations.Start(folder + QStringLiteral("/homeA"), plant.projectA);
}

void R5TypesTest::waitForPlant(Observer& atA, Observer& atB)
{
    QVERIFY(atA.valid() && atB.valid());
    double last = 0.0;
    QVERIFY2(atB.waitFor(kAliveId, kAlive, &last, kR5StartWaitMs), qPrintable(m_Stations.Output()));
    QTRY_VERIFY_WITH_TIMEOUT(atA.readNumber(kHeld[0].id, &last), kR5StartWaitMs);
}

// Each line printed: the type and value B holds, then what a plain read of B, a read of B's
// number and a read of A's tag (which read B) are served.
void R5TypesTest::eachTypeIsReadAsItsVariableHoldsItWhereTheValueFieldCarriesIt()
{
    const QString folder = m_Dir.filePath(QStringLiteral("reads"));
    Plant plant;
    QVERIFY(writePlant(folder, plant));
    startPlant(folder, plant);
    Observer atA(m_ClientLibrary, plant.portA, plantIds());
    Observer atB(m_ClientLibrary, plant.portB, plantIds());
    waitForPlant(atA, atB);
    if (QTest::currentTestFailed())
        return;

    QStringList wrong;
    for (const Held& held : kHeld) {
        const double plain =
            readUntil([&](double* value) { return atB.readValue(held.id, value); }, held.plain);
        const double number =
            readUntil([&](double* value) { return atB.readNumber(held.id, value); }, held.number);
        const double throughA =
            readUntil([&](double* value) { return atA.readNumber(held.id, value); }, held.number);
        const QString line =
            QStringLiteral("%1 %2: plain %3 (expected %4), number %5 (expected %6), A's tag %7")
                .arg(QString::fromStdString(GetDimensionStr(zmdtValue, held.dimension)),
                     QString::fromLatin1(held.initial), text(plain), text(held.plain), text(number),
                     text(held.number), text(throughA));
        qInfo("%s", qPrintable(line));
        if (!same(plain, held.plain) || !same(number, held.number) || !same(throughA, held.number))
            wrong << line;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// A write over R5 to B's variable of each type: taken at the type's extremes, refused past them,
// with a fraction for an integer type, for a REAL a nonzero number it would hold as 0 (it takes
// the nearest float otherwise), for a BOOL anything but 0 and 1, and for any type no finite
// number; B then serves what it stored, which A's tag reads. Each line printed: the type, the
// value written, the answer and what B serves.
void R5TypesTest::aWriteOfEachTypeIsTakenWithinItsRangeAndReadBackAsStored()
{
    const QString folder = m_Dir.filePath(QStringLiteral("writes"));
    Plant plant;
    QVERIFY(writePlant(folder, plant));
    startPlant(folder, plant);
    Observer atA(m_ClientLibrary, plant.portA, plantIds());
    Observer atB(m_ClientLibrary, plant.portB, plantIds());
    waitForPlant(atA, atB);
    if (QTest::currentTestFailed())
        return;
    struct Write
    {
        long id;
        double value;
        double stored; // NaN: refused, the variable keeps its value
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Write writes[] = {
        {1301, 0.0, 0.0},
        {1301, 2.0, kNone},
        {1301, 0.5, kNone},
        {1302, -32769.0, kNone},
        {1302, 32767.0, 32767.0},
        {1303, 32768.0, kNone},
        // Cut, a fraction would be answered as written and held as another number.
        {1303, 12.7, kNone},
        {1303, -0.9, kNone},
        {1303, 12.0, 12.0},
        {1304, -1.0, kNone},
        {1304, 65536.0, kNone},
        {1304, 0.0, 0.0},
        {1305, -2147483649.0, kNone},
        {1306, -2147483648.0, -2147483648.0},
        {1307, 4294967296.0, kNone},
        {1307, 0.0, 0.0},
        {1307, 4294967295.0, 4294967295.0},
        {1308, 7.25, 7.25},
        {1309, 1e39, kNone},
        {1309, -3.4e38, -3.4e38},
        // The nearest float, but never 0 for a number that is not.
        {1309, 1e-46, kNone},
        {1310, 16777217.0, 16777216.0},
        {1312, inf, kNone},
        {1312, kNone, kNone},
        {1313, -1e300, -1e300},
        {1314, 0.125, 0.125},
    };
    QStringList wrong;
    for (const Write& write : writes) {
        double before = 0.0;
        QTRY_VERIFY(atB.readNumber(write.id, &before));
        const bool taken = atB.write(write.id, write.value);
        const double expected = std::isnan(write.stored) ? before : write.stored;
        const double now =
            readUntil([&](double* value) { return atB.readNumber(write.id, value); }, expected);
        const double throughA =
            readUntil([&](double* value) { return atA.readNumber(write.id, value); }, expected);
        const QString line =
            QStringLiteral("id %1 written %2: %3 (expected %4), B serves %5, "
                           "A's tag %6 (expected %7)")
                .arg(QString::number(write.id), text(write.value),
                     taken ? QStringLiteral("taken") : QStringLiteral("refused"),
                     std::isnan(write.stored) ? QStringLiteral("refused") : QStringLiteral("taken"),
                     text(now), text(throughA), text(expected));
        qInfo("%s", qPrintable(line));
        if (taken == std::isnan(write.stored) || !same(now, expected) || !same(throughA, expected))
            wrong << line;
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(R5TypesTest)
#include "tst_zm_r5_types_process.moc"
