#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditorctrl.h"

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_sections.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_settings.h"
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_stringitem.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

const char kEditor[] = "editor";

// Strictly inside, the rectangle's last column and row excluded.
bool PointInRect(const QPoint& point, const QRect& rect)
{
    return rect.adjusted(0, 0, -1, -1).contains(point, true);
}

} // namespace

void QProgramSTEditorCtrl::UpdateScrollPosition(bool reset)
{
    ZM_ASSERT(m_pHScrollBar);
    ZM_ASSERT(m_pVScrollBar);
    const ZMST_EditorGeometry& geometry = Geometry();
    if (geometry.LineHeight() == 0)
        return;
    disconnect(m_pVScrollBar, &QScrollBar::valueChanged, this,
               &QProgramSTEditorCtrl::OnVScrollSliderMoved);
    disconnect(m_pHScrollBar, &QScrollBar::valueChanged, this,
               &QProgramSTEditorCtrl::OnHScrollSliderMoved);
    const int vertical = geometry.VerticalScrollMax(m_pSections->GetIndexesCount());
    if (vertical >= 0) {
        m_pVScrollBar->setRange(0, vertical);
        if (reset)
            m_pVScrollBar->setValue(0);
        m_pVScrollBar->show();
    } else {
        m_pVScrollBar->hide();
        m_pVScrollBar->setValue(0);
    }
    const int horizontal = geometry.HorizontalScrollMax(m_pDisplayStrings->GetMaxLineLength());
    if (horizontal >= 0) {
        m_pHScrollBar->setRange(0, horizontal);
        if (reset)
            m_pHScrollBar->setValue(0);
        m_pHScrollBar->show();
    } else {
        m_pHScrollBar->hide();
        m_pHScrollBar->setValue(0);
    }
    connect(m_pVScrollBar, &QScrollBar::valueChanged, this,
            &QProgramSTEditorCtrl::OnVScrollSliderMoved);
    connect(m_pHScrollBar, &QScrollBar::valueChanged, this,
            &QProgramSTEditorCtrl::OnHScrollSliderMoved);
}

void QProgramSTEditorCtrl::UpdateScrollStyle()
{
    const editorst::Parameters& p = editorst::Parameters::instance();
    const std::string vertical = p.get<std::string>(kEditor, "scrollbar-vertical:style");
    const std::string horizontal = p.get<std::string>(kEditor, "scrollbar-horizontal:style");
    if (m_pVScrollBar && !vertical.empty())
        m_pVScrollBar->setStyleSheet(QString::fromStdString(vertical));
    if (m_pHScrollBar && !horizontal.empty())
        m_pHScrollBar->setStyleSheet(QString::fromStdString(horizontal));
}

void QProgramSTEditorCtrl::OnVScrollSliderMoved(int /*value*/)
{
    HideCaret();
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::OnHScrollSliderMoved(int /*value*/)
{
    HideCaret();
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::wheelEvent(QWheelEvent* event)
{
    QFrame::wheelEvent(event);
    if (m_bPopupShown || !m_pVScrollBar || !m_pHScrollBar)
        return;
    const editorst::Parameters& p = editorst::Parameters::instance();
    const int direction = event->angleDelta().y() <= 0 ? 1 : -1;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ControlModifier)
        return;
    // A step of any size the options hold moves at most to the end of the bar: the sum is taken
    // wide, so that a step near the end of an int does not wrap round to the other end.
    const auto scroll = [direction](QScrollBar* bar, int step) {
        const long long to = static_cast<long long>(bar->value()) +
                             static_cast<long long>(direction) * static_cast<long long>(step);
        bar->setValue(static_cast<int>(std::clamp<long long>(to, bar->minimum(), bar->maximum())));
    };
    if (modifiers & Qt::ShiftModifier)
        scroll(m_pHScrollBar, p.get<int>(kEditor, "horizontal-wheel:size"));
    else
        scroll(m_pVScrollBar, p.get<int>(kEditor, "vertical-wheel:size"));
}

// A click on the plus/minus box of a section's first line folds or unfolds that section.
bool QProgramSTEditorCtrl::FoldingClick(const QPoint& point)
{
    const int row = Geometry().RowAt(point.y());
    const int line = m_pSections->GetIndex(row + m_pVScrollBar->value());
    if (line < 0)
        return false;
    ZMST_Section* section = m_pDisplayStrings->GetSection(line);
    ZM_ASSERT(section != nullptr && "pSection");
    if (section == m_pSections->GetRootSection() || line != section->m_nFirstLine)
        return false;
    if (!GetFoldingAreaPlusMinusButtonRect(row).adjusted(0, 0, 1, 1).contains(point))
        return false;
    CollapseExpandSection(section);
    return true;
}

void QProgramSTEditorCtrl::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    if (m_bPopupShown)
        return;
    setFocus(Qt::OtherFocusReason);
    m_Search.Stop();
    if (event->buttons() != Qt::LeftButton || !m_pVScrollBar || !m_pHScrollBar)
        return;
    const QPoint point = event->localPos().toPoint();
    const editorst::Parameters& p = editorst::Parameters::instance();
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (PointInRect(point, GetDrawRect(-1, gdrText))) {
        m_bMouseSelecting = true;
        SetCaretPos(point, event->modifiers() & Qt::ControlModifier,
                    event->modifiers() & Qt::ShiftModifier);
    } else if (InLineColumns(point, true)) {
        m_bMouseSelecting = true;
        SelectLine(point, event->modifiers() & Qt::ShiftModifier);
    } else if (p.get<bool>(kEditor, "code-folding-area:show") &&
               PointInRect(point, GetDrawRect(-1, gdrFoldingArea))) {
        FoldingClick(point);
    } else if (p.get<bool>(kEditor, "code-bookmark-area:show") &&
               PointInRect(point, GetDrawRect(-1, gdrBookmarkArea))) {
        m_bMouseSelecting = true;
    }
}

// The change-mark column, and with numbers the line-number column, select whole lines: a click
// in either, a drag down the change-mark column.
bool QProgramSTEditorCtrl::InLineColumns(const QPoint& point, bool numbersToo) const
{
    const editorst::Parameters& p = editorst::Parameters::instance();
    if (p.get<bool>(kEditor, "code-change-mark-area:show") &&
        PointInRect(point, GetDrawRect(-1, gdrChangeMarkArea)))
        return true;
    return numbersToo && p.get<bool>(kEditor, "code-line-number-area:show") &&
           PointInRect(point, GetDrawRect(-1, gdrLineNumberArea));
}

void QProgramSTEditorCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    if (m_bPopupShown || event->button() != Qt::LeftButton)
        return;
    m_bMouseSelecting = false;
    ShowCaret(false);
}

// The I-beam shows as soon as the pointer is over the text side, before it moves there (the
// control may open under a still pointer).
void QProgramSTEditorCtrl::enterEvent(QEvent* event)
{
    QFrame::enterEvent(event);
    QRect text = rect();
    text.setLeft(GetDrawRect(-1, gdrText).left());
    // Where the pointer entered, as the window system tells it with the event.
    const auto* enter = dynamic_cast<const QEnterEvent*>(event);
    const QPoint at = enter ? enter->pos() : mapFromGlobal(QCursor::pos());
    if (text.contains(at)) {
        m_Cursor = QCursor(Qt::IBeamCursor);
        setCursor(m_Cursor);
    }
}

// The pointer leaving the control gives it the keyboard, so that the keys typed next land in
// the text just looked at.
void QProgramSTEditorCtrl::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    setFocus(Qt::OtherFocusReason);
    if (m_Cursor.shape() != m_DefaultCursor.shape()) {
        m_Cursor = m_DefaultCursor;
        setCursor(m_Cursor);
    }
}

void QProgramSTEditorCtrl::focusInEvent(QFocusEvent* event)
{
    QFrame::focusInEvent(event);
    m_bFocused = true;
    Repaint();
    ShowCaret(false);
}

void QProgramSTEditorCtrl::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    m_bFocused = false;
    HideCaret();
    Repaint();
}

void QProgramSTEditorCtrl::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    InitCharsParams();
    if (m_pHScrollBar && m_pVScrollBar)
        UpdateScrollPosition(false);
}
