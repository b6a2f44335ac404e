/*
 * Gives the diagram's pin editors a common frame, a rounded bubble with a tail towards one corner,
 * and a common life: a 50 ms timer hides the popup once its graphics item is no longer selected,
 * and finish() closes it. A derived dialog first calls buildFrame(), adds its rows to the widget
 * returned, and starts the timer when its controls exist. ZMEntryVariableDialog is such an editor:
 * it offers a list of variable names and reports the choice by signal, leaving the change of the
 * pin to the receiver.
 */
#include "zm_ide/fbd/main/zm_fbd_pin_dialogs.h"

#include "zm_ide/fbd/diagram_items/qzm_diagram_look.h"
#include "fbd/model/qzm_fs_entries.h"
#include "fbd/model/qzm_fs_fbds.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsItem>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The one pixel of padding while pressed shifts the icon, which is all that shows the press on a
// button without a border.
const char* const kCloseStyle =
    "QToolButton {         border-width: 0px;         padding: 0px;         } \n"
    "QToolButton:hover {         border-width: 0px;         padding: 0px;         } \n"
    "QToolButton:hover:pressed {         border-width: 0px;         padding: 0px;         "
    "padding-left: 1px;         padding-top: 1px;         } \n";

// Keeps a strip of at least 25 pixels free above and below the content; paintEvent() draws the
// tail there.
QWidget* spacerWidget(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setMinimumHeight(25);
    return w;
}

} // namespace

ZMFBDPinPopup::ZMFBDPinPopup(QGraphicsItem* sender, QWidget* parent)
    : QWidget(parent), m_sender(sender)
{
}

ZMFBDPinPopup::~ZMFBDPinPopup()
{
    KillTimer();
}

// The position affects only the painting, so a repaint is enough.
void ZMFBDPinPopup::setDialogPos(EntryConstantDialogPos pos)
{
    m_Pos = pos;
    update();
}

// Sets label and close for the caller and returns the widget for its rows. That widget has a
// QVBoxLayout, which callers rely on when they cast its layout. To be called once per dialog, as a
// widget takes only one layout.
QWidget* ZMFBDPinPopup::buildFrame(QLabel*& label, QToolButton*& close, const QString& labelText)
{
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(spacerWidget(this, "widget"));
    auto* stack = new QStackedWidget(this);
    stack->setObjectName(QStringLiteral("stackedWidget"));
    stack->setLineWidth(0);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    auto* page2 = new QWidget;
    page2->setObjectName(QStringLiteral("page_2"));
    // The first page added becomes the current one, so the content goes on it; the second stays
    // empty here.
    stack->addWidget(page);
    stack->addWidget(page2);
    outer->addWidget(stack);
    outer->addWidget(spacerWidget(this, "widget_2"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(9, 9, 9, 9);
    auto* inner = new QWidget(page);
    inner->setObjectName(QStringLiteral("widget_3"));
    pageLayout->addWidget(inner);
    auto* rows = new QVBoxLayout(inner);
    rows->setSpacing(6);
    rows->setContentsMargins(0, 0, 0, 0);
    auto* top = new QHBoxLayout;
    top->setObjectName(QStringLiteral("horizontalLayout_4"));
    top->setContentsMargins(6, 0, 0, 0);
    label = new QLabel(labelText, inner);
    close = new QToolButton(inner);
    close->setObjectName(QStringLiteral("tbClose"));
    close->setText(QStringLiteral("..."));
    close->setIcon(QIcon(QStringLiteral(":/Icons/close2.png")));
    close->setToolTip(tr("Close"));
    close->setAutoRaise(true);
    close->setToolButtonStyle(Qt::ToolButtonIconOnly);
    top->addWidget(label);
    top->addWidget(close);
    rows->addLayout(top);
    return inner;
}

void ZMFBDPinPopup::applyStyleSheets(QToolButton* close)
{
    // The selector matches the object name set in buildFrame(); the two must change together.
    setStyleSheet(QStringLiteral("QStackedWidget#stackedWidget {border: 0px;}"));
    close->setStyleSheet(QString::fromLatin1(kCloseStyle));
}

void ZMFBDPinPopup::UpdateFont(std::initializer_list<QWidget*> controls)
{
    QFont f = font();
    // Follows the application's font within 8 to 10 points: 12 becomes 10, and a font sized in
    // pixels, whose pointSize() is -1, becomes 8.
    f.setPointSize(std::clamp(QApplication::font().pointSize(), 8, 10));
    setFont(f);
    for (QWidget* w : controls)
        w->setFont(f);
}

// Checks once at once instead of waiting for the first tick. A second call restarts the existing
// timer and does not connect it again.
void ZMFBDPinPopup::SetTimer()
{
    if (!m_pTimer) {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, &ZMFBDPinPopup::OnUpdateTimer);
    }
    m_pTimer->start(50);
    OnUpdateTimer();
}

// May be called repeatedly, as hiding and then destroying the dialog does: the null pointer marks
// the timer as gone and lets SetTimer() create a new one.
void ZMFBDPinPopup::KillTimer()
{
    if (!m_pTimer)
        return;
    m_pTimer->stop();
    delete m_pTimer;
    m_pTimer = nullptr;
}

void ZMFBDPinPopup::OnUpdateTimer()
{
    // A graphics item is no QObject that could report its end through a QPointer, so it must live
    // as long as the timer runs. Without a sender the popup stays until it is closed.
    if (m_sender && !m_sender->isSelected())
        hide();
}

void ZMFBDPinPopup::finish(bool recalc)
{
    // A receiver may delete the dialog while it is told (the diagram's redraw closes its pin
    // editors): nothing of it is touched after that.
    const QPointer<ZMFBDPinPopup> self(this);
    // Hiding comes first: hideEvent() stops the timer before any receiver runs.
    hide();
    if (recalc)
        emit wantRecalcDiagram();
    // The dialog does not delete itself here; it only signals that it is done.
    if (self)
        emit destroy();
}

// However the popup gets hidden, its timer ends here, so showing it again needs another
// SetTimer().
void ZMFBDPinPopup::hideEvent(QHideEvent* event)
{
    KillTimer();
    QWidget::hideEvent(event);
}

void ZMFBDPinPopup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double W = width(), H = height();
    // The inset of 26 is the 25-pixel strip plus one for half of the 2-pixel pen. A popup of 320
    // by 185 gets a body from (1, 26) to (319, 159); a tail at the bottom right then runs from x =
    // 309 to the corner (320, 185) and back to x = 289.
    const QRectF body(1, 26, W - 2, H - 52);
    QPainterPath path;
    path.addRoundedRect(body, 10, 10);
    QPolygonF tail;
    switch (m_Pos) {
    case ecdpBottomRight:
        tail << QPointF(body.right() - 10, body.bottom()) << QPointF(W, H)
             << QPointF(body.right() - 30, body.bottom());
        break;
    case ecdpTopRight:
        tail << QPointF(body.right() - 10, body.top()) << QPointF(W, 0)
             << QPointF(body.right() - 30, body.top());
        break;
    case ecdpTopLeft:
        tail << QPointF(body.left() + 10, body.top()) << QPointF(0, 0)
             << QPointF(body.left() + 30, body.top());
        break;
    // Any other position, bottom left included, points to the bottom left corner.
    default:
        tail << QPointF(body.left() + 10, body.bottom()) << QPointF(0, H)
             << QPointF(body.left() + 30, body.bottom());
        break;
    }
    QPainterPath tailPath;
    tailPath.addPolygon(tail);
    tailPath.closeSubpath();
    // Merging the two shapes removes the line that would otherwise be drawn between body and tail.
    path = path.united(tailPath).simplified();
    using zm_fbd_look::Colour;
    painter.setPen(QPen(zm_fbd_look::ColourOf(Colour::HeaderBorder), 2, Qt::SolidLine,
                        Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(zm_fbd_look::ColourOf(Colour::Header));
    painter.drawPath(path);
}

// --- The variable dialog.

ZMEntryVariableDialog::ZMEntryVariableDialog(QGraphicsItem* sender, CZMFBD* block, CZMEntry* entry,
                                             CZMDirection direction, QStringList& names,
                                             int current, QWidget* parent)
    : ZMFBDPinPopup(sender, parent), ui(new Ui_ZMEntryVariableDialog), m_pFBD(block),
      m_pEntry(entry), m_Direction(direction)
{
    setupUi();
    UpdateFont({ui->lbVariableName, ui->cbVariablesList, ui->pbSet, ui->pbDelete});
    ui->cbVariablesList->show();
    ui->cbVariablesList->addItems(names);
    // An index outside the names, such as -1, is passed over; the combo box then stays on the
    // first name, which it selected when it was filled.
    if (current >= 0 && current < names.size())
        ui->cbVariablesList->setCurrentIndex(current);
    SetTimer();
    applyStyleSheets(ui->tbClose);
}

ZMEntryVariableDialog::~ZMEntryVariableDialog()
{
    KillTimer();
    delete ui;
}

void ZMEntryVariableDialog::setupUi()
{
    setObjectName(QStringLiteral("ZMEntryVariableDialog"));
    resize(320, 185);
    setMinimumSize(320, 100);
    setWindowTitle(QStringLiteral("Form"));
    QWidget* inner = buildFrame(ui->lbVariableName, ui->tbClose, tr("Variable name:"));
    ui->lbVariableName->setObjectName(QStringLiteral("lbVariableName"));
    ui->stackedWidget = findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
    auto* rows = static_cast<QVBoxLayout*>(inner->layout());
    auto* listRow = new QHBoxLayout;
    listRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    listRow->setContentsMargins(6, 0, 6, 0);
    ui->cbVariablesList = new QComboBox(inner);
    ui->cbVariablesList->setObjectName(QStringLiteral("cbVariablesList"));
    ui->cbVariablesList->setEditable(false);
    listRow->addWidget(ui->cbVariablesList);
    rows->addLayout(listRow);
    rows->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setContentsMargins(6, 0, 6, 0);
    ui->pbSet = new QPushButton(tr("Set"), inner);
    ui->pbSet->setObjectName(QStringLiteral("pbSet"));
    ui->pbDelete = new QPushButton(tr("Delete"), inner);
    ui->pbDelete->setObjectName(QStringLiteral("pbDelete"));
    buttons->addWidget(ui->pbSet);
    buttons->addWidget(ui->pbDelete);
    rows->addLayout(buttons);
    rows->addStretch();
    // The slots are found by the object names set above, so the children must exist by now.
    QMetaObject::connectSlotsByName(this);
}

QRect ZMEntryVariableDialog::Geometry() const
{
    const QRect g = geometry();
    const int h = ui->lbVariableName->sizeHint().height() +
                  ui->cbVariablesList->sizeHint().height() + ui->pbSet->sizeHint().height() + 68;
    return {g.left(), g.top(), g.width(), h};
}

// Besides the check on the selection, keeps Set enabled only while a name is selected; with an
// empty list it is off. Uses the widgets, so setupUi() must have run.
void ZMEntryVariableDialog::OnUpdateTimer()
{
    if (m_sender && !m_sender->isSelected()) {
        hide();
        return;
    }
    ui->pbSet->setEnabled(ui->cbVariablesList->currentIndex() >= 0);
}

void ZMEntryVariableDialog::on_pbSet_clicked()
{
    const QPointer<ZMEntryVariableDialog> self(this);
    // A null entry is allowed here: the signal is then left out, but the dialog still closes and
    // asks for a recalculation.
    if (m_pEntry && ui->cbVariablesList->currentIndex() >= 0)
        emit entrySet(m_pFBD, m_pEntry, m_Direction, ui->cbVariablesList->currentText());
    // A receiver of entrySet may have deleted the dialog, so finish() is called only if it still
    // exists.
    if (self)
        finish(true);
}

void ZMEntryVariableDialog::on_pbDelete_clicked()
{
    // Nothing of the dialog is touched after the signal, so a receiver may delete it; closing it
    // is left to the receiver as well.
    if (m_pEntry)
        emit deleteSet(m_pFBD, m_pEntry, m_Direction);
}

void ZMEntryVariableDialog::on_tbClose_clicked()
{
    // Closes with neither a change to the link nor a recalculation.
    finish(false);
}
