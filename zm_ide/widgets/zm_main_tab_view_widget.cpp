#include "zm_ide/widgets/zm_main_tab_view_widget.h"

#include "zm_ide/settings_program/zm_ide_settings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

ZMMainTabViewWidget::ZMMainTabViewWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tabs = new QTabWidget(this);
    layout->addWidget(tabs);
    auto* start = new QWidget(tabs);
    auto* startLayout = new QVBoxLayout(start);
    auto* buttons = new QHBoxLayout;
    auto* newButton = new QPushButton(tr("New"), start);
    auto* openButton = new QPushButton(tr("Open"), start);
    buttons->addWidget(newButton);
    buttons->addWidget(openButton);
    buttons->addStretch();
    startLayout->addLayout(buttons);
    startLayout->addWidget(new QLabel(tr("Recent projects"), start));
    m_pRecent = new QListWidget(start);
    startLayout->addWidget(m_pRecent);
    tabs->addTab(start, tr("Start"));
    connect(newButton, &QPushButton::clicked, this, [this] { emit onNewFileClicked(); });
    connect(openButton, &QPushButton::clicked, this, [this] { emit onOpenFileClicked(); });
    connect(m_pRecent, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { emit onRecentFileClicked(item->text()); });
    OnUpdateRecentFileList();
}

void ZMMainTabViewWidget::OnUpdateRecentFileList()
{
    m_pRecent->clear();
    m_pRecent->addItems(zm_ide::Settings::instance()->GetRecentFilesList());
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
