#include "core/elements/zm_core_general_group_element.h"

#include "core/base/zm_driver_family.h"
#include "core/base/zm_tree_node_elements_factory.h"

#include <boost/property_tree/ptree.hpp>

#include <map>

using boost::property_tree::ptree;

namespace {

// Built on first use, so registrations from other libraries' static initialisers find it.
std::map<ZMElementType, ZMCoreGeneralGroupElement::TableMaker>& tableMakers()
{
    static std::map<ZMElementType, ZMCoreGeneralGroupElement::TableMaker> makers;
    return makers;
}

// The data-source families' general groups; Make gives each group the table of its kind.
const ZMTreeNodeElementRegistration<ZMCoreGeneralGroupElement> registration{
    GetGeneralDriverGroupKinds(), [](const ZMTreeNodeElementArgs& a) {
        return ZMCoreGeneralGroupElement::Make(a.parent, a.type, a.id, a.name, a.subtype,
                                               a.position);
    }};

} // namespace

ZMCoreGeneralGroupElement::ZMCoreGeneralGroupElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                     long id, QString name, int subtype,
                                                     const QString& position)
    : ZMCoreEditableElement<kGeneralGroupEditor>(parent, type, id, std::move(name), subtype,
                                                 position)
{
}

ZMCoreGeneralGroupElement::ZMCoreGeneralGroupElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                     int subtype, const QString& position)
    : ZMCoreEditableElement<kGeneralGroupEditor>(parent, type, subtype, position)
{
}

ZMCoreGeneralGroupElement::~ZMCoreGeneralGroupElement()
{
    // The delegate may refer to the model; it goes first.
    m_pDelegate.reset();
    m_pModel.reset();
}

void ZMCoreGeneralGroupElement::SetTable(ZMGeneralGroupTable table)
{
    m_pDelegate = std::move(table.delegate);
    m_pModel = std::move(table.model);
}

bool ZMCoreGeneralGroupElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreGeneralGroupElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node);
}

ptree ZMCoreGeneralGroupElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}

void ZMCoreGeneralGroupElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

void ZMCoreGeneralGroupElement::SetTableMaker(ZMElementType type, TableMaker maker)
{
    if (maker)
        tableMakers()[type] = std::move(maker);
    else
        tableMakers().erase(type);
}

ZMCoreGeneralGroupElement* ZMCoreGeneralGroupElement::Make(ZMCoreBaseElement* parent,
                                                           ZMElementType type, long id,
                                                           QString name, int subtype,
                                                           const QString& position)
{
    auto* group =
        new ZMCoreGeneralGroupElement(parent, type, id, std::move(name), subtype, position);
    const auto maker = tableMakers().find(type);
    if (maker != tableMakers().end())
        group->SetTable(maker->second());
    if (type == ZMElementType::Group_Generators)
        group->SetFlags(GeneralGroupElementFlag::HideDataCoding);
    return group;
}
