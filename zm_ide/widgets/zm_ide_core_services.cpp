#include "zm_ide/widgets/zm_ide_core_services.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_ide_services.h"
#include "core/settings/zm_screen_settings.h"
#include "zm_ide/editor_base/izm_editor_panels.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_element_properties_model_rules.h"
#include "zm_ide/widgets/zm_element_properties_widget_container.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/widgets/zm_projects_tree_split_widget.h"
#include "zm_ide/widgets/zm_projects_tree_model_pixmap_factory.h"
#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPixmap>
#include <QThread>
#include <QTimer>

namespace {

// The model sees images; the environment keeps pixmaps.
class ElementIcons : public IZMCoreElementIcons
{
public:
    QImage GetProjectTreeIcon(ZMCoreBaseElement* element, ZMElementType type) override
    {
        return ZMProjectTreeModelPixmapFactory::GetProjectTreeModelPixmap(element, type).toImage();
    }
    QString GetPaletteName(int subtype, const QString& position, bool* found) override
    {
        return ZMIconsViewContainer::instance()->GetName(subtype, position, found);
    }
    QImage GetPaletteIcon(int subtype, const QString& position, bool* found) override
    {
        return ZMIconsViewContainer::instance()->GetPixmap(subtype, position, found).toImage();
    }
    QImage GetResourceIcon(const QString& path) override { return QPixmap(path).toImage(); }
};

// What the project tree and the tab view do once an editor's table changed an element in place.
class TreeAndTabPanels : public IZMEditorPanels
{
public:
    void ElementChangedInPlace() override
    {
        if (ZMProjectsTreeWidgetContainer::isInstance()) {
            if (ZMCoreBaseElement* selected =
                    ZMProjectsTreeWidgetContainer::instance()->m_pSelectedElement)
                selected->ShowProperties(QFlags<GetPropertiesFlag>());
        }
        if (ZMMainTabViewWidgetContainer::isInstance() &&
            ZMMainTabViewWidgetContainer::instance()->m_pWidget)
            ZMMainTabViewWidgetContainer::instance()->UpdateTabsNames();
    }
};

// What the model tells the user (a value read at its range's end, a refused edit, a failed
// undo) comes up in a box over the window in use, with an arrow cursor over a busy one. The
// messages of one piece of work (a damaged file may hold thousands of values out of range) come
// up together in one box once the GUI thread is free again, the first of them in full.
constexpr int kMessagesInOneBox = 12;

struct PendingMessages
{
    QStringList texts;
    int notShown = 0;
    ZMCoreMessageKind worst = ZMCoreMessageKind::Information;
    bool posted = false;
};

PendingMessages& pendingMessages()
{
    static PendingMessages pending;
    return pending;
}

QMessageBox::Icon iconOf(ZMCoreMessageKind kind)
{
    return kind == ZMCoreMessageKind::Information ? QMessageBox::Information
           : kind == ZMCoreMessageKind::Warning   ? QMessageBox::Warning
                                                  : QMessageBox::Critical;
}

// The window in use, but never the start-up splash, which goes away by itself while a project
// named on the command line loads and would take the box and its messages with it.
QWidget* boxParent()
{
    QWidget* active = QApplication::activeWindow();
    return active != nullptr && active->windowType() == Qt::SplashScreen ? nullptr : active;
}

void showPendingMessages()
{
    PendingMessages taken;
    std::swap(taken, pendingMessages());
    QString text = taken.texts.join(QStringLiteral("\n\n"));
    if (taken.notShown > 0)
        text += QStringLiteral("\n\n") + QCoreApplication::translate("ZMCoreIDEServices",
                                                                     "... and %n more message(s).",
                                                                     nullptr, taken.notShown);
    // Made on the heap: a window that parents the box and goes away while the box is up takes
    // the box with it, which must not be a box on this stack.
    QPointer<QMessageBox> box =
        new QMessageBox(iconOf(taken.worst), zm_ide::Settings::instance()->GetProgramTitle(), text,
                        QMessageBox::Ok, boxParent());
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    box->exec();
    QApplication::restoreOverrideCursor();
    delete box;
}

void showMessageBox(ZMCoreMessageKind kind, const QString& text)
{
    // A message from a worker thread joins the others once the GUI thread gets to it.
    if (QThread::currentThread() != qApp->thread()) {
        QMetaObject::invokeMethod(
            qApp, [kind, text] { showMessageBox(kind, text); }, Qt::QueuedConnection);
        return;
    }
    PendingMessages& pending = pendingMessages();
    if (pending.texts.size() < kMessagesInOneBox)
        pending.texts << text;
    else
        ++pending.notShown;
    if (int(kind) > int(pending.worst))
        pending.worst = kind;
    if (!pending.posted) {
        pending.posted = true;
        QTimer::singleShot(0, qApp, showPendingMessages);
    }
}

} // namespace

namespace zm_ide {

void InstallCoreServices(int colorTheme)
{
    static ElementIcons icons;
    static TreeAndTabPanels panels;
    SetEditorPanels(&panels);
    ZMCoreIDEServices* services = ZMCoreIDEServices::instance();
    services->SetPropertiesWidget(ZMElementPropertiesWidgetContainer::instance());
    services->SetElementIcons(&icons);
    services->SetMessageHandler(showMessageBox);
    InitProjectTreeResources();
    InstallScreenVariableRepaint();
    ZMScreenSettings::SetColorTheme(colorTheme);
}

} // namespace zm_ide
