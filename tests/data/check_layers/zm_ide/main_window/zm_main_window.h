// Present so that <zm_ide/main_window/zm_main_window.h> names a project header.
