/*
 * Paints the cells and the header of the event-log table. The delegate lets the base class draw a
 * cell, then lays the category's fill and text over it, and its size hint measures the same
 * display text that it paints. The header clips its outer sections to rounded top corners and
 * shows a resize cursor near column borders. That cursor is an application-wide override, so
 * m_bCursor records whether this header has set one and each path that ends it goes through
 * releaseCursor().
 */
#include "protocol/zm_protocol_table_painting.h"

#include "core/base/zm_core_categories_container.h"
#include "protocol/zm_graphics_protocol_widget_model.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// A cell's text as it fits width: each line that does not fit ends in "…", so an operator never
// takes a cut text (a value cut after its first digits) for the whole one.
QString elidedCellText(const QFontMetrics& metrics, const QString& text, int width)
{
    // Each line is shortened on its own, so in a text of two lines a long first line leaves a
    // short second one whole.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        line = metrics.elidedText(line, Qt::ElideRight, width);
    return lines.join(QLatin1Char('\n'));
}

// Where a cell's text starts within the cell, and the room kept after it.
constexpr int kTextLeft = 4;
constexpr int kTextRight = 6;

// The text a cell shows: the category column its category's display text.
QString shownText(const QModelIndex& index)
{
    const QString text = index.data().toString();
    return index.column() == ZMGraphicsProtocolWidgetModel::kCategoryColumn
               ? ZMCoreCategoriesContainer::instance()->GetTranslate(text)
               : text;
}

} // namespace

// --- Row colours.

QColor ZMProtocolColorDelegate::RowFill(const QStringList& rowTexts, const QColor& background,
                                        bool selected)
{
    // A transparent fill leaves the selection drawn by the base class visible.
    if (selected)
        return QColor(Qt::transparent);
    QColor fill = background;
    // Each filled text darkens the colour by a factor of 1.2, and an empty one starts again from
    // the background. Two filled texts after the last empty one take a brightness of 240 to 200
    // and then to about 167; a row whose last text is empty keeps the plain background.
    for (const QString& text : rowTexts)
        fill = text.isEmpty() ? background : fill.darker(120);
    return fill;
}

void ZMProtocolColorDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    // This must come first: the fill below goes over it, and a selected row has no other
    // background.
    QStyledItemDelegate::paint(painter, option, index);
    // An index beyond the model's last row gets no painting beyond that of the base class.
    const QAbstractItemModel* model = index.model();
    if (!index.isValid() || model == nullptr || index.row() >= model->rowCount())
        return;
    const int row = index.row();
    const QString category =
        model->index(row, ZMGraphicsProtocolWidgetModel::kCategoryColumn).data().toString();
    const QString text = shownText(index);
    const QPair<QString, QString> colours =
        ZMCoreCategoriesContainer::instance()->GetColorsPair(category);

    // The whole row is read for every cell, so that all its cells get the same shade.
    QStringList rowTexts;
    for (int column = 0; column < ZMGraphicsProtocolWidgetModel::kColumns; ++column)
        rowTexts << model->index(row, column).data().toString();
    const bool selected = option.state & QStyle::State_Selected;

    painter->save();
    // The fill reaches one pixel left of and above the cell, over the edge shared with its
    // neighbours.
    painter->fillRect(option.rect.adjusted(-1, -1, 0, 0),
                      RowFill(rowTexts, QColor(colours.first), selected));
    painter->setPen(QColor(colours.second));
    const QRect textRect = option.rect.adjusted(kTextLeft, 0, 0, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                      elidedCellText(painter->fontMetrics(), text, textRect.width()));
    painter->restore();
}

QSize ZMProtocolColorDelegate::sizeHint(const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const
{
    // What paint draws: a category's display text is longer than its name, and the columns
    // take their widths from here.
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (!index.isValid())
        return size;
    const QFontMetrics metrics(option.font);
    int widest = 0;
    for (const QString& line : shownText(index).split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    // The base width is a lower limit. A widest line of 50 pixels asks for 4 + 50 + 6 = 60, while
    // paint has 56 to draw it in, so it is not shortened.
    size.setWidth(qMax(size.width(), kTextLeft + widest + kTextRight));
    return size;
}

// --- The header.

GradientHeaderView::GradientHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    // The cursor must change while no button is held, so moves have to be tracked; the filter on
    // the header itself catches the Leave event.
    setMouseTracking(true);
    installEventFilter(this);
}

GradientHeaderView::~GradientHeaderView()
{
    releaseCursor();
}

// Takes back one override at most, so a second call cannot remove a cursor set by other code.
void GradientHeaderView::releaseCursor()
{
    if (!m_bCursor)
        return;
    QApplication::restoreOverrideCursor();
    m_bCursor = false;
}

void GradientHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // The rows' header height: the last corner is drawn only while the rows fill less than the
    // header's height.
    int rowsHeight = 0;
    if (model() != nullptr) {
        QStyleOptionHeader option;
        initStyleOption(&option);
        const int sectionHeight =
            style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this).height();
        rowsHeight = model()->rowCount() * sectionHeight;
    }
    const int r = m_iRadius;
    painter->save();
    // Clips to the part of the rounded shape that lies inside the section.
    const auto corner = [&](const QRect& rounded) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rounded), r, r);
        QPainterPath clip;
        clip.addRect(QRectF(rect));
        painter->setClipPath(path.intersected(clip));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(rounded), r, r);
    };
    // The shape is larger than the section by the radius to the right and below, so only its top
    // left corner falls inside. A section of 100 by 30 with radius 12 gives a shape of 112 by 42.
    if (logicalIndex == 0)
        corner(QRect(rect.left(), rect.top(), rect.right() + r - rect.left() + 1,
                     rect.bottom() + r - rect.top() + 1));
    // The same shape reaches to the left instead, which leaves the top right corner rounded.
    if (logicalIndex == count() - 1 && rowsHeight < height())
        corner(QRect(rect.left() - r, rect.top(), rect.right() - (rect.left() - r) + 1,
                     rect.bottom() + r - rect.top() + 1));
    // The base class draws within the clip, and restore() lifts it before the painter is used
    // again.
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
}

// Tests the left edge of each section but the first. With an edge at 100, x from 95 to 105 is
// near. The count check matters because Qt gives -1 for an unknown section, which would make x
// from 0 to 4 near.
bool GradientHeaderView::NearColumnBorder(int x) const
{
    for (int section = 1; section < ZMGraphicsProtocolWidgetModel::kColumns; ++section)
        if (section < count() && qAbs(x - sectionPosition(section)) <= 5)
            return true;
    return false;
}

void GradientHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    QHeaderView::mouseMoveEvent(event);
    const QPoint at = event->pos();
    if (!QRect(QPoint(0, 0), size()).contains(at))
        return;
    const bool near = NearColumnBorder(at.x());
    // The cursor changes only on crossing into or out of the zone; an override for every move
    // would pile up on Qt's cursor stack.
    if (m_bCursor && !near) {
        releaseCursor();
    } else if (!m_bCursor && near) {
        QApplication::setOverrideCursor(QCursor(Qt::SizeHorCursor));
        m_bCursor = true;
    }
}

bool GradientHeaderView::eventFilter(QObject* object, QEvent* event)
{
    // No more moves arrive once the pointer has left, so the override would otherwise stay on over
    // other widgets.
    if (object == this && event->type() == QEvent::Leave)
        releaseCursor();
    return QHeaderView::eventFilter(object, event);
}
