#pragma once

// Internal to zm_core and its tests: the file device through which ZMCore::ZMSave writes, so that
// a test can make writing fail the way a full disk does. Production code never sets it.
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

// The deepest nesting the project file reader accepts, in XML element levels.
inline constexpr int kMaxXmlDepth = 512;

// True when the XML text nests elements more than limit levels deep, counted the way the XML
// parser descends (comments, CDATA, processing instructions and declarations do not nest).
bool XmlNestedDeeperThan(const char* data, std::size_t size, int limit);

} // namespace zm_core_detail
