#pragma once

// The rows of a border dictionary as the runtime tests write them.

#include "core/elements/zm_core_message_dictionary_elements.h"

namespace zm_test {

// The border dictionary's row of zone value.
inline ZMDictionaryMessageItem LimitRow(int value, const char* category, const char* message,
                                        const char* sound = "none", int playback = 0)
{
    ZMDictionaryMessageItem item;
    item.value = value;
    item.category = QLatin1String(category);
    item.message = QLatin1String(message);
    item.sound = QLatin1String(sound);
    item.playback = playback;
    return item;
}

} // namespace zm_test
