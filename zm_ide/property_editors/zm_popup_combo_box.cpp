#include "zm_ide/property_editors/zm_popup_combo_box.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

ZMPopupPanelComboBox::ZMPopupPanelComboBox(bool appWide, QWidget* parent)
    : QComboBox(parent), m_bAppWide(appWide)
{
    if (appWide)
        qApp->installEventFilter(this);
    else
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
    frame->move(anchor);
    frame->show();
}

void ZMPopupPanelComboBox::hidePopup()
{
    bool inside = false;
    if (m_pPanel) {
        const QRect onScreen(m_pPanel->mapToGlobal(QPoint(0, 0)), m_pPanel->size());
        inside = onScreen.contains(QCursor::pos());
    }
    QComboBox::hidePopup();
    if (m_pPanel) {
        m_sValue = inside ? panelValue(m_pPanel) : m_sOldValue;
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
    if (event->type() == QEvent::KeyPress && (m_bAppWide || watched == this)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            m_sValue = m_sOldValue;
            emit onCommitAndClose();
            return true;
        }
        if (key == Qt::Key_Return) {
            OnSetNewValueAndClose();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
