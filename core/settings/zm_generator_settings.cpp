#include "core/settings/zm_generator_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

#include <cmath>
#include <limits>

using boost::property_tree::ptree;

namespace {

constexpr int kExecuteAlways = 1;
// The period field offers 1 to 10000000 ms. A stored period outside, 0 included, loads as stored:
// the plug-in refuses one it cannot run when the run starts and says why, and the export warns.
constexpr int kShortestPeriodMS = 1;
constexpr int kLongestPeriodMS = 10000000;
// The frequency field offers up to this; above 2000 Hz the nearest whole period is 0 ms.
constexpr double kHighestFrequency = 16777215.0;
// What the generator's page offers; the group table offers its own (its delegate's columns).
constexpr double kMostAmplitude = 65535;
constexpr int kMostPhase = 16777215;

} // namespace

const ZMSettingsFieldTable<ZMGeneratorSettings>& ZMGeneratorSettings::Fields()
{
    using S = ZMGeneratorSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::BasePart<ZMProcessingDataSettings>(),
        // For the runtime's readers; the library is fixed, a stored name is not taken.
        Field::Text("library", &S::m_sLibrary, QStringLiteral("zm_generators")).WriteOnly(),
        Field::Text("generator_type", &S::m_sGeneratorType, QStringLiteral("Sine")),
        // The page's spin boxes take these ranges. A stored value loads as stored: the plug-in
        // refuses one it does not take when the run starts, and the station tells why.
        Field::Double("amplitude", &S::m_dAmplitude, 10.0)
            .Range(0, kMostAmplitude)
            .Control(zm_settings::ControlKind::DoubleSpin, "dsbAmplitude", "lbAmplitude",
                     QT_TRANSLATE_NOOP("QObject", "Amplitude:")),
        Field::Int("period_ms", &S::m_iPeriodMS, 1000)
            .Range(kShortestPeriodMS, kLongestPeriodMS)
            .Control(zm_settings::ControlKind::Spin, "sbPeriodMs", "lbPeriod",
                     QT_TRANSLATE_NOOP("QObject", "Period (ms):")),
        Field::Int("phase", &S::m_iPhase, 0)
            .Range(0, kMostPhase)
            .Control(zm_settings::ControlKind::Spin, "sbPhase", "lbPhase",
                     QT_TRANSLATE_NOOP("QObject", "Phase:")),
        Field::Int("format", &S::m_iFormat, 0)
            .IndexKept(zm_tag_bounds::kFormat.lowest, zm_tag_bounds::kFormat.highest)
            .Control(zm_settings::ControlKind::IndexCombo, "cbFormat", "lbFormat",
                     QT_TRANSLATE_NOOP("QObject", "Format:")),
        Field::LinkEnd(),
    };
    return table;
}

ZMGeneratorSettings::ZMGeneratorSettings()
{
    Fields().SetDefaults(*this);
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
    // A frequency far below the field's lowest would give a period past the int range.
    if (period >= static_cast<double>(std::numeric_limits<int>::max()))
        m_iPeriodMS = std::numeric_limits<int>::max();
    else
        m_iPeriodMS = static_cast<int>(period);
}

double ZMGeneratorSettings::LowestFrequency()
{
    return 1000.0 / kLongestPeriodMS;
}

double ZMGeneratorSettings::HighestFrequency()
{
    return kHighestFrequency;
}

bool ZMGeneratorSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMGeneratorSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

ptree& ZMGeneratorSettings::GetProperties(ptree& tree) const
{
    return Fields().GetProperties(*this, tree);
}

void ZMGeneratorSettings::UpdateProperties(ptree& tree, QVariant)
{
    Fields().UpdateProperties(*this, tree);
}

std::vector<ZMLinkBase*> ZMGeneratorSettings::LinkFields()
{
    return Fields().LinkFields(*this);
}
