# Element classes of the project tree. Each keeps a ZMTreeNodeElementRegistration in its own file,
# so the element factory knows its kinds from the moment the library is loaded.
set(ZM_CORE_ELEMENT_SOURCES
    elements/zm_core_arm_element.cpp
    elements/zm_core_variable_element.cpp
    elements/zm_core_system_variable_element.cpp
    elements/zm_core_system_message_variable_element.cpp
    elements/zm_core_filter_element.cpp
    elements/zm_core_message_dictionary_elements.cpp
    elements/zm_core_users_elements.cpp
    elements/zm_core_resources_elements.cpp
    elements/zm_core_general_group_element.cpp
    elements/zm_core_diagnostics_and_service_element.cpp
    # screens, screen items and screen variables
    elements/zm_screen_base_graphics_item_element.cpp
    elements/zm_core_screen_element.cpp
    elements/zm_core_screen_element_variable.cpp
    # programs, their variables and the stored objects of FBD diagrams
    elements/zm_core_program_link_end_element.cpp
    elements/zm_core_program_st_element.cpp
    elements/zm_core_program_fbd_element.cpp
    elements/zm_core_program_fbd_diagram_elements.cpp
    # data sources
    elements/zm_core_driver_rw_elements.cpp
    elements/zm_core_driver_modbus_elements.cpp
    elements/zm_core_generator_elements.cpp
    elements/zm_core_database_elements.cpp)
# Deletion checks that ask the development environment's project core (ZMCore exists only there).
set(ZM_CORE_ELEMENT_IDE_SOURCES
    elements/zm_core_filter_element_ide.cpp
    elements/zm_core_message_dictionary_elements_ide.cpp)
# What the value-holding and data-source elements do in the stages of the run.
set(ZM_CORE_ELEMENT_RTM_SOURCES
    elements/zm_screen_base_graphics_item_element_rtm.cpp
    elements/zm_core_variable_elements_rtm.cpp
    elements/zm_core_screen_element_rtm.cpp
    elements/zm_core_system_variable_element_rtm.cpp
    elements/zm_core_driver_rw_elements_rtm.cpp
    elements/zm_core_driver_modbus_elements_rtm.cpp
    elements/zm_core_generator_elements_rtm.cpp
    elements/zm_core_database_elements_rtm.cpp
    # the ST and FBD programs' runs through their interpreter libraries
    elements/zm_core_program_elements_rtm.cpp)
