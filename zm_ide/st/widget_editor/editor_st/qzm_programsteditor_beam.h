#pragma once

#include "zm_ide/st/widget_editor/editor_st/qzm_programsteditor_parser.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

class QPainter;
class QPixmap;
class QWidget;

// Makes the caret blink by inverting its cell in the control's back buffer every 500 ms; two
// inversions restore the pixels. A beam never moves: a caret at a new place gets a new beam. It
// reads the overwrite mode it is given at every blink. GUI thread only.
class QZMProgramSTEditorBeam : public QObject
{
    Q_OBJECT
public:
    QZMProgramSTEditorBeam(QWidget* widget, QPixmap* backBuffer, const bool& overwrite,
                           QPoint& position, ZMSize& size);
    ~QZMProgramSTEditorBeam() override;

    void DrawBeam();
    static void DrawBeam(QPainter* painter, QPixmap* backBuffer, bool overwrite, QPoint position,
                         ZMSize size);
    void ReleaseAll();

signals:
    void repaint(const QRect& rect);

private slots:
    void OnTimer();

private:
    static void Invert(QPainter& painter, bool overwrite, QPoint position, ZMSize size);

    QWidget* m_pWidget;
    QPixmap* m_pBackBuffer;
    const bool* m_pOverwrite;
    QPoint m_Position;
    ZMSize m_Size;
    QTimer m_Timer;
    bool m_bReleased = false;
};
