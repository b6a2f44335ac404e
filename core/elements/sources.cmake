# Element classes of the project tree. Each registers its kinds with the element factory from a
# static initializer in its own file.
set(ZM_CORE_ELEMENT_SOURCES
    elements/zm_core_arm_element.cpp
    elements/zm_core_variable_element.cpp
    elements/zm_core_users_elements.cpp
    elements/zm_core_resources_elements.cpp
    # screens, screen items and screen variables
    elements/zm_screen_base_graphics_item_element.cpp
    elements/zm_core_screen_element.cpp
    elements/zm_core_screen_element_variable.cpp)
