#include "kit/zm_dialog.h"

#include "zm_common/files/zm_settings_store.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QMargins>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

QString s_organization;
QString s_application;

QScreen* screenUnderCursor()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // Between screens of different sizes no screen holds the cursor: the primary one is used.
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The frame the window manager puts around the program's windows, as it has put it around the
// window the dialog belongs to, else around another window of the program that is shown: the
// dialog's own is known only once it is shown. None without a window manager, or while no
// window of the program is shown.
QMargins frameOf(const QWidget* dialog)
{
    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        owner = QApplication::activeWindow();
    if (!owner || owner == dialog || !owner->isVisible()) {
        owner = nullptr;
        for (const QWidget* shown : QApplication::topLevelWidgets()) {
            if (shown != dialog && shown->isVisible() &&
                !(shown->windowType() == Qt::Popup || shown->windowType() == Qt::ToolTip)) {
                owner = shown;
                break;
            }
        }
    }
    if (!owner)
        return QMargins();
    const QRect outer = owner->frameGeometry();
    const QRect inner = owner->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

// rect (a dialog's inside, its frame around it) moved so that the frame lies whole in room, as
// far as it is no larger.
QRect movedInto(QRect rect, const QRect& room, const QMargins& frame)
{
    const QRect outer = rect.marginsAdded(frame);
    const int dx = outer.right() > room.right() ? room.right() - outer.right() : 0;
    const int dy = outer.bottom() > room.bottom() ? room.bottom() - outer.bottom() : 0;
    rect.translate(dx, dy);
    rect.moveLeft(qMax(rect.left(), room.left() + frame.left()));
    rect.moveTop(qMax(rect.top(), room.top() + frame.top()));
    return rect;
}

// Whether the screens there are now cover the whole rectangle (it may span two of them): a
// rectangle stored while a monitor was attached, or at a larger resolution, may lie where nobody
// sees it, and a modal dialog opened there would block the window behind it.
bool onTheScreens(const QRect& rect)
{
    QRegion screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens += screen->geometry();
    return rect.isValid() && QRegion(rect).subtracted(screens).isEmpty();
}

} // namespace

ZMDialog::ZMDialog(QWidget* dialog, const QString& key) : m_pDialog(dialog), m_sKey(key)
{
    m_pDialog->setWindowFlags(m_pDialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void ZMDialog::SetSettingsStore(const QString& organization, const QString& application)
{
    s_organization = organization;
    s_application = application;
}

QString ZMDialog::SettingsOrganization()
{
    return s_organization;
}

QString ZMDialog::SettingsApplication()
{
    return s_application;
}

QRect ZMDialog::CenteredRect(const QRect& dialog, const QRect& screen)
{
    QRect placed = dialog;
    placed.moveTopLeft(QPoint((screen.left() + screen.right()) / 2 - dialog.width() / 2,
                              (screen.top() + screen.bottom()) / 2 - dialog.height() / 2));
    return placed;
}

void ZMDialog::Load()
{
    // A first size or a minimum chosen for another font leaves the controls less room than they
    // need, and a rectangle stored then keeps it: the dialog is never smaller than its layout,
    // so nothing in it is cut off or drawn over.
    // Nor is it ever larger than the screen, with the frame around it: a first size or a
    // minimum chosen for a larger screen would put its buttons beyond the edges, out of reach
    // (an 800 x 600 screen of a virtual machine's console); its pages scroll instead.
    m_pDialog->ensurePolished();
    const QScreen* screen = screenUnderCursor();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    const QMargins frame = frameOf(m_pDialog);
    QSize most = room.marginsRemoved(frame).size();
    if (most.isEmpty())
        most = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QSize least =
        m_pDialog->minimumSize().expandedTo(m_pDialog->minimumSizeHint()).boundedTo(most);
    m_pDialog->setMinimumSize(least);
    QSettings settings(s_organization, s_application);
    QRect stored = settings.value(m_sKey).toRect();
    if (stored.isValid())
        stored.setSize(stored.size().expandedTo(least));
    if (onTheScreens(stored)) {
        m_pDialog->setGeometry(stored);
        return;
    }
    QRect fresh = m_pDialog->geometry();
    fresh.setSize(fresh.size().expandedTo(least).boundedTo(most));
    fresh = CenteredRect(fresh, screen ? screen->geometry() : QRect());
    m_pDialog->setGeometry(room.isEmpty() ? fresh : movedInto(fresh, room, frame));
}

void ZMDialog::Save()
{
    QSettings settings(s_organization, s_application);
    settings.setValue(m_sKey, m_pDialog->geometry());
    zm_settings_store::Written(settings);
}

void ZMDialog::AttachCaption(QDialog* dialog, QBoxLayout* layout, QWidget* caption)
{
    if (!caption)
        return;
    dialog->setWindowFlag(Qt::FramelessWindowHint, true);
    layout->addWidget(caption);
    if (caption->metaObject()->indexOfSignal("do_quit()") >= 0)
        QObject::connect(caption, SIGNAL(do_quit()), dialog, SLOT(reject()));
}
