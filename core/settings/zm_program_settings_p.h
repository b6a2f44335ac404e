#pragma once

// What the settings of ST and FBD programs and their variables share: the stored keys they have in
// common, the execution-method row of the property sheet and the reading of 32-bit unsigned
// numbers. Private to core/settings/; include from .cpp files only (it brings in
// Boost.PropertyTree).
//
// Thread: plain functions on the caller's trees; any thread.
// Errors: none thrown; readers leave their target untouched and return false.

#include "core/base/zm_core_property_tree.h"
#include "zm_common/values/zm_types.h"

#include <QString>

#include <string>

namespace zm_program_settings {

// Stored keys and the property-sheet editor kind of the execution method.
inline constexpr char kExecutionMethod[] = "execution_method";
inline constexpr char kExecutionMethodEditor[] = "execution_method";
inline constexpr char kDirection[] = "direction";

// The sheet group of the execution method and its row title, source texts of the context
// "QObject".
inline constexpr char kExecutionGroup[] = "Execution";
inline constexpr char kExecutionMethodTitle[] = "Execution Method";

// A whole decimal number from 0 to 4294967295 (blanks around it allowed) into out.
bool ReadUInt32(const std::string& text, Zm::uint32_t& out);
// The decimal text of value.
std::string UInt32Text(const Zm::uint32_t& value);
// The value attribute of a stored property or an edited row, read as by ReadUInt32.
bool ReadUInt32Value(const boost::property_tree::ptree& property, Zm::uint32_t& out);

} // namespace zm_program_settings
