# The project model's base: registries, element tree, type table, factory, services, data files.
set(ZM_CORE_BASE_SOURCES
    base/zm_core_id_container.cpp
    base/zm_core_id_count_container.cpp
    base/zm_core_change_container.cpp
    base/zm_core_config_container.cpp
    base/zm_core_base_element.cpp
    base/zm_core_editable_element.cpp
    base/zm_core_element_type.cpp
    # where each kind may stand in a project file
    base/zm_core_element_placement.cpp
    # the data-source families' kinds and facts
    base/zm_driver_family.cpp
    base/zm_core_element_naming.cpp
    base/zm_core_element_count.cpp
    base/zm_core_property_tree.cpp
    # the project file reader of both programs
    base/zm_core_project_file_text.cpp
    base/zm_core_project_file_stream.cpp
    base/zm_core_project_file_reader.cpp
    # the file a load reads, for what the load reports
    base/zm_core_loading_file.cpp
    # the stored properties a load does not know
    base/zm_core_unknown_properties.cpp
    # an element of a stored kind this program does not know, kept as it was read
    base/zm_core_unknown_kind_element.cpp
    # the links a load finds without their far element
    base/zm_core_missing_links.cpp
    base/zm_core_project_file_streamed.cpp
    # the project file's and the runtime project file's XML, written as a stream
    base/zm_core_xml_file_writer.cpp
    # the runtime project file as the export writes it
    base/zm_core_runtime_project_writer.cpp
    base/zm_core_ide_services.cpp
    base/zm_core_operator_log.cpp
    # what the project alone says of a value stored from outside the cycle (zm_core_outside_write)
    base/zm_core_outside_write_model.cpp
    # the library text item's icon
    base/zm_core_pictures.qrc
    base/zm_tree_node_elements_factory.cpp
    # message categories and units of measure from the installed data files
    base/zm_core_program_files.cpp
    base/zm_core_template_file.cpp
    base/zm_core_categories_container.cpp
    base/zm_core_dimensions_container.cpp)
# The development environment's project core and project file, and the code of the base that
# asks that core; the runtime has its own core.
set(ZM_CORE_BASE_IDE_SOURCES
    base/zm_core.cpp
    base/zm_core_project_file.cpp
    base/zm_core_config_container_ide.cpp)
# The screen item element templates: edit hints, editor context and undo steps.
list(APPEND ZM_CORE_BASE_SOURCES base/zm_core_settings_item_editing.cpp)
# The runtime's project core and what its elements need at run time: the stage dispatch, the
# value-holding elements, the workstation settings container.
set(ZM_CORE_BASE_RTM_SOURCES
    base/zm_core_rtm.cpp
    base/zm_core_base_element_rtm.cpp
    base/zm_core_date_time_keeper.cpp
    base/zm_core_datable_element.cpp
    base/zm_core_value_links.cpp
    # whether a number can be stored into a type as that number
    base/zm_core_value_fit.cpp
    # whether a value stored from outside the cycle (R5, the operator) takes effect
    base/zm_core_outside_write.cpp
    base/zm_core_arm_settings_container.cpp
    # the value archive in PostgreSQL: the queue from the cycle, the spill file, the run watch and
    # the journal, the writer, cleaning and export, the reader (a trend's history)
    base/zm_core_value_archive_queue.cpp
    base/zm_core_value_archive_spill.cpp
    base/zm_core_value_archive.cpp
    base/zm_core_value_archive_ends.cpp
    base/zm_core_value_archive_run_watch.cpp
    base/zm_core_value_archive_hand_lines.cpp
    base/zm_core_value_archive_journal.cpp
    base/zm_core_value_archive_export_file.cpp
    base/zm_core_value_archive_reader.cpp
    base/zm_core_value_archive_watch.cpp
    base/zm_core_value_archive_writer.cpp
    # the cycle: the worker thread, one stage over the project, plug-in binding
    base/zm_main_thread.cpp
    base/zm_save_protocol_thread.cpp
    base/zm_thread_end.cpp
    base/zm_core_rtm_cycle.cpp
    base/zm_core_rtm_libraries.cpp
    base/zm_core_library_loader.cpp
    base/zm_core_rtm_command_container.cpp
    # the drivers' runtime base and the factory of their interpreters
    base/zm_core_driver_base_element.cpp
    # the programs' bindings to the ST and FBD interpreter libraries
    base/zm_program_interpetators.cpp)
