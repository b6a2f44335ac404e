// Block classes of the tests, in the library "Test": the interpreter's tests link them, and the
// tests' own build of the FBD interpreter library holds them, so that programs built with the
// model run through the runtime. Class 1 adds its inputs into the type of its output, class 2
// counts its runs, class 3 fails every run with 7.

#include "tests/zm_fbd_intrpr/zm_fbd_intrpr_test_blocks.h"

#include "zm_fbd_intrpr/zm_fbd_intrpr_blocks.h"

namespace {

using namespace zm_fbd_intrpr;

class Add final : public ZMFBDBlock
{
public:
    Zm::uint32_t Execute(ZMFBDBlockRun& run) override
    {
        double sum = 0.0;
        for (const CZMData& input : run.inputs)
            sum += input.to_double();
        for (CZMData& output : run.outputs)
            output.init_from_double(sum);
        return 0;
    }
};

class Count final : public ZMFBDBlock
{
public:
    Zm::uint32_t Execute(ZMFBDBlockRun& run) override
    {
        for (CZMData& output : run.outputs)
            output.init_from_double(output.to_double() + 1.0);
        return 0;
    }
};

class Fail final : public ZMFBDBlock
{
public:
    Zm::uint32_t Execute(ZMFBDBlockRun&) override { return 7; }
};

template <class Block> std::unique_ptr<ZMFBDBlock> make(const ZMFBDBlockPins&)
{
    return std::make_unique<Block>();
}

const ZMFBDBlockRegistration addRegistration{zm_fbd_test::kLibrary, zm_fbd_test::kAdd, make<Add>};
const ZMFBDBlockRegistration countRegistration{zm_fbd_test::kLibrary, zm_fbd_test::kCount,
                                               make<Count>};
const ZMFBDBlockRegistration failRegistration{zm_fbd_test::kLibrary, zm_fbd_test::kFail,
                                              make<Fail>};

} // namespace
