// Present so that <zm_ide/editors/zm_editor.h> names a project header.
