// A graphic-element plug-in for the palette's tests: one tab "Test elements" with one category
// and two kinds under its own library name.

#include "zm_common/plugins/izm_graphic_elements_container_interface.h"

#include <QPixmap>

namespace {

// Offers its host one tab with two graphic elements through a single plug-in object. Create makes
// that object on the first call and returns the same one until Destroy deletes it and clears the
// pointer, after which Create would make a new one. Filling a container runs from tab to category
// to items, as each step needs the index the one before returned.
const QString kTab = QStringLiteral("Test elements");
const QString kLibrary = QStringLiteral("libzm_test_graphics_plugin");

class TestPlugin final : public zm_plugin::IZMPluginInterface
{
public:
    bool HasGraphicsElements() override { return true; }
    void InitGraphicsElements(IZMGraphicElementsContainerInterface* container) override
    {
        // A negative result is taken as no such tab; otherwise the index is used again, so a
        // second filling adds no second tab.
        int tab = container->ClearTab(kTab);
        if (tab < 0)
            tab = container->AddNewTab(kTab, QSize(32, 32));
        QPixmap icon(16, 16);
        icon.fill(Qt::red);
        const int category = container->AddNewCategory(tab, QStringLiteral("Alarms"), icon);
        container->AddNewItem(tab, category, QStringLiteral("Detector"), icon, 1, kLibrary);
        container->AddNewItem(tab, category, QStringLiteral("Siren"), icon, 2, kLibrary);
    }
};

TestPlugin* g_pPlugin = nullptr;

} // namespace

extern "C" __attribute__((visibility("default"))) bool isZMPlugin()
{
    return true;
}

extern "C" __attribute__((visibility("default"))) zm_plugin::IZMPluginInterface* Create()
{
    if (!g_pPlugin)
        g_pPlugin = new TestPlugin();
    return g_pPlugin;
}

extern "C" __attribute__((visibility("default"))) void Destroy()
{
    delete g_pPlugin;
    g_pPlugin = nullptr;
}
