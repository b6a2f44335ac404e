#include "kit/zm_dialog.h"

#include "zm_common/zm_settings_store.h"

#include <QBoxLayout>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QRect>
#include <QRegion>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

QString s_organization;
QString s_application;

QRect screenUnderCursor()
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // Between screens of different sizes no screen holds the cursor: the primary one is used.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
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
    m_pDialog->ensurePolished();
    const QSize least = m_pDialog->minimumSize().expandedTo(m_pDialog->minimumSizeHint());
    m_pDialog->setMinimumSize(least);
    QSettings settings(s_organization, s_application);
    QRect stored = settings.value(m_sKey).toRect();
    if (stored.isValid())
        stored.setSize(stored.size().expandedTo(least));
    QRect fresh = m_pDialog->geometry();
    fresh.setSize(fresh.size().expandedTo(least));
    m_pDialog->setGeometry(onTheScreens(stored) ? stored
                                                : CenteredRect(fresh, screenUnderCursor()));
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
