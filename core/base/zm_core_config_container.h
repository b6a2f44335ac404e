#pragma once

// The context of the element being edited, for editors and property-sheet delegates that offer
// lists of the right elements without walking the tree themselves: the element's workstation,
// screen and FBD program, the top of its tree, and the project-wide folders (resources, data
// sources, objects, graphic objects, programs, message dictionaries). Also the depth-first
// searches by element kind that they use.
//
// Ownership: a process-wide singleton (instance() creates it on first use, releaseInstance()
// deletes it). Every pointer is a plain pointer it does not own: they stay valid only while the
// tree is unchanged, so users call InitConfig when they are shown or before they apply an edit,
// and test a pointer for null before use. The main window sets m_pZMCore on open and releases
// the container when the project closes.
// Thread: GUI thread only; no lock.
// Errors: none; a missing folder or workstation leaves its pointer null.

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_element_type.h"
#include "core/base/zm_core_flavour.h"
#include "zm_common/process/zm_lazy_singleton.h"

#include <QList>
#include <QObject>

class ZMCore;

class ZMCoreConfigContainer : public QObject, public ZMLazySingleton<ZMCoreConfigContainer>
{
    Q_OBJECT

public:
    // Recomputes the context of element (null for none). Every pointer but m_pZMCore is cleared,
    // then filled from the way up from element: the workstation, the screen, the FBD program,
    // the data sources and message dictionaries folders on the way (the one nearest the top wins)
    // and the top of the tree; with a workstation, the resources folder is its last direct child
    // of that kind. An element without parent sets m_pTopElement only. Without that early stop,
    // and with an open project, the project-wide pointers still null are then searched in the
    // project's top-level list; m_pScreen and m_pProgramFBD never are. The runtime's build
    // searches no project: its context comes from the way up alone.
    void InitConfig(ZMCoreBaseElement* element);

    // The first element of kind type in a depth-first walk of list (each element before its
    // children, in list order); null when there is none.
    static ZMCoreBaseElement* GetNeededElement(const ChildElements_sp_t& list, ZMElementType type);
    // Every element of kind type (or of any of types) in element's subtree, element itself first
    // when it matches, in depth-first order; empty for a null element. The forms with a list
    // append to it.
    static QList<ZMCoreBaseElement*> GetNeededElements(ZMCoreBaseElement* element,
                                                       ZMElementType type);
    static void GetNeededElements(ZMCoreBaseElement* element, ZMElementType type,
                                  QList<ZMCoreBaseElement*>& list);
    static QList<ZMCoreBaseElement*> GetNeededElements(ZMCoreBaseElement* element,
                                                       const QList<ZMElementType>& types);
    static void GetNeededElements(ZMCoreBaseElement* element, const QList<ZMElementType>& types,
                                  QList<ZMCoreBaseElement*>& list);

    // The project folder of kind type that element's own project holds, whatever the context
    // points to (the context follows whatever the property sheet shows): the top of element's
    // tree when it is of that kind, else the first of that kind below the top, else (with an
    // open project) the first in the project's top-level list. Null when there is none, and for
    // a null element; the runtime's build searches no project.
    ZMCoreBaseElement* ProjectFolder(ZMCoreBaseElement* element, ZMElementType type) const;

    ZMCore* m_pZMCore = nullptr;
    // The working pointer of the upward walk; ends as the top element of the walk.
    ZMCoreBaseElement* m_pElement = nullptr;
    ZMCoreBaseElement* m_pTopElement = nullptr;
    ZMCoreBaseElement* m_pARM = nullptr;                 // "arm"
    ZMCoreBaseElement* m_pMessageDictionaries = nullptr; // "message_dictionaries"
    ZMCoreBaseElement* m_pResources = nullptr;           // "resources"
    ZMCoreBaseElement* m_pScreen = nullptr;              // "screen": the element or above it
    ZMCoreBaseElement* m_pProgramFBD = nullptr;          // "program_fbd": the element or above it
    ZMCoreBaseElement* m_pSourcesDestinations = nullptr; // "sources_destinations"
    ZMCoreBaseElement* m_pObjects = nullptr;             // "objects"
    ZMCoreBaseElement* m_pGraphicObjects = nullptr;      // "graphic_objects"
    ZMCoreBaseElement* m_pPrograms = nullptr;            // "programs"

private:
    friend class ZMLazySingleton<ZMCoreConfigContainer>;
    ZMCoreConfigContainer() = default;
    ~ZMCoreConfigContainer() override = default;

    void clearContext();
    void walkUp(ZMCoreBaseElement* element);

#if defined(ZM_RTM)
    // The runtime edits nothing and has a project core of its own: it searches no project.
    void fillFromProject() {}
    ZMCoreBaseElement* projectElement(ZMElementType) const
    {
        return nullptr;
    }
#else
    // The first element of kind type in m_pZMCore's top-level list; null without a project.
    ZMCoreBaseElement* projectElement(ZMElementType type) const;
    // Fills the project-wide pointers still null from m_pZMCore's top-level list, which must not
    // be null. In zm_core_config_container_ide.cpp: only the development environment's project
    // core holds that list.
    void fillFromProject();
#endif
};

extern template class ZMLazySingleton<ZMCoreConfigContainer>;
