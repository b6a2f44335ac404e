#pragma once

// The function blocks the FBD interpreter runs, and the catalogue it finds them in. A block
// class is known by the library name and class id of the block record ("Embedded" for the
// built-in blocks); a block library registers a maker for each of its classes with a
// ZMFBDBlockRegistration constant in its own file, so the catalogue knows the classes whose code
// is linked into the interpreter. A diagram holding a block of a class no registration names is
// refused as a whole, with the block named.
//
//   std::unique_ptr<ZMFBDBlock> makeMove(const ZMFBDBlockPins&) { return ...; }
//   const ZMFBDBlockRegistration moveRegistration{kEmbeddedLibrary, 1001, makeMove};
//
// Ownership: the interpreter owns the blocks it makes; the catalogue holds plain function
// pointers. A registration removes its own entry when its library unloads; of two registrations
// of one class the newer makes the blocks and the older takes over again when it goes.
// Thread: registrations are made while the library loads; Find from the worker thread.
// Errors: a block's Execute returns 0 or a code of its own, which fails the run.

#include "zm_common/values/qzm_data.h"
#include "zm_common/values/zm_types.h"

#include <memory>
#include <string>
#include <vector>

namespace Zm {
class CZMEntrySettings;
class CZMFBDSettings;
} // namespace Zm
namespace zm_fbd_interpretator {
class IZMExecuteInterface;
}

namespace zm_fbd_intrpr {

inline constexpr char kEmbeddedLibrary[] = "Embedded";

// What a block is made from: its record and its pins, inputs and outputs in pin order.
struct ZMFBDBlockPins
{
    const Zm::CZMFBDSettings& record;
    const std::vector<Zm::CZMEntrySettings>& inputs;
    const std::vector<Zm::CZMEntrySettings>& outputs;
};

// One run of a block: the present values of its input pins, and its output pins' values, which
// start as the pins' stored values and are kept from run to run.
struct ZMFBDBlockRun
{
    const std::vector<CZMData>& inputs;
    std::vector<CZMData>& outputs;
    zm_fbd_interpretator::IZMExecuteInterface* host;
};

class ZMFBDBlock
{
public:
    virtual ~ZMFBDBlock() = default;
    // 0, or a failure code of the block.
    virtual Zm::uint32_t Execute(ZMFBDBlockRun& run) = 0;
};

using ZMFBDBlockMaker = std::unique_ptr<ZMFBDBlock> (*)(const ZMFBDBlockPins& pins);

class ZMFBDBlockCatalogue
{
public:
    // The maker of the class, or null.
    static ZMFBDBlockMaker Find(const std::string& library, Zm::uint32_t classId);
};

class ZMFBDBlockRegistration
{
public:
    ZMFBDBlockRegistration(std::string library, Zm::uint32_t classId, ZMFBDBlockMaker maker);
    ~ZMFBDBlockRegistration();
    ZMFBDBlockRegistration(const ZMFBDBlockRegistration&) = delete;
    ZMFBDBlockRegistration& operator=(const ZMFBDBlockRegistration&) = delete;

private:
    std::string m_sLibrary;
    Zm::uint32_t m_uClassId;
    ZMFBDBlockMaker m_Maker;
};

} // namespace zm_fbd_intrpr
