# The link records, link fields and their storage, maintenance commands, tooltips and
# property-sheet rows, and the element events built on them. They live beside the value code in
# zm_common/, but they refer to project elements (the element registry, the change notification)
# and project elements hold them, so they are compiled into the zm_core library
# (core/CMakeLists.txt), not into zm_common.
set(ZM_LINK_FIELD_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_storage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_verbs.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_tooltips.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_typed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_properties.cpp
    # element events
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types_catalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types_storage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types_properties.cpp)
# The development environment's link maintenance: removing links at both ends, the screen
# editor's verbs, the far field's GUID in saved links.
set(ZM_LINK_FIELD_IDE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_ide.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_maintenance_ide.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types_maintenance_ide.cpp)
# The runtime's variants: read-only link fields, the dispatch of operator input on element events.
set(ZM_LINK_FIELD_RTM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_rtm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types_rtm.cpp)
