#pragma once

// The built-in blocks a stored diagram may hold that compute nothing (kept so that such diagrams
// load): which blocks they are, and the one wording of that fact, which the export's warning,
// the placing of such a block and the start of a simulation share.
//
// Thread: any for ComputesNothing; the texts are translated on the GUI thread. Errors: none.

#include "core/settings/qzm_fs_settings.h"

#include <QString>

namespace zm_fbd_idle {

// Whether the block is switched on and of a built-in class that computes nothing.
bool ComputesNothing(const Zm::CZMFBDSettings& block);
// "The block "<name>" (class <id>)<where> computes nothing: ...", one sentence; where names the
// block's place with a leading space (" in the program ..."), or is empty.
QString Fact(const QString& name, Zm::uint32_t classId, const QString& where = {});
// The block's title, or fallback when it has none.
QString NameOf(const Zm::CZMFBDSettings& block, const QString& fallback = {});

} // namespace zm_fbd_idle
