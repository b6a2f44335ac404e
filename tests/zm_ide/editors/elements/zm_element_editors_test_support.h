#pragma once

// A real project for the element editors' tests: an "objects" element holding a workstation with
// its standard subtree (screens, programs, variables, diagnostics, dictionaries, resources,
// users), registered as the open project of the configuration and change containers, and the
// saving and reopening of it through the project file.

#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_arm_element.h"
#include "tests/zm_ide/zm_ide_test_support.h"
#include "tests/zm_singleton_reset.h"
#include "zm_common/passwords/zm_password_verifier.h"
#include "zm_ide/editor_base/zm_abstract_editor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

#include <memory>

namespace zm_editors_test {

inline ZMCoreBaseElement* findFirst(ZMCoreBaseElement* element, ZMElementType type)
{
    if (!element)
        return nullptr;
    if (element->GetType() == type)
        return element;
    for (const auto& child : element->GetChildren()) {
        if (ZMCoreBaseElement* found = findFirst(child.data(), type))
            return found;
    }
    return nullptr;
}

inline ZMCoreBaseElement* addChild(ZMCoreBaseElement* parent, ZMElementType type,
                                   const QString& name = QString())
{
    ZMCoreBaseElement* child =
        ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString(), -1);
    parent->Add(child);
    if (!name.isNull())
        child->SetName(name);
    return child;
}

class Project
{
public:
    ZMSingletonReset<ZMCoreConfigContainer, ZMCoreIDContainer, ZMCoreIDEServices> m_singletons;
    Project()
    {
        ZMPasswordVerifier::SetDefaultIterationsForTests(1000);
        m_pCore = std::make_unique<ZMCore>();
        adopt();
        ZMCoreBaseElement* objects = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            nullptr, ZMElementType::Objects, -1, QString(), -1);
        m_pCore->GetCoreElements() << QSharedPointer<ZMCoreBaseElement>(objects);
        ZMCoreARMElement::AddNew(m_pCore->GetCoreElements(), objects);
        m_pCore->SetModified(false);
    }
    ~Project()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_pCore.reset();
        ZMCoreChangeContainer::instance()->m_pZMCore = nullptr;
        ZMPasswordVerifier::SetDefaultIterationsForTests(0);
    }

    ZMCore* core() const { return m_pCore.get(); }
    ZMCoreBaseElement* objects() const { return m_pCore->GetCoreElements().first().data(); }
    ZMCoreARMElement* arm() const
    {
        return static_cast<ZMCoreARMElement*>(findFirst(objects(), ZMElementType::ARM));
    }
    ZMCoreBaseElement* first(ZMElementType type) const { return findFirst(objects(), type); }
    // The first element of the kind; one is added below the resources folder when there is none
    // (the libraries are added by the engineer).
    ZMCoreBaseElement* resource(ZMElementType type) const
    {
        if (ZMCoreBaseElement* found = first(type))
            return found;
        return addChild(first(ZMElementType::Resources), type);
    }

    // Saves the project and opens the file again in place of the open one.
    bool reopen()
    {
        const QString path = m_Dir.filePath(QStringLiteral("project.zm_scada_prj"));
        if (!m_pCore->ZMSave(ZMCore::kIDEVersion, path, false))
            return false;
        m_pCore.reset();
        ZMCoreConfigContainer::releaseInstance();
        ZMCoreIDContainer::releaseInstance();
        m_pCore = std::make_unique<ZMCore>();
        adopt();
        return m_pCore->ZMOpen(path, false, nullptr);
    }

private:
    void adopt()
    {
        ZMCoreConfigContainer::instance()->m_pZMCore = m_pCore.get();
        ZMCoreChangeContainer::instance()->m_pZMCore = m_pCore.get();
    }

    QTemporaryDir m_Dir;
    std::unique_ptr<ZMCore> m_pCore;
};

// Puts an editor up as the tab view would: project, owner, shown, Init.
template <class Editor> std::unique_ptr<Editor> open(ZMCoreBaseElement* element, ZMCore* core)
{
    auto editor = std::make_unique<Editor>(element, nullptr);
    editor->SetCore(core);
    editor->SetOwner(element);
    editor->resize(900, 700);
    editor->show();
    editor->Init(QVariant());
    return editor;
}

} // namespace zm_editors_test
