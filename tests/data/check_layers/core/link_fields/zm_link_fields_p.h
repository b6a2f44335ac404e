// Present so that "zm_link_fields_p.h" names a file beside its includer.
