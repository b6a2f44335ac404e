#pragma once

// The two-way table between element kinds and their type names in the project file, unique in
// both directions. Most code needs only the lookups of zm_core_element_type.h; this header is for
// code that walks the table itself.
//
// Ownership: process-wide, built once on first use (thread-safe) and kept until the process ends.
// Thread: read-only after construction, so any thread may read it.
// Errors: none.

#include "core/base/zm_core_element_type.h"

#include <boost/bimap.hpp>

#include <string>

using ZMElementTypeBimap = boost::bimap<ZMElementType, std::string>;

const ZMElementTypeBimap& GetElementTypeBimap();
