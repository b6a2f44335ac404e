#pragma once

// How the FBD interpreter hands its host to the blocks it runs: the last argument of a block's
// Execute and Reset is a QVariant holding the host pointer under the meta type named
// "zm_fbd_interpretator::IZMExecuteInterface*". Block libraries that read device data at run time
// (the fire-alarm blocks) take the host out of it; a null argument, a variant of another type or a
// null pointer in it means no host (the development environment's simulation).
//
// The meta type is registered by name on first use on either side, so the interpreter and a block
// library loaded beside it meet on one id. The pointer is only copied: the variant owns nothing.

#include "zm_common/plugins/zm_fbd_interpreter_interface.h"

#include <QMetaType>
#include <QVariant>

Q_DECLARE_METATYPE(zm_fbd_interpretator::IZMExecuteInterface*)

namespace zm_fbd_interpretator {

inline QVariant HostVariant(IZMExecuteInterface* host)
{
    return QVariant::fromValue(host);
}

// The host in the argument, or null.
inline IZMExecuteInterface* HostFromVariant(const QVariant* value)
{
    if (!value || !value->canConvert<IZMExecuteInterface*>())
        return nullptr;
    return value->value<IZMExecuteInterface*>();
}

} // namespace zm_fbd_interpretator
