#pragma once

#include "zm_common/plugins/zm_driver_generator_interface.h"

#include <QDateTime>
#include <QThread>

#include <cstdint>
#include <optional>
#include <string>

namespace zmgenerators {
class Logger;
}

// One signal generator: a saw, triangle, sine, meander or random-number waveform computed on
// demand from the time stamp of each read. The QThread base is never started: every slot runs in
// the host's worker thread and the value depends only on the configuration, the start time and the
// time of the read (random numbers excepted).
class ZMGeneratorsCore : public QThread, public zmgenerators::IZMGenerators
{
public:
    enum Kind : std::int32_t
    {
        Saw = 0,
        Triangle = 1,
        Sine = 2,
        Meander = 3,
        Random = 4,
        None = 5
    };
    enum RunState : std::int32_t
    {
        Running = 0,
        Stopped = 1
    };

    explicit ZMGeneratorsCore(const std::string& directory);
    ~ZMGeneratorsCore() override;

    void onMessage(std::string text) override;
    void setCallback(zmgenerators::CallbackData* callback) override;
    bool Init(std::string parameters) override;
    bool start() override;
    void stop() override;
    bool read(std::string name, zmgenerators::ZM_IO io, double& value, int format) override;
    bool write(std::string name, zmgenerators::ZM_IO io, double value, int format) override;
    void destroy() override;

private:
    bool parseParams(const std::string& parameters);
    // Logs message, marks the parameters rejected and hands reason (empty: message) to the host
    // callback as the last text of Init.
    bool reject(int line, const std::string& message, const std::string& reason = {});
    void calcPhaseShifting(int phase);
    void calcConstants();
    void loop(const QDateTime& time);
    double triangleAt(double elapsed) const;

    void logInfo(const std::string& message);

    bool m_bError = false;
    std::int32_t m_iType = None;
    std::int32_t m_iState = Stopped;
    // The period start in milliseconds since the epoch; unset (no elapsed time) before start().
    // Kept as a number: the elapsed time is then one conversion of the cycle time per read, and a
    // local time's conversion is a look-up of the time zone's rules.
    std::optional<qint64> m_startMs;
    std::int32_t m_iPeriod = 0;
    std::int32_t m_iPhaseShift = 0;
    std::int32_t m_iHalfPeriod = 0;
    float m_fAmplitude = 0.0f;
    double m_dStep = 0.0;
    // Slope of the triangle's falling half, which is one millisecond longer than the rising half
    // when the period is odd.
    double m_dFallStep = 0.0;
    double m_dValue = 0.0;
    zmgenerators::CallbackData* m_pCallback = nullptr;
};
