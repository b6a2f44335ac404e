#pragma once

// Internal to zm_core and its tests: the file device through which ZMCore::ZMSave writes the
// project and its backup copy, so that a test can make writing fail the way a full disk does.
// Production code never sets it.
//
// Ownership: the factory hands the save a new device it then owns.
// Thread: GUI thread.
// Errors: the device reports write failures through its results, as QSaveFile does.

#include <QSaveFile>
#include <QString>

#include <functional>
#include <memory>

namespace zm_core_detail {

using SaveFileFactory = std::function<std::unique_ptr<QSaveFile>(const QString& path)>;

// Replaces the factory; an empty one restores plain QSaveFile.
void SetSaveFileFactory(SaveFileFactory factory);

} // namespace zm_core_detail
