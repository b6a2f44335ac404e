#pragma once

// The data-source families of the project tree, one row each: the element kinds a family adds
// below its category folder of "Sources/Destinations" (its driver, its tag group, its tags and
// the status variables every new driver comes with) and every fact the rest of the program needs
// of them. The element-type table takes the kinds' type names, display names and numbering from
// here; the general group's kinds, the runtime project file's group list, the project tree's
// "Add" menus, the tree's pictures, the link roles of the values, the editor registrations of
// the development environment and what its export checks of archiving and of external data are
// derived from the rows, so a new family is one row here (the enumerators of its kinds stay in
// zm_core_element_type.h, since their numbers are stored in project files).
//
// Two families may share kinds (Modbus TCP and RTU share their group, registers and status
// variables): they then name the same kind object, so a shared kind's facts are written once.
//
// Texts: display names are source texts of the context "QObject" (as the element-type table's);
// menu captions of the context "ZMProjectsTreeWidget" (the tree menu's). Pictures are names under
// the development environment's resource root (":/" + picture).
//
// Ownership: the table is process-wide, built on first use (thread-safe) and kept until the
// process ends; the kinds are constants. Thread: any thread may read it. Errors: none; the
// lookups answer null for a kind of no family.

#include "core/base/zm_core_element_type.h"

#include <vector>

class ZMCoreBaseElement;
class ZMExternalDataSettings;
struct ZMPluginFamily;

// One element kind of a family.
struct ZMDriverFamilyKind
{
    ZMElementType type;
    const char* typeName;    // the "type" attribute in the project file
    const char* displayName; // context "QObject": the default name of new elements
    bool numbered;           // new elements get a number after the display name
    bool scope;              // elements of this kind bound the numbering below them
    const char* caption;     // in the parent's "Add" menu (context "ZMProjectsTreeWidget"); null:
                             // never offered there
    const char* entries;     // the node's own menu entries in menu order: 'E' Edit, 'R' Rename,
                             // 'T' Create by Template, 'D' Delete
    const char* editor;      // the editor key of its page; null: none. A group with the general
                             // group's key (kGeneralGroupEditor) is a general group with a table
    const char* picture;     // its tree picture; null: a folder for a group, the picture of the
                             // value's direction for the others
};

struct ZMDriverFamily
{
    const char* name;                 // how tests and texts name the family ("Modbus TCP")
    ZMElementType category;           // the folder whose "Add" menu offers the family
    const ZMDriverFamilyKind* driver; // null: each tag is a driver itself (the generators)
    const ZMDriverFamilyKind* group;  // the tag group; null: none
    bool nestedGroups;                // a group's "Add" menu offers a group after its tags
    std::vector<const ZMDriverFamilyKind*> tags;   // in menu order
    std::vector<const ZMDriverFamilyKind*> status; // made with every new driver, in this order
    const ZMPluginFamily* plugin; // the plug-in family of the driver (of each tag without a
                                  // driver) while the driver takes no external data
    bool archived; // the runtime writes the tags marked for archiving to the workstation's
                   // archive (their plug-in's value path does; generators and queries have none)
    // The external-data part of an element of the driver's class: with it on, the driver reads
    // its tags by id from another station over R5 instead of its plug-in. Null for an element of
    // another class; the column is null where the driver takes no external data (or there is no
    // driver).
    const ZMExternalDataSettings* (*externalData)(const ZMCoreBaseElement& driver);
};

// Every family, in the order their drivers are offered.
const std::vector<ZMDriverFamily>& GetDriverFamilies();

// Every kind of every family once, in number order.
const std::vector<const ZMDriverFamilyKind*>& GetDriverFamilyKinds();
// The kind's row, or null for a kind of no family.
const ZMDriverFamilyKind* FindDriverFamilyKind(ZMElementType type);
// The first family with type among its kinds, or null.
const ZMDriverFamily* FindDriverFamily(ZMElementType type);

// The families' group kinds once each, in family order: the runtime project file writes their
// children below them.
std::vector<ZMElementType> GetDriverGroupKinds();
// Those of them that are general groups (ZMCoreGeneralGroupElement).
std::vector<ZMElementType> GetGeneralDriverGroupKinds();
// Whether kind is a group that is a general group.
bool IsGeneralDriverGroup(const ZMDriverFamilyKind& kind);
// Whether type is a family's tag or status variable: a link end whose value its driver reads or
// writes (the project tree drags it as a driver tag and links what is dropped on it).
bool IsDriverFamilyValue(ZMElementType type);
// Whether type is a tag of a family whose runtime archives the tags marked for it.
bool IsArchivedDriverTag(ZMElementType type);
// The external-data part of element when it is the driver of a family that takes external data;
// null for every other element.
const ZMExternalDataSettings* DriverExternalData(const ZMCoreBaseElement& element);
// Whether type is a family's value that the runtime makes itself, so that nothing linked to it
// reaches it: a status variable, or a tag of a family without a driver (each tag its own driver,
// as the generators). A family's other tags are read or written as their direction says.
bool IsRuntimeMadeDriverValue(ZMElementType type);
