#include "zm_st_intrpr/zm_st_intrpr_tokens.h"

#include "zm_common/plugins/zm_plugin_export.h"

namespace zm_st_interpretator {

// Exported under its plain name, so that tools can read the words the plug-in knows.
#define ZM_ST_TOKEN_ROW(code, word) {code, word},
extern "C" ZM_PLUGIN_EXPORT const TokenRow TokensTable[kTokenRowCount] = {
    ZM_ST_INTERMEDIATE_WORDS(ZM_ST_TOKEN_ROW)};
#undef ZM_ST_TOKEN_ROW

} // namespace zm_st_interpretator
