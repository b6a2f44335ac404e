// The palette's tabs of graphic-element plug-ins: each plug-in of the plug-in table is loaded for
// its own step only (through the plug-in loader, which the scan already let it pass), fills its
// tab through the palette's four operations and is unloaded again.

#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/settings_program/zm_plugins_container.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"
#include "zm_common/plugin_loading/zm_plugin_loader.h"

#include <QTabWidget>

#include <dlfcn.h>

namespace {

using Tree = ZMScreenGraphicElementsContainerTreeWidget;

// A copy with data of its own: a plug-in's literal texts live in its library, which is unloaded
// before the palette is shown.
QString owned(const QString& text)
{
    // Copying the QString itself would only share the pointer to the characters, which for a
    // literal lie in the library's memory. This constructor allocates and copies them.
    return QString(text.constData(), text.size());
}

} // namespace

// Gives null for an index out of range, -1 included, and for a tab that is not a tree, such as the
// list and layers pages. A failed AddNewTab can thus be passed on, and the later steps fail with
// -1 too.
Tree* ZMScreenGraphicElementsContainerWidget::pluginTree(int tab) const
{
    if (tab < 0 || tab >= m_pTabs->count())
        return nullptr;
    return qobject_cast<Tree*>(m_pTabs->widget(tab));
}

// Only the first tab with this name counts: if it is not a tree the result is -1 and nothing is
// cleared. Icons already registered for the removed items stay in the icon container.
int ZMScreenGraphicElementsContainerWidget::ClearTab(const QString& name)
{
    for (int t = 0; t < m_pTabs->count(); ++t) {
        if (m_pTabs->tabText(t) != name)
            continue;
        Tree* tree = pluginTree(t);
        if (!tree)
            return -1;
        tree->clear();
        return t;
    }
    return -1;
}

int ZMScreenGraphicElementsContainerWidget::AddNewTab(const QString& name, const QSize& iconSize)
{
    // An existing tab is reused, so several plug-ins can fill the same one; the icon size asked
    // for then has no effect.
    for (int t = 0; t < m_pTabs->count(); ++t)
        if (m_pTabs->tabText(t) == name)
            return t;
    auto* tree = new Tree(this);
    tree->setHeaderHidden(true);
    m_pTabs->addTab(tree, owned(name));
    connect(tree, &Tree::onBeginItemMove, this,
            &ZMScreenGraphicElementsContainerWidget::OnBeginItemMove);
    tree->setIconSize(iconSize);
    for (int t = 0; t < m_pTabs->count(); ++t)
        if (m_pTabs->tabText(t) == name)
            return t;
    return -1;
}

// Finds the heading by name or makes it. For a heading that already exists the icon passed in is
// ignored.
int ZMScreenGraphicElementsContainerWidget::AddNewCategory(int tab, const QString& name,
                                                           const QPixmap& icon)
{
    Tree* tree = pluginTree(tab);
    if (!tree)
        return -1;
    auto first = [&]() {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == name)
                return i;
        return -1;
    };
    if (const int found = first(); found >= 0)
        return found;
    auto* heading = new QTreeWidgetItem(tree);
    // Enabled but not selectable: a heading can be opened and closed, but not picked as an
    // element.
    heading->setFlags(Qt::ItemIsEnabled);
    heading->setText(0, owned(name));
    heading->setIcon(0, QIcon(icon.copy()));
    return first();
}

// Unlike tabs and categories, an item is added without looking for one of the same name. The
// number returned is the position of the first child with that name.
int ZMScreenGraphicElementsContainerWidget::AddNewItem(int tab, int category, const QString& name,
                                                       const QPixmap& icon, int typeId,
                                                       const QString& library)
{
    Tree* tree = pluginTree(tab);
    if (!tree || category < 0 || category >= tree->topLevelItemCount())
        return -1;
    QTreeWidgetItem* heading = tree->topLevelItem(category);
    auto* item = new ZMTreeWidgetItem();
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setText(0, owned(name));
    item->setIcon(0, QIcon(icon.copy()));
    item->m_pSettings = new ZMScreenGraphicsElementSettings(typeId, owned(library));
    heading->addChild(item);
    // The icon is registered under type and library apart from the tree, so the list tab can find
    // a picture for elements already on a screen.
    ZMIconsViewContainer::instance()->AddItem(
        typeId, owned(library), new ZMIconHolder(icon.copy(), owned(name), owned(library)));
    for (int i = 0; i < heading->childCount(); ++i)
        if (heading->child(i)->text(0) == name)
            return i;
    return -1;
}

void ZMScreenGraphicElementsContainerWidget::InitializePluginsElements()
{
    using Create = zm_plugin::IZMPluginInterface* (*)();
    using Destroy = void (*)();
    const ZMPluginsContainer::Plugins& plugins =
        ZMPluginsContainer::instance(QString())->GetPlugins();
    for (auto entry = plugins.cbegin(); entry != plugins.cend(); ++entry) {
        QString refusal;
        void* library =
            ZMPluginLoader::Open(entry.value().second, kZMGraphicElementsPlugin, &refusal);
        // A null library without a refusal text is passed over silently; only a stated refusal is
        // shown to the user.
        if (!library && !refusal.isEmpty()) // replaced since the scan
            ZMPluginsContainer::instance(QString())->ReportRefusals(this, {refusal});
        if (!library)
            continue;
        auto create = reinterpret_cast<Create>(dlsym(library, "Create"));
        auto destroy = reinterpret_cast<Destroy>(dlsym(library, "Destroy"));
        // Nothing is created unless both entry points are found, since without Destroy the plug-in
        // could not be released again.
        zm_plugin::IZMPluginInterface* plugin = create && destroy ? create() : nullptr;
        if (plugin) {
            if (plugin->HasGraphicsElements())
                plugin->InitGraphicsElements(this);
            // Has to come before the library is closed, because the code of destroy lies in it.
            destroy();
        }
        // Also reached when an entry point is missing or create gave null, so each opened library
        // is closed.
        ZMPluginLoader::Close(library);
    }
}
