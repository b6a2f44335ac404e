// The family's block library is built once for both programs: the FBD block interface and the
// plain value code pass, the project model does not.
#include "fbd/model/qzm_fs_fbd_interfaces.h"
#include "zm_common/zm_value.h"
#include "core/base/zm_model.h"
