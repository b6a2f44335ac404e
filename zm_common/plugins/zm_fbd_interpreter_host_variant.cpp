/*
 * Boxes a host pointer under its named meta type.
 */
#include "zm_common/plugins/zm_fbd_interpreter_host_variant.h"

namespace zm_fbd_interpretator {

QVariant HostVariant(IZMExecuteInterface* host)
{
    static const int type = qRegisterMetaType<IZMExecuteInterface*>(kHostTypeName);
    // QVariant copies the pointer from this address.
    return QVariant(type, &host);
}

} // namespace zm_fbd_interpretator
