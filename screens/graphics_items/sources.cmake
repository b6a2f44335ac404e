# The editor's graphics items of the screen element families, each family registering its item
# creators with the graphics item factory.
set(ZM_SCREENS_GRAPHICS_ITEMS_IDE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_item_paint_p.h
    ${CMAKE_CURRENT_LIST_DIR}/zm_flat_figures_graphics_items.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_text_graphics_items.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_point_editable_graphics_item.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_lines_graphics_items.cpp)
