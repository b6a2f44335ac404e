#pragma once

// The values the property sheet's number editors offer, kept in one place for both ends of the
// sheet: the spin-box editor kinds of fixed ends ("percent": 0 to 100) and the attributes under
// which a described row states a range of its own. A settings row without a range takes its
// editor kind's (core/settings/zm_settings_field_table.h); a row whose range is not its kind's
// is described with "lowest" and "highest", and the sheet's editor then offers exactly that.
//
// Thread: any (constant tables). Errors: none.

namespace zm_settings {

// Attribute names of a described row's own range (numbers in zm_ptree's double form).
inline constexpr char kSheetLowest[] = "lowest";
inline constexpr char kSheetHighest[] = "highest";
// Attribute name of a described text row's length: the most characters an edit may hold.
inline constexpr char kSheetLongest[] = "longest";

// The range of a sheet editor kind that is a spin box of fixed ends; false for any other kind
// (the floating kinds, bounded only by their type, among them).
bool EditorRange(const char* editor, double& lowest, double& highest);

// What the editor of a row of kind editor offers when the row accepts lowest to highest: the
// values both the row and the kind take (the row's alone when the kind has no fixed ends, or
// when the two share none). False when that is the kind's own range, which the sheet knows.
bool SheetRange(const char* editor, double& lowest, double& highest);

} // namespace zm_settings
