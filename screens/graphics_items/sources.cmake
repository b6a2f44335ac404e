# The graphics items of the screen element families, each family registering its item creators
# with the graphics item factory. The painting of each element is shared by both programs; the
# editor's items and the runtime's items are built into their own flavour.
set(ZM_SCREENS_GRAPHICS_ITEMS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_item_paint_p.h
    ${CMAKE_CURRENT_LIST_DIR}/zm_item_paint_frame.h
    ${CMAKE_CURRENT_LIST_DIR}/zm_point_geometry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_flat_figures_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_text_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_lines_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_buttons_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_gauges_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_devices_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_vessels_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_flap_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_gate_valve_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_channeled_device_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_electrical_switching_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_electrical_transformers_painting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_electrical_other_painting.cpp)
set(ZM_SCREENS_GRAPHICS_ITEMS_IDE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_flat_figures_graphics_items.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_text_graphics_items.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_point_editable_graphics_item.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_lines_graphics_items.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_buttons_graphics_items.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_gauges_graphics_items.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_devices_graphics_items.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_electrical_graphics_items.cpp)
set(ZM_SCREENS_GRAPHICS_ITEMS_RTM_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_flat_figures_graphics_items_rtm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_text_graphics_items_rtm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_lines_graphics_items_rtm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_buttons_graphics_items_rtm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_gauges_graphics_items_rtm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_devices_graphics_items_rtm.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_electrical_graphics_items_rtm.cpp)
