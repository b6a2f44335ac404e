# A list of libraries in a variable, one of them built from another variable.
set(ZM_FIELDS_FLAVOUR rtm)
set(ZM_COMMON_FIELDS Qt5::Gui zm_core_${ZM_FIELDS_FLAVOUR})
