#include "core/settings/zm_program_fbd_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_program_settings_p.h"

#include <QReadLocker>
#include <QWriteLocker>

#include <cstring>

using namespace zm_ptree;
using namespace zm_program_settings;

namespace {

constexpr char kDiagramParams[] = "diagram_params";

// Little-endian whatever the host, so that a stored block reads the same everywhere.
void putLE(QByteArray& out, int offset, Zm::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i)
        out[offset + i] = char((value >> (8 * i)) & 0xFF);
}

Zm::uint64_t getLE(const QByteArray& in, int offset, int size)
{
    Zm::uint64_t value = 0;
    for (int i = 0; i < size; ++i)
        value |= Zm::uint64_t(Zm::uint8_t(in.at(offset + i))) << (8 * i);
    return value;
}

Zm::uint64_t doubleBits(double value)
{
    Zm::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double bitsDouble(Zm::uint64_t bits)
{
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

QByteArray ZMPageParams::ToBytes() const
{
    QByteArray bytes(kStoredSize, '\0');
    putLE(bytes, 0, doubleBits(zoom), 8);
    putLE(bytes, 8, Zm::uint32_t(zoom_percent), 4);
    putLE(bytes, 16, doubleBits(center_x), 8);
    putLE(bytes, 24, doubleBits(center_y), 8);
    return bytes;
}

bool ZMPageParams::FromBytes(const QByteArray& bytes)
{
    if (bytes.size() != kStoredSize)
        return false;
    zoom = bitsDouble(getLE(bytes, 0, 8));
    zoom_percent = Zm::int32_t(Zm::uint32_t(getLE(bytes, 8, 4)));
    center_x = bitsDouble(getLE(bytes, 16, 8));
    center_y = bitsDouble(getLE(bytes, 24, 8));
    return true;
}

bool ZMPageParams::operator==(const ZMPageParams& other) const
{
    return ToBytes() == other.ToBytes();
}

ZMProgramFBDSettings::ZMProgramFBDSettings()
    : m_sLibrary(QStringLiteral("zm_fbd_intrpr")), m_Links(ZMLinkBase::single)
{
}

ZMProgramFBDSettings::ZMProgramFBDSettings(const ZMProgramFBDSettings& other)
    : m_sLibrary(other.m_sLibrary), m_uExecutionMethod(other.ExecutionMethod()),
      m_DiagramParams(other.m_DiagramParams), m_Links(other.m_Links),
      m_uInputPanelWidth(other.m_uInputPanelWidth), m_uOutputPanelWidth(other.m_uOutputPanelWidth)
{
}

ZMProgramFBDSettings& ZMProgramFBDSettings::operator=(const ZMProgramFBDSettings& other)
{
    if (this != &other) {
        m_sLibrary = other.m_sLibrary;
        setExecutionMethod(other.ExecutionMethod());
        m_DiagramParams = other.m_DiagramParams;
        m_Links = other.m_Links;
        m_uInputPanelWidth = other.m_uInputPanelWidth;
        m_uOutputPanelWidth = other.m_uOutputPanelWidth;
    }
    return *this;
}

Zm::uint32_t ZMProgramFBDSettings::ExecutionMethod() const
{
    QReadLocker locker(&m_ExecutionLock);
    return m_uExecutionMethod;
}

void ZMProgramFBDSettings::setExecutionMethod(Zm::uint32_t method)
{
    QWriteLocker locker(&m_ExecutionLock);
    m_uExecutionMethod = method;
}

bool ZMProgramFBDSettings::AddLink(long selfId, long externalId, ZMLinkType type,
                                   CZMDirection direction, CZMDataDimension dimension, bool event,
                                   const QString& subName, const QString& params, bool force)
{
    return m_Links.AddLink(selfId, externalId, type, direction, dimension, event, subName, params,
                           QString(), force);
}

QString ZMProgramFBDSettings::GetLinksToolTip(bool subnameAtFarEnd, int index) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, index);
}

QString ZMProgramFBDSettings::GetLinksToolTip(bool subnameAtFarEnd, CZMDirection direction) const
{
    return m_Links.GetLinksToolTip(subnameAtFarEnd, direction);
}

bool ZMProgramFBDSettings::Load(const ptree& node)
{
    ForEachProperty(node, [this](const std::string& name, const ptree& property) {
        if (name == kExecutionMethod) {
            ReadUInt32Value(property, m_uExecutionMethod);
        } else if (name == kDiagramParams) {
            const auto value = Attribute(property, kValue);
            if (!value)
                return;
            const auto decoded = QByteArray::fromBase64Encoding(
                QByteArray::fromStdString(*value), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                m_DiagramParams.FromBytes(*decoded);
        }
    });
    m_Links.FromPropertyTree(node);
    return true;
}

void ZMProgramFBDSettings::Save(ptree& node, SaveFlags flags) const
{
    AppendProperty(node, kExecutionMethod, NumberText(long(m_uExecutionMethod)));
    if (!flags.testFlag(SaveFlag::NoFBDDiagramParams))
        AppendProperty(
            node, kDiagramParams,
            m_DiagramParams.ToBytes().toBase64(QByteArray::Base64Encoding).toStdString());
    m_Links.ToPropertyTree(node, std::string());
}

ptree& ZMProgramFBDSettings::GetProperties(ptree& tree) const
{
    AppendExecutionGroup(tree, ExecutionMethod());
    return tree;
}

void ZMProgramFBDSettings::UpdateProperties(ptree& tree, QVariant)
{
    ForEachEditedRow(tree, [this](const std::string& name, const ptree& row) {
        if (name == kExecutionMethod) {
            Zm::uint32_t method = ExecutionMethod();
            if (ReadUInt32Value(row, method))
                setExecutionMethod(method);
        }
    });
}
