#include "core/elements/zm_core_driver_modbus_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_rw_elements.h"

#include <boost/property_tree/ptree.hpp>

#include <utility>

using boost::property_tree::ptree;

namespace {

constexpr int kFailureParameter = 0;
constexpr int kErrorParameter = 1;

// Kind 54 gives one of two classes by the position text.
const ZMTreeNodeElementRegistration<ZMCoreDriverModbusTCPElement> tcpRegistration{
    {ZMElementType::Modbus}, [](const ZMTreeNodeElementArgs& a) -> ZMCoreDriverModbusTCPElement* {
        if (a.position == QLatin1String(kDezedoPosition))
            return new ZMCoreDriver_DezedoA_ModbusTCPElement(a.parent, a.type, a.id, a.name,
                                                             a.subtype, a.position);
        return new ZMCoreDriverModbusTCPElement(a.parent, a.type, a.id, a.name, a.subtype,
                                                a.position);
    }};
const ZMTreeNodeElementRegistration<ZMCoreDriverModbusRTUElement> rtuRegistration{
    ZMElementType::Modbus_RTU};
const ZMTreeNodeElementRegistration<ZMCoreDriverModbusErrorFailureElement> failureRegistration{
    ZMElementType::Modbus_Failure};
const ZMTreeNodeElementRegistration<ZMCoreDriverModbusErrorErrorElement> errorRegistration{
    ZMElementType::Modbus_Error};
const ZMTreeNodeElementRegistration<ZMCoreDriverModbusRegisterElement> registerRegistration{
    ZMElementType::Modbus_Register};

ZMCoreBaseElement* addNew(ZMCoreBaseElement* parent, ZMElementType type, const QString& position)
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, position);
    parent->Add(element);
    return element;
}

} // namespace

ZMCoreBaseElement* AddModbusDriver(ZMCoreBaseElement* folder, ZMElementType type,
                                   const QString& position)
{
    if (!folder || (type != ZMElementType::Modbus && type != ZMElementType::Modbus_RTU))
        return nullptr;
    ZMCoreBaseElement* driver = addNew(folder, type, position);
    // Every driver has both status variables from the start, so links can be made to them at once.
    addNew(driver, ZMElementType::Modbus_Failure, QString());
    addNew(driver, ZMElementType::Modbus_Error, QString());
    return driver;
}

// --- ZMCoreDriverModbusTCPElement

ZMCoreDriverModbusTCPElement::ZMCoreDriverModbusTCPElement(ZMCoreBaseElement* parent,
                                                           ZMElementType type, long id,
                                                           QString name, int subtype,
                                                           const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverModbusTCPElement::~ZMCoreDriverModbusTCPElement() = default;

void ZMCoreDriverModbusTCPElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

bool ZMCoreDriverModbusTCPElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreDriverModbusTCPElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node);
}

ptree ZMCoreDriverModbusTCPElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

ZMCoreDriver_DezedoA_ModbusTCPElement::~ZMCoreDriver_DezedoA_ModbusTCPElement() = default;

// --- ZMCoreDriverModbusRTUElement

ZMCoreDriverModbusRTUElement::ZMCoreDriverModbusRTUElement(ZMCoreBaseElement* parent,
                                                           ZMElementType type, long id,
                                                           QString name, int subtype,
                                                           const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverModbusRTUElement::~ZMCoreDriverModbusRTUElement() = default;

void ZMCoreDriverModbusRTUElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

bool ZMCoreDriverModbusRTUElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreDriverModbusRTUElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node);
}

ptree ZMCoreDriverModbusRTUElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

// --- ZMCoreDriverModbusErrorElement

ZMCoreDriverModbusErrorElement::ZMCoreDriverModbusErrorElement(ZMCoreBaseElement* parent,
                                                               ZMElementType type, long id,
                                                               QString name, int subtype,
                                                               const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverModbusErrorElement::~ZMCoreDriverModbusErrorElement()
{
    for (const auto& child : std::as_const(*this).GetChildren())
        child->RemoveLinks();
    // The far ends drop their halves while this element is still registered under its id.
    m_Settings.RemoveLinks();
    // The sheet may be showing this element and would otherwise keep it as its handler.
    ZMCoreBaseElement::ResetProperties();
}

void ZMCoreDriverModbusErrorElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

bool ZMCoreDriverModbusErrorElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreDriverModbusErrorElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node);
}

ptree ZMCoreDriverModbusErrorElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

CZMDirection ZMCoreDriverModbusErrorElement::GetDirection()
{
    return tdINOUT;
}

CZMDataDimension ZMCoreDriverModbusErrorElement::GetDimension()
{
    return dtLINT;
}

bool ZMCoreDriverModbusErrorElement::RemoveLink(long externalId, QString subname,
                                                ZMLinkRemoveCmd command)
{
    return m_Settings.RemoveLink(externalId, subname, command);
}

void ZMCoreDriverModbusErrorElement::ClearLinks()
{
    m_Settings.ClearLinks();
}

ZMLinkBase* ZMCoreDriverModbusErrorElement::GetLink(const QString& guid)
{
    return m_Settings.GetLink(guid);
}

ZMLinkBase* ZMCoreDriverModbusErrorElement::GetLink(long selfId, long externalId,
                                                    const QString& subname)
{
    return m_Settings.GetLink(selfId, externalId, subname);
}

bool ZMCoreDriverModbusErrorElement::IsLinks()
{
    return m_Settings.IsLinks();
}

bool ZMCoreDriverModbusErrorElement::IsLinks_OUT()
{
    return IsLinks() && m_Settings.IsLinks_OUT();
}

bool ZMCoreDriverModbusErrorElement::IsLinks_IN()
{
    return IsLinks() && m_Settings.IsLinks_IN();
}

ZMLinkBase& ZMCoreDriverModbusErrorElement::GetLinks()
{
    return m_Settings.GetLinks();
}

bool ZMCoreDriverModbusErrorElement::AddLink(long externalId, ZMLinkType type,
                                             CZMDirection direction, CZMDataDimension dimension,
                                             bool isEvent, const QString& subname,
                                             const QString& params, bool always)
{
    return m_Settings.AddLink(GetID(), externalId, type, direction, dimension, isEvent, subname,
                              params, always);
}

bool ZMCoreDriverModbusErrorElement::RemoveLink(long externalId, const QString& subname)
{
    return m_Settings.RemoveLink(GetID(), externalId, subname);
}

void ZMCoreDriverModbusErrorElement::ClearLinks(const QString& subname)
{
    m_Settings.ClearLinks(subname);
}

QString ZMCoreDriverModbusErrorElement::GetToolTip(bool subnameAtFarEnd, int index)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, index) : QString();
}

QString ZMCoreDriverModbusErrorElement::GetToolTip(bool subnameAtFarEnd, CZMDirection direction)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, direction) : QString();
}

void ZMCoreDriverModbusErrorElement::Repaint() {}

ZMCoreDriverModbusErrorFailureElement::ZMCoreDriverModbusErrorFailureElement(
    ZMCoreBaseElement* parent, ZMElementType type, long id, QString name, int subtype,
    const QString& position)
    : ZMCoreDriverModbusErrorElement(parent, type, id, std::move(name), subtype, position)
{
    Parameter() = kFailureParameter;
}

ZMCoreDriverModbusErrorErrorElement::ZMCoreDriverModbusErrorErrorElement(ZMCoreBaseElement* parent,
                                                                         ZMElementType type,
                                                                         long id, QString name,
                                                                         int subtype,
                                                                         const QString& position)
    : ZMCoreDriverModbusErrorElement(parent, type, id, std::move(name), subtype, position)
{
    Parameter() = kErrorParameter;
}

// --- ZMCoreDriverModbusRegisterElement

ZMCoreDriverModbusRegisterElement::ZMCoreDriverModbusRegisterElement(ZMCoreBaseElement* parent,
                                                                     ZMElementType type, long id,
                                                                     QString name, int subtype,
                                                                     const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverModbusRegisterElement::~ZMCoreDriverModbusRegisterElement()
{
    for (const auto& child : std::as_const(*this).GetChildren())
        child->RemoveLinks();
    // The far ends drop their halves while this element is still registered under its id.
    m_Settings.RemoveLinks();
    // The sheet may be showing this element and would otherwise keep it as its handler.
    ZMCoreBaseElement::ResetProperties();
}

void ZMCoreDriverModbusRegisterElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

bool ZMCoreDriverModbusRegisterElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreDriverModbusRegisterElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node, SaveFlags(QFlag(GetSaveFlags())));
}

ptree ZMCoreDriverModbusRegisterElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

CZMDirection ZMCoreDriverModbusRegisterElement::GetDirection()
{
    return static_cast<CZMDirection>(m_Settings.Direction());
}

CZMDataDimension ZMCoreDriverModbusRegisterElement::GetDimension()
{
    return ZMCoreDriverRWTagElement::DimensionOfFormat(m_Settings.Format());
}

bool ZMCoreDriverModbusRegisterElement::RemoveLink(long externalId, QString subname,
                                                   ZMLinkRemoveCmd command)
{
    return m_Settings.RemoveLink(externalId, subname, command);
}

void ZMCoreDriverModbusRegisterElement::ClearLinks()
{
    m_Settings.ClearLinks();
}

ZMLinkBase* ZMCoreDriverModbusRegisterElement::GetLink(const QString& guid)
{
    return m_Settings.GetLink(guid);
}

ZMLinkBase* ZMCoreDriverModbusRegisterElement::GetLink(long selfId, long externalId,
                                                       const QString& subname)
{
    return m_Settings.GetLink(selfId, externalId, subname);
}

bool ZMCoreDriverModbusRegisterElement::IsLinks()
{
    return m_Settings.IsLinks();
}

bool ZMCoreDriverModbusRegisterElement::IsLinks_OUT()
{
    return IsLinks() && m_Settings.IsLinks_OUT();
}

bool ZMCoreDriverModbusRegisterElement::IsLinks_IN()
{
    return IsLinks() && m_Settings.IsLinks_IN();
}

ZMLinkBase& ZMCoreDriverModbusRegisterElement::GetLinks()
{
    return m_Settings.GetLinks();
}

bool ZMCoreDriverModbusRegisterElement::AddLink(long externalId, ZMLinkType type,
                                                CZMDirection direction, CZMDataDimension dimension,
                                                bool isEvent, const QString& subname,
                                                const QString& params, bool always)
{
    return m_Settings.AddLink(GetID(), externalId, type, direction, dimension, isEvent, subname,
                              params, always);
}

bool ZMCoreDriverModbusRegisterElement::RemoveLink(long externalId, const QString& subname)
{
    return m_Settings.RemoveLink(GetID(), externalId, subname);
}

void ZMCoreDriverModbusRegisterElement::ClearLinks(const QString& subname)
{
    m_Settings.ClearLinks(subname);
}

QString ZMCoreDriverModbusRegisterElement::GetToolTip(bool subnameAtFarEnd, int index)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, index) : QString();
}

QString ZMCoreDriverModbusRegisterElement::GetToolTip(bool subnameAtFarEnd, CZMDirection direction)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, direction) : QString();
}

void ZMCoreDriverModbusRegisterElement::Repaint() {}

bool ZMCoreDriverModbusRegisterElement::isSuchFilter(long id)
{
    return static_cast<long>(m_Settings.FilterIndex()) == id;
}

bool ZMCoreDriverModbusRegisterElement::isSuchMessageLog(long id)
{
    return static_cast<long>(m_Settings.MessageLogIndex()) == id;
}
