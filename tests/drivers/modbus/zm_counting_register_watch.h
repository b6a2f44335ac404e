#pragma once

// What a test of misbehaving devices sees of registers that count up, each in a range of its own:
// a value outside its register's range was borrowed from another request, one below the last
// value of its register went back in time.

#include <map>
#include <set>
#include <utility>

namespace zm_test {

struct CountingRegisterWatch
{
    std::set<std::pair<unsigned, double>> foreign; // register, value
    std::set<std::pair<unsigned, double>> wentBack;
    std::map<unsigned, double> last;

    void Seen(unsigned address, double value, double low, double high)
    {
        if (value < low || value > high)
            foreign.insert({address, value});
        if (last.count(address) && value < last[address])
            wentBack.insert({address, value});
        last[address] = value;
    }
};

} // namespace zm_test
