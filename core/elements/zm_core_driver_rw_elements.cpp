#include "core/elements/zm_core_driver_rw_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_settings_element_p.h"
#include "core/elements/zm_core_link_end_element_p.h"

#include <boost/property_tree/ptree.hpp>

#include <utility>

using boost::property_tree::ptree;

template class ZMCoreSettingsElement<ZMCoreDriverRWBase, ZMDriverRWSettings>;
template class ZMCoreLinkEndElement<ZMCoreDriverRWTagBase, ZMDriverRWTagSettings,
                                    zm_link_end::kTakesMaintenanceVerbs>;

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
    : ZMCoreDriverRWElementBase(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverRWElement::~ZMCoreDriverRWElement() = default;

// --- ZMCoreDriverRWTagElement

ZMCoreDriverRWTagElement::ZMCoreDriverRWTagElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                   long id, QString name, int subtype,
                                                   const QString& position)
    : ZMCoreDriverRWTagLinkEnd(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDriverRWTagElement::~ZMCoreDriverRWTagElement() = default;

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

CZMDirection ZMCoreDriverRWTagElement::GetDirection()
{
    return static_cast<CZMDirection>(m_Settings.Direction());
}

CZMDataDimension ZMCoreDriverRWTagElement::GetDimension()
{
    return DimensionOfFormat(m_Settings.Format());
}
