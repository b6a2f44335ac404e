# The link records, link fields and their storage, maintenance commands, tooltips and
# property-sheet rows, and the element events built on them. They live beside the value code in
# zm_common/, but they refer to project elements (the element registry, the change notification)
# and project elements hold them, so they are compiled into the zm_core library
# (core/CMakeLists.txt), not into zm_common.
set(ZM_LINK_FIELD_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_storage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_maintenance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_tooltips.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_typed.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_link_fields_properties.cpp
    # element events
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types_catalogue.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types_storage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types_properties.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types_maintenance.cpp)
# The runtime's variants: the dispatch of operator input on element events.
set(ZM_LINK_FIELD_RTM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_events_link_types_rtm.cpp)
