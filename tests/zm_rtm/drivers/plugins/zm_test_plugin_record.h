#pragma once

// What the test plug-ins remember and serve. Each test plug-in keeps one record for the whole
// library (all objects it made write into it) and exports it as "TestRecord", so a test that
// opened the library reads what the interpreters handed over and sets what the plug-in serves.
// Host and plug-ins are built by one compiler and standard library, so the record crosses as is.

#include <map>
#include <string>
#include <vector>

struct ZMTestPluginRecord
{
    // --- Seen by the plug-in, in order.
    std::vector<std::string> configurations; // every configuration text received
    std::vector<std::string> calls;          // "create:<folder>", "start", "stop", "destroy", ...
    std::vector<std::string> reads;          // "<name>|<address record>|<format>"
    std::vector<std::string> writes;         // "<name>|<address record>|<value>|<format>"
    int liveObjects = 0;

    // --- Served.
    std::map<std::string, double> values;     // read values by tag name; absent: value unchanged
    std::map<std::string, bool> readResults;  // by name; absent: true
    std::map<std::string, bool> writeResults; // by name; absent: true
    // By name: the R5 stand-in's station refuses the writes (after a true write result).
    std::map<std::string, bool> writesRefused;
    double error = 0.0;
    double failure = 0.0;
    bool createFails = false; // Create returns no object
    bool takesLists = false;  // the R5 stand-in answers readMany

    void clear() { *this = ZMTestPluginRecord(); }

    bool readResult(const std::string& name) const
    {
        auto found = readResults.find(name);
        return found == readResults.end() || found->second;
    }
    bool writeResult(const std::string& name) const
    {
        auto found = writeResults.find(name);
        return found == writeResults.end() || found->second;
    }
    // Serves the value of name into value when one is set.
    void serve(const std::string& name, double& value) const
    {
        auto found = values.find(name);
        if (found != values.end())
            value = found->second;
    }
};

using ZMTestRecordEntry = ZMTestPluginRecord*();
