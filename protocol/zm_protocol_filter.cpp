/*
 * Builds the filter dialog in code and turns its controls into a ZMProtocolFilterRules value when
 * Rules() is called. The dialog applies, resets and hides nothing by itself: its buttons only emit
 * signals, and the receiver reads Rules() and acts on them. The controls are the only state, so
 * choices last as long as the dialog object. A timer asks the installed log source whether the
 * runtime still runs, and both it and closeEvent end in onDestroy.
 */
#include "protocol/zm_protocol_filter.h"

#include "core/base/zm_core_categories_container.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

ZMProtocolFilter::ZMProtocolFilter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ZMProtocolFilter"));
    setWindowTitle(tr("Filter"));
    resize(666, 375);
    setMinimumSize(550, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    m_pCategory = new QGroupBox(tr("Category"), this);
    m_pCategory->setObjectName(QStringLiteral("gbCategory"));
    // Qt disables the children of an unchecked checkable group, and Rules() reads the same check
    // mark as the switch of the rule.
    m_pCategory->setCheckable(true);
    m_pCategory->setChecked(false);
    m_pCategories = new QComboBox(m_pCategory);
    m_pCategories->setObjectName(QStringLiteral("cbCategories"));
    (new QVBoxLayout(m_pCategory))->addWidget(m_pCategories);
    // The entry shows the translated name and carries the id as its data. Rules() returns that id,
    // so filtering does not depend on the display language.
    for (const ZMCoreCategoriesContainerItem& item :
         ZMCoreCategoriesContainer::instance()->GetList())
        m_pCategories->addItem(ZMCoreCategoriesContainer::instance()->GetTranslate(item.id),
                               item.id);
    // The second entry is preselected when there is one. A list of one entry stays on index 0, and
    // an empty list has no current entry.
    if (m_pCategories->count() > 1)
        m_pCategories->setCurrentIndex(1);
    layout->addWidget(m_pCategory);

    m_pTime = new QGroupBox(tr("Date, Time"), this);
    m_pTime->setObjectName(QStringLiteral("gbTime"));
    m_pTime->setCheckable(true);
    m_pTime->setChecked(false);
    auto* timeRow = new QHBoxLayout(m_pTime);
    // Both ends start at the moment the dialog is built, so the range is almost empty until the
    // operator moves one of them.
    const auto edit = [&](const char* name) {
        auto* e = new QDateTimeEdit(QDateTime::currentDateTime(), m_pTime);
        e->setObjectName(QLatin1String(name));
        e->setCalendarPopup(true);
        // The calendar names its months and days in Russian, weeks starting on Monday.
        e->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm:ss:zzz"));
        return e;
    };
    const auto label = [&](const char* name, const QString& text) {
        auto* l = new QLabel(text, m_pTime);
        l->setObjectName(QLatin1String(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    m_pFrom = edit("dtFrom");
    m_pFrom->setMinimumDate(QDate(1752, 9, 17));
    m_pTo = edit("dtTo");
    timeRow->addWidget(label("lbFrom", tr("From:")));
    timeRow->addWidget(m_pFrom);
    timeRow->addSpacing(10);
    timeRow->addWidget(label("lbTo", tr("To:")));
    timeRow->addWidget(m_pTo);
    layout->addWidget(m_pTime);

    m_pAcknowledge = new QGroupBox(tr("Parameters"), this);
    m_pAcknowledge->setObjectName(QStringLiteral("gbAcknowledge"));
    m_pAcknowledge->setCheckable(true);
    m_pAcknowledge->setChecked(false);
    auto* grid = new QGridLayout(m_pAcknowledge);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    m_pAcknowledged = new QRadioButton(tr("Acknowledged"), m_pAcknowledge);
    m_pAcknowledged->setObjectName(QStringLiteral("cbAcknowledge"));
    // The two radio buttons share a parent, so Qt lets just one be checked. Rules() therefore
    // reads this one alone: unchecked means that unacknowledged records are wanted.
    m_pAcknowledged->setChecked(true);
    auto* notAcknowledged = new QRadioButton(tr("Not acknowledged"), m_pAcknowledge);
    notAcknowledged->setObjectName(QStringLiteral("cbNotAcknowledged"));
    grid->addWidget(m_pAcknowledged, 0, 0);
    grid->addWidget(notAcknowledged, 0, 1);
    layout->addWidget(m_pAcknowledge);
    layout->addStretch();
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    const auto button = [&](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
        return b;
    };
    // The flag is the signal's hide argument: true here, false for Apply.
    connect(button("pbOK", tr("OK")), &QPushButton::clicked, this,
            [this] { emit onOkClick(true); });
    connect(button("pbApply", tr("Apply")), &QPushButton::clicked, this,
            [this] { emit onApplyClick(false); });
    connect(button("pbReset", tr("Reset")), &QPushButton::clicked, this,
            &ZMProtocolFilter::onResetClick);
    connect(button("pbCancel", tr("Cancel")), &QPushButton::clicked, this,
            &ZMProtocolFilter::onHide);
    layout->addLayout(buttons);

    // The dialog goes when the runtime stops running.
    auto* closeTimer = new QTimer(this);
    // The source is fetched again on each tick because it can be uninstalled while the dialog
    // lives; none installed counts as stopped. The timer repeats, so onDestroy can come more than
    // once until the dialog is deleted.
    connect(closeTimer, &QTimer::timeout, this, [this] {
        const ZMProtocolLogSource* source = ZMProtocolLogSource::Installed();
        if (source == nullptr || !source->IsRunning())
            emit onDestroy();
    });
    closeTimer->start(50);
}

// The values are filled in even for unchecked groups, so a caller must look at the matching
// considered flag first. With no categories the current data is invalid and the category reads as
// an empty text.
ZMProtocolFilterRules ZMProtocolFilter::Rules() const
{
    ZMProtocolFilterRules rules;
    rules.categoryConsidered = m_pCategory->isChecked();
    rules.category = m_pCategories->currentData().toString();
    rules.timeConsidered = m_pTime->isChecked();
    rules.from = m_pFrom->dateTime();
    rules.to = m_pTo->dateTime();
    rules.acknowledgementConsidered = m_pAcknowledge->isChecked();
    rules.wantAcknowledged = m_pAcknowledged->isChecked();
    return rules;
}

// Only the check marks go: the chosen category, times and radio button stay and return when a
// group is checked again.
void ZMProtocolFilter::resetCheck()
{
    m_pCategory->setChecked(false);
    m_pTime->setChecked(false);
    m_pAcknowledge->setChecked(false);
}

// The base class handles the close first; onDestroy follows, as it can lead to the deletion of
// this dialog.
void ZMProtocolFilter::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    emit onDestroy();
}
