#pragma once

// Turns an element kind into a new project-tree element of the right class. The project file
// reader uses it for every element it loads; the commands that add elements use
// GetNewTreeNodeElement.
//
// Element classes register themselves with one ZMTreeNodeElementRegistration constant in their
// own file, so the factory knows their kinds from the moment their library is loaded and no
// central switch grows with every family. Kinds whose element classes live in higher layers
// (screen items, made by the screen-element factory) register the same way from there. A kind
// without a registration gives a plain folder (ZMCoreGroupElement) of that kind, which keeps its
// kind number and type name when saved.
//
// Several registrations of one kind may be alive at once: the newest one makes the elements, and
// when it goes the one before it takes over again. A library above the core (loaded after it)
// therefore overrides a class the core registers for the same kind while it is loaded.
//
// Ownership: the caller owns the returned element and holds it in a QSharedPointer; the factory
// neither adds it to the parent's children nor loads it. The creator table is process-wide and
// built on first use, so it outlives every registration whatever the order of static
// initialisation between files; a registration removes exactly its own entries when it goes.
// Thread: GUI thread only (registrations are made and dropped by static initialisation and
// library unloading, before and after the GUI runs).
// Errors: none; every kind, known or not, gives an element.

#include "core/base/zm_core_element_type.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

class ZMCoreBaseElement;

// What a creator receives: the arguments of GetTreeNodeElement.
struct ZMTreeNodeElementArgs
{
    ZMCoreBaseElement* parent;
    ZMElementType type;
    long id;
    QString name;
    int subtype;
    QString position;
    bool isNew; // false when read from the project file
};

class ZMTreeNodeElementsFactory
{
public:
    using Creator = std::function<ZMCoreBaseElement*(const ZMTreeNodeElementArgs&)>;

    // An element of the class of type with the given parent (null for a top-level element), id,
    // name, subtype and position. isNew is true for an element created anew, false for one read
    // from the project file. A creator that gives null leaves a plain folder of the kind.
    static ZMCoreBaseElement* GetTreeNodeElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                 long id, QString name, int subtype,
                                                 const QString& position, bool isNew);
    // A new element: named by GetElementName(parent, type); with id, or a new id when id is -1.
    static ZMCoreBaseElement* GetNewTreeNodeElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                    int subtype, const QString& position,
                                                    long id = -1);

    // Whether a registration for type is alive.
    static bool HasCreator(ZMElementType type);

private:
    friend class ZMTreeNodeElementRegistrationBase;

    // Makes creator the active one of type until removeCreator is given the returned number.
    static unsigned long addCreator(ZMElementType type, Creator creator);
    // Drops exactly that entry; an older registration of the kind becomes active again.
    static void removeCreator(ZMElementType type, unsigned long entry);
};

// The part of every registration that does not depend on the element class: it adds one entry per
// kind and removes those entries when it goes. Use ZMTreeNodeElementRegistration.
class ZMTreeNodeElementRegistrationBase
{
public:
    ZMTreeNodeElementRegistrationBase(const ZMTreeNodeElementRegistrationBase&) = delete;
    ZMTreeNodeElementRegistrationBase& operator=(const ZMTreeNodeElementRegistrationBase&) = delete;

protected:
    ZMTreeNodeElementRegistrationBase(const std::vector<ZMElementType>& types,
                                      const ZMTreeNodeElementsFactory::Creator& creator);
    ~ZMTreeNodeElementRegistrationBase();

private:
    std::vector<std::pair<ZMElementType, unsigned long>> m_lEntries;
};

// Makes the factory create Element for its kinds while this object lives; each element class
// keeps one as a constant in its own file:
//
//     const ZMTreeNodeElementRegistration<ZMCoreFilterElement> registration{ZMElementType::Filter};
//
// One registration may name several kinds served by the same class ({T::A, T::B}, or a list made
// from a table: the data-source families' general groups). Without a
// creator the element is constructed from the factory's arguments: Element(parent, type, id,
// name, isNew, subtype, position) when Element has that constructor (kinds whose new elements
// start differently from loaded ones), Element(parent, type, id, name, subtype, position)
// otherwise. A class that needs more (another class by position, a value per kind) passes its
// own creator. Copying is not allowed: the object is the registration.
template <class Element> class ZMTreeNodeElementRegistration : ZMTreeNodeElementRegistrationBase
{
public:
    using ElementCreator = std::function<Element*(const ZMTreeNodeElementArgs&)>;

    ZMTreeNodeElementRegistration(std::initializer_list<ZMElementType> types)
        : ZMTreeNodeElementRegistrationBase(types, &construct)
    {
    }
    ZMTreeNodeElementRegistration(std::initializer_list<ZMElementType> types,
                                  ElementCreator creator)
        : ZMTreeNodeElementRegistration(std::vector<ZMElementType>(types), std::move(creator))
    {
    }
    ZMTreeNodeElementRegistration(const std::vector<ZMElementType>& types, ElementCreator creator)
        : ZMTreeNodeElementRegistrationBase(
              types,
              [creator = std::move(creator)](const ZMTreeNodeElementArgs& a) -> ZMCoreBaseElement* {
                  return creator(a);
              })
    {
    }

private:
    static ZMCoreBaseElement* construct(const ZMTreeNodeElementArgs& a)
    {
        if constexpr (std::is_constructible_v<Element, ZMCoreBaseElement*, ZMElementType, long,
                                              QString, bool, int, const QString&>)
            return new Element(a.parent, a.type, a.id, a.name, a.isNew, a.subtype, a.position);
        else
            return new Element(a.parent, a.type, a.id, a.name, a.subtype, a.position);
    }
};
