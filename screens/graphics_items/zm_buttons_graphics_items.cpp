/*
 * Draws the editor's buttons through one template method: it builds the frame from the item's
 * rectangle and flips, derives the pressed state from the settings and passes both to the
 * element's routine. The opacity that comes back is kept on the item.
 */
#include "screens/graphics_items/zm_buttons_graphics_items.h"

#include "screens/graphics_items/zm_graphics_item_registration_p.h"

#include <QPainter>

template <class S, double (*Routine)(QPainter*, const S&, const ZMItemPaintFrame&,
                                     const zm_buttons_paint::ButtonState&)>
void ZMEditorButtonGraphicsItem<S, Routine>::paint(QPainter* painter,
                                                   const QStyleOptionGraphicsItem*, QWidget*)
{
    const ZMItemPaintFrame frame{this->boundingRect(), this->getFlipVertically(),
                                 this->getFlipHorizontally()};
    if (const S* held = this->getSettings()) {
        // Worked out anew at each paint, so changed settings show at the next one; down on start
        // without two-state gives false.
        m_state.down = held->GetTwoState() && held->GetDownOnStart();
        this->m_opacity = Routine(painter, *held, frame, m_state);
        // Runs after the routine, so anything it draws lies over the button.
        this->PaintReachMark(painter, this->getHolder(), frame.rect);
        return;
    }
    // Built once: a default settings object costs a link GUID per field.
    static const S defaults;
    this->m_opacity = Routine(painter, defaults, frame, m_state);
}

// The template's paint() has its body only in this source, so a settings and routine pair without
// an instantiation here would fail to link.
template class ZMEditorButtonGraphicsItem<ZMPushButtonSettings, &zm_buttons_paint::PaintPushButton>;
template class ZMEditorButtonGraphicsItem<ZMImagesButtonSettings,
                                          &zm_buttons_paint::PaintImagesButton>;
template class ZMEditorButtonGraphicsItem<ZMSVGsButtonSettings, &zm_buttons_paint::PaintSvgsButton>;
template class ZMEditorButtonGraphicsItem<ZMPushButtonSettings_CustomizableButton,
                                          &zm_buttons_paint::PaintCustomizableButton>;
template class ZMEditorButtonGraphicsItem<ZMPushButtonSettings_CustomizableButton_SVG,
                                          &zm_buttons_paint::PaintCustomizableSvgButton>;

namespace {

ZM_BUTTON_KINDS(ZM_REGISTER_KIND_ITEM)

} // namespace
