/*
 * Keeps the installed repaint function in one file-local pointer, which installing replaces and
 * repainting checks before each call.
 */
#include "core/elements/zm_core_program_link_end_element.h"

namespace zm_program_elements {

namespace {

HandlerRepaint s_fHandlerRepaint = nullptr;

} // namespace

void SetHandlerRepaint(HandlerRepaint repaint)
{
    s_fHandlerRepaint = repaint;
}

void RepaintHandler(QGraphicsItem* handler)
{
    if (handler && s_fHandlerRepaint)
        s_fHandlerRepaint(handler);
}

} // namespace zm_program_elements
