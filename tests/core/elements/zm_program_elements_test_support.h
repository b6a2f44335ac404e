#pragma once

// Shared by the tests of the ST and FBD program elements and the FBD diagram elements: a project
// skeleton with a programs folder and a variables folder, an editor stand-in and the link helper.

#include "core/base/izm_core_element_links_interface.h"
#include "core/base/izm_element_editor.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "tests/core/zm_project_test_support.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <ostream>
#include <string>

// Readable failures of comparisons of texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << "{ \"" << list.join(QStringLiteral("\", \"")).toStdString() << "\" }";
}

namespace zm_test {

inline const QString kLinkParams = QStringLiteral("6;6;0;0;0;0=0");

// objects / ARM / { Variables, Programs } in core; the two folders are returned.
struct ProjectSkeleton
{
    ZMCoreBaseElement* variables = nullptr;
    ZMCoreBaseElement* programs = nullptr;
};

inline ProjectSkeleton buildSkeleton(ZMCore& core)
{
    ZMIDCountContainer::instance()->SetCurrentID(1);
    ZMCoreBaseElement* objects = zm_test::addTopLevel(core, ZMElementType::Objects);
    ZMCoreBaseElement* arm = addNew(objects, ZMElementType::ARM);
    ProjectSkeleton skeleton;
    skeleton.variables = addNew(arm, ZMElementType::Channels);
    skeleton.programs = addNew(arm, ZMElementType::Programs);
    return skeleton;
}

// Links a and b the way the link dialogs do: one half at each end, the direction seen from a.
inline void linkEnds(ZMCoreBaseElement& a, ZMCoreBaseElement& b, const QString& subname,
                     CZMDirection direction, CZMDataDimension dimension = dtDINT,
                     ZMLinkType type = ZMLinkType::property)
{
    auto* endA = dynamic_cast<IZMCoreElementLinksInterface*>(&a);
    auto* endB = dynamic_cast<IZMCoreElementLinksInterface*>(&b);
    ASSERT_TRUE(endA && endB);
    EXPECT_TRUE(
        endA->AddLink(b.GetID(), type, direction, dimension, false, subname, kLinkParams, false));
    EXPECT_TRUE(endB->AddLink(a.GetID(), type, MirrorDirection(direction), dimension, false,
                              subname, kLinkParams, false));
}

// The editor page of a program as its element sees it; Extra adds the editor's own commands.
template <class Extra> class ProbeEditor : public IZMElementEditor, public Extra
{
public:
    QWidget* EditorWidget() override { return reinterpret_cast<QWidget*>(this); }
    QObject* EditorObject() override { return nullptr; }
    void UpdateProperties() override { ++m_iUpdates; }
    void Repaint() override {}
    void SetClosingHandler(std::function<void()> handler) override { m_Close = std::move(handler); }
    // What the main tab view does when the tab is closed.
    void close()
    {
        if (m_Close)
            m_Close();
    }

    int m_iUpdates = 0;

private:
    std::function<void()> m_Close;
};

// Registers editor as the editor of key while alive.
class EditorRegistration
{
public:
    EditorRegistration(const char* key, IZMElementEditor* editor) : m_sKey(QString::fromLatin1(key))
    {
        ZMCoreIDEServices::instance()->RegisterEditor(
            m_sKey, [editor](ZMCoreBaseElement*, QWidget*) { return editor; });
    }
    ~EditorRegistration()
    {
        if (ZMCoreIDEServices::isInstance())
            ZMCoreIDEServices::instance()->RegisterEditor(m_sKey, {});
    }

private:
    QString m_sKey;
};

// The group titles and row names of a description tree, as "group:<title>" and "row:<name>".
inline QStringList sheetOutline(const ptree& sheet)
{
    QStringList outline;
    for (const auto& group : sheet) {
        if (group.first != "group")
            continue;
        outline << QStringLiteral("group:") +
                       QString::fromStdString(group.second.get("<xmlattr>.title", ""));
        for (const auto& row : group.second)
            if (row.first == "property")
                outline << QStringLiteral("row:") +
                               QString::fromStdString(row.second.get("<xmlattr>.name", ""));
    }
    return outline;
}

} // namespace zm_test
