/*
 * Replaces the combo box's ordinary drop-down with a colour palette and settles which colour
 * remains when it closes. SetValue keeps the text both as the current and as the fallback value.
 * showPopup lets QComboBox open its frame, then UpdatePopup lays a new palette over the list in
 * it. Each way of closing leads to hidePopup, which reads the palette and discards it. The outer
 * widget hosts the combo box and passes on its values and signal.
 */
#include "zm_ide/property_editors/zm_color_editor_control.h"

#include "zm_ide/property_editors/zm_color_palette.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

ZMColorEditorControlComboBox::ZMColorEditorControlComboBox(QWidget* parent) : QComboBox(parent) {}

ZMColorEditorControlComboBox::~ZMColorEditorControlComboBox()
{
    // The palette is a child of the list view; deleting it first takes it off that parent, so it
    // is not deleted twice.
    delete m_pPalette;
}

void ZMColorEditorControlComboBox::showFace()
{
    // Each change appends its rule; the last rule wins.
    setStyleSheet(styleSheet() + QStringLiteral("QComboBox {background-color: ") + m_sValue +
                  QLatin1Char('}'));
}

void ZMColorEditorControlComboBox::SetValue(const QString& value, bool open)
{
    m_sValue = value;
    // hidePopup falls back to this text when no colour is taken.
    m_sOldValue = value;
    showFace();
    if (!open)
        return;
    QTimer::singleShot(100, this, [this] {
        const QPoint centre((width() - 1) / 2, (height() - 1) / 2);
        const QPoint global = mapToGlobal(centre);
        // The event queue owns the posted event and deletes it. A box of 101 by 33 is pressed at
        // (50, 16).
        QCoreApplication::postEvent(this, new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                          Qt::LeftButton, Qt::LeftButton,
                                                          Qt::NoModifier));
        QCoreApplication::processEvents();
    });
}

void ZMColorEditorControlComboBox::showPopup()
{
    // The base call comes first, since UpdatePopup works on the frame and the list geometry it
    // sets up.
    QComboBox::showPopup();
    UpdatePopup();
}

void ZMColorEditorControlComboBox::UpdatePopup()
{
    auto* frame = findChild<QFrame*>();
    QAbstractItemView* list = view();
    // With a palette already open, a second call adds neither a palette nor a filter.
    if (!frame || !list || m_pPalette)
        return;
    frame->hide();
    const QRect listGeometry = list->geometry();
    m_pPalette = new ZMColorEditorControlPalette(list);
    connect(m_pPalette, &ZMColorEditorControlPalette::onCommitAndClose, this,
            &ZMColorEditorControlComboBox::slotPressButton);
    // Escape is the palette's while it is open, and every other widget's otherwise.
    qApp->installEventFilter(this);
    m_pPalette->adjustSize();
    const QSize size = m_pPalette->size();
    frame->resize(size);
    QPoint anchor = mapToGlobal(QPoint(listGeometry.x(), listGeometry.y() + height()));
    if (size.width() > width())
        anchor.rx() -= size.width() - width();
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    if (anchor.x() + size.width() > screen.width())
        anchor.setX(screen.width() - size.width());
    // A palette that would end too low goes above the box. With a box 33 high, a palette 483 high
    // and the list at y 0, a top of 1000 becomes 484, so the bottom, 967, meets the top of the
    // box.
    if (anchor.y() + size.height() > screen.height())
        anchor.ry() -= size.height() + height();
    if (anchor.x() < 0)
        anchor.setX(0);
    m_pPalette->setGeometry(QRect(listGeometry.topLeft() - QPoint(1, 1), size));
    m_pPalette->SetColor(m_sValue);
    frame->move(anchor);
    frame->show();
}

void ZMColorEditorControlComboBox::hidePopup()
{
    // Only the palette's own taking (slotPressButton) keeps its colour; a click elsewhere or
    // Escape closes it with the colour given.
    const bool take = m_bTaking;
    // Reset at once, so the next closing keeps the old colour unless slotPressButton sets the flag
    // again.
    m_bTaking = false;
    QComboBox::hidePopup();
    if (!m_pPalette)
        return;
    qApp->removeEventFilter(this);
    m_sValue = take ? m_pPalette->GetColor() : m_sOldValue;
    showFace();
    // The palette may be inside its own event filter or signal here: it stops listening now and
    // goes when control is back in the event loop.
    ZMColorEditorControlPalette* palette = m_pPalette;
    m_pPalette = nullptr;
    palette->disconnect(this);
    qApp->removeEventFilter(palette);
    for (QObject* grid : palette->findChildren<ZMColorEditorControlColorPalette*>())
        qApp->removeEventFilter(grid);
    palette->hide();
    palette->deleteLater();
}

void ZMColorEditorControlComboBox::slotPressButton()
{
    m_bTaking = true;
    // The value is settled before the signal goes out, so a receiver calling GetValue gets the
    // colour taken.
    hidePopup();
    emit onCommitAndClose();
}

bool ZMColorEditorControlComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pPalette && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // m_bTaking is not set on this path, so hidePopup restores the colour given.
        hidePopup();
        emit onCommitAndClose();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

ZMColorEditorControl::ZMColorEditorControl(QWidget* parent) : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMColorEditorControl"));
    setWindowTitle(QStringLiteral("Form"));
    resize(269, 33);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(inner);
    m_pComboBox = new ZMColorEditorControlComboBox(this);
    m_pComboBox->setObjectName(QStringLiteral("comboBox"));
    m_pComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pComboBox->setFrame(false);
    inner->addWidget(m_pComboBox);
    connect(m_pComboBox, &ZMColorEditorControlComboBox::onCommitAndClose, this,
            &ZMColorEditorControl::onCommitAndClose);
}

void ZMColorEditorControl::SetValue(const QString& value, bool open)
{
    m_pComboBox->SetValue(value, open);
}

QString ZMColorEditorControl::GetValue() const
{
    return m_pComboBox->GetValue();
}
