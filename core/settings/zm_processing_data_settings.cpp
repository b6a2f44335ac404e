#include "core/settings/zm_processing_data_settings.h"

#include "core/settings/zm_settings_field_table.h"
#include "core/settings/zm_tag_field_bounds.h"

#include <limits>

using boost::property_tree::ptree;

// --- ZMExternalDataSettings

const ZMSettingsFieldTable<ZMExternalDataSettings>& ZMExternalDataSettings::Fields()
{
    using S = ZMExternalDataSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::Bool("use_extd", &S::m_bUseExternalData, false),
        Field::Text("b_ip", &S::m_sBindingIP),
        Field::Text("cl_ip", &S::m_sClientIP, QStringLiteral("127.0.0.1")),
        // The workstation's R5 data server listens here unless told otherwise.
        Field::UInt("cl_p", &S::m_uClientPort, 9090u).Range(0, 65535),
    };
    return table;
}

void ZMExternalDataSettings::ToDefault()
{
    Fields().SetDefaults(*this);
}

bool ZMExternalDataSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMExternalDataSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

// --- ZMProcessingDataSettings

namespace {

constexpr zm_settings::Bounds kFinite{std::numeric_limits<double>::lowest(),
                                      std::numeric_limits<double>::max()};

} // namespace

const ZMSettingsFieldTable<ZMProcessingDataSettings>& ZMProcessingDataSettings::Fields()
{
    using S = ZMProcessingDataSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        // The limits, the hysteresis and the dead zone are values of the tag: any finite number.
        Field::Double("hl", &S::m_dHL, 0.0).Range(kFinite),
        Field::Double("ha", &S::m_dHA, 0.0).Range(kFinite),
        Field::Double("hw", &S::m_dHW, 0.0).Range(kFinite),
        Field::Double("ll", &S::m_dLL, 0.0).Range(kFinite),
        Field::Double("la", &S::m_dLA, 0.0).Range(kFinite),
        Field::Double("lw", &S::m_dLW, 0.0).Range(kFinite),
        Field::Double("hyst", &S::m_dHyst, 0.0).Range(kFinite),
        Field::Double("deadzone", &S::m_dDeadZone, 0.0).Range(kFinite),
        Field::Bool("processing_used", &S::m_bProcessingUsed, false),
        Field::Bool("borders_used", &S::m_bBordersUsed, false),
        Field::Int("borders_message_log", &S::m_lBordersMessageLog, -1)
            .Range(zm_tag_bounds::kElementId),
        Field::Bool("tracking", &S::m_bTracking, false),
        Field::Text("dimension", &S::m_sDimension, QString::fromLatin1(S::kNoUnit)),
        Field::Bool("to_archive", &S::m_bToArchive, false),
    };
    return table;
}

ZMProcessingDataSettings::ZMProcessingDataSettings()
{
    Fields().SetDefaults(*this);
}

void ZMProcessingDataSettings::ToDefault()
{
    // The processing, limit-checking and tracking switches are the user's choice and stay.
    const bool processingUsed = m_bProcessingUsed;
    const bool bordersUsed = m_bBordersUsed;
    const bool tracking = m_bTracking;
    Fields().SetDefaults(*this);
    m_bProcessingUsed = processingUsed;
    m_bBordersUsed = bordersUsed;
    m_bTracking = tracking;
    m_dCurrent = 0.0;
    m_iCurrentZone = 0;
    m_bFirstValue = true;
}

bool ZMProcessingDataSettings::Load(const ptree& node)
{
    return Fields().Load(*this, node);
}

void ZMProcessingDataSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}
