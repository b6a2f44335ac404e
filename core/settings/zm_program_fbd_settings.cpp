/*
 * Holds an FBD program's settings and moves them to and from property trees. Loading, saving and
 * the property sheet all run through the one table from Fields(), which reaches the members by
 * pointer; Load and Save then handle the link field beside it. That table bypasses the locking
 * accessors of the execution method, so a method that uses it must take the lock itself where
 * another thread may be reading.
 */
#include "core/settings/zm_program_fbd_settings.h"

#include "core/base/zm_core_property_tree.h"
#include "core/settings/zm_program_settings_p.h"
#include "core/settings/zm_settings_field_table.h"

#include <QReadLocker>
#include <QWriteLocker>

#include <cstring>

using namespace zm_ptree;
using namespace zm_program_settings;

namespace {

// Little-endian whatever the host, so that a stored block reads the same everywhere.
void putLE(QByteArray& out, int offset, Zm::uint64_t value, int size)
{
    // Overwrites existing bytes, so out must already reach offset + size. 300 in 4 bytes becomes
    // 2C 01 00 00.
    for (int i = 0; i < size; ++i)
        out[offset + i] = char((value >> (8 * i)) & 0xFF);
}

Zm::uint64_t getLE(const QByteArray& in, int offset, int size)
{
    Zm::uint64_t value = 0;
    // The uint8 cast keeps a signed char from setting all higher bits, and widening comes first
    // because shifts go up to 56. 2C 01 00 00 gives 0x2C + 0x100 = 300.
    for (int i = 0; i < size; ++i)
        value |= Zm::uint64_t(Zm::uint8_t(in.at(offset + i))) << (8 * i);
    return value;
}

Zm::uint64_t doubleBits(double value)
{
    Zm::uint64_t bits = 0;
    // Copies the bit pattern, where a cast would convert the number and lose its fraction.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double bitsDouble(Zm::uint64_t bits)
{
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Base64 of the 32-byte block; text that is no Base64 or no such block keeps the present value.
bool readDiagramParams(const std::string& text, ZMPageParams& params)
{
    // Without the abort option Qt skips invalid characters, so damaged text could still yield 32
    // bytes.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(text),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded && params.FromBytes(*decoded);
}

std::string diagramParamsText(const ZMPageParams& params)
{
    return params.ToBytes().toBase64(QByteArray::Base64Encoding).toStdString();
}

} // namespace

QByteArray ZMPageParams::ToBytes() const
{
    // The fill supplies bytes 12 to 15, which no call below writes.
    QByteArray bytes(kStoredSize, '\0');
    putLE(bytes, 0, doubleBits(zoom), 8);
    putLE(bytes, 8, Zm::uint32_t(zoom_percent), 4);
    putLE(bytes, 16, doubleBits(center_x), 8);
    putLE(bytes, 24, doubleBits(center_y), 8);
    return bytes;
}

bool ZMPageParams::FromBytes(const QByteArray& bytes)
{
    // Tested before any assignment, so a refused block changes nothing and getLE stays within the
    // bytes.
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
    // Compares bit patterns: a NaN equals the same NaN, while 0.0 and -0.0 differ.
    return ToBytes() == other.ToBytes();
}

const ZMSettingsFieldTable<ZMProgramFBDSettings>& ZMProgramFBDSettings::Fields()
{
    using S = ZMProgramFBDSettings;
    using Field = ZMSettingsField<S>;
    static const ZMSettingsFieldTable<S> table{
        Field::Custom(kExecutionMethod, &S::m_uExecutionMethod, Zm::uint32_t(ExecuteInThread),
                      &ReadUInt32, &UInt32Text)
            .Sheet(kExecutionGroup, kExecutionMethodTitle, kExecutionMethodEditor),
        Field::Custom("diagram_params", &S::m_DiagramParams, ZMPageParams(), &readDiagramParams,
                      &diagramParamsText)
            .OmittedBy(int(SaveFlag::NoFBDDiagramParams))
            .Length(zm_settings::kScriptLength),
    };
    return table;
}

ZMProgramFBDSettings::ZMProgramFBDSettings()
    : m_sLibrary(QStringLiteral("zm_fbd_intrpr")), m_Links(ZMLinkBase::single)
{
    // m_uExecutionMethod has no initializer in the class; its table row gives it ExecuteInThread
    // here.
    Fields().SetDefaults(*this);
}

// Written by hand because QReadWriteLock cannot be copied, so a new field must be added both here
// and in operator=.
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
        // The read lock on other is released before the write lock on this object is taken, so two
        // objects assigned to each other from two threads cannot deadlock.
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
    Fields().Load(*this, node);
    m_Links.FromPropertyTree(node);
    return true;
}

void ZMProgramFBDSettings::Save(ptree& node, SaveFlags flags) const
{
    Fields().Save(*this, node, std::string(), int(flags));
    m_Links.ToPropertyTree(node, std::string());
}

ptree& ZMProgramFBDSettings::GetProperties(ptree& tree) const
{
    QReadLocker locker(&m_ExecutionLock);
    return Fields().GetProperties(*this, tree);
}

void ZMProgramFBDSettings::UpdateProperties(ptree& tree, QVariant)
{
    // The simulator's debug thread may read the execution method meanwhile.
    QWriteLocker locker(&m_ExecutionLock);
    // The table writes the member directly. Calling setExecutionMethod under this lock would block
    // for ever, since the lock is not recursive.
    Fields().UpdateProperties(*this, tree);
}
