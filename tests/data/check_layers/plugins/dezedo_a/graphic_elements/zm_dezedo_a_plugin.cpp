// The family's graphic elements share its block library's header.
#include <plugins/dezedo_a/zm_dezedo_a_blocks.h>
