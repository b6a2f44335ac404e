// Writes the runtime project of one station of a plant of several (bench/scale_stations.sh): a
// workstation of 200 ms that serves VALUES variables over its R5 server, each following the
// station's clock (milliseconds since midnight, local time), and reads as many from the next
// station over R5 into tags of a Modbus TCP driver set to external data, every tag archived into
// the PostgreSQL server the plant shares. A tag at the reader is read under its own element id at
// the serving station, so station k serves under the ids of block k and reads block k + 1 (the
// last station reads the first): the archived value is the serving station's clock at the cycle
// that set it, and the row's time is the reader's clock when the value arrived.
//
//   bench_scale_station_project FILE STATION STATIONS VALUES R5_BASE_PORT PG_PORT DATABASE
//
// Station k's R5 server listens on 127.0.0.1:R5_BASE_PORT + k. The archive connects as postgres
// without a password (the script's server trusts 127.0.0.1), so no station needs a key file.

#include "core/base/zm_core_runtime_project_writer.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/elements/zm_core_driver_modbus_elements.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "core/settings/zm_project_settings.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iterator>

namespace {

// Ids of block j: kFirstBlockId + j * (VALUES + 3) + i, above the few ids the writer hands out
// by itself, and all of them within the R5 client's 16 bits (30 stations of 2,000 values end at
// 61,090). The last three ids of a block, after the values, serve the station's own statistics:
// its cycle counter (the clock's advance over the counter's between two readings is the period
// the station held), and the work and the pause of its last cycle in microseconds.
constexpr long kFirstBlockId = 1000;
constexpr long kLastR5Id = 65535;
const struct
{
    const char* tag;
    int parameter; // of the system variable
    int slot;      // after the values
} kStatistics[] = {{"pause", 4, 0}, {"work", 0, 1}, {"cycles", 2, 2}};
constexpr int kStatisticCount = int(std::size(kStatistics));
constexpr int kClockMsOfDay = 0; // the date-and-time variable's "milliseconds of the day"
constexpr int kFormatDiscrete32 = 1;

struct Station
{
    int index = 0;
    int stations = 0;
    int values = 0;
    int r5BasePort = 0;
    QString pgPort;
    QString database;
};

long blockId(const Station& s, int block, int i)
{
    return kFirstBlockId + long(block) * (s.values + kStatisticCount) + i;
}

int statisticIndex(const Station& s, int slot)
{
    return s.values + slot;
}

class Writer
{
public:
    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, ZMElementType type, const QString& name = {},
                           long id = -1)
    {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString(), id);
        if (!name.isEmpty())
            element->SetName(name);
        if (parent)
            parent->Add(element);
        else
            m_Top.append(QSharedPointer<ZMCoreBaseElement>(element));
        return element;
    }
    const ChildElements_sp_t& top() const { return m_Top; }

private:
    ChildElements_sp_t m_Top;
};

void configureStation(ZMARMSettings& arm, const Station& s)
{
    arm.setRecalculationPeriod(200);
    arm.setDisablePasswordSystem(true);
    arm.setUseServer(true);
    arm.setServerBindingIP(QStringLiteral("127.0.0.1"));
    arm.setServerPort(Zm::uint32_t(s.r5BasePort + s.index));
    arm.setUseArchive(true);
    arm.setArchiveConnectionString(QStringLiteral("QPSQL"));
    arm.setArchiveDatabaseName(s.database);
    arm.setArchiveUserName(QStringLiteral("postgres"));
    arm.setArchiveServer(QStringLiteral("127.0.0.1"));
    arm.setArchivePort(s.pgPort);
    // No cleaning and no size limit: the measurement counts every row.
    arm.setMaximumArchiveDuration(1);
    arm.setMaximumArchiveSize(0);
}

ZMCoreVariableElement* addFollower(Writer& w, ZMCoreBaseElement* channels, const QString& name,
                                   long id, long source)
{
    auto* variable =
        dynamic_cast<ZMCoreVariableElement*>(w.add(channels, ZMElementType::Channel, name, id));
    variable->GetSettings().setDimension(dtDINT);
    variable->AddLink(source, ZMLinkType::property, tdIN, dtDINT, false, QString(), QString(),
                      true);
    return variable;
}

void addServedValues(Writer& w, ZMCoreBaseElement* arm, const Station& s)
{
    ZMCoreBaseElement* diagnostics = w.add(arm, ZMElementType::Diagnostics_And_Service);
    auto* clock = dynamic_cast<ZMCoreSystemVariableDateTimeElement*>(
        w.add(diagnostics, ZMElementType::Sys_Var_DateTime, QStringLiteral("Clock")));
    clock->Parameter() = kClockMsOfDay;
    ZMCoreBaseElement* channels = w.add(arm, ZMElementType::Channels);
    for (int i = 0; i < s.values; ++i)
        addFollower(w, channels, QStringLiteral("served_%1").arg(i), blockId(s, s.index, i),
                    clock->GetID());
    for (const auto& statistic : kStatistics) {
        auto* source = dynamic_cast<ZMCoreSystemVariableSystemElement*>(
            w.add(diagnostics, ZMElementType::Sys_Var_System, QString::fromLatin1(statistic.tag)));
        source->Parameter() = statistic.parameter;
        addFollower(w, channels, QStringLiteral("served_") + QString::fromLatin1(statistic.tag),
                    blockId(s, s.index, statisticIndex(s, statistic.slot)), source->GetID());
    }
}

void addReadValues(Writer& w, const Station& s)
{
    const int next = (s.index + 1) % s.stations;
    ZMCoreBaseElement* protocols =
        w.add(w.add(nullptr, ZMElementType::Sources_Destinations), ZMElementType::Net_RS_Protocols);
    auto* driver = dynamic_cast<ZMCoreDriverModbusTCPElement*>(
        w.add(protocols, ZMElementType::Modbus, QStringLiteral("station_%1").arg(next)));
    ZMDriverModbusTCPSettings& settings = driver->GetSettings();
    settings.m_ExternalData.setUseExternalData(true);
    settings.m_ExternalData.setClientIP(QStringLiteral("127.0.0.1"));
    settings.m_ExternalData.setClientPort(quint32(s.r5BasePort + next));
    const auto addTag = [&](const QString& name, int i) {
        auto* reg = dynamic_cast<ZMCoreDriverModbusRegisterElement*>(
            w.add(driver, ZMElementType::Modbus_Register, name, blockId(s, next, i)));
        reg->GetSettings().setRegisterAddress(i);
        reg->GetSettings().setDirection(0);
        reg->GetSettings().setFormat(kFormatDiscrete32);
        reg->GetSettings().setToArchive(true);
    };
    // The names tell the analysis the reader, the serving station and the value.
    const QString prefix = QStringLiteral("s%1_from_%2_").arg(s.index).arg(next);
    for (int i = 0; i < s.values; ++i)
        addTag(prefix + QString::number(i), i);
    for (const auto& statistic : kStatistics)
        addTag(prefix + QString::fromLatin1(statistic.tag), statisticIndex(s, statistic.slot));
}

bool writeStation(const QString& path, const Station& s)
{
    Writer w;
    auto* arm = dynamic_cast<ZMCoreARMElement*>(w.add(w.add(nullptr, ZMElementType::Objects),
                                                      ZMElementType::ARM,
                                                      QStringLiteral("Station %1").arg(s.index)));
    configureStation(arm->GetSettings(), s);
    addServedValues(w, arm, s);
    addReadValues(w, s);
    QString error;
    if (ZMRuntimeProjectWriter::Export(w.top(), ZMProjectSettings(), path, &error))
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 8) {
        std::fprintf(stderr,
                     "usage: %s FILE STATION STATIONS VALUES R5_BASE_PORT PG_PORT "
                     "DATABASE\n",
                     argv[0]);
        return 2;
    }
    Station s;
    s.index = args[2].toInt();
    s.stations = args[3].toInt();
    s.values = args[4].toInt();
    s.r5BasePort = args[5].toInt();
    s.pgPort = args[6];
    s.database = args[7];
    // The last id, that of the last station's last statistic, must fit in 16 bits.
    if (s.stations < 2 || s.index < 0 || s.index >= s.stations || s.values < 1 ||
        blockId(s, s.stations, 0) - 1 > kLastR5Id) {
        std::fprintf(stderr,
                     "2 or more stations of 1 or more values, their ids up to %ld: %d x %d "
                     "values end at %ld\n",
                     kLastR5Id, s.stations, s.values, blockId(s, s.stations, 0) - 1);
        return 2;
    }
    return writeStation(args[1], s) ? 0 : 1;
}
