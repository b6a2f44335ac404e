# The item bases and their grab dots, with the cursor images they show.
set(CMAKE_AUTORCC ON)
set(ZM_SCREENS_BASE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_select_dot.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_item_cursors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_base_graphics_item_undo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_base_graphics_rect_item.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_multi_select_graphics_item.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_item_services.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_sized_graphics_item.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_base_graphics_svg_item.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_base_graphics_widget_item.cpp
    # the icons of the embedded widgets' buttons, one for each file
    ${CMAKE_CURRENT_LIST_DIR}/zm_widget_button_icon.cpp
    # the selection models a view given another model leaves behind, deleted
    ${CMAKE_CURRENT_LIST_DIR}/zm_replaced_selection_models.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_drops_graphics_rect_item.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_runtime_item_services.cpp
    # the look of a value that is not current, shared with the FBD simulation
    ${CMAKE_CURRENT_LIST_DIR}/zm_unreliable_look.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cursors/zm_screen_cursors.qrc)
# The rectangle and sized bases' editing in the development environment, the rectangle base's
# repaint hand-over and rotation in the runtime.
set(ZM_SCREENS_BASE_IDE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/zm_screen_base_graphics_rect_item_ide.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_sized_graphics_item_ide.cpp)
set(ZM_SCREENS_BASE_RTM_SOURCES ${CMAKE_CURRENT_LIST_DIR}/zm_screen_base_graphics_rect_item_rtm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_repaint_requests_rtm.cpp)
# Placing a fire-alarm library element: its configuration dialog in the development
# environment, none in the runtime.
list(APPEND ZM_SCREENS_BASE_IDE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_library_element_factories_ide.cpp)
list(APPEND ZM_SCREENS_BASE_RTM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_library_element_factories_rtm.cpp)
# The screen element type ids and the two factories that turn an id into a graphics item and a
# project-tree element, with the placeholder item for kinds this build does not offer.
list(APPEND ZM_SCREENS_BASE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_triple.h
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_element_kinds.h
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_element_type_ids.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_fish_graphics_svg_item.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_graphics_item_factory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_tree_node_graphics_element_factory.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_library_element_factories.cpp
    ${CMAKE_CURRENT_LIST_DIR}/items/zm_screen_items.qrc)
