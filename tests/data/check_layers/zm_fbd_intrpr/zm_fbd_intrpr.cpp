// The FBD interpreter uses the FBD model (level 1) but not the ST interpreter.
#include "fbd/model/qzm_fs_fbd_interfaces.h"
#include "zm_st_intrpr/zm_st_intrpr.h"
#include "zm_fbd_intrpr/zm_fbd_intrpr.h"
