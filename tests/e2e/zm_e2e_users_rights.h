#pragma once

// What the two halves of the users and screen rights end-to-end test share: the names and
// passwords the engineer gives in the development environment, which the runtime's half logs in
// with, and the runtime project file the first half exports.

namespace zm_e2e::users_rights {

inline constexpr char kRuntimeFile[] = "users_rights.rtm";
inline constexpr char kAdministratorPassword[] = "Adm1n-plant";
inline constexpr char kGroup[] = "Operators";
inline constexpr char kUser[] = "Operator";
inline constexpr char kLogin[] = "operator";
inline constexpr char kPassword[] = "0perator-shift";
inline constexpr char kSurname[] = "Smith";
inline constexpr char kName[] = "Anna";

} // namespace zm_e2e::users_rights
