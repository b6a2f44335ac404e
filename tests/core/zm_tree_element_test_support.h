#pragma once

// Elements made by the project's factory as the project tree makes them, for the tests that try
// a check or a writer on a small tree.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_tree_node_elements_factory.h"

#include <QSharedPointer>

namespace zm_tree_element_test {

// A new element of the kind, named name (null: the factory's name), a child of parent; without a
// parent it is kept in top.
inline ZMCoreBaseElement* AddElement(ChildElements_sp_t& top, ZMCoreBaseElement* parent,
                                     ZMElementType type, const char* name,
                                     const QString& position = QString())
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, position);
    if (name)
        element->SetName(QString::fromUtf8(name));
    if (parent)
        parent->Add(element);
    else
        top.append(QSharedPointer<ZMCoreBaseElement>(element));
    return element;
}

} // namespace zm_tree_element_test
