#include "core/base/zm_tree_node_elements_factory.h"

#include "core/base/zm_core_group_element.h"

#include <QHash>

#include <utility>

namespace {

QHash<int, ZMTreeNodeElementsFactory::Creator>& creators()
{
    static QHash<int, ZMTreeNodeElementsFactory::Creator> table;
    return table;
}

} // namespace

ZMCoreBaseElement* ZMTreeNodeElementsFactory::GetTreeNodeElement(ZMCoreBaseElement* parent,
                                                                 ZMElementType type, long id,
                                                                 QString name, int subtype,
                                                                 const QString& position,
                                                                 bool isNew)
{
    const auto it = creators().constFind(static_cast<int>(type));
    if (it != creators().constEnd()) {
        if (ZMCoreBaseElement* element =
                it.value()({parent, type, id, name, subtype, position, isNew}))
            return element;
    }
    return new ZMCoreGroupElement(parent, type, id, std::move(name), subtype, position);
}

ZMCoreBaseElement* ZMTreeNodeElementsFactory::GetNewTreeNodeElement(ZMCoreBaseElement* parent,
                                                                    ZMElementType type, int subtype,
                                                                    const QString& position,
                                                                    long id)
{
    const QString name = GetElementName(parent, type);
    if (id == -1)
        id = GetNewElementID();
    return GetTreeNodeElement(parent, type, id, name, subtype, position, true);
}

void ZMTreeNodeElementsFactory::SetCreator(ZMElementType type, Creator creator)
{
    if (creator)
        creators().insert(static_cast<int>(type), std::move(creator));
    else
        creators().remove(static_cast<int>(type));
}

bool ZMTreeNodeElementsFactory::HasCreator(ZMElementType type)
{
    return creators().contains(static_cast<int>(type));
}
