// An ST interpreter library as built before the "FaultPlace" export: "Create" and the
// interpreter's interface only. Its interpreter takes any code and fails every run with a
// division by zero, so that a host shows how it tells a fault of a library that cannot say where.

#include "zm_common/plugins/zm_st_interpreter_interface.h"

namespace {

class FailingInterpreter final : public zm_st_interpretator::IZMSTInterpretator
{
public:
    Zm::uint32_t InitInterpretator(std::string) override { return 0; }
    void Destroy() override { delete this; }
    Zm::uint32_t Execute(zm_st_interpretator::IZMExecuteInterface*) override
    {
        return zm_st_interpretator::kResultDivisionByZero;
    }
};

} // namespace

extern "C" ZM_PLUGIN_EXPORT zm_st_interpretator::IZMSTInterpretator* Create(std::string*)
{
    return new FailingInterpreter();
}
