// Present so that <zm_common/zm_value_p.h> names a project header.
