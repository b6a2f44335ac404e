#pragma once

// A block class of the diagram tests that computes nothing: its caption, its number of inputs
// (it has one output) and its comment are those of the description it is made for, and its
// registration puts it in the built-in catalogue under the description's class id while the
// test runs. A description is a struct with kClass, kCaption, kInputs and kComment.

#include "fbd/model/qzm_fs_fbd_libraries.h"

#include <string>

namespace zm_fbd_test {

template <class Description> class InertBlock final : public CZMExecuteFBDBase
{
public:
    static fbd_draw_info Info()
    {
        return {Description::kCaption, fbd_draw_info::Pins(Description::kInputs, 1), {}};
    }
    static std::string Comment(unsigned) { return Description::kComment; }
    static IZMExecuteFBD* Make() { return new InertBlock; }

    void Init(IZMFBD& fbd) override { fbd.ClearFBDParams(); }
    fbd_draw_info GetDrawInfo(IZMFBD&) override { return Info(); }
    std::string GetCommentText(IZMFBD&) override { return Comment(0); }
    Zm::uint32_t Execute(IZMFBD&, CZMWorkingThreadMode, Zm::uint32_t&, QVariant*) override
    {
        return 0;
    }
};

template <class Description> struct InertBlockRegistration
{
    const ZMFBDEmbeddedRegistration registration{Description::kClass, InertBlock<Description>::Make,
                                                 InertBlock<Description>::Info,
                                                 InertBlock<Description>::Comment};
};

} // namespace zm_fbd_test
