#pragma once

// What the buttons' painting routines share: the painter scope every paint runs in.

#include "screens/graphics_items/zm_item_paint_p.h"

#include <QPainter>

namespace zm_buttons_paint {

// Saves the painter, switches antialiasing on and sets the settings' opacity; restores on exit.
class PaintScope
{
public:
    template <class S> PaintScope(QPainter* painter, const S& s) : m_pPainter(painter)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        opacity = zm_item_paint::Opacity(s.Transparency(), s.Visibility());
        painter->setOpacity(opacity);
    }
    ~PaintScope() { m_pPainter->restore(); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    double opacity = 0;

private:
    QPainter* m_pPainter;
};

} // namespace zm_buttons_paint
