#pragma once

// What the R5 client and server plug-ins share in reading their configuration: the "Parameters"
// element of the XML text the host hands them, its numeric attributes, and the folder each keeps
// its log in. Built into a static library linked into both plug-ins.
//
// Thread: any; nothing is kept between calls.
// Errors: by results only (nothing is logged here; each plug-in says what it refused).

#include <boost/property_tree/ptree.hpp>

#include <optional>
#include <string>

namespace zm_r5_config {

// The "Parameters" element of text when the text is XML and the element has content (attributes
// or children); nothing otherwise. parseError gets the parser's message when the text is no XML
// and is left alone otherwise.
std::optional<boost::property_tree::ptree> readParameters(const std::string& text,
                                                          std::string& parseError);

// An attribute read as a whole number (decimal, surrounding blanks allowed), or a decimal number:
// nothing when it is absent, holds anything besides the number, or lies outside the type's range.
std::optional<long long> integerAttribute(const boost::property_tree::ptree& node,
                                          const std::string& name);
std::optional<double> decimalAttribute(const boost::property_tree::ptree& node,
                                       const std::string& name);

// projectDir + "LOG/" + subfolder + "/" when that folder can be made and written, else the
// same below the user's state folder (zm_folders::FindWritableFolder), made on the way, with
// forward slashes only; empty for an empty projectDir, or when neither place takes files (said
// on standard error): no log.
std::string makeLogFolder(const std::string& projectDir, const std::string& subfolder);

} // namespace zm_r5_config
