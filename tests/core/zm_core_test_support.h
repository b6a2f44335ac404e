#pragma once

// Shared by the project-model tests: a fixture that starts and ends every test without the
// process-wide registries, fakes of the development environment's services, elements made the way
// the project tree makes them, files, and stored nodes built and read back.

#include "core/base/izm_element_editor.h"
#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/zm_common/zm_xml_test_support.h"
#include "tests/zm_singleton_reset.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zm_test {

// The registries of the project model, released in this order; a fixture that holds one starts
// and ends every test without them.
using CoreSingletons = ZMSingletonReset<ZMCoreIDContainer, ZMIDCountContainer, ZMCoreIDEServices,
                                        ZMCoreChangeContainer>;

inline void releaseCoreSingletons()
{
    CoreSingletons::release();
}

class CoreTest : public ::testing::Test
{
protected:
    CoreSingletons m_coreSingletons;
};

// A property sheet that records what it is given.
class FakeSheet : public IZMElementPropertiesWidget
{
public:
    void SetProperties(const ptree& description) override
    {
        m_Shown = description;
        ++m_iShown;
    }
    void SetIHandler(IZMPropertiesHandler* handler) override { m_pHandler = handler; }
    void Reset() override { ++m_iResets; }

    ptree m_Shown;
    IZMPropertiesHandler* m_pHandler = nullptr;
    int m_iShown = 0;
    int m_iResets = 0;
};

// An editor page as the environment's editor base class behaves towards its element: it counts
// the element's refresh and repaint requests and runs the closing handler when the tab closes.
// It has no object for the element to schedule for deletion, so it may live on the stack.
class FakeEditor : public IZMElementEditor
{
public:
    // Never dereferenced by the element: an identity to compare.
    QWidget* EditorWidget() override { return reinterpret_cast<QWidget*>(this); }
    QObject* EditorObject() override { return nullptr; }
    void UpdateProperties() override { ++m_iUpdates; }
    void Repaint() override { ++m_iRepaints; }
    void SetClosingHandler(std::function<void()> handler) override
    {
        m_Closing = std::move(handler);
    }
    // What the main tab view does when the tab is closed.
    void close()
    {
        if (m_Closing)
            m_Closing();
    }

    int m_iUpdates = 0;
    int m_iRepaints = 0;
    std::function<void()> m_Closing;
};

// Makes an element of type below parent with the factory's new-element form and appends it.
template <class Element = ZMCoreBaseElement>
Element* addNew(ZMCoreBaseElement* parent, ZMElementType type)
{
    ZMCoreBaseElement* element =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString());
    parent->Add(element);
    return dynamic_cast<Element*>(element);
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read " << path.toStdString();
    return file.readAll();
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

// A file of tests/data/core.
inline QByteArray fixture(const char* name)
{
    return readFile(QStringLiteral(ZM_TEST_DATA_DIR "/core/") + QString::fromLatin1(name));
}

// A project file holding xml, as the environment writes it: one line of Base64.
inline void writeProject(const QString& path, const QByteArray& xml)
{
    writeFile(path, xml.toBase64());
}

// The children of node, in order: "name=value" for properties, the tag otherwise.
inline QStringList storedChildren(const ptree& node)
{
    QStringList out;
    for (const auto& child : node) {
        const auto name = child.second.get_optional<std::string>("<xmlattr>.name");
        if (child.first == "property" && name)
            out << QString::fromStdString(*name + "=" +
                                          child.second.get("<xmlattr>.value", std::string("?")));
        else
            out << QString::fromStdString(child.first);
    }
    return out;
}

using Properties = std::vector<std::pair<std::string, std::string>>;

// The name and value of every direct "property" child of node, in order.
inline Properties properties(const ptree& node)
{
    Properties list;
    for (const auto& child : node) {
        if (child.first == "property")
            list.emplace_back(child.second.get<std::string>("<xmlattr>.name", "?"),
                              child.second.get<std::string>("<xmlattr>.value", "<none>"));
    }
    return list;
}

// The stored value of key among list; "<missing>" when it is not there.
inline std::string valueOf(const Properties& list, const std::string& key)
{
    for (const auto& [name, value] : list) {
        if (name == key)
            return value;
    }
    return "<missing>";
}

// A node with one property per pair, in order; a property without a value has no value
// attribute.
inline ptree
propertiesNode(const std::vector<std::pair<std::string, std::optional<std::string>>>& list)
{
    ptree node;
    for (const auto& [name, value] : list) {
        ptree& property = node.add_child("property", ptree());
        property.put("<xmlattr>.name", name);
        if (value)
            property.put("<xmlattr>.value", *value);
    }
    return node;
}

// A property-sheet description with the value of the rows called name replaced, as the sheet
// hands an edit back.
inline ptree editedRow(ptree sheet, const std::string& name, const std::string& value)
{
    for (auto& group : sheet)
        for (auto& row : group.second)
            if (row.first == "property" && row.second.get("<xmlattr>.name", "") == name)
                row.second.put("<xmlattr>.value", value);
    return sheet;
}

} // namespace zm_test
