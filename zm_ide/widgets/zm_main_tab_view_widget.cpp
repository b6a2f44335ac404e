#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include "core/base/zm_core_base_element.h"
#include "zm_ide/widgets/zm_start_widget.h"

#include <QTabWidget>
#include <QVBoxLayout>

ZMMainTabViewWidget::ZMMainTabViewWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabWidget(this);
    layout->addWidget(tabs);
    m_pStart = new ZMStartWidget(tabs);
    tabs->addTab(m_pStart, tr("Start"));
    connect(m_pStart, &ZMStartWidget::onNewFileClicked, this,
            &ZMMainTabViewWidget::onNewFileClicked);
    connect(m_pStart, &ZMStartWidget::onOpenFileClicked, this,
            &ZMMainTabViewWidget::onOpenFileClicked);
    connect(m_pStart, &ZMStartWidget::onRecentFileClicked, this,
            &ZMMainTabViewWidget::onRecentFileClicked);
    connect(m_pStart, &ZMStartWidget::onWantShowScreenPanels, this,
            &ZMMainTabViewWidget::onWantShowScreenPanels);
    connect(m_pStart, &ZMStartWidget::onWantShowProgramFBDPanels, this,
            &ZMMainTabViewWidget::onWantShowProgramFBDPanels);
}

void ZMMainTabViewWidget::SetCore(ZMCore* core)
{
    m_pCore = core;
    m_pStart->SetCore(core);
}

void ZMMainTabViewWidget::OnUpdateRecentFileList()
{
    m_pStart->OnUpdateRecentRecords();
}

ZMMainTabViewWidgetContainer* ZMMainTabViewWidgetContainer::s_pInstance = nullptr;

ZMMainTabViewWidgetContainer* ZMMainTabViewWidgetContainer::instance()
{
    if (!s_pInstance)
        s_pInstance = new ZMMainTabViewWidgetContainer;
    return s_pInstance;
}

void ZMMainTabViewWidgetContainer::releaseInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

bool ZMMainTabViewWidgetContainer::isInstance()
{
    return s_pInstance != nullptr;
}
