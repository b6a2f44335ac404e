#pragma once

// Turns an element kind into a new project-tree element of the right class. The project file
// reader uses it for every element it loads; the commands that add elements use
// GetNewTreeNodeElement.
//
// Kinds whose element classes live in higher layers (screen items, made by the screen-element
// factory) or that come with later element classes are created through creators registered here
// by kind; a kind without a creator gives a plain folder (ZMCoreGroupElement) of that kind, which
// keeps its kind number and type name when saved.
//
// Ownership: the caller owns the returned element and holds it in a QSharedPointer; the factory
// neither adds it to the parent's children nor loads it. The creator table is process-wide;
// whoever registers a creator removes it (an empty creator) before its code goes away.
// Thread: GUI thread only.
// Errors: none; every kind, known or not, gives an element.

#include "core/base/zm_core_element_type.h"

#include <QString>

#include <functional>
#include <initializer_list>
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
    // from the project file.
    static ZMCoreBaseElement* GetTreeNodeElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                 long id, QString name, int subtype,
                                                 const QString& position, bool isNew);
    // A new element: named by GetElementName(parent, type); with id, or a new id when id is -1.
    static ZMCoreBaseElement* GetNewTreeNodeElement(ZMCoreBaseElement* parent, ZMElementType type,
                                                    int subtype, const QString& position,
                                                    long id = -1);

    // Registers (or, with an empty creator, removes) the creator of one kind.
    static void SetCreator(ZMElementType type, Creator creator);
    static bool HasCreator(ZMElementType type);

    // Registers the element class that makes elements of `type`: a creator that constructs
    // Element(parent, type, id, name, subtype, position).
    template <class Element> static void RegisterClass(ZMElementType type)
    {
        SetCreator(type, [](const ZMTreeNodeElementArgs& a) -> ZMCoreBaseElement* {
            return new Element(a.parent, a.type, a.id, a.name, a.subtype, a.position);
        });
    }
};

// Makes the factory create Element for its kinds while this object lives. Each element class
// keeps one as a constant in its own file, so its kinds are known from the moment the library is
// loaded and forgotten before the library's code goes away. The factory's table is built on the
// first registration, so it outlives every registration and the order of static initialisation
// between files does not matter.
template <class Element> class ZMTreeNodeElementRegistration
{
public:
    ZMTreeNodeElementRegistration(std::initializer_list<ZMElementType> types) : m_lTypes(types)
    {
        for (ZMElementType type : m_lTypes)
            ZMTreeNodeElementsFactory::RegisterClass<Element>(type);
    }
    ~ZMTreeNodeElementRegistration()
    {
        for (ZMElementType type : m_lTypes)
            ZMTreeNodeElementsFactory::SetCreator(type, {});
    }
    ZMTreeNodeElementRegistration(const ZMTreeNodeElementRegistration&) = delete;
    ZMTreeNodeElementRegistration& operator=(const ZMTreeNodeElementRegistration&) = delete;

private:
    std::vector<ZMElementType> m_lTypes;
};
