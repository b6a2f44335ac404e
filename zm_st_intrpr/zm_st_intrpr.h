#pragma once

// The interpreter object behind the plug-in's interface: loading a code text, one run per
// Execute, and the exchange of the program's inputs and outputs with the host.

#include "zm_common/plugins/zm_st_code_places.h"
#include "zm_common/plugins/zm_st_interpreter_interface.h"
#include "zm_st_intrpr/zm_st_intrpr_code.h"

#include <QString>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zm_st_interpretator {

class CZM_STInterpretator : public CZM_STInterpretator_Code, public IZMSTInterpretator
{
public:
    Zm::uint32_t InitInterpretator(std::string code) override;
    void Destroy() override;
    Zm::uint32_t Execute(IZMExecuteInterface* host) override;
    // The loop passes and calls each later run may take (the "SetRunBudget" export).
    void SetRunBudget(Zm::uint32_t budget) { runBudget_ = budget; }
    // The table of places of the code loaded last (the "SetCodePlaces" export).
    void SetCodePlaces(std::string places)
    {
        placesText_ = std::move(places);
        places_.reset();
    }
    // The source line and column of the instruction the last run failed at, from the table of
    // places given with the code, else from the code's head (the "FaultPlace" export); false
    // when that run did not fail at an instruction or there is no table. The table is read
    // here, on the first call after a load, so that neither loading nor running pays for it.
    bool FaultPlace(Zm::uint32_t& line, Zm::uint32_t& column);

private:
    Zm::uint32_t Load();
    Zm::uint32_t FillVariablesList();
    Zm::uint32_t ExecuteInitVars();
    Zm::uint32_t UpdateInEntries(IZMExecuteInterface* host);
    Zm::uint32_t UpdateOutEntries(IZMExecuteInterface* host);

    // The names of the inputs and outputs as the host receives them, made once per load.
    struct HostEntry
    {
        Var* var;
        QString name;
    };
    std::vector<HostEntry> inputs_;
    std::vector<HostEntry> outputs_;
    bool hostEntryMissing_ = false;
    // What a failed run left on the value stack is dropped before the next one.
    std::size_t stackDepthAtStart_ = 0;
    Zm::uint32_t runBudget_ = kDefaultRunBudget;
    std::string placesText_; // given by the host; empty: the places are at the code's head
    std::unique_ptr<zm_st_places::Table> places_; // read at the first FaultPlace after a load
};

} // namespace zm_st_interpretator
