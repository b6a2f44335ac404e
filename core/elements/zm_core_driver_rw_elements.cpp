#include "core/elements/zm_core_driver_rw_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"

#include <boost/property_tree/ptree.hpp>

#include <utility>

using boost::property_tree::ptree;

namespace {

const ZMTreeNodeElementRegistration<ZMCoreDriverRWElement> driverRegistration{
    ZMElementType::Read_Write_Driver};
const ZMTreeNodeElementRegistration<ZMCoreDriverRWTagElement> tagRegistration{
    ZMElementType::Read_Write_Driver_Tag};

// The format numbers shared by the data-source tags.
constexpr int kFormatDiscrete16 = 0;
constexpr int kFormatDiscrete32 = 1;

} // namespace

// --- ZMCoreDriverRWElement

ZMCoreDriverRWElement::ZMCoreDriverRWElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                             QString name, int subtype, const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverRWElement::~ZMCoreDriverRWElement() = default;

void ZMCoreDriverRWElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

bool ZMCoreDriverRWElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreDriverRWElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node);
}

ptree ZMCoreDriverRWElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

// --- ZMCoreDriverRWTagElement

ZMCoreDriverRWTagElement::ZMCoreDriverRWTagElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                   long id, QString name, int subtype,
                                                   const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverRWTagElement::~ZMCoreDriverRWTagElement()
{
    for (const auto& child : std::as_const(*this).GetChildren())
        child->RemoveLinks();
    // The far ends drop their halves while this element is still registered under its id.
    m_Settings.RemoveLinks();
    // The sheet may be showing this element and would otherwise keep it as its handler.
    ZMCoreBaseElement::ResetProperties();
}

CZMDataDimension ZMCoreDriverRWTagElement::DimensionOfFormat(int format)
{
    switch (format) {
    case kFormatDiscrete16:
        return dtUINT;
    case kFormatDiscrete32:
        return dtUDINT;
    default:
        return dtLREAL;
    }
}

// --- The base element's operations

void ZMCoreDriverRWTagElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

CZMDirection ZMCoreDriverRWTagElement::GetDirection()
{
    return static_cast<CZMDirection>(m_Settings.Direction());
}

bool ZMCoreDriverRWTagElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreDriverRWTagElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node, SaveFlags(QFlag(GetSaveFlags())));
}

ptree ZMCoreDriverRWTagElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

bool ZMCoreDriverRWTagElement::RemoveLink(long externalId, QString subname, ZMLinkRemoveCmd command)
{
    return m_Settings.RemoveLink(externalId, subname, command);
}

void ZMCoreDriverRWTagElement::ClearLinks()
{
    m_Settings.ClearLinks();
}

bool ZMCoreDriverRWTagElement::UpdateLink(QVariant verb, QVariant argument)
{
    return m_Settings.UpdateLink(std::move(verb), std::move(argument));
}

ZMLinkBase* ZMCoreDriverRWTagElement::GetLink(const QString& guid)
{
    return m_Settings.GetLink(guid);
}

ZMLinkBase* ZMCoreDriverRWTagElement::GetLink(long selfId, long externalId, const QString& subname)
{
    return m_Settings.GetLink(selfId, externalId, subname);
}

// --- The link-end interface

bool ZMCoreDriverRWTagElement::IsLinks()
{
    return m_Settings.IsLinks();
}

bool ZMCoreDriverRWTagElement::IsLinks_OUT()
{
    return IsLinks() && m_Settings.IsLinks_OUT();
}

bool ZMCoreDriverRWTagElement::IsLinks_IN()
{
    return IsLinks() && m_Settings.IsLinks_IN();
}

ZMLinkBase& ZMCoreDriverRWTagElement::GetLinks()
{
    return m_Settings.GetLinks();
}

bool ZMCoreDriverRWTagElement::AddLink(long externalId, ZMLinkType type, CZMDirection direction,
                                       CZMDataDimension dimension, bool isEvent,
                                       const QString& subname, const QString& params, bool always)
{
    return m_Settings.AddLink(GetID(), externalId, type, direction, dimension, isEvent, subname,
                              params, always);
}

bool ZMCoreDriverRWTagElement::RemoveLink(long externalId, const QString& subname)
{
    return m_Settings.RemoveLink(GetID(), externalId, subname);
}

void ZMCoreDriverRWTagElement::ClearLinks(const QString& subname)
{
    m_Settings.ClearLinks(subname);
}

QString ZMCoreDriverRWTagElement::GetToolTip(bool subnameAtFarEnd, int index)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, index) : QString();
}

QString ZMCoreDriverRWTagElement::GetToolTip(bool subnameAtFarEnd, CZMDirection direction)
{
    return IsLinks() ? m_Settings.GetLinksToolTip(subnameAtFarEnd, direction) : QString();
}

CZMDataDimension ZMCoreDriverRWTagElement::GetDimension()
{
    return DimensionOfFormat(m_Settings.Format());
}

void ZMCoreDriverRWTagElement::Repaint() {}

// --- Filter and dictionary use

bool ZMCoreDriverRWTagElement::isSuchFilter(long id)
{
    return static_cast<long>(m_Settings.FilterIndex()) == id;
}

bool ZMCoreDriverRWTagElement::isSuchMessageLog(long id)
{
    return static_cast<long>(m_Settings.MessageLogIndex()) == id;
}
