#pragma once

// Where a fire-alarm device's registers lie on its panel: each loop has the block of 1000
// registers from 1000 x (p + 1), p the loop's place in the configuration dialog's loop list, and
// a device's register is that block's start plus the device address. A KDRN controller has three
// words, at its register and 400 and 600 above it, so a device's words stay inside its loop's
// block only while its address is at most MaxDeviceAddress.

namespace zm_fire_alarm_parts {

constexpr int kLoopBlock = 1000;
constexpr int kKdrnOffsets[] = {0, 400, 600};

constexpr int MaxDeviceAddress(bool kdrn)
{
    return kLoopBlock - 1 - (kdrn ? kKdrnOffsets[2] : 0);
}

} // namespace zm_fire_alarm_parts
