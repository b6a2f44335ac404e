// A block library for the block list's tests, library name "ZMTestBlocks": class 7 adds its two
// inputs; any other class id it does not know. Loaded from its own folder by file name.

#include "zm_common/plugins/zm_plugin_export.h"
#include "fbd/model/qzm_fs_fbd_interfaces.h"

namespace {

class Adder final : public CZMExecuteFBDBase
{
public:
    static fbd_draw_info Info() { return {"ADD", fbd_draw_info::Pins(3, 1), {}}; }
    void Init(IZMFBD& fbd) override
    {
        fbd.ClearFBDParams();
        fbd.SetFBDCaption(Info().caption);
        fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
        fbd.CreateAndAddFBDValueEntry(tdIN, "A", dtLREAL, 0, 0);
        fbd.CreateAndAddFBDValueEntry(tdIN, "B", dtLREAL, 0, 0);
        fbd.CreateAndAddFBDValueEntry(tdOUT, "S", dtLREAL, 0, 0);
    }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    Zm::uint32_t Execute(IZMFBD& fbd, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        if (fbd.GetValueFromDisableEntry(tdIN, 0, true))
            return 0;
        double a = 0, b = 0;
        const Zm::uint32_t code =
            fbd.GetValueFromEntryAsDouble(tdIN, 1, a) | fbd.GetValueFromEntryAsDouble(tdIN, 2, b);
        return code | fbd.SetValueToEntryAsDouble(tdOUT, 0, a + b, false);
    }
};

} // namespace

extern "C" ZM_PLUGIN_EXPORT void GetZMLibDescription(IZMFBDLibDescription* description)
{
    description->SetLibName("ZMTestBlocks");
    description->SetLinuxLibName("libzm_fs_test_blocks.so");
    description->SetTabHeader("Test blocks");
    description->RegisterFunctionalBlock(7, "Adder", "Adds A and B.", Adder::Info(), false);
}

extern "C" ZM_PLUGIN_EXPORT IZMExecuteFBD* GetZMClass(Zm::uint32_t classId)
{
    return classId == 7 ? new Adder : nullptr;
}
