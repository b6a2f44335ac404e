#pragma once

// A word-wrapped text laid out once and drawn again from its layout: it paints exactly what
// QPainter::drawText(area, flags, text) paints with the painter's font and pen (the same lines,
// positions and clip), but lays the text out anew only when the text, the font, the paint
// device's resolution, the area's size or the flags differ from the last draw. The font string
// is parsed again only when it or the primary screen's resolution changes. What the layout does
// not reproduce (right-to-left texts, fonts drawn with lines, alternative texts, texts not
// wrapped) is drawn by drawText itself.
//
// Ownership: owns its layout. Thread: the painter's (the GUI thread). Errors: none.

#include "screens/graphics_items/zm_panel_picture.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <memory>

class QColor;
class QPainter;
class QTextLayout;

class ZMLaidOutText
{
public:
    ZMLaidOutText();
    ~ZMLaidOutText();
    ZMLaidOutText(const ZMLaidOutText&) = delete;
    ZMLaidOutText& operator=(const ZMLaidOutText&) = delete;

    // Sets the pen to colour and the font of fontString (zm_text_paint::ParseFont), then draws
    // text into area as drawText does.
    void Draw(QPainter* painter, const QString& fontString, const QColor& colour,
              const QRectF& area, int flags, const QString& text);
    // How often the text was laid out (a draw that reused the layout does not count).
    int layouts() const { return m_iLayouts; }

private:
    const QFont& parsedFont(const QString& fontString);
    bool reusable(const QPainter* painter, const QSizeF& size, int flags,
                  const QString& text) const;
    void layOut(const QPainter* painter, const QSizeF& size, int flags, const QString& text);

    // The font string last parsed, at which resolution, and its font.
    QString m_sFontString;
    double m_dScreenDpi = 0;
    QFont m_ParsedFont;
    bool m_bParsed = false;
    // What the layout was made for.
    QString m_sText;
    QFont m_Font;
    int m_iDeviceDpi = 0;
    Qt::LayoutDirection m_Direction = Qt::LeftToRight;
    QSizeF m_Size;
    int m_iFlags = 0;
    std::unique_ptr<QTextLayout> m_pLayout;
    // The lines' widest natural width and their height, as drawText measures them.
    double m_dWidth = 0;
    double m_dHeight = 0;
    int m_iLayouts = 0;
};

// What one text item keeps between paints: its body's and its heading's laid-out texts, and the
// picture of its panel's still part.
struct ZMTextLayouts
{
    ZMLaidOutText body;
    ZMLaidOutText heading;
    ZMPanelPicture panel;
};
