#include "core/settings/zm_generator_settings.h"

#include "core/base/zm_core_property_tree.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace zm_ptree;

namespace {

// Keys in the order Save writes them.
constexpr char kLibrary[] = "library";
constexpr char kGeneratorType[] = "generator_type";
constexpr char kAmplitude[] = "amplitude";
constexpr char kPeriodMS[] = "period_ms";
constexpr char kPhase[] = "phase";
constexpr char kFormat[] = "format";

constexpr char kDefaultLibrary[] = "zm_generators";
constexpr char kDefaultGeneratorType[] = "Sine";
constexpr int kExecuteAlways = 1;
constexpr int kShortestPeriodMS = 1;

} // namespace

ZMGeneratorSettings::ZMGeneratorSettings()
    : m_sLibrary(QString::fromLatin1(kDefaultLibrary)),
      m_sGeneratorType(QString::fromLatin1(kDefaultGeneratorType))
{
    ZMProcessingDataSettings::ToDefault();
}

int ZMGeneratorSettings::Execute() const
{
    return kExecuteAlways;
}

float ZMGeneratorSettings::Frequency() const
{
    return static_cast<float>(1000.0 / static_cast<double>(m_iPeriodMS));
}

void ZMGeneratorSettings::SetFrequency(float frequency)
{
    if (!(frequency > 0.0f))
        return;
    const double period = std::floor(1000.0 / static_cast<double>(frequency) + 0.5);
    if (period >= static_cast<double>(std::numeric_limits<int>::max()))
        m_iPeriodMS = std::numeric_limits<int>::max();
    else
        m_iPeriodMS = std::max(kShortestPeriodMS, static_cast<int>(period));
}

bool ZMGeneratorSettings::Load(const ptree& node)
{
    ZMProcessingDataSettings::Load(node);
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kGeneratorType)
            ReadValue(property, m_sGeneratorType);
        else if (name == kAmplitude)
            ReadValue(property, m_dAmplitude);
        else if (name == kPeriodMS)
            ReadValue(property, m_iPeriodMS);
        else if (name == kPhase)
            ReadValue(property, m_iPhase);
        else if (name == kFormat)
            ReadValue(property, m_iFormat);
    });
    loadLinks(node);
    return true;
}

void ZMGeneratorSettings::Save(ptree& node) const
{
    ZMProcessingDataSettings::Save(node);
    AppendProperty(node, kLibrary, Text(m_sLibrary));
    AppendProperty(node, kGeneratorType, Text(m_sGeneratorType));
    AppendProperty(node, kAmplitude, DoubleText(m_dAmplitude));
    AppendProperty(node, kPeriodMS, NumberText(m_iPeriodMS));
    AppendProperty(node, kPhase, NumberText(m_iPhase));
    AppendProperty(node, kFormat, NumberText(m_iFormat));
    saveLinks(node);
}

ptree& ZMGeneratorSettings::GetProperties(ptree& tree) const
{
    return tree;
}

void ZMGeneratorSettings::UpdateProperties(ptree&, QVariant) {}

