#pragma once

// What the data-source editor page tests share: a project in memory with a dictionaries folder
// and a data-source folder below its objects node, elements made as the project tree makes
// them, and a page shown in a tab as the main tab view drives it.

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "zm_ide/editor_base/izm_main_tab_view_widget.h"
#include "zm_ide/editor_base/zm_abstract_editor.h"
#include "tests/zm_singleton_reset.h"

#include <QApplication>
#include <QSharedPointer>
#include <QStringList>

#include <memory>

namespace zm_driver_pages_test {

// Records the tab captions an editor asks for.
class TabView : public IZMMainTabViewWidget
{
public:
    void ChangeTabName(ZMCoreBaseElement* element) override { m_lNames << element->GetName(); }
    void UpdateTabsNames() override {}
    QStringList m_lNames;
};

class Project
{
public:
    ZMSingletonReset<ZMCoreConfigContainer, ZMCoreIDContainer, ZMIDCountContainer,
                     ZMCoreIDEServices, ZMCoreChangeContainer>
        m_singletons;
    Project()
    {
        QSharedPointer<ZMCoreBaseElement> objects(ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
            nullptr, ZMElementType::Objects, -1, QString()));
        m_Core.GetCoreElements().append(objects);
        m_pObjects = objects.data();
        m_pDictionaries = add(m_pObjects, ZMElementType::Message_Dictionaries);
        m_pSources = add(m_pObjects, ZMElementType::Sources_Destinations);
        // The editing context finds the objects node in the open project.
        ZMCoreConfigContainer::instance()->m_pZMCore = &m_Core;
    }
    ~Project() { m_Core.GetCoreElements().clear(); }

    // A new element of type below parent, named as the project tree names it, or as given.
    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, ZMElementType type,
                           const QString& name = QString())
    {
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, -1, QString());
        parent->Add(element);
        if (!name.isNull())
            element->SetName(name);
        return element;
    }

    ZMCore m_Core;
    ZMCoreBaseElement* m_pObjects = nullptr;
    ZMCoreBaseElement* m_pDictionaries = nullptr;
    ZMCoreBaseElement* m_pSources = nullptr;
};

// A page for element driven as the main tab view drives it, then shown.
template <class Page>
std::unique_ptr<Page> openPage(Project& project, ZMCoreBaseElement* element, TabView& tabs)
{
    auto page = std::make_unique<Page>(element, nullptr);
    page->SetCore(&project.m_Core);
    page->SetOwner(element);
    page->SetTabView(&tabs);
    page->Init(QVariant());
    page->resize(900, 700);
    page->show();
    project.m_Core.SetModified(false);
    return page;
}

} // namespace zm_driver_pages_test
