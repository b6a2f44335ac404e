#pragma once

// How the FBD interpreter hands its host to the blocks it runs: the last argument of a block's
// Execute and Reset is a QVariant holding the host pointer under the meta type named
// "zm_fbd_interpretator::IZMExecuteInterface*". Block libraries that read device data at run time
// (the fire-alarm blocks) take the host out of it; a null argument, a variant of another type or a
// null pointer in it means no host (the development environment's simulation).
//
// The meta type is registered once, by zm_common, which both programs link and so never unloads:
// Qt keeps the first registration of a name for the process, with the copy and destroy functions
// of the library that made it, and a plug-in that registered it would leave every variant made
// after it was closed and opened again calling into code no longer mapped. So the variant is made
// only here, and the reading side below looks the type up by name without registering it: a
// block library builds against this header alone, without zm_common. The pointer is only copied:
// the variant owns nothing.

#include "zm_common/plugins/zm_fbd_interpreter_interface.h"

#include <QMetaType>
#include <QVariant>

namespace zm_fbd_interpretator {

inline constexpr char kHostTypeName[] = "zm_fbd_interpretator::IZMExecuteInterface*";

// A variant holding host under the host's meta type (in zm_common).
QVariant HostVariant(IZMExecuteInterface* host);

// The host in the argument, or null.
inline IZMExecuteInterface* HostFromVariant(const QVariant* value)
{
    if (!value || !value->isValid())
        return nullptr;
    const int type = QMetaType::type(kHostTypeName);
    if (type == QMetaType::UnknownType || value->userType() != type)
        return nullptr;
    return *static_cast<IZMExecuteInterface* const*>(value->constData());
}

} // namespace zm_fbd_interpretator
