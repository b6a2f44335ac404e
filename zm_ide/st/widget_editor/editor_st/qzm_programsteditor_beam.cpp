/*
 * Draws the editor caret by inverting pixels, either blinking in the back buffer or once through a
 * caller's painter. Each timer tick toggles the caret in the buffer and then emits the area to
 * repaint. Releasing the beam ends both for good.
 */
#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_beam.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QZMProgramSTEditorBeam::QZMProgramSTEditorBeam(QWidget* widget, QPixmap* backBuffer,
                                               const bool& overwrite, QPoint& position,
                                               ZMSize& size)
    : m_pWidget(widget), m_pBackBuffer(backBuffer), m_pOverwrite(&overwrite), m_Position(position),
      m_Size(size)
{
    connect(&m_Timer, &QTimer::timeout, this, &QZMProgramSTEditorBeam::OnTimer);
    m_Timer.start(500);
    // The first toggle happens at once, so a new caret does not wait 500 ms to appear.
    OnTimer();
}

QZMProgramSTEditorBeam::~QZMProgramSTEditorBeam()
{
    m_Timer.disconnect();
    m_Timer.stop();
}

void QZMProgramSTEditorBeam::OnTimer()
{
    if (m_bReleased)
        return;
    DrawBeam();
    // One pixel of margin takes in the pen's width: position (10, 20) with size 8 by 16 gives
    // corners (9, 19) and (19, 37).
    emit repaint(
        QRect(QPoint(m_Position.x() - 1, m_Position.y() - 1),
              QPoint(m_Position.x() + m_Size.width + 1, m_Position.y() + m_Size.height + 1)));
}

// Black in this composition mode inverts every pixel it covers.
void QZMProgramSTEditorBeam::Invert(QPainter& painter, bool overwrite, QPoint position, ZMSize size)
{
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    QPainterPath path;
    if (overwrite) {
        path.addRect(QRectF(position.x(), position.y(), size.width, size.height));
        painter.setPen(QPen(QBrush(Qt::black), 1.0));
        painter.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    } else {
        path.moveTo(position.x(), position.y());
        path.lineTo(position.x(), position.y() + size.height);
        painter.setPen(QPen(QBrush(Qt::black), 2.0));
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawPath(path);
}

void QZMProgramSTEditorBeam::DrawBeam()
{
    if (m_bReleased || !m_pBackBuffer || m_pBackBuffer->isNull())
        return;
    QPainter painter(m_pBackBuffer);
    Invert(painter, *m_pOverwrite, m_Position, m_Size);
}

void QZMProgramSTEditorBeam::DrawBeam(QPainter* painter, QPixmap* /*backBuffer*/, bool overwrite,
                                      QPoint position, ZMSize size)
{
    if (!painter || !painter->isActive())
        return;
    // Without save and restore the inverting mode, pen and brush would stay set for the caller's
    // later drawing.
    painter->save();
    Invert(*painter, overwrite, position, size);
    painter->restore();
}

void QZMProgramSTEditorBeam::ReleaseAll()
{
    // The flag also stops direct DrawBeam() calls, so the back buffer is not touched after this.
    m_bReleased = true;
    m_Timer.disconnect();
    m_Timer.stop();
}
