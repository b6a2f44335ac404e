#pragma once

// A small project for the driver group table tests: "objects" with a message dictionaries folder
// (two plain dictionaries in a folder, one border-crossing dictionary) and a data sources folder
// holding one group of each kind. Elements are made through the element factory, so the groups
// carry the tables the development environment registers for them.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_general_group_element.h"
#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_model.h"
#include "zm_ide/editors/driver_groups/zm_driver_table_group_editor_registration.h"
#include "tests/zm_singleton_reset.h"

#include <QSharedPointer>

#include <memory>

namespace zm_group_test {

using T = ZMElementType;

inline void releaseSingletons()
{
    ZMSingletonReset<ZMCoreConfigContainer, ZMCoreIDContainer, ZMIDCountContainer,
                     ZMCoreIDEServices, ZMCoreChangeContainer>::release();
}

struct Project
{
    Project()
    {
        zm_ide::RegisterDriverGroupEditors();
        objects.reset(make(nullptr, T::Objects, QStringLiteral("objects")));
        ZMCoreBaseElement* dictionaries =
            add(objects.get(), T::Message_Dictionaries, QStringLiteral("Dictionaries"));
        ZMCoreBaseElement* folder = add(dictionaries, T::Group, QStringLiteral("Plant"));
        pumps = add(folder, T::Message_Dictionary, QStringLiteral("Pumps"));
        valves = add(folder, T::Message_Dictionary, QStringLiteral("Valves"));
        borders =
            add(dictionaries, T::Message_Dictionary_Border_Crossings, QStringLiteral("Limits"));
        ZMCoreBaseElement* sources =
            add(objects.get(), T::Sources_Destinations, QStringLiteral("Sources"));
        modbus = group(add(sources, T::Modbus, QStringLiteral("Modbus")), T::Group_Modbus);
        rw = group(add(sources, T::Read_Write_Driver, QStringLiteral("RW")),
                   T::Group_Read_Write_Driver);
        generators = group(add(sources, T::Generator_Source, QStringLiteral("Generators")),
                           T::Group_Generators);
    }
    ~Project()
    {
        objects.reset();
        releaseSingletons();
    }

    ZMCoreBaseElement* make(ZMCoreBaseElement* parent, T type, const QString& name)
    {
        return ZMTreeNodeElementsFactory::GetTreeNodeElement(parent, type, ++nextId, name, -1,
                                                             QString(), true);
    }
    ZMCoreBaseElement* add(ZMCoreBaseElement* parent, T type, const QString& name)
    {
        ZMCoreBaseElement* element = make(parent, type, name);
        parent->Add(element);
        return element;
    }
    ZMCoreGeneralGroupElement* group(ZMCoreBaseElement* driver, T type)
    {
        return static_cast<ZMCoreGeneralGroupElement*>(add(driver, type, QStringLiteral("Group")));
    }
    // Children of a kind named prefix1 ... prefixN; the group's model refreshed.
    void fill(ZMCoreGeneralGroupElement* g, T type, const QString& prefix, int count)
    {
        for (int i = 1; i <= count; ++i)
            add(g, type, prefix + QString::number(i));
        model(g)->Refresh(g);
    }
    static ZMDriverTableGroupModel* model(ZMCoreGeneralGroupElement* g)
    {
        return static_cast<ZMDriverTableGroupModel*>(g->GetModel());
    }
    // The editing context of a table, as its editor sets it when shown; the open project's
    // "objects" element, which the context takes from the project, is ours.
    void context(ZMCoreBaseElement* element)
    {
        ZMCoreConfigContainer::instance()->InitConfig(element);
        ZMCoreConfigContainer::instance()->m_pObjects = objects.get();
    }

    long nextId = 100;
    std::unique_ptr<ZMCoreBaseElement> objects;
    ZMCoreBaseElement* pumps = nullptr;
    ZMCoreBaseElement* valves = nullptr;
    ZMCoreBaseElement* borders = nullptr;
    ZMCoreGeneralGroupElement* modbus = nullptr;
    ZMCoreGeneralGroupElement* rw = nullptr;
    ZMCoreGeneralGroupElement* generators = nullptr;
};

} // namespace zm_group_test
