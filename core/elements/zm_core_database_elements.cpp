/*
 * Makes the database connection and its SQL queries available to the element factory and derives a
 * query's direction and data dimension from its stored settings. Most behaviour comes from the two
 * class templates instantiated here; the elements themselves add little more than their
 * constructors and the two getters.
 */
#include "core/elements/zm_core_database_elements.h"

#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_driver_rw_elements.h"
#include "core/elements/zm_core_settings_element_p.h"
#include "core/elements/zm_core_link_end_element_p.h"

#include <boost/property_tree/ptree.hpp>

#include <utility>

using boost::property_tree::ptree;

// The header declares these instantiations extern, so other units rely on the code generated here;
// the template arguments must stay the same in both places.
template class ZMCoreSettingsElement<ZMCoreDatabaseBase, ZMDatabaseSettings>;
template class ZMCoreLinkEndElement<ZMCoreSQLDatabaseBase, ZMSQLDatabaseSettings,
                                    zm_link_end::kTakesMaintenanceVerbs>;

namespace {

const ZMTreeNodeElementRegistration<ZMCoreDatabaseElement> databaseRegistration{
    ZMElementType::Database};
const ZMTreeNodeElementRegistration<ZMCoreSQLDatabaseElement> queryRegistration{
    ZMElementType::SQL_Database};

} // namespace

// --- ZMCoreDatabaseElement

ZMCoreDatabaseElement::ZMCoreDatabaseElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                             QString name, int subtype, const QString& position)
    : ZMCoreSettingsElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreDatabaseElement::~ZMCoreDatabaseElement() = default;

// --- ZMCoreSQLDatabaseElement

ZMCoreSQLDatabaseElement::ZMCoreSQLDatabaseElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                   long id, QString name, int subtype,
                                                   const QString& position)
    : ZMCoreSQLDatabaseLinkEnd(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreSQLDatabaseElement::~ZMCoreSQLDatabaseElement() = default;

CZMDirection ZMCoreSQLDatabaseElement::GetDirection()
{
    // The stored number is passed on unchecked, so the settings' numbering has to match the
    // enumerators of CZMDirection.
    return static_cast<CZMDirection>(m_Settings.Direction());
}

CZMDataDimension ZMCoreSQLDatabaseElement::GetDimension()
{
    // Shares the driver tags' conversion, so a query and a tag with the same format report the
    // same dimension: format 1 gives UDINT, format 5 LREAL.
    return ZMCoreDriverRWTagElement::DimensionOfFormat(m_Settings.Format());
}
