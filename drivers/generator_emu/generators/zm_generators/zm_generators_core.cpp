#include "drivers/generator_emu/generators/zm_generators/zm_generators_core.h"

#include "drivers/generator_emu/generators/zm_generators/zm_generators_logger.h"
#include "zm_common/plugins/zm_plugin_export.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <type_traits>

using zmgenerators::Logger;

namespace {

const char kSourceFile[] = "zm_generators_core.cpp";
const char kLogFileName[] = "libzm_generators.so.log";

struct KindName
{
    ZMGeneratorsCore::Kind kind;
    const char* text;
};
const KindName kKindNames[] = {{ZMGeneratorsCore::Saw, "Saw signal"},
                               {ZMGeneratorsCore::Triangle, "Triangle"},
                               {ZMGeneratorsCore::Sine, "Sine"},
                               {ZMGeneratorsCore::Meander, "Meander"},
                               {ZMGeneratorsCore::Random, "Random number"}};

// The logger is shared by every generator of the process and lives as long as any of them, so
// that one generator going away does not take the log file from the others.
std::mutex s_loggerUsersMutex;
int s_loggerUsers = 0;

// The attribute at path converted as ptree's get<T> converts it (a stream in the global locale,
// blanks after the number allowed; ptree_bad_path or ptree_bad_data otherwise), without the
// boost::optional that GCC's sanitizer build takes for uninitialised.
template <typename T> T numberAt(const boost::property_tree::ptree& tree, const char* path)
{
    const std::string& text = tree.get_child(path).data();
    std::istringstream in(text);
    T value{};
    in >> value;
    if (!in.eof())
        in >> std::ws;
    // The attribute's name and text, so that the refusal says what to mend (a number beyond a
    // float's range fails here too).
    if (in.fail() || in.bad() || in.get() != std::char_traits<char>::eof())
        throw boost::property_tree::ptree_bad_data(
            std::string("the attribute ") + (path + std::strlen("<xmlattr>.")) + " holds \"" +
                text.substr(0, 40) + "\", which is no " +
                (std::is_floating_point<T>::value ? "single-precision" : "32-bit whole") +
                " number",
            text);
    return value;
}

Logger* logger()
{
    return Logger::instance("", Logger::DISABLED);
}

void acquireLogger(const std::string& fileName, Logger::LogLevel level)
{
    std::lock_guard<std::mutex> lock(s_loggerUsersMutex);
    ++s_loggerUsers;
    Logger::instance(fileName, level);
}

void releaseLogger()
{
    std::lock_guard<std::mutex> lock(s_loggerUsersMutex);
    if (--s_loggerUsers == 0)
        Logger::releaseInstance();
}

std::string logFilePath(const std::string& directory)
{
    std::string path = directory;
    if (path.back() != '/' && path.back() != '\\')
        path += '/';
    std::replace(path.begin(), path.end(), '\\', '/');
    return path + kLogFileName;
}

// Uniform in [0, 1) from the process-wide, system-seeded generator: the top 53 bits of the next
// 64-bit number.
double nextUniform()
{
    static std::mutex mutex;
    static std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<double>(engine() >> 11) * 0x1.0p-53;
}

} // namespace

ZMGeneratorsCore::ZMGeneratorsCore(const std::string& directory)
{
    if (directory.empty()) {
        acquireLogger("", Logger::DISABLED);
        return;
    }
    const Logger::LogLevel level = Logger::stringToLogLevel("DEBUG");
    acquireLogger(logFilePath(directory), level);
    logInfo("==========Initialization. LogLevel: " + Logger::logLevelToString(level) +
            ".==========");
}

ZMGeneratorsCore::~ZMGeneratorsCore()
{
    logInfo("==========STOP Thread==========\n");
    logInfo("==========End session==========\n");
    releaseLogger();
}

void ZMGeneratorsCore::logInfo(const std::string& message)
{
    logger()->log("", "", 0, message, Logger::INFO);
}

void ZMGeneratorsCore::onMessage(std::string text)
{
    if (m_pCallback)
        m_pCallback->onMessage(text);
    logInfo(text);
}

void ZMGeneratorsCore::setCallback(zmgenerators::CallbackData* callback)
{
    m_pCallback = callback;
}

bool ZMGeneratorsCore::Init(std::string parameters)
{
    logInfo("generator: params: \n" + parameters);
    onMessage("Init: params: \n" + parameters);

    bool accepted = false;
    try {
        accepted = parseParams(parameters);
    } catch (const boost::property_tree::ptree_error& e) {
        // A missing or non-numeric attribute: the host ignores Init's result and would not
        // expect an exception, so it is a rejection like the others.
        accepted =
            reject(__LINE__, std::string("generator parameters cannot be read: ") + e.what());
    }
    if (accepted) {
        logInfo("parseParams: OK.");
        calcConstants();
    } else {
        logInfo("parseParams: can't be parsed");
    }
    return accepted;
}

bool ZMGeneratorsCore::reject(int line, const std::string& message, const std::string& reason)
{
    logger()->log(kSourceFile, "parseParams", line, message, Logger::ERROR);
    m_bError = true;
    // The host's log is the only place a runtime user sees why: the runtime keeps no log file.
    if (m_pCallback)
        m_pCallback->onMessage(reason.empty() ? message : reason);
    return false;
}

bool ZMGeneratorsCore::parseParams(const std::string& parameters)
{
    namespace pt = boost::property_tree;
    pt::ptree tree;
    try {
        std::istringstream in(parameters);
        pt::read_xml(in, tree);
    } catch (const pt::xml_parser_error& e) {
        logger()->log(kSourceFile, "parseParams", __LINE__, "Failed to read config xml: \n",
                      Logger::ERROR);
        return reject(__LINE__, e.what(), std::string("Failed to read config xml: ") + e.what());
    } catch (...) {
        return reject(__LINE__, "Failed to read config xml with unknown error");
    }

    const boost::optional<pt::ptree&> params = tree.get_child_optional("Parameters");
    if (!params || params->empty())
        return reject(__LINE__, "Failed to find Parameters in config xml");

    const int period = numberAt<int>(*params, "<xmlattr>.period");
    if (period < zmgenerators::kShortestPeriodMs)
        return reject(__LINE__, "generator period must be grather 0");
    m_iPeriod = period;

    const float amplitude = numberAt<float>(*params, "<xmlattr>.amplitude");
    if (!(amplitude >= 0.0f))
        return reject(__LINE__, "generator amplitude must be grather 0");
    m_fAmplitude = amplitude;

    const int phase = numberAt<int>(*params, "<xmlattr>.phase");
    if (phase < 0 || phase > 360)
        return reject(__LINE__, "generator phase must be beatwean 0 and 360");
    calcPhaseShifting(phase == 360 ? 0 : phase);

    m_iType = None;
    const std::string type = params->get<std::string>("<xmlattr>.generatorType");
    for (const KindName& kind : kKindNames) {
        if (type == kind.text) {
            m_iType = kind.kind;
            return true;
        }
    }
    return reject(__LINE__, "can't parse generator type");
}

void ZMGeneratorsCore::calcPhaseShifting(int phase)
{
    // A second Init with phase 0 must not keep the shift of the first one.
    m_iPhaseShift = 0;
    if (phase < 1 || m_bError)
        return;
    const float shift = static_cast<float>(m_iPeriod) / 360.0f * static_cast<float>(phase);
    m_iPhaseShift = static_cast<std::int32_t>(static_cast<double>(shift) + 0.5);
}

void ZMGeneratorsCore::calcConstants()
{
    if (m_bError)
        return;
    switch (m_iType) {
    case Saw:
        m_dStep = static_cast<double>(m_fAmplitude / static_cast<float>(m_iPeriod));
        break;
    case Triangle:
        m_iHalfPeriod = m_iPeriod / 2;
        // A period of 1 ms has no rising half: the triangle then only falls.
        m_dStep = m_iHalfPeriod > 0
                      ? static_cast<double>(m_fAmplitude / static_cast<float>(m_iHalfPeriod))
                      : 0.0;
        m_dFallStep =
            static_cast<double>(m_fAmplitude / static_cast<float>(m_iPeriod - m_iHalfPeriod));
        break;
    case Sine:
        m_dStep = 6.283185307179586 / m_iPeriod;
        m_fAmplitude = static_cast<float>(static_cast<double>(m_fAmplitude) / 2.0);
        break;
    case Meander:
        m_iHalfPeriod = m_iPeriod / 2;
        break;
    default:
        break;
    }
}

bool ZMGeneratorsCore::start()
{
    logInfo("ZMGeneratorsCore::start()");
    if (m_iState == Stopped) {
        m_startMs = QDateTime::currentMSecsSinceEpoch();
        m_iState = Running;
    }
    return true;
}

void ZMGeneratorsCore::stop()
{
    if (m_iState == Running) {
        m_iState = Stopped;
        m_dValue = 0.0;
    }
}

bool ZMGeneratorsCore::read(std::string, zmgenerators::ZM_IO io, double& value, int)
{
    if (m_bError)
        return false;
    loop(io.cycleTime);
    value = m_dValue;
    return true;
}

bool ZMGeneratorsCore::write(std::string, zmgenerators::ZM_IO, double, int)
{
    return true;
}

void ZMGeneratorsCore::destroy()
{
    delete this;
}

double ZMGeneratorsCore::triangleAt(double elapsed) const
{
    const double amplitude = m_fAmplitude;
    const double value = elapsed < m_iHalfPeriod
                             ? elapsed * m_dStep
                             : amplitude - (elapsed - m_iHalfPeriod) * m_dFallStep;
    // The steps are single-precision quotients: keep rounding from leaving 0..A.
    return std::clamp(value, 0.0, amplitude);
}

void ZMGeneratorsCore::loop(const QDateTime& time)
{
    qint64 elapsed = 0;
    if (m_startMs) {
        elapsed = time.toMSecsSinceEpoch() + std::max(m_iPhaseShift, 0) - *m_startMs;
        // Move the period start forward by whole periods until 0 < elapsed <= P; after a long
        // gap this is one step, not one per period.
        if (m_iPeriod > 0 && elapsed > m_iPeriod) {
            const qint64 periods = (elapsed - 1) / m_iPeriod;
            *m_startMs += periods * m_iPeriod;
            elapsed -= periods * m_iPeriod;
        }
        // A time before the period start (the clock was set back) lies in an earlier period of
        // the same signal: its place in that period, so that no kind leaves its range.
        if (m_iPeriod > 0 && elapsed < 0)
            elapsed = (elapsed % m_iPeriod + m_iPeriod) % m_iPeriod;
    }
    const double e = static_cast<double>(elapsed);
    const double amplitude = m_fAmplitude;
    switch (m_iType) {
    case Saw:
        m_dValue = e * m_dStep;
        break;
    case Triangle:
        m_dValue = triangleAt(e);
        break;
    case Sine:
        m_dValue = amplitude * (std::sin(e * m_dStep) + 1.0);
        break;
    case Meander:
        m_dValue = e < m_iHalfPeriod ? 0.0 : amplitude;
        break;
    case Random:
        m_dValue = amplitude * nextUniform();
        break;
    default:
        break;
    }
}

extern "C" ZM_PLUGIN_EXPORT zmgenerators::IZMGenerators* Create(std::string directory)
{
    return new ZMGeneratorsCore(directory);
}

extern "C" ZM_PLUGIN_EXPORT void Destroy() {}
