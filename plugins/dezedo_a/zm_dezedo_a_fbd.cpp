/*
 * Exports the block library through three plain C functions that share the one list from
 * Classes(). An id goes through find() to its list entry, whose functions make the block or give
 * its text. An unknown id is no error: it yields null or an empty text.
 */
#include "plugins/dezedo_a/zm_dezedo_a_fbd.h"

#include "plugins/dezedo_a/zm_dezedo_a_fbd_classes.h"
#include "zm_common/plugins/zm_plugin_export.h"

#include <cstring>

using zm_dezedo_a_fbd::Classes;
using zm_dezedo_a_fbd::ZMFireClass;

namespace {

const ZMFireClass* find(unsigned classId)
{
    const auto& classes = Classes();
    // Id 0 must be refused before the subtraction, where an unsigned 0 would wrap. With twenty
    // classes, 20 gives entry 19 and 21 gives null.
    if (classId < 1 || classId > classes.size())
        return nullptr;
    return &classes[classId - 1];
}

} // namespace

extern "C" ZM_PLUGIN_EXPORT void GetZMLibDescription(IZMFBDLibDescription* description)
{
    description->SetLibName("zmdezedo_a_fbd.dll");
    description->SetLinuxLibName("libzm_dezedo_a_fbd.so");
    description->SetTabHeader("DEZEDO A");
    for (const ZMFireClass& block : Classes())
        description->RegisterFunctionalBlock(block.id, block.name, block.comment(), block.info(),
                                             false);
}

extern "C" ZM_PLUGIN_EXPORT IZMExecuteFBD* GetZMClass(Zm::uint32_t classId)
{
    const ZMFireClass* block = find(classId);
    return block ? block->make() : nullptr;
}

extern "C" ZM_PLUGIN_EXPORT void GetComment(unsigned classId, CZMFBDLibComment* comment)
{
    const ZMFireClass* block = find(classId);
    const std::string text = block ? block->comment() : std::string();
    // A text is taken up to its first zero byte.
    comment->SetFBDComment(std::string(text.c_str(), std::strlen(text.c_str())));
}
