#pragma once

// The still part of a text panel (its outline, its filling and its heading) drawn once into a
// picture and copied onto the screen at the next paints, as long as nothing it shows changed: a
// busy screen changes only the numbers, and the antialiased outline alone cost more than the
// rest of the panel. The copy puts exactly the pixels on the screen that drawing the panel there
// puts: the picture is drawn at the same fraction of a pixel, and the outline's soft edge blends
// onto the screen in the same steps. Where that cannot hold (a transform other than a shift,
// opacity, another composition mode, a filling that lets the screen through, a device other than
// a raster image, a scaled device) the panel is drawn directly.
//
// Ownership: owns its picture. Thread: the painter's (the GUI thread). Errors: none.

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

// What the still part shows: the drawing routine reads nothing else.
struct ZMPanelLook
{
    QPainterPath outline;
    QPen pen;
    QBrush brush;
    QRectF headingArea;
    QString headingFont;
    QColor headingColour;
    int headingFlags = 0;
    QString heading;
    // The heading panels stroke their frame a second time with no brush, so a frame colour with
    // alpha, or an item below full opacity, draws as dense as stored screens show it.
    bool frameStrokedTwice = false;

    bool operator==(const ZMPanelLook& o) const
    {
        return outline == o.outline && pen == o.pen && brush == o.brush &&
               frameStrokedTwice == o.frameStrokedTwice && headingArea == o.headingArea &&
               headingFont == o.headingFont && headingColour == o.headingColour &&
               headingFlags == o.headingFlags && heading == o.heading;
    }
};

class ZMPanelPicture
{
public:
    // Paints the still part that draw paints for look, from the picture where it may.
    void Paint(QPainter* painter, const ZMPanelLook& look,
               const std::function<void(QPainter*)>& draw);
    // How often the picture was drawn (a paint that copied it does not count).
    int drawings() const { return m_iDrawings; }

private:
    // What the picture was drawn for, beside the look: the painter's state it depends on.
    struct Target
    {
        QPointF phase;
        int dpi = 0;
        int hints = 0;
        QFont font;
        int direction = 0;
        bool operator==(const Target& o) const
        {
            return phase == o.phase && dpi == o.dpi && hints == o.hints && font == o.font &&
                   direction == o.direction;
        }
    };

    bool m_bDrawn = false;
    ZMPanelLook m_Look;
    Target m_Target;
    QImage m_Picture;
    // The picture's top left corner in the painter's untransformed coordinates, less the phase.
    QPointF m_Corner;
    int m_iDrawings = 0;
};
