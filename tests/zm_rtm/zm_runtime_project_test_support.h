#pragma once

// A runtime project built with the model and written by the runtime project file's writer, as the
// development environment's process hands one to the runtime: elements added in order (numbered
// by the id counter, or given an id of their own), input links, and the file written with the
// model and the process-wide registries let go.

#include "core/base/zm_core_arm_settings_container.h"
#include "core/base/zm_core_id_container.h"
#include "core/base/zm_core_id_count_container.h"
#include "core/base/zm_core_runtime_project_writer.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/settings/zm_project_settings.h"
#include "core/link_fields/zm_link_fields.h"

#include <QString>

namespace zm_test {

class RuntimeProjectTree
{
public:
    // The elements added without an id of their own are numbered on from firstFreeId, clear of the
    // ids given; with 0 the id counter goes on from where the last element left it.
    explicit RuntimeProjectTree(long firstFreeId = 0) : m_iNextId(firstFreeId) {}

    // An element of type under parent (at the top when parent is null), named name unless that is
    // empty; id > 0 gives it that id.
    ZMCoreBaseElement* Add(ZMCoreBaseElement* parent, ZMElementType type,
                           const QString& name = QString(), long id = 0)
    {
        // The element factory numbers new elements from the id counter.
        if (id > 0)
            ZMIDCountContainer::instance()->SetCurrentID(id);
        else if (m_iNextId > 0)
            ZMIDCountContainer::instance()->SetCurrentID(m_iNextId++);
        ZMCoreBaseElement* element =
            ZMTreeNodeElementsFactory::GetNewTreeNodeElement(parent, type, 0, QString());
        if (!name.isEmpty())
            element->SetName(name);
        if (parent)
            parent->Add(element);
        else
            m_Top.append(QSharedPointer<ZMCoreBaseElement>(element));
        return element;
    }

    // Writes the project to path and lets the model and the registries go, as the development
    // environment's process would: a runtime started next knows only the file. With idCount > 0
    // the project's id counter is set to it first, above every id given, so that the project hands
    // none of them out again. The writer's error goes to the test's log.
    bool Write(const QString& path, long idCount = 0)
    {
        if (idCount > 0)
            ZMIDCountContainer::instance()->SetCurrentID(idCount);
        QString error;
        const bool written =
            ZMRuntimeProjectWriter::Export(m_Top, ZMProjectSettings(), path, &error);
        m_Top.clear();
        ZMCoreIDContainer::releaseInstance();
        ZMIDCountContainer::releaseInstance();
        ZMCoreArmSettingsContainer::releaseInstance();
        if (!written)
            qWarning("%s", qPrintable(error));
        return written;
    }

private:
    ChildElements_sp_t m_Top;
    long m_iNextId;
};

// Makes to take its value from `from` over a property link, as a drop in the project tree does.
template <typename Element> void LinkIn(Element* to, const ZMCoreBaseElement* from)
{
    to->GetSettings().GetLinks().AddLink(to->GetID(), from->GetID(), ZMLinkType::property, tdIN,
                                         dtLREAL, false, QString(), QString(), QString(), true);
}

// Both halves of the link, as the development environment makes them: `to`'s incoming one and
// `from`'s outgoing one, by which a write stored into `from` from outside follows `to`.
template <typename To, typename From> void LinkBothHalves(To* to, From* from)
{
    LinkIn(to, from);
    from->GetSettings().GetLinks().AddLink(from->GetID(), to->GetID(), ZMLinkType::property, tdOUT,
                                           dtLREAL, false, QString(), QString(), QString(), true);
}

} // namespace zm_test
