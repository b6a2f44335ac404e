#include "screens/graphics_items/zm_laid_out_text.h"

#include "screens/graphics_items/zm_text_painting.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// The only flags the layout reproduces: the plain alignments and the word wrap.
constexpr int kLaidOutFlags = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignTop |
                              Qt::AlignBottom | Qt::AlignVCenter | Qt::TextWordWrap;
// Marks a text holding alternatives of different lengths: drawText picks the one that fits.
constexpr char16_t kLengthVariants = 0x9c;

double PrimaryScreenDpi()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

int DeviceDpi(const QPainter* painter)
{
    return painter->device() ? painter->device()->logicalDpiY() : 0;
}

// The text as drawText lays it out: line feeds become line separators, carriage returns and tabs
// spaces.
QString LayoutText(QString text)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return text;
}

// A right-to-left line shifts by its trailing spaces where drawText aligns it right, which the
// layout does not tell: such texts, and the others the layout does not reproduce, go to drawText.
bool Reproduced(const QPainter* painter, int flags, const QString& text)
{
    const QFont& font = painter->font();
    const Qt::LayoutDirection direction = painter->layoutDirection();
    const bool rightToLeft = direction == Qt::RightToLeft ||
                             (direction == Qt::LayoutDirectionAuto && text.isRightToLeft());
    return !rightToLeft && (flags & ~kLaidOutFlags) == 0 && (flags & Qt::TextWordWrap) != 0 &&
           !font.underline() && !font.overline() && !font.strikeOut() &&
           !text.contains(QChar(kLengthVariants));
}

} // namespace

ZMLaidOutText::ZMLaidOutText() = default;
ZMLaidOutText::~ZMLaidOutText() = default;

const QFont& ZMLaidOutText::parsedFont(const QString& fontString)
{
    const double dpi = PrimaryScreenDpi();
    if (!m_bParsed || dpi != m_dScreenDpi || fontString != m_sFontString) {
        m_ParsedFont = zm_text_paint::ParseFont(fontString);
        m_sFontString = fontString;
        m_dScreenDpi = dpi;
        m_bParsed = true;
    }
    return m_ParsedFont;
}

void ZMLaidOutText::Draw(QPainter* painter, const QString& fontString, const QColor& colour,
                         const QRectF& area, int flags, const QString& text)
{
    painter->setPen(QPen(colour));
    painter->setFont(parsedFont(fontString));
    if (!Reproduced(painter, flags, text)) {
        painter->drawText(area, flags, text);
        return;
    }
    if (text.isEmpty())
        return;
    if (!reusable(painter, area.size(), flags, text))
        layOut(painter, area.size(), flags, text);

    const double yOffset = (flags & Qt::AlignBottom)    ? area.height() - m_dHeight
                           : (flags & Qt::AlignVCenter) ? (area.height() - m_dHeight) / 2
                                                        : 0.0;
    const double xOffset = (flags & Qt::AlignRight)     ? area.width() - m_dWidth
                           : (flags & Qt::AlignHCenter) ? (area.width() - m_dWidth) / 2
                                                        : 0.0;
    const QRectF bounds(area.x() + xOffset, area.y() + yOffset, m_dWidth, m_dHeight);
    const bool clipped = !area.contains(bounds);
    if (clipped) {
        painter->save();
        painter->setClipRect(area, Qt::IntersectClip);
    }
    for (int i = 0; i < m_pLayout->lineCount(); ++i) {
        const QTextLine line = m_pLayout->lineAt(i);
        const double advance = line.horizontalAdvance();
        const double x = (flags & Qt::AlignRight)     ? area.width() - advance
                         : (flags & Qt::AlignHCenter) ? (area.width() - advance) / 2
                                                      : 0.0;
        line.draw(painter, QPointF(area.x() + x, area.y() + yOffset));
    }
    if (clipped)
        painter->restore();
}

bool ZMLaidOutText::reusable(const QPainter* painter, const QSizeF& size, int flags,
                             const QString& text) const
{
    return m_pLayout && size == m_Size && flags == m_iFlags && text == m_sText &&
           painter->layoutDirection() == m_Direction && DeviceDpi(painter) == m_iDeviceDpi &&
           painter->font() == m_Font;
}

// Lines as drawText makes them: each as wide as the area, the first at the top, each next one a
// leading below the last and on a whole pixel; no line is made once they fill the area's height.
void ZMLaidOutText::layOut(const QPainter* painter, const QSizeF& size, int flags,
                           const QString& text)
{
    m_sText = text;
    m_Font = painter->font();
    m_iDeviceDpi = DeviceDpi(painter);
    m_Direction = painter->layoutDirection();
    m_Size = size;
    m_iFlags = flags;
    ++m_iLayouts;

    m_pLayout = std::make_unique<QTextLayout>(LayoutText(text), m_Font);
    QTextOption option;
    option.setTextDirection(m_Direction);
    option.setAlignment(Qt::AlignLeft);
    m_pLayout->setTextOption(option);
    m_pLayout->setCacheEnabled(true);

    const double leading = QFontMetricsF(m_Font).leading();
    const double lineWidth = std::max(0.0, size.width());
    double height = -leading;
    double width = 0;
    m_pLayout->beginLayout();
    for (QTextLine line = m_pLayout->createLine(); line.isValid(); line = m_pLayout->createLine()) {
        line.setLineWidth(lineWidth);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        if (height >= size.height())
            break;
    }
    m_pLayout->endLayout();
    m_dWidth = width;
    m_dHeight = height;
}
