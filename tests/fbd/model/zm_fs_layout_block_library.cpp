// A block library built only against the hand-written host layout (zm_fs_library_layout.h),
// library name "ZMLayoutBlocks". Class 3 declares pins through several kinds of slots and its
// step reads and writes them through the host and through the pin interface, so a slot that
// moved shows as a wrong value, a wrong code or a crash.
//
// Pins: inputs "" (disable), X1, X2 (LREAL), T (text "abc"), E (default pin), EXTRA; outputs
// HEAD (a default pin inserted before the others), S (LREAL), N (DINT).
// Step: HEAD = E + 1, S = X1 + X2, N = 100 * inputs + length of T; a failed check of the host's
// own answers returns 70 and up. The block object itself is the program's IZMExecuteFBD (whose
// slots the layout test compares), so the host's calls into it are calls of that type; the
// library reaches the host only through the hand-written Host. That view of the host is what a
// separately built library has, so this file is built without the sanitizer's type check.

#include "tests/fbd/model/zm_fs_library_layout.h"
#include "zm_common/plugins/zm_plugin_export.h"

namespace {

using namespace zm_layout;

// The host as the library was built to see it.
Host& AsBuilt(IZMFBD& fbd)
{
    return reinterpret_cast<Host&>(fbd);
}

class Mix final : public IZMExecuteFBD
{
public:
    static fbd_draw_info Info() { return {"MIX", fbd_draw_info::Pins(6, 3), {}}; }
    std::string GetCommentText(IZMFBD&) override { return "Mixes its inputs."; }
    void Init(IZMFBD& host) override
    {
        Host& fbd = AsBuilt(host);
        fbd.ClearFBDParams();
        fbd.SetFBDCaption(Info().caption);
        fbd.CreateAndAddFBDValueEntry(tdIN, "", 0);
        fbd.CreateAndAddFBDValuesEntry(tdIN, "X", dtLREAL, 0, 2, 0);
        fbd.CreateAndAddFBDStringEntry(tdIN, "T", "abc", 0);
        fbd.CreateEntry(tdIN, "E");
        fbd.CreateAndAddFBDValueEntry(tdOUT, "S", dtLREAL, 0, 0);
        fbd.CreateAndAddFBDValueEntry(tdOUT, "N", dtDINT, 0, 0);
        fbd.InsertEntry(0, tdOUT, "HEAD");
        fbd.GetOrAddEntry(9, tdIN, "EXTRA");
    }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    void Update(IZMFBD&) override {}
    U Start(IZMFBD&) override { return 0; }
    U Stop(IZMFBD&) override { return 0; }
    U Execute(IZMFBD& host, CZMWorkingThreadMode, U&, QVariant*) override
    {
        Host& fbd = AsBuilt(host);
        if (fbd.GetValueFromDisableEntry(tdIN, 0, true))
            return 0;
        if (U code = checkHost(fbd))
            return code;
        double x1 = 0, x2 = 0;
        std::string text;
        U code = fbd.GetValueFromEntryAsDouble(tdIN, 1, x1) |
                 fbd.GetValueFromEntryAsDouble(tdIN, 2, x2) |
                 fbd.GetValueFromEntryAsString(tdIN, 3, text);
        Pin* e = fbd.Entry(tdIN, 4);
        if (!e || static_cast<void*>(e->GetParentFBD()) != static_cast<void*>(&fbd))
            return 72;
        const double head = e->Update().Data()->to_double() + 1;
        code |= fbd.SetDoubleValueToEntryByDimension(tdOUT, 0, head, dtUSINT, false);
        code |= fbd.SetValueToEntryAsDouble(tdOUT, 1, x1 + x2, false);
        const int n = int(100 * fbd.GetEntryInCount() + long(text.size()));
        return code | fbd.SetValueToEntryAsInt(tdOUT, 2, n, false);
    }
    U Reset(IZMFBD& host, CZMWorkingThreadMode, bool, U&, QVariant*) override
    {
        AsBuilt(host).ResetAllEntry();
        return 0;
    }
    void Destroy() override { delete this; }
    bool IsEditor(IZMFBD&) override { return false; }
    bool ShowEditor(IZMFBD&, QWidget*) override { return false; }

private:
    static U checkHost(Host& fbd)
    {
        Zm::CZMFBDSettings record;
        fbd.GetFBDSettings(record);
        if (record.class_id != 3 || fbd.GetFBDClassID() != 3)
            return 70;
        if (fbd.GetDrawType() != CZMFBDDrawType::Rectangle || fbd.GetFBDCaption() != "MIX")
            return 71;
        return 0;
    }
};

} // namespace

extern "C" ZM_PLUGIN_EXPORT void GetZMLibDescription(IZMFBDLibDescription* description)
{
    description->SetLibName("ZMLayoutBlocks");
    description->SetLinuxLibName("libzm_fs_layout_blocks.so");
    description->SetTabHeader("Layout blocks");
    description->RegisterFunctionalBlock(3, "Mix", "Mixes its inputs.", Mix::Info(), false);
}

extern "C" ZM_PLUGIN_EXPORT IZMExecuteFBD* GetZMClass(Zm::uint32_t classId)
{
    return classId == 3 ? new Mix : nullptr;
}
