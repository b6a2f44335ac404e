/*
 * Adapts stock Qt input widgets by changing when they react and how they look. ZMLineEdit puts its
 * selection off by one turn of the event loop; m_bSelectPending, set when the focus comes, is used
 * up by the timer or by a key press, whichever is first. ZMComboBox filters the application's
 * events and turns an ending key, an outside press or a chosen entry into onCommitAndClose(),
 * leaving the closing to its host. The caption label and the sliders change appearance only,
 * through a style sheet or through ticks painted over the base drawing.
 */
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kOpenListDelayMs = 300;

constexpr char kCaptionStyle[] =
    "QLabel { background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #E1E1E1, "
    "stop: 0.4 #DDDDDD, stop: 0.5 #D8D8D8, stop: 1.0 #D3D3D3); border-radius: 5px; "
    "font-weight: bold; color: black; }";

// The handle's negative margins let it stand out of the 3 pixel groove: 3 + 6 + 6 = 15 pixels
// high.
constexpr char kScaleSliderStyle[] =
    "QSlider::groove:horizontal { background: transparent; height: 3px; }\n"
    "QSlider::sub-page:horizontal { background: #b78620; }\n"
    "QSlider::add-page:horizontal { background: #04b97f; }\n"
    "QSlider::handle:horizontal { background: #b78620; width: 14px; margin-top: -6px; "
    "margin-bottom: -6px; border-radius: 6px; }\n"
    "QSlider::handle:horizontal:hover { background: #d89e25; border-radius: 6px; }\n"
    "QSlider::sub-page:horizontal:disabled { background: palette(mid); border-color: #999; }\n"
    "QSlider::add-page:horizontal:disabled { background: palette(mid); border-color: #999; }\n"
    "QSlider::handle:horizontal:disabled { background: palette(mid); width: 14px; "
    "margin-top: -6px; margin-bottom: -6px; border-radius: 6px; }\n";

} // namespace

ZMLineEdit::ZMLineEdit(QWidget* parent) : QLineEdit(parent) {}

// Only moves the focus; focusInEvent makes the selection. A field that already has the focus gets
// no such event, so its selection stays as it is.
void ZMLineEdit::selectText()
{
    setFocus(Qt::OtherFocusReason);
}

void ZMLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A click places the cursor after the focus arrived; selecting on the next turn wins.
    m_bSelectPending = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is already down when a key came first. If the focus arrives twice within one
        // turn, two timers wait: the first selects and the second finds nothing to do.
        if (m_bSelectPending)
            selectAll();
        m_bSelectPending = false;
    });
}

void ZMLineEdit::keyPressEvent(QKeyEvent* event)
{
    // A key that comes before that turn (a quick hand, a busy machine) finds the text selected,
    // as a slower hand's does (a character replaces it, End goes past it); selecting after it
    // would have the next key replace what it typed.
    if (m_bSelectPending) {
        m_bSelectPending = false;
        selectAll();
    }
    QLineEdit::keyPressEvent(event);
}

ZMComboBox::ZMComboBox(QWidget* parent) : QComboBox(parent)
{
    qApp->installEventFilter(this);
    connect(this, &ZMComboBox::popupClosed, this, &ZMComboBox::closeEditor);
    // activated also comes when the entry already current is chosen again, so that choice ends the
    // edit too.
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ZMComboBox::popupClosed);
}

void ZMComboBox::closeEditor()
{
    emit onCommitAndClose();
}

void ZMComboBox::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    QTimer::singleShot(kOpenListDelayMs, this, [this] { showPopup(); });
}

bool ZMComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
            emit onCommitAndClose();
    } else if (event->type() == QEvent::MouseButtonPress) {
        const QPoint point = static_cast<QMouseEvent*>(event)->localPos().toPoint();
        const QRect list(0, 0, view()->width(), view()->height());
        if (!list.contains(point))
            emit onCommitAndClose();
    }
    // The event is not swallowed here: the key or click still goes on to its receiver after the
    // signal.
    return QComboBox::eventFilter(watched, event);
}

void ZMComboBox1::showPopup()
{
    // Emitted before the base class opens the list, so a directly connected slot has refilled it
    // by the time it is laid out.
    emit onAboutToShowPopup();
    QComboBox::showPopup();
}

ZMStyledLabel1::ZMStyledLabel1(QWidget* parent) : QLabel(parent)
{
    setStyleSheet(QLatin1String(kCaptionStyle));
    setMinimumHeight(24);
}

ZMStyledLabel1::ZMStyledLabel1(const QString& text, QWidget* parent) : ZMStyledLabel1(parent)
{
    setText(QLatin1Char(' ') + text);
}

void ZMSettingsSlider::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    // Keeps 8 pixels before the first tick and 9 after the last. With a width of 217 and a range
    // of 1 to 5, span is 200, step 50 and the ticks stand at x = 8, 58, 108, 158 and 208. A
    // maximum of 1 has to leave below, as step would divide by zero.
    const int span = width() - 17;
    if (minimum() != 1 || maximum() <= 1 || span <= 100 || tickPosition() == QSlider::NoTicks)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(Qt::gray));
    const double step = double(span) / double(maximum() - 1);
    const int bottom = height() - 1;
    const bool above =
        tickPosition() == QSlider::TicksAbove || tickPosition() == QSlider::TicksBothSides;
    const bool below =
        tickPosition() == QSlider::TicksBelow || tickPosition() == QSlider::TicksBothSides;
    for (int value = 1; value <= maximum(); ++value) {
        const double x = 8 + (value - 1) * step;
        if (above)
            painter.drawLine(QPointF(x, 0), QPointF(x, 4));
        if (below)
            painter.drawLine(QPointF(x, bottom), QPointF(x, bottom - 4));
    }
}

ZMScaleSlider::ZMScaleSlider(QWidget* parent) : QSlider(parent)
{
    setStyleSheet(QLatin1String(kScaleSliderStyle));
}

ZMScaleSlider::ZMScaleSlider(Qt::Orientation orientation, QWidget* parent)
    : QSlider(orientation, parent)
{
}
