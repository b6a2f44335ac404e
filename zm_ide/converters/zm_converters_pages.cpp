/*
 * Builds the converter pages in code and moves models, delegates and number coding into their
 * tables through small helpers that the value and list pages share. The helpers ask the table for
 * its current model and delegate, so the pages keep no pointers to them. In a list page a click
 * goes from a button through a slot matched by object name to the model's row operations, while a
 * timer carries the selection back into the button states. That timer runs between show and hide;
 * after ReleaseAll, showing the page no longer starts it.
 */
#include "zm_ide/converters/zm_converters_pages.h"

#include "zm_common/process/zm_assert.h"
#include "zm_ide/converters/zm_converters_table_view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Replaces a table's model and delegate; the old ones go later, so a signal that is being
// delivered from them finishes first.
void replaceModel(QTableView* table, QAbstractListModel* model, QAbstractItemDelegate* delegate)
{
    // The view is detached before the old model is scheduled for deletion, so it reads nothing
    // from a dying model. A view without a model reports null and skips this step.
    if (QAbstractItemModel* old = table->model()) {
        table->setModel(nullptr);
        old->deleteLater();
    }
    // On the first call this is the delegate the view was created with. Passing a null delegate
    // leaves the view with none until the caller installs one, as the list page does.
    if (QAbstractItemDelegate* old = table->itemDelegate()) {
        table->setItemDelegate(nullptr);
        old->deleteLater();
    }
    if (model)
        table->setModel(model);
    if (delegate)
        table->setItemDelegate(delegate);
}

// An empty table or a foreign class makes the cast null and is skipped. The model goes first: a
// changed coding resets it, and the view drops its open editors before the delegate starts to read
// typed text in the new coding.
void passCoding(QTableView* table, CZMDataCoding coding)
{
    if (auto* model = qobject_cast<ZMConvertersCodingModel*>(table->model()))
        model->UpdateEncoding(coding);
    if (auto* delegate = qobject_cast<ZMConvertersCodingDelegate*>(table->itemDelegate()))
        delegate->UpdateEncoding(coding);
}

void resetModel(QTableView* table)
{
    if (auto* model = qobject_cast<ZMConvertersCodingModel*>(table->model()))
        model->ResetModel();
}

void setupTable(QTableView* table, bool frame, int sectionWidth)
{
    // The row buttons work on one whole row, and a selection counts for them only when it covers a
    // full row.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (!frame)
        table->setFrameShape(QFrame::NoFrame);
    table->horizontalHeader()->setStretchLastSection(true);
    // A width of 0 keeps the header's own default, as the range page wants; the others pass 150.
    if (sectionWidth > 0)
        table->horizontalHeader()->setDefaultSectionSize(sectionWidth);
    table->verticalHeader()->hide();
}

void setupDefaultTable(QTableView* table)
{
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setFrameShape(QFrame::StyledPanel);
    table->setWordWrap(false);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    // The row stretches to fill the table, whose height is capped at 30 pixels.
    table->verticalHeader()->setStretchLastSection(true);
    table->setMaximumHeight(30);
}

} // namespace

// --- No algorithm.

ZMConvertersDirectWidget::ZMConvertersDirectWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZMConvertersDirectWidget"));
    resize(400, 300);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(inner);
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("lbNoAlgorithm"));
    m_pLabel->setAlignment(Qt::AlignCenter);
    m_pLabel->setText(tr("There is no algorithm"));
    inner->addWidget(m_pLabel);
    inner->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void ZMConvertersDirectWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The label holds a finished translation, so a language switch reaches it only when the text
    // is set again.
    if (event->type() == QEvent::LanguageChange)
        m_pLabel->setText(tr("There is no algorithm"));
}

// --- Single condition.

ZMConvertersValueWidget::ZMConvertersValueWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZMConvertersValueWidget"));
    resize(400, 300);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    auto* inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(inner);
    m_pTable = new ZMConvertersTableView(this);
    m_pTable->setObjectName(QStringLiteral("tableView"));
    setupTable(m_pTable, false, 150);
    m_pTable->setWordWrap(false);
    m_pTable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContentsOnFirstShow);
    m_pTable->setFocusPolicy(Qt::NoFocus);
    inner->addWidget(m_pTable);
}

void ZMConvertersValueWidget::SetModel(QAbstractListModel* model, QAbstractItemDelegate* delegate)
{
    replaceModel(m_pTable, model, delegate);
}

void ZMConvertersValueWidget::UpdateEncoding(CZMDataCoding coding)
{
    m_Coding = coding;
    passCoding(m_pTable, coding);
}

void ZMConvertersValueWidget::ResetModel()
{
    resetModel(m_pTable);
}

// --- Value list and ranges.

ZMConvertersListPage::ZMConvertersListPage(const char* className, bool rangePage, QWidget* parent)
    : QWidget(parent), m_pContext(className)
{
    // The class name is both object name and translation context. Its pointer is kept, not copied,
    // so the string must outlive the page; the derived pages pass literals.
    setObjectName(QString::fromLatin1(className));
    resize(400, 300);
    QBoxLayout* top = rangePage ? static_cast<QBoxLayout*>(new QVBoxLayout(this))
                                : static_cast<QBoxLayout*>(new QHBoxLayout(this));
    top->setObjectName(rangePage ? QStringLiteral("verticalLayout_4")
                                 : QStringLiteral("horizontalLayout_2"));
    auto* columns = new QHBoxLayout;
    columns->setObjectName(QStringLiteral("horizontalLayout"));
    top->addLayout(columns);

    auto* buttonsColumn = new QVBoxLayout;
    buttonsColumn->setObjectName(QStringLiteral("verticalLayout"));
    columns->addLayout(buttonsColumn);
    auto* buttonsWidget = new QWidget(this);
    buttonsWidget->setObjectName(QStringLiteral("widget"));
    buttonsColumn->addWidget(buttonsWidget);
    auto* buttons = new QVBoxLayout(buttonsWidget);
    buttons->setObjectName(QStringLiteral("verticalLayout_2"));
    buttons->setContentsMargins(0, 0, 0, 0);
    // The position fixes the meaning: 0 add, 1 delete, 2 up, 3 down, as in the icons, the tool
    // tips and the poll. Each name must match its slot, such as tbPlus with on_tbPlus_clicked, or
    // the click stays unconnected.
    static const char* const kNames[] = {"tbPlus", "tbMinus", "tbUp", "tbDown"};
    static const char* const kIcons[] = {":/Edit/add.png", ":/Edit/remove.png", ":/Edit/up.png",
                                         ":/Edit/down.png"};
    for (int i = 0; i < 4; ++i) {
        m_Buttons[i] = new QToolButton(buttonsWidget);
        m_Buttons[i]->setObjectName(QString::fromLatin1(kNames[i]));
        m_Buttons[i]->setText(QStringLiteral("..."));
        m_Buttons[i]->setIcon(QIcon(QString::fromLatin1(kIcons[i])));
        buttons->addWidget(m_Buttons[i]);
    }
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* tables = new QVBoxLayout;
    tables->setObjectName(QStringLiteral("verticalLayout_3"));
    tables->setSpacing(3);
    columns->addLayout(tables);
    auto* tableRow = new QHBoxLayout;
    tableRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_pTable = new ZMConvertersTableView(this);
    m_pTable->setObjectName(QStringLiteral("tableView"));
    setupTable(m_pTable, true, rangePage ? 0 : 150);
    if (!rangePage)
        m_pTable->setWordWrap(false);
    tableRow->addWidget(m_pTable);
    tables->addLayout(tableRow, 1);
    tables->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* defaultRow = new QHBoxLayout;
    defaultRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    const QMargins margins = defaultRow->contentsMargins();
    defaultRow->setContentsMargins(margins.left(), 1, margins.right(), 1);
    m_pLabel = new QLabel(this);
    m_pLabel->setObjectName(QStringLiteral("lbDefaultValue"));
    defaultRow->addWidget(m_pLabel, 1);
    m_pDefault = new ZMConvertersTableView(this);
    m_pDefault->setObjectName(QStringLiteral("tvDefault"));
    setupDefaultTable(m_pDefault);
    m_pDefault->setShowGrid(!rangePage);
    m_pDefault->setCornerButtonEnabled(!rangePage);
    defaultRow->addWidget(m_pDefault);
    tables->addLayout(defaultRow);
    retranslate();
    // Must follow the creation and naming of the buttons, because it searches the existing
    // children by object name.
    QMetaObject::connectSlotsByName(this);
}

// tr() would look the texts up under this base class; the stored name selects the derived page's
// own context.
void ZMConvertersListPage::retranslate()
{
    static const char* const kTips[] = {"Add", "Delete", "Up", "Down"};
    for (int i = 0; i < 4; ++i)
        m_Buttons[i]->setToolTip(QCoreApplication::translate(m_pContext, kTips[i]));
    m_pLabel->setText(QCoreApplication::translate(m_pContext, "Default Value:"));
}

// Null means no model or one without row operations. The button slots then do nothing, while
// SetModel and the poll assert.
IConvertersBaseModelInterface* ZMConvertersListPage::rowOperations() const
{
    return dynamic_cast<IConvertersBaseModelInterface*>(m_pTable->model());
}

void ZMConvertersListPage::ReleaseAll()
{
    m_bReleased = true;
    KillTimer();
}

void ZMConvertersListPage::SetModel(QAbstractListModel* model, QAbstractItemDelegate* delegate)
{
    // Installing the model makes the view create a new selection model, so that can be handed over
    // only afterwards. The delegate waits until this is done.
    replaceModel(m_pTable, model, nullptr);
    if (model) {
        IConvertersBaseModelInterface* operations = rowOperations();
        ZM_ASSERT(operations);
        operations->SetSelectionModel(m_pTable->selectionModel());
    }
    if (delegate)
        m_pTable->setItemDelegate(delegate);
}

void ZMConvertersListPage::SetDefaultModel(QAbstractListModel* model,
                                           QAbstractItemDelegate* delegate)
{
    replaceModel(m_pDefault, model, delegate);
}

void ZMConvertersListPage::UpdateEncoding(CZMDataCoding coding)
{
    m_Coding = coding;
    passCoding(m_pTable, coding);
    passCoding(m_pDefault, coding);
}

void ZMConvertersListPage::ResetModel()
{
    resetModel(m_pTable);
    resetModel(m_pDefault);
}

void ZMConvertersListPage::SetTimer()
{
    // The pointer is set exactly while polling runs, so a repeated call creates no second timer.
    if (m_pTimer)
        return;
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMConvertersListPage::OnUpdateTimer);
    m_pTimer->start(200);
    // The first poll runs at once; otherwise the buttons would show an outdated state for 200 ms.
    OnUpdateTimer();
}

void ZMConvertersListPage::KillTimer()
{
    if (!m_pTimer)
        return;
    m_pTimer->stop();
    delete m_pTimer;
    m_pTimer = nullptr;
}

void ZMConvertersListPage::OnUpdateTimer()
{
    if (!m_pTable->model())
        return;
    IConvertersBaseModelInterface* operations = rowOperations();
    ZM_ASSERT(operations);
    const ConvertersSelectionInfo info = operations->GetSelectionInfo();
    // Add is not touched here. With row 0 of three selected, delete and down are enabled; in a
    // table of one row that row is both first and last, which leaves delete alone. No selection
    // disables all three.
    m_Buttons[1]->setEnabled(info.selected);
    m_Buttons[2]->setEnabled(info.selected && !info.firstSelected);
    m_Buttons[3]->setEnabled(info.selected && !info.lastSelected);
}

// The click only passes the request on; the button states follow with the next poll.
void ZMConvertersListPage::on_tbPlus_clicked()
{
    if (IConvertersBaseModelInterface* operations = rowOperations())
        operations->Add();
}

void ZMConvertersListPage::on_tbMinus_clicked()
{
    if (IConvertersBaseModelInterface* operations = rowOperations())
        operations->Delete();
}

void ZMConvertersListPage::on_tbUp_clicked()
{
    if (IConvertersBaseModelInterface* operations = rowOperations())
        operations->Up();
}

void ZMConvertersListPage::on_tbDown_clicked()
{
    if (IConvertersBaseModelInterface* operations = rowOperations())
        operations->Down();
}

void ZMConvertersListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Polling is tied to visibility, so a page hidden in the stack runs no timer.
    if (!m_bReleased)
        SetTimer();
}

void ZMConvertersListPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (!m_bReleased)
        KillTimer();
}

void ZMConvertersListPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
