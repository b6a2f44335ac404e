#pragma once

// Shared by the tests that save and open real project files: reopening a file the way the main
// window does, and the stored nodes of its elements.

#include "core/base/zm_core.h"
#include "tests/core/zm_core_test_support.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zm_test {

// Makes a top-level element of type (objects, sources and destinations, users ...) with the
// factory's new-element form and appends it to the project.
inline ZMCoreBaseElement* addTopLevel(ZMCore& core, ZMElementType type)
{
    QSharedPointer<ZMCoreBaseElement> element(
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(nullptr, type, -1, QString()));
    core.GetCoreElements().append(element);
    return element.data();
}

// What a reopening sees, as the main window does it: a fresh registry and a new core.
inline std::unique_ptr<ZMCore> reopen(const QString& file)
{
    ZMCoreIDContainer::releaseInstance();
    auto core = std::make_unique<ZMCore>();
    EXPECT_TRUE(core->ZMOpen(file, false, nullptr)) << core->GetLastSError().toStdString();
    return core;
}

// The decoded XML of a project file.
inline ptree readProjectFile(const QString& file)
{
    return fromXml(QByteArray::fromBase64(readFile(file)).toStdString());
}

// The element node with id in a project document; fails the test when there is none.
inline ptree storedElement(const ptree& document, long id)
{
    const ptree* found = findElement(document.get_child("ZM_SCADA"), id);
    EXPECT_TRUE(found) << "no element " << id;
    return found ? *found : ptree();
}

// The stored children of the element with id in a project file after its header (the type
// attribute and the four element properties), as storedChildren gives them.
inline QStringList storedElementChildren(const QString& file, long id)
{
    return storedChildren(storedElement(readProjectFile(file), id)).mid(5);
}

// The children of an element node after the type attribute and the four header properties, as
// "tag" or "tag:name"; nested elements are left out.
inline QStringList childNames(const ptree& element)
{
    QStringList names;
    for (const auto& child : element) {
        if (child.first == "<xmlattr>" || child.first == "element")
            continue;
        const std::string name = child.second.get("<xmlattr>.name", std::string());
        names << QString::fromStdString(name.empty() ? child.first : child.first + ":" + name);
    }
    return names.mid(4);
}

// An element's own Save into a fresh node, as "tag" or "tag:name" per child.
inline QStringList savedChildNames(ZMCoreBaseElement& element)
{
    ptree node;
    element.Save(node, std::string());
    QStringList names;
    for (const auto& child : node) {
        const std::string name = child.second.get("<xmlattr>.name", std::string());
        names << QString::fromStdString(name.empty() ? child.first : child.first + ":" + name);
    }
    return names;
}

} // namespace zm_test
