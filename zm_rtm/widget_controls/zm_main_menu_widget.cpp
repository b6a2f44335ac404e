/*
 * Builds a row of lamp, state text and operator name and keeps it current by polling. Each timer
 * tick reads the load state from the settings and, while the project runs, the name from the users
 * container, so a change shows at the next tick. The constructor must lay out the row before it
 * starts the timer, because starting also ticks at once and the tick writes to the labels.
 */
#include "zm_rtm/widget_controls/zm_main_menu_widget.h"

#include "zm_rtm/settings_program/zm_rtm_settings.h"
#include "zm_rtm/users_dictionaries/zm_users_container.h"
#include "zm_rtm/widget_controls/zm_work_icon.h"

#include <QHBoxLayout>
#include <QTimer>

ZMMainMenuWidget::ZMMainMenuWidget(QWidget* parent) : QWidget(parent)
{
    buildForm();
    SetTimer();
    // This comes after the first tick, so even over a running project the lamp stays off until the
    // second tick.
    m_pWorkIcon->SetVisible(false);
}

ZMMainMenuWidget::~ZMMainMenuWidget()
{
    KillTimer();
}

void ZMMainMenuWidget::buildForm()
{
    setObjectName(QStringLiteral("ZMMainMenuWidget"));
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    resize(375, 35);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    auto* inner = new QHBoxLayout();
    inner->setContentsMargins(9, 9, 9, 9);
    outer->addLayout(inner);

    m_pWorkIcon = new ZMWorkIcon(QStringLiteral("..."), this);
    m_pWorkIcon->setObjectName(QStringLiteral("lbWorkIcon"));
    inner->addWidget(m_pWorkIcon);

    m_pWork = new QLabel(this);
    m_pWork->setObjectName(QStringLiteral("lbWork"));
    m_pWork->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    inner->addWidget(m_pWork);

    auto* gap = new QWidget(this);
    gap->setMinimumWidth(50);
    inner->addWidget(gap);
    inner->addStretch();

    m_pFIO = new QLabel(this);
    m_pFIO->setObjectName(QStringLiteral("lbFIO"));
    m_pFIO->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    m_pFIO->setIndent(5);
    inner->addWidget(m_pFIO);

    auto* end = new QWidget(this);
    end->setMinimumWidth(15);
    inner->addWidget(end);
}

void ZMMainMenuWidget::SetTimer()
{
    if (m_pTimer)
        return;
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMMainMenuWidget::OnUpdateTimer);
    m_pTimer->start(kUpdatePeriodMs);
    OnUpdateTimer();
}

void ZMMainMenuWidget::KillTimer()
{
    if (!m_pTimer)
        return;
    m_pTimer->stop();
    delete m_pTimer;
    // The null pointer is what lets SetTimer start again and makes IsUpdating answer false.
    m_pTimer = nullptr;
}

void ZMMainMenuWidget::OnUpdateTimer()
{
    if (zm_rtm::Settings::instance()->GetLoadState() == zm_rtm::ProjectRunning) {
        m_pWork->setText(tr("Started"));
        m_pWorkIcon->SetVisible(true);
        // Fetched anew on each tick, so a change of operator needs no signal; with the password
        // system disabled the label is shown but empty.
        m_pFIO->setText(ZMUsersContainer::instance()->GetCurrentFIO());
        m_pFIO->show();
    } else {
        m_pWork->clear();
        m_pWorkIcon->SetVisible(false);
        m_pFIO->hide();
        m_pFIO->clear();
    }
}
