#include "core/settings/zm_processing_data_settings.h"

#include "core/base/zm_core_property_tree.h"

#include <limits>

using namespace zm_ptree;

namespace {

// --- External data.
constexpr char kUseExternalData[] = "use_extd";
constexpr char kBindingIP[] = "b_ip";
constexpr char kClientIP[] = "cl_ip";
constexpr char kClientPort[] = "cl_p";

constexpr char kDefaultClientIP[] = "127.0.0.1";
// The workstation's R5 data server listens here unless told otherwise.
constexpr quint32 kDefaultClientPort = 9090;

// --- Processing.
constexpr char kHL[] = "hl";
constexpr char kHA[] = "ha";
constexpr char kHW[] = "hw";
constexpr char kLL[] = "ll";
constexpr char kLA[] = "la";
constexpr char kLW[] = "lw";
constexpr char kHyst[] = "hyst";
constexpr char kDeadZone[] = "deadzone";
constexpr char kProcessingUsed[] = "processing_used";
constexpr char kBordersUsed[] = "borders_used";
constexpr char kBordersMessageLog[] = "borders_message_log";
constexpr char kTracking[] = "tracking";
constexpr char kDimension[] = "dimension";
constexpr char kToArchive[] = "to_archive";

constexpr char kNoUnit[] = "...";

// An unsigned 32-bit number: the whole text (blanks around allowed) in decimal, no sign games.
bool readUInt32(const ptree& property, quint32& out)
{
    long value = 0;
    if (!ReadValue(property, value) || value < 0 ||
        value > static_cast<long>(std::numeric_limits<quint32>::max()))
        return false;
    out = static_cast<quint32>(value);
    return true;
}

} // namespace

// --- ZMExternalDataSettings

void ZMExternalDataSettings::ToDefault()
{
    m_bUseExternalData = false;
    m_sBindingIP.clear();
    m_sClientIP = QString::fromLatin1(kDefaultClientIP);
    m_uClientPort = kDefaultClientPort;
}

bool ZMExternalDataSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kUseExternalData)
            ReadValue(property, m_bUseExternalData);
        else if (name == kBindingIP)
            ReadValue(property, m_sBindingIP);
        else if (name == kClientIP)
            ReadValue(property, m_sClientIP);
        else if (name == kClientPort)
            readUInt32(property, m_uClientPort);
    });
    return true;
}

void ZMExternalDataSettings::Save(ptree& node) const
{
    AppendProperty(node, kUseExternalData, FlagText(m_bUseExternalData));
    AppendProperty(node, kBindingIP, Text(m_sBindingIP));
    AppendProperty(node, kClientIP, Text(m_sClientIP));
    AppendProperty(node, kClientPort, NumberText(static_cast<long>(m_uClientPort)));
}

// --- ZMProcessingDataSettings

ZMProcessingDataSettings::ZMProcessingDataSettings()
{
    m_bProcessingUsed = false;
    m_bBordersUsed = false;
    m_bTracking = false;
    ToDefault();
}

void ZMProcessingDataSettings::ToDefault()
{
    m_dHL = m_dHA = m_dHW = 0.0;
    m_dLL = m_dLA = m_dLW = 0.0;
    m_dHyst = 0.0;
    m_dDeadZone = 0.0;
    m_dCurrent = 0.0;
    m_iCurrentZone = 0;
    m_lBordersMessageLog = -1;
    m_sDimension = QString::fromLatin1(kNoUnit);
    m_bFirstValue = true;
    m_bToArchive = false;
}

bool ZMProcessingDataSettings::Load(const ptree& node)
{
    // The doubles by key, in the order they are stored.
    const struct
    {
        const char* key;
        double* target;
    } doubles[] = {{kHL, &m_dHL}, {kHA, &m_dHA}, {kHW, &m_dHW},     {kLL, &m_dLL},
                   {kLA, &m_dLA}, {kLW, &m_dLW}, {kHyst, &m_dHyst}, {kDeadZone, &m_dDeadZone}};
    const struct
    {
        const char* key;
        bool* target;
    } flags[] = {{kProcessingUsed, &m_bProcessingUsed},
                 {kBordersUsed, &m_bBordersUsed},
                 {kTracking, &m_bTracking},
                 {kToArchive, &m_bToArchive}};

    ForEachProperty(node, [&](const std::string& name, const ptree& property) {
        for (const auto& d : doubles) {
            if (name == d.key) {
                ReadValue(property, *d.target);
                return;
            }
        }
        for (const auto& f : flags) {
            if (name == f.key) {
                ReadValue(property, *f.target);
                return;
            }
        }
        if (name == kBordersMessageLog)
            ReadValue(property, m_lBordersMessageLog);
        else if (name == kDimension)
            ReadValue(property, m_sDimension);
    });
    return true;
}

void ZMProcessingDataSettings::Save(ptree& node) const
{
    AppendProperty(node, kHL, DoubleText(m_dHL));
    AppendProperty(node, kHA, DoubleText(m_dHA));
    AppendProperty(node, kHW, DoubleText(m_dHW));
    AppendProperty(node, kLL, DoubleText(m_dLL));
    AppendProperty(node, kLA, DoubleText(m_dLA));
    AppendProperty(node, kLW, DoubleText(m_dLW));
    AppendProperty(node, kHyst, DoubleText(m_dHyst));
    AppendProperty(node, kDeadZone, DoubleText(m_dDeadZone));
    AppendProperty(node, kProcessingUsed, FlagText(m_bProcessingUsed));
    AppendProperty(node, kBordersUsed, FlagText(m_bBordersUsed));
    AppendProperty(node, kBordersMessageLog, NumberText(m_lBordersMessageLog));
    AppendProperty(node, kTracking, FlagText(m_bTracking));
    AppendProperty(node, kDimension, Text(m_sDimension));
    AppendProperty(node, kToArchive, FlagText(m_bToArchive));
}
