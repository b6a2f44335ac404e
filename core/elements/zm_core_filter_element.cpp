#include "core/elements/zm_core_filter_element.h"

#include "core/base/zm_tree_node_elements_factory.h"

#include <QObject>

#include <boost/property_tree/ptree.hpp>

#include <utility>

using boost::property_tree::ptree;

namespace {

const ZMTreeNodeElementRegistration<ZMCoreFilterElement> registration{ZMElementType::Filter};

} // namespace

ZMCoreFilterElement::ZMCoreFilterElement(ZMCoreBaseElement* parent, ZMElementType type, long id,
                                         QString name, int subtype, const QString& position)
    : ZMCoreEditableElement(parent, type, id, std::move(name), subtype, position)
{
}

ZMCoreFilterElement::~ZMCoreFilterElement() = default;

QString ZMCoreFilterElement::InUseText()
{
    return QObject::tr("You cannot remove this filter because it is used in drivers.");
}

void ZMCoreFilterElement::UpdateProperties(ptree& tree, QVariant value)
{
    ZMCoreBaseElement::UpdateProperties(tree, value);
    m_Settings.UpdateProperties(tree, value);
    UpdateFormProperties(false);
}

bool ZMCoreFilterElement::Load(const ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Load(node, path);
    m_Settings.Load(node);
    return true;
}

void ZMCoreFilterElement::Save(ptree& node, const std::string& path)
{
    ZMCoreBaseElement::Save(node, path);
    m_Settings.Save(node);
}

ptree ZMCoreFilterElement::GetProperties(QFlags<GetPropertiesFlag> flags)
{
    ptree tree = ZMCoreBaseElement::GetProperties(flags);
    m_Settings.GetProperties(tree);
    return tree;
}
