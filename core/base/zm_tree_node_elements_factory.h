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
};
