#pragma once

// The peak resident size of the test's own process, to show that something read from a file
// does not take the station's memory: reset the peak, do it, and compare.

#include <fstream>
#include <string>

namespace zm_test {

// The peak resident size of this process since the last reset, in KiB.
inline long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// Starts the peak anew at the present resident size.
inline void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace zm_test
