#pragma once

// The kinds of project-tree elements, their type names in the project file, their display names
// and the default names and ids of new elements.
//
// The numbers are stored in project files and never change. Each kind has a type name (the "type"
// attribute of an element node) and a translatable display name, from which the default name of a
// new element is made. The two-way type-name table itself is in zm_core_element_type_bimap.h (it
// pulls in Boost.Bimap); the lookups below are enough for most callers.
//
// Ownership: the tables are process-wide, built once on first use and kept until the process ends.
// Thread: the tables may be read from any thread once built (their construction is thread-safe);
// GetElementName and GetCountOfChild walk the project tree and run on the GUI thread only.
// Errors: none are reported; unknown kinds and names have fixed answers (see each function).

#include "zm_common/values/zm_types.h"

#include <QString>

#include <string>

class ZMCoreBaseElement;

enum class ZMElementType : Zm::int32_t
{
    Objects = 1,                              // "objects"
    ARM = 2,                                  // "arm": the workstation; link tooltips stop above it
    Graphic_Objects = 3,                      // "graphic_objects"
    Screen = 4,                               // "screen"
    Screen_Graphics_Item = 5,                 // "screen_graphics_item"
    Screen_Variable = 6,                      // "screen_variable"
    Screen_Layer = 7,                         // "screen_layer"
    Programs = 8,                             // "programs"
    Program = 9,                              // "program"
    Program_ST = 10,                          // "program_st"
    Program_ST_Variable = 11,                 // "program_st_variable"
    Program_FBD = 12,                         // "program_fbd"
    Program_FBD_Variable = 13,                // "program_fbd_variable"
    Register = 14,                            // "register"
    FBD = 15,                                 // "fbd"
    Header = 16,                              // "header"
    Comment = 17,                             // "comment"
    Bookmark = 18,                            // "bookmark"
    Breakpoint = 19,                          // "breakpoint"
    Channels = 20,                            // "channels", shown as "Variables"
    Channel = 21,                             // "channel", shown as "Variable"
    Message_Dictionaries = 22,                // "message_dictionaries"
    Message_System_Dictionary = 23,           // "message_system_dictionary"
    Message_Dictionary = 24,                  // "message_dictionary"
    Message_Dictionary_Bit8 = 25,             // "message_dictionary_bit8"
    Message_Dictionary_Bit16 = 26,            // "message_dictionary_bit16"
    Message_Dictionary_Bit32 = 27,            // "message_dictionary_bit32"
    Message_Dictionary_Border_Crossings = 28, // "message_dictionary_border_crossings"
    Resources = 29,                           // "resources"
    Library_Resources_Texts = 30,             // "library_resources_texts"
    Resources_Library_Text = 31,              // "resources_library_text"
    Library_Resources_Images = 32,            // "library_resources_images"
    Resources_Library_Image = 33,             // "resources_library_image"
    Library_Resources_SVGs = 34,              // "library_resources_svgs"
    Resources_Library_SVG = 35,               // "resources_library_svg"
    Library_Resources_Video = 36,             // "library_resources_video"
    Resources_Library_Video = 37,             // "resources_library_video"
    Group = 38,                               // "group"
    Group_Screens = 39,                       // "group_screens"
    Group_Programs = 40,                      // "group_programs"
    Group_Channels = 41,                      // "group_channels"
    Group_Resources = 42,                     // "group_resources"
    Group_Resources_Texts = 43,               // "group_resources_texts"
    Group_Resources_Images = 44,              // "group_resources_images"
    Group_Resources_SVGs = 45,                // "group_resources_svgs"
    Group_Resources_Video = 46,               // "group_resources_video"
    Group_Filters = 47,                       // "group_filters"
    Sources_Destinations = 48,                // "sources_destinations"
    Custom_Drivers = 49,                      // "custom_drivers"
    Read_Write_Driver = 50,                   // "read_write_driver"
    Read_Write_Driver_Tag = 51,               // "read_write_driver_tag"
    Group_Read_Write_Driver = 52,             // "group_read_write_driver"
    Net_RS_Protocols = 53,                    // "net_rs_protocols"
    Modbus = 54,                              // "modbus": Modbus TCP
    Modbus_RTU = 55,                          // "modbus_rtu"
    Modbus_Failure = 56,                      // "modbus_failure"
    Modbus_Error = 57,                        // "modbus_error"
    Modbus_Register = 58,                     // "modbus_register"
    Group_Modbus = 59,                        // "group_modbus"
    Generator_Source = 60,                    // "generator_source"
    Group_Generators = 61,                    // "group_generators"
    Generator = 62,                           // "generator": saw signal
    Generator0 = 63,                          // "generator0": triangle
    Generator1 = 64,                          // "generator1": sine
    Generator2 = 65,                          // "generator2": meander
    Generator3 = 66,                          // "generator3": random number
    Controllers = 67,                         // "controllers"
    Dezedo_A_1 = 68,                          // "dezedo_a_1"
    Users = 69,                               // "users"
    Group_Users = 70,                         // "group_users"
    Standard_User = 71,                       // "standard_user"
    Default_Users = 72,                       // "default_users"
    Default_User = 73,                        // "default_user"
    Filters = 74,                             // "filters"
    Filter = 75,                              // "filter"
    Diagnostics_And_Service = 76,             // "diagnostics_and_service"
    Group_Diagnostics_And_Service = 77,       // "group_diagnostics_and_service"
    Sys_Var_System = 78,                      // "sys_var_system"
    Sys_Var_DateTime = 79,                    // "sys_var_datetime"
    Sys_Var_Message = 80,                     // "sys_var_message"
    Databases = 81,                           // "databases"
    Database = 82,                            // "database"
    SQL_Database = 83,                        // "sql_database"
    Group_Database = 84,                      // "group_database"
    Undefined = 85                            // "undefined": any type name the table does not know
};

// The first and the last kind of the table.
inline constexpr int kFirstElementType = 1;
inline constexpr int kLastElementType = 85;

// The kind's type name in the project file; empty for a number outside the table.
std::string GetElementTypeName(ZMElementType type);
// The kind stored under a type name (exact, case-sensitive); Undefined for any other name.
ZMElementType GetElementTypeByName(const std::string& name);
// Whether a stored type name names no kind of this program (a later version's kind, or a name
// with a changed byte): neither a name of the table nor empty. The table's own "undefined" is
// known: this program stores it itself.
bool IsUnknownElementTypeName(const std::string& name);

// The kind's display name, translated once (context "QObject") on the first call and kept, so a
// later change of the interface language does not rename new elements; empty outside the table.
QString GetElementDisplayName(ZMElementType type);

// The default name of a new element of the kind type that is to be placed below parent: the
// display name, numbered for the kinds that are numbered ("Variable 3"), so that no direct child
// of the numbering scope (parent or its nearest ancestor of a scope kind) has it already, letter
// case aside. Workstations are numbered by parent's child count. "Error" for a kind outside the
// table; the display name alone without parent, for kinds that are not numbered and where no
// numbering scope exists. Repeated calls for many new elements in one folder cost constant time
// each (ZMCoreBaseElement keeps the naming data up to date as children are added).
QString GetElementName(ZMCoreBaseElement* parent, ZMElementType type);

// A new element id: the id counter's next value (ZMIDCountContainer::GetID).
long GetNewElementID();

// Adds one to count for element itself when it is of the kind type and for every descendant of
// that kind (through the children lists).
void GetCountOfChild(const ZMCoreBaseElement* element, ZMElementType type, long& count);
