# Settings classes of the non-graphic elements: held by value in their element, stored as
# property children, described for the property sheet.
set(ZM_CORE_SETTINGS_SOURCES
    # the field table every settings class is described by
    settings/zm_settings_field_table.cpp
    settings/zm_project_settings.cpp
    settings/zm_arm_settings.cpp
    settings/zm_channel_settings.cpp
    settings/zm_settings_link_field.cpp
    settings/zm_variable_settings.cpp
    settings/zm_filter_settings.cpp
    settings/zm_system_variable_settings.cpp
    settings/zm_message_dictionary_settings.cpp
    settings/zm_users_group_settings.cpp
    settings/zm_user_settings.cpp
    settings/zm_password_rules.cpp
    settings/zm_resources_library_settings.cpp
    settings/zm_resources_item_settings.cpp
    settings/zm_group_node_settings.cpp
    settings/zm_screen_settings.cpp
    settings/zm_screen_variable_settings.cpp
    # programs and the stored FBD diagram records
    settings/zm_program_settings_p.cpp
    settings/zm_program_st_settings.cpp
    settings/zm_program_st_variable_settings.cpp
    settings/zm_program_fbd_settings.cpp
    settings/zm_program_fbd_variable_settings.cpp
    settings/qzm_fs_settings.cpp
    settings/qzm_fs_settings_binary.cpp
    # data sources: the shared processing and external-data parts, drivers, tags, registers,
    # generators, databases and queries
    settings/zm_processing_data_settings.cpp
    settings/zm_driver_rw_settings.cpp
    settings/zm_driver_tag_settings.cpp
    settings/zm_driver_rw_tag_settings.cpp
    settings/zm_driver_modbus_settings_p.cpp
    settings/zm_driver_modbus_tcp_settings.cpp
    settings/zm_driver_modbus_rtu_settings.cpp
    settings/zm_driver_modbus_register_settings.cpp
    settings/zm_generator_settings.cpp
    settings/zm_database_settings.cpp)
# The flavours' own settings behaviour.
set(ZM_CORE_SETTINGS_IDE_SOURCES settings/zm_screen_settings_ide.cpp)
set(ZM_CORE_SETTINGS_RTM_SOURCES settings/zm_screen_settings_rtm.cpp)
