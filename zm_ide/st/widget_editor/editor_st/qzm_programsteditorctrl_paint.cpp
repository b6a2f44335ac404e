/*
 * Paints the editor through an off-screen pixmap. A paint event that covers the whole widget
 * redraws the pixmap first, while a smaller one only copies its rectangle out of what was drawn
 * before. Drawing gathers the text model, selection, scroll position and caret place into one
 * scene, which a painter object made for that single call turns into the picture.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_painter.h"

#include "zm_common/process/zm_assert.h"

#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>

void QProgramSTEditorCtrl::paintEvent(QPaintEvent* event)
{
    std::lock_guard<std::mutex> guard(m_PaintMutex);
    if (m_BackBuffer.isNull() || m_BackBuffer.size() != size())
        m_BackBuffer = QPixmap(size());
    if (event->rect() == m_BackBuffer.rect()) {
        QPainter painter(&m_BackBuffer);
        DrawControl(&painter);
    }
    QPainter screen(this);
    screen.drawPixmap(event->rect(), m_BackBuffer, event->rect());
    m_bNotPainted = false;
}

void QProgramSTEditorCtrl::DrawControl(QPainter* painter)
{
    ZM_ASSERT(m_pVScrollBar);
    ZM_ASSERT(m_pHScrollBar);
    // Returning here leaves the pixmap as it was, so the screen keeps the earlier picture until
    // the update has ended.
    if (m_nUpdateCount > 0 || !Geometry().IsValid())
        return;
    InitCharsParams();
    ZMST_PaintScene scene;
    scene.strings = m_pDisplayStrings;
    scene.sections = m_pSections;
    scene.attributes = m_pSyntaxAttributes;
    scene.bookmarks = m_pBookmarks;
    scene.selection = &m_Selection;
    scene.geometry = &m_Geometry;
    scene.scroll = QPoint(m_pHScrollBar->value(), m_pVScrollBar->value());
    scene.focused = m_bFocused;
    scene.findShown = m_Search.IsActive();
    scene.overwrite = m_Editing.IsOverwrite();
    scene.errorLine = m_nErrorLine;
    scene.backBuffer = &m_BackBuffer;
    scene.caretShown = CaretPosToPoint(m_Selection.caret, scene.caretPoint);
    ZMST_EditorPainter(scene).Paint(painter);
}
