# The settings classes of the screen element families and their elements' registration.
set(ZM_SCREENS_ITEM_SETTINGS_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_item_settings.h
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_item_settings_p.h
    ${CMAKE_CURRENT_LIST_DIR}/zm_flat_figures_rows_p.h
    ${CMAKE_CURRENT_LIST_DIR}/zm_screen_item_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_flat_figures_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_text_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_lines_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_buttons_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_instrumentation_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pictures/zm_buttons_pictures.qrc
    ${CMAKE_CURRENT_LIST_DIR}/zm_devices_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_capacities_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_pipes_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_building_elements_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_timer_settings.cpp
    ${CMAKE_CURRENT_LIST_DIR}/zm_electrical_settings.cpp)
