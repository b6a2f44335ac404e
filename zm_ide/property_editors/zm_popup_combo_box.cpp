#include "zm_ide/property_editors/zm_popup_combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

ZMPopupPanelComboBox::ZMPopupPanelComboBox(bool appWide, QWidget* parent)
    : QComboBox(parent), m_bAppWide(appWide)
{
    // Keys heard program-wide are heard only while the panel is open (UpdatePopup).
    if (!appWide)
        installEventFilter(this);
}

ZMPopupPanelComboBox::~ZMPopupPanelComboBox()
{
    delete m_pPanel;
}

void ZMPopupPanelComboBox::SetCurrentValue(const QString& value)
{
    m_sValue = value;
    m_sOldValue = value;
    clear();
    addItem(value);
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setRowHidden(0, true);
    QTimer::singleShot(100, this, [this] {
        const QPoint centre((width() - 1) / 2, (height() - 1) / 2);
        QCoreApplication::postEvent(this, new QMouseEvent(QEvent::MouseButtonPress, centre,
                                                          mapToGlobal(centre), Qt::LeftButton,
                                                          Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::processEvents();
    });
}

void ZMPopupPanelComboBox::showPopup()
{
    QComboBox::showPopup();
    UpdatePopup();
    setItemText(0, openText(m_sValue));
}

void ZMPopupPanelComboBox::UpdatePopup()
{
    auto* frame = findChild<QFrame*>();
    QAbstractItemView* list = view();
    if (!frame || !list || m_pPanel)
        return;
    frame->hide();
    QRect r = list->geometry();
    m_pPanel = createPanel(list);
    m_pPanel->adjustSize();
    const QSize panel = m_pPanel->size();
    r.setWidth(widensToList() ? std::max(r.width(), panel.width()) : panel.width());
    r.setHeight(panel.height());
    frame->resize(r.size());
    QPoint anchor = mapToGlobal(QPoint(r.left(), r.top() + height()));
    // The popup ends at the combo box's right edge, stays on the screen and opens above the
    // combo box when there is no room below.
    if (r.width() > width())
        anchor.rx() -= r.width() - width();
    const QRect screen = QGuiApplication::primaryScreen()->virtualGeometry();
    if (anchor.x() + panel.width() > screen.width())
        anchor.setX(screen.width() - panel.width());
    if (anchor.y() + panel.height() > screen.height())
        anchor.ry() -= panel.height() + height();
    if (anchor.x() < 0)
        anchor.setX(0);
    m_pPanel->setGeometry(r.translated(-1, -1));
    setPanelValue(m_pPanel, m_sValue);
    // The keys reach the open drop-down's list first, whose own handling of Return would close
    // it without the panel's value: this filter, installed after it, hears them before it.
    list->installEventFilter(this);
    if (m_bAppWide)
        qApp->installEventFilter(this);
    frame->move(anchor);
    frame->show();
}

void ZMPopupPanelComboBox::hidePopup()
{
    // Only a take (the panel's own, or Return) keeps the panel's value, wherever the mouse is; a
    // click elsewhere or Escape closes it with the value given.
    // The base's closing may come back here: the take is read once the popup is down.
    QComboBox::hidePopup();
    const bool take = std::exchange(m_bTaking, false);
    if (m_pPanel) {
        if (m_bAppWide)
            qApp->removeEventFilter(this);
        m_sValue = take ? panelValue(m_pPanel) : m_sOldValue;
        dropPanel();
    }
    if (count() > 0)
        setItemText(0, m_sValue);
}

void ZMPopupPanelComboBox::dropPanel()
{
    // The panel may be inside its own event filter or signal here: it stops listening now and
    // goes when control is back in the event loop.
    QWidget* panel = m_pPanel;
    m_pPanel = nullptr;
    panel->disconnect(this);
    qApp->removeEventFilter(panel);
    panel->removeEventFilter(panel);
    panel->hide();
    panel->deleteLater();
}

void ZMPopupPanelComboBox::OnSetNewValueAndClose()
{
    m_bTaking = true;
    hidePopup();
    emit onCommitAndClose();
}

void ZMPopupPanelComboBox::OnSetOldValueAndClose()
{
    hidePopup();
    m_sValue = m_sOldValue;
    emit onCommitAndClose();
}

bool ZMPopupPanelComboBox::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool fromList = m_pPanel && watched == view() &&
                          (type == QEvent::KeyPress || type == QEvent::ShortcutOverride);
    if (fromList || (type == QEvent::KeyPress && (watched == this || (m_bAppWide && m_pPanel)))) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            OnSetOldValueAndClose();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnSetNewValueAndClose();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
