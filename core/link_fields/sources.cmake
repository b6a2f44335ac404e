# The link records, link fields and their storage, maintenance commands, tooltips and
# property-sheet rows, and the element events built on them. They refer to project elements (the
# element registry, the change notification) and project elements hold them.
set(ZM_LINK_FIELD_SOURCES
    link_fields/zm_link_fields.cpp
    link_fields/zm_link_fields_storage.cpp
    link_fields/zm_link_fields_verbs.cpp
    link_fields/zm_link_fields_tooltips.cpp
    link_fields/zm_link_fields_typed.cpp
    link_fields/zm_link_fields_properties.cpp
    # element events
    link_fields/zm_events_link_types.cpp
    link_fields/zm_events_link_types_catalogue.cpp
    link_fields/zm_events_link_types_storage.cpp
    link_fields/zm_events_link_types_properties.cpp)
# The development environment's link maintenance: removing links at both ends, the screen
# editor's verbs, the far field's GUID in saved links.
set(ZM_LINK_FIELD_IDE_SOURCES
    link_fields/zm_link_fields_ide.cpp
    link_fields/zm_link_fields_maintenance_ide.cpp
    link_fields/zm_events_link_types_maintenance_ide.cpp)
# The runtime's variants: read-only link fields, the dispatch of operator input on element events.
set(ZM_LINK_FIELD_RTM_SOURCES
    link_fields/zm_link_fields_rtm.cpp
    link_fields/zm_events_link_types_rtm.cpp)
