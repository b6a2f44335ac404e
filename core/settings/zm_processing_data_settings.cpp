/*
 * Describes the stored fields of two settings classes in one table each: property name, member,
 * default, limits and, for most, the editor control. Construction, ToDefault, Load and Save hand
 * the object to its table, so an entry added there takes part in all of them. The limit checks'
 * runtime state is in neither table; RestartLimitState resets it separately.
 */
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
    // Built once, on the first call, and shared by every object: the entries hold member pointers,
    // not values. QT_TRANSLATE_NOOP only marks a literal for translation and leaves it unchanged,
    // so the table does not freeze the language in force when it was built.
    static const ZMSettingsFieldTable<S> table{
        Field::Bool("use_extd", &S::m_bUseExternalData, false),
        Field::Text("b_ip", &S::m_sBindingIP)
            .Control(zm_settings::ControlKind::Line, "leBindingIP", "lbBindingIPAddress",
                     QT_TRANSLATE_NOOP("QObject", "IP-Address (Binding):")),
        Field::Text("cl_ip", &S::m_sClientIP, QStringLiteral("127.0.0.1"))
            .Control(zm_settings::ControlKind::Line, "leClientIPAddress", "lbClientIPAddress",
                     QT_TRANSLATE_NOOP("QObject", "IP-Address:")),
        // The workstation's R5 data server listens here unless told otherwise. A port past 16
        // bits is kept as stored: the R5 client refuses it at the start, naming it.
        Field::UInt("cl_p", &S::m_uClientPort, 9090u)
            .Range(0, 65535)
            .Control(zm_settings::ControlKind::NumberLine, "leClientPort", "lbClientPort",
                     QT_TRANSLATE_NOOP("QObject", "Port:")),
    };
    return table;
}

// The constructor relies on this to give the members their first values, as they have no
// initialisers. A new switch or number without a table entry would start out indeterminate.
void ZMExternalDataSettings::ToDefault()
{
    Fields().SetDefaults(*this);
}

bool ZMExternalDataSettings::Load(const ptree& node)
{
    // Keys missing from node keep the present values, so loading into an object already in use
    // mixes old and new settings unless ToDefault runs first.
    return Fields().Load(*this, node);
}

void ZMExternalDataSettings::Save(ptree& node) const
{
    Fields().Save(*this, node);
}

// --- ZMProcessingDataSettings

namespace {

// The lower end is lowest(), not min(): for a double, min() is the smallest positive normal number
// and would shut out zero and negative limits. Infinities fall outside these bounds.
constexpr zm_settings::Bounds kFinite{std::numeric_limits<double>::lowest(),
                                      std::numeric_limits<double>::max()};

} // namespace

const ZMSettingsFieldTable<ZMProcessingDataSettings>& ZMProcessingDataSettings::Fields()
{
    using S = ZMProcessingDataSettings;
    using Field = ZMSettingsField<S>;
    // The entries stand in the order the header gives for the stored properties, so a new one
    // changes that sequence. The current value, the zone and the first-value flag are left out on
    // purpose: an entry would store them and let Load overwrite them.
    static const ZMSettingsFieldTable<S> table{
        // The limits, the hysteresis and the dead zone are values of the tag: any finite number.
        Field::Double("hl", &S::m_dHL, 0.0)
            .Bearable(kFinite)
            .Control(zm_settings::ControlKind::NumberLine, "processingWidget/leHL",
                     "processingWidget/lbHL", QT_TRANSLATE_NOOP("QObject", "HIgher limit:")),
        Field::Double("ha", &S::m_dHA, 0.0)
            .Bearable(kFinite)
            .Control(zm_settings::ControlKind::NumberLine, "processingWidget/leHA",
                     "processingWidget/lbHA", QT_TRANSLATE_NOOP("QObject", "Higher alarm limit:")),
        Field::Double("hw", &S::m_dHW, 0.0)
            .Bearable(kFinite)
            .Control(zm_settings::ControlKind::NumberLine, "processingWidget/leHW",
                     "processingWidget/lbHW",
                     QT_TRANSLATE_NOOP("QObject", "Higher warning limit:")),
        Field::Double("ll", &S::m_dLL, 0.0)
            .Bearable(kFinite)
            .Control(zm_settings::ControlKind::NumberLine, "processingWidget/leLL",
                     "processingWidget/lbLL", QT_TRANSLATE_NOOP("QObject", "Lower limit:")),
        Field::Double("la", &S::m_dLA, 0.0)
            .Bearable(kFinite)
            .Control(zm_settings::ControlKind::NumberLine, "processingWidget/leLA",
                     "processingWidget/lbLA", QT_TRANSLATE_NOOP("QObject", "Lower alarm limit:")),
        Field::Double("lw", &S::m_dLW, 0.0)
            .Bearable(kFinite)
            .Control(zm_settings::ControlKind::NumberLine, "processingWidget/leLW",
                     "processingWidget/lbLW", QT_TRANSLATE_NOOP("QObject", "Lower warning limit:")),
        Field::Double("hyst", &S::m_dHyst, 0.0)
            .Bearable(kFinite)
            .Control(zm_settings::ControlKind::NumberLine, "processingWidget/leHyst",
                     "processingWidget/lbHyst", QT_TRANSLATE_NOOP("QObject", "Hysteresis:")),
        Field::Double("deadzone", &S::m_dDeadZone, 0.0)
            .Bearable(kFinite)
            .Control(zm_settings::ControlKind::NumberLine, "processingWidget/leDeadZone",
                     "processingWidget/lbDeadZone",
                     QT_TRANSLATE_NOOP("QObject", "Dead zone for archiving:")),
        Field::Bool("processing_used", &S::m_bProcessingUsed, false),
        Field::Bool("borders_used", &S::m_bBordersUsed, false)
            .Control(zm_settings::ControlKind::Check, "processingWidget/gbBorders",
                     QT_TRANSLATE_NOOP("QObject", "Borders")),
        Field::Int("borders_message_log", &S::m_lBordersMessageLog, -1)
            .Range(zm_tag_bounds::kElementId)
            .Control(zm_settings::ControlKind::Combo, "processingWidget/cbMessageLog",
                     "processingWidget/lbMessageLog",
                     QT_TRANSLATE_NOOP("QObject", "Message Dictionary:")),
        Field::Bool("tracking", &S::m_bTracking, false)
            .Control(zm_settings::ControlKind::Check, "processingWidget/cbTracking",
                     QT_TRANSLATE_NOOP("QObject", "Tracking")),
        Field::Text("dimension", &S::m_sDimension, QString::fromLatin1(S::kNoUnit))
            .Control(zm_settings::ControlKind::Combo, "cbDimension", "lbDimension",
                     QT_TRANSLATE_NOOP("QObject", "Dimension:")),
        Field::Bool("to_archive", &S::m_bToArchive, false)
            .Control(zm_settings::ControlKind::Check, "cbToArchive",
                     QT_TRANSLATE_NOOP("QObject", "To Archive")),
    };
    return table;
}

// Calls the table directly instead of ToDefault, which begins by reading the three switches; here
// they have no value yet. The runtime state already has its start values from the member
// initialisers.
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
    // This also sets the three switches to false, which is why they are copied before and written
    // back after. With limit checking on and a higher limit of 80, the limit becomes 0 and the
    // checking stays on.
    Fields().SetDefaults(*this);
    m_bProcessingUsed = processingUsed;
    m_bBordersUsed = bordersUsed;
    m_bTracking = tracking;
    // The table does not reach the runtime state. Without this call a zone found with the old
    // limits would outlive them.
    RestartLimitState();
}

// The three fields change together. Zone 0 also stands for a normal reading, so only the
// first-value flag tells "nothing compared yet" from "last reading was normal".
void ZMProcessingDataSettings::RestartLimitState()
{
    m_dCurrent = 0.0;
    m_iCurrentZone = 0;
    m_bFirstValue = true;
}

bool ZMProcessingDataSettings::Load(const ptree& node)
{
    // The runtime state survives a load, so a caller that loads into settings already in use must
    // call RestartLimitState itself to begin afresh.
    return Fields().Load(*this, node);
}

void ZMProcessingDataSettings::Save(ptree& node) const
{
    // The properties are added to what node already holds, so saving twice into the same node
    // would leave two sets of them.
    Fields().Save(*this, node);
}
