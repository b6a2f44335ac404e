/*
 * Passes a panel's pointer events on and supplies what its rows are painted with. Each event goes
 * through QGraphicsView to the scene first and is then emitted as a signal. The free functions
 * choose a row's picture and colours and place the picture; pictures are kept in one table shared
 * by all callers.
 */
#include "zm_ide/editor_base/zm_variables_panel_view.h"

#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QToolButton>

namespace {

// A drawn stand-in for a picture the program's resources lack: an arrow pointing right (into
// the variable) or left, on a rounded square for the direction pictures.
QPixmap drawnPicture(int index)
{
    // The index is RowPicture's value: 0 to 2 are direction pictures on a square, 3 and 4 the
    // smaller link pictures without one.
    const int size = index < 3 ? 28 : 24;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor colour = index == 0 || index == 3 ? QColor(4, 185, 127) : QColor(230, 160, 40);
    if (index < 3) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour.darker(160));
        painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), 5, 5);
    }
    painter.setPen(QPen(index < 3 ? Qt::white : colour, 3, Qt::SolidLine, Qt::RoundCap));
    const double mid = size / 2.0;
    const bool right = index == 0 || index == 3;
    const double tip = right ? size - 6 : 6;
    painter.drawLine(QPointF(6, mid), QPointF(size - 6, mid));
    // The two-way arrow has one half barb at each end. Other pictures get a full head: for index 0
    // the tip is at x 22 and both barbs run back to 16.
    if (index == 2) {
        painter.drawLine(QPointF(6, mid), QPointF(11, mid - 5));
        painter.drawLine(QPointF(size - 6, mid), QPointF(size - 11, mid + 5));
    } else {
        const double back = right ? tip - 6 : tip + 6;
        painter.drawLine(QPointF(tip, mid), QPointF(back, mid - 6));
        painter.drawLine(QPointF(tip, mid), QPointF(back, mid + 6));
    }
    return pixmap;
}

} // namespace

void ZMVariablesPanelView::mousePressEvent(QMouseEvent* event)
{
    QGraphicsView::mousePressEvent(event);
    // The event lives only while it is being handled, so slots need a direct connection; a queued
    // one would receive a dangling pointer. The same holds for the two handlers below.
    emit onMousePressEvent(event);
}

void ZMVariablesPanelView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QGraphicsView::mouseDoubleClickEvent(event);
    emit onMouseDoubleClickEvent(event);
}

void ZMVariablesPanelView::contextMenuEvent(QContextMenuEvent* event)
{
    QGraphicsView::contextMenuEvent(event);
    emit onContextMenuEvent(event);
}

QToolButton* zm_variables_panel::ToolButton(QWidget* parent, const char* icon, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setAutoRaise(true);
    return button;
}

const QPixmap& zm_variables_panel::Picture(RowPicture picture)
{
    static const char* const kNames[] = {":/Tree/st_input.png", ":/Tree/st_output.png",
                                         ":/Tree/st_input_output.png", ":/Tree/link_in_24.png",
                                         ":/Tree/link_out_24.png"};
    static QPixmap pictures[5];
    const int index = static_cast<int>(picture);
    // A null entry is one not yet filled. This table and kNames are both indexed by RowPicture's
    // value, so their order must match the enumeration.
    if (pictures[index].isNull()) {
        pictures[index] = QPixmap(QLatin1String(kNames[index]));
        if (pictures[index].isNull())
            pictures[index] = drawnPicture(index);
    }
    return pictures[index];
}

const QPixmap& zm_variables_panel::DirectionPicture(CZMDirection direction)
{
    // Any direction other than tdIN and tdOUT gets the two-way picture.
    return Picture(direction == tdIN    ? RowPicture::Input
                   : direction == tdOUT ? RowPicture::Output
                                        : RowPicture::InputOutput);
}

zm_variables_panel::RowColours zm_variables_panel::Colours(bool selected)
{
    const zm_ide::ProgramSettings& o = zm_ide::Settings::instance()->m_ProgramSettings;
    // Filled by position as outline, fill, text: all are QColor, so reordering the fields would
    // swap colours without a compile error.
    return {o.GetVariablesPanelBackground(), o.color(selected ? 119 : 103),
            o.color(selected ? 151 : 135)};
}

QRectF zm_variables_panel::PlaceIcon(QPainter* painter, const QPixmap& icon, QRectF& rest)
{
    if (rest.width() <= 0)
        return QRectF();
    // A 24-pixel icon in a row 30 high starts 3 below its top; a taller icon overhangs equally
    // above and below.
    const QRectF place(rest.left(), rest.top() + (rest.height() - icon.height()) / 2.0,
                       icon.width(), icon.height());
    painter->drawPixmap(place.topLeft(), icon);
    rest.translate(icon.width() + 5, 0);
    return place;
}
