#include "protocol/zm_graphics_protocol_widget.h"

#include "core/base/zm_core_widget_settings_item_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "protocol/zm_protocol_filter.h"
#include "protocol/zm_protocol_table_painting.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_replaced_selection_models.h"
#include "screens/base/zm_widget_button_icon.h"
#include "zm_common/files/zm_guarded_file.h"
#include "zm_common/files/zm_chooser_folder.h"
#include "zm_common/files/zm_save_file.h"

#include <QCoreApplication>
#include <QCursor>

#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QScrollBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

using ProtocolElement = ZMWidgetSettingsGraphicsItemElement<ZMProtocolSettings>;

// The column of the records' messages, the longest texts.
constexpr int kMessageColumn = 2;
// The bar's height without the Autoscroll note.
constexpr int kBarHeight = 35;

// Every tool button looks the same, whatever the settings; a checked one looks pressed.
constexpr char kButtonStyle[] =
    "QToolButton { border-style: solid; border-color: #808086; border-width: 0px; color: #FFFFFF;"
    " background-position: center; background-repeat: no-repeat; background-attachment: fixed;"
    " background-color: transparent; }"
    "QToolButton::default { border-style: inset; border-color: #808086; border-width: 0px;"
    " color: #FFFFFF; background-color: #303030; }"
    "QToolButton:hover { border-style: solid; border-color: #808086; border-width: 1px;"
    " color: #FFFFFF; background-color: #202020; }"
    "QToolButton:pressed { border-style: inset; border-color: #808086; border-width: 1px;"
    " color: #FFFFFF; background-color: transparent; }"
    "QToolButton:checked { border-style: inset; border-color: #C0C0C6; border-width: 2px;"
    " color: #FFFFFF; background-color: #606066; }"
    "QToolButton:disabled { border-style: solid; border-color: #808086; border-width: 0px;"
    " color: #a9b7c6; background-color: transparent; }";

const ZMScreenGraphicsItemRegistration kMessageLogItem{
    {ZMScreenElementTypeIds::MessageLog}, [](const ZMScreenGraphicsItemArgs& args) {
        return new ZMGraphicsGeneralWidgetItem(new ZMGraphicsProtocolWidget(args.parentWidget),
                                               args.typeId, int(args.size.width()),
                                               int(args.size.height()));
    }};

} // namespace

void ZMProtocolTableView::mousePressEvent(QMouseEvent* event)
{
    // A right press acknowledges and leaves the selection as it was: a row selected holds the
    // rows, and an acknowledgement must not start holding them.
    if (event->button() == Qt::RightButton) {
        emit rightClick(indexAt(event->pos()));
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

bool ZMProtocolTableView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Enter:
    case QEvent::MouseMove:
        m_bPointerInside = true;
        break;
    case QEvent::Leave:
        if (m_bPointerInside) {
            m_bPointerInside = false;
            emit pointerLeft();
        }
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

ZMGraphicsProtocolWidget::ZMGraphicsProtocolWidget(QWidget* parentWidget, QWidget* parent)
    : QWidget(parent), m_pParentWidget(parentWidget),
      m_pModel(new ZMGraphicsProtocolWidgetModel(this))
{
    buildForm();
    if (ZMProtocolLogSource* source = ZMProtocolLogSource::Installed()) {
        source->Follow();
        connect(source, &ZMProtocolLogSource::changed, this,
                &ZMGraphicsProtocolWidget::OnUpdateModel);
        m_pModel->Update();
    } else {
        showPreview();
    }
    // Each column opens as wide as the rows it has then need (all of them, up to a thousand);
    // later fittings look at fifty rows.
    m_pTable->resizeColumnsToContents();
    m_pHeader->setResizeContentsPrecision(50);
    // A column the operator sized keeps its width; the last one stretches with the widget.
    connect(m_pHeader, &QHeaderView::sectionResized, this, [this](int column) {
        if (!m_bFitting && column + 1 < m_pModel->columnCount())
            m_bOperatorSized = true;
    });
}

void ZMGraphicsProtocolWidget::fitColumns()
{
    // Until the operator sizes a column, the columns share the table's width by what their
    // texts need. While the texts and the titles all fit, each column gets what it needs and the
    // message column what is left over besides. Otherwise the titles give way first: each column
    // gets what its texts need and the width left goes to the cut titles, in proportion to what
    // each lacks. When the texts themselves do not fit, the messages give way: every other column
    // gets what its texts need and the messages what is left; only where even the other columns'
    // texts leave the messages no room, every column that needs no more than an even share of
    // the width left gets what it needs, and the wider ones share the rest. So an empty column
    // (no acknowledgement yet) takes little more than a cut title, and the messages, the longest
    // texts, are cut only where the table is too narrow for them.
    if (m_bOperatorSized || m_pModel->rowCount() == 0)
        return;
    const int columns = m_pModel->columnCount();
    const int width = m_pTable->viewport()->width();
    if (width <= 0)
        return;
    const int least = m_pHeader->minimumSectionSize();
    QVector<int> texts(columns);
    QVector<int> whole(columns);
    int textsNeed = 0;
    int wholeNeed = 0;
    for (int column = 0; column < columns; ++column) {
        texts[column] = qMax(m_pTable->ContentWidth(column), least);
        whole[column] = qMax(texts[column], m_pHeader->sectionSizeHint(column));
        textsNeed += texts[column];
        wholeNeed += whole[column];
    }
    QVector<int> widths = whole;
    if (wholeNeed <= width) {
        widths[kMessageColumn] += width - wholeNeed;
    } else if (textsNeed <= width) {
        const qint64 spare = width - textsNeed;
        const qint64 lacking = wholeNeed - textsNeed;
        for (int column = 0; column < columns; ++column)
            widths[column] = texts[column] + int((whole[column] - texts[column]) * spare / lacking);
    } else if (textsNeed - texts[kMessageColumn] + least <= width) {
        // The messages give way first: every other column shows its texts whole.
        widths = texts;
        widths[kMessageColumn] = width - (textsNeed - texts[kMessageColumn]);
    } else {
        widths = texts;
        QVector<int> open;
        for (int column = 0; column < columns; ++column)
            open << column;
        int left = width;
        for (bool settled = true; settled && !open.isEmpty();) {
            settled = false;
            const int share = left / int(open.size());
            for (int i = 0; i < open.size(); ++i) {
                if (widths[open[i]] > share)
                    continue;
                left -= widths[open[i]];
                open.removeAt(i--);
                settled = true;
            }
        }
        for (int column : qAsConst(open))
            widths[column] = qMax(left / int(open.size()), least);
    }
    m_bFitting = true;
    for (int column = 0; column < columns; ++column)
        if (m_pTable->columnWidth(column) != widths[column])
            m_pTable->setColumnWidth(column, widths[column]);
    m_bFitting = false;
}

ZMGraphicsProtocolWidget::~ZMGraphicsProtocolWidget()
{
    // The children go after this part of the widget: what they report on the way is not heard.
    m_pTable->viewport()->removeEventFilter(this);
    disconnect(m_pHeader, nullptr, this, nullptr);
    if (m_pFilter != nullptr)
        m_pFilter->deleteLater();
}

void ZMGraphicsProtocolWidget::buildForm()
{
    setObjectName(QStringLiteral("ZMGraphicsProtocolWidget"));
    setMouseTracking(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_pTable = new ZMProtocolTableView(this);
    m_pTable->setObjectName(QStringLiteral("tableView"));
    m_pTable->setMinimumHeight(100);
    m_pTable->setFrameShape(QFrame::NoFrame);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setModel(m_pModel);
    m_pTable->setItemDelegate(new ZMProtocolColorDelegate(this));
    m_pHeader = new GradientHeaderView(Qt::Horizontal, m_pTable);
    m_pHeader->setMouseTracking(true);
    m_pTable->setHorizontalHeader(m_pHeader);
    m_pTable->verticalHeader()->hide();
    QHeaderView* header = m_pHeader;
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->setDefaultSectionSize(200);
    // A title wider than its column (the columns give the titles way first) ends in "…": a
    // header leaves it whole and clipped on both sides otherwise, "User" showing as "Jse".
    header->setTextElideMode(Qt::ElideRight);
    layout->addWidget(m_pTable);

    m_pFrame = new QFrame(this);
    m_pFrame->setObjectName(QStringLiteral("frame"));
    m_pFrame->setMinimumHeight(30);
    m_pFrame->setMaximumHeight(kBarHeight);
    auto* rows = new QVBoxLayout(m_pFrame);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The note has a line of its own over the bar's buttons, wrapped where the log is narrow:
    // beside the count and the buttons a log of the palette's size has room for a few of its
    // words only. The buttons stay where they are whatever it says.
    m_pHeldNote = new QLabel(m_pFrame);
    m_pHeldNote->setObjectName(QStringLiteral("lbAutoscrollHeld"));
    m_pHeldNote->setWordWrap(true);
    m_pHeldNote->setContentsMargins(10, 2, 10, 0);
    m_pHeldNote->hide();
    rows->addWidget(m_pHeldNote);
    auto* bar = new QHBoxLayout;
    rows->addLayout(bar);
    bar->setContentsMargins(10, 1, 26, 1);
    bar->setSpacing(5);
    m_pCounter = new QLabel(m_pFrame);
    m_pCounter->setObjectName(QStringLiteral("lbTotalCount"));
    bar->addWidget(m_pCounter);
    bar->addStretch();
    // The buttons show their icons; their texts are the tool tips shown while running.
    const auto addButton = [&](const char* name, const QString& text, const char* icon) {
        auto* b = new QToolButton(m_pFrame);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setIcon(ZMWidgetButtonIcon(QLatin1String(icon)));
        b->setIconSize(QSize(25, 25));
        b->setFixedSize(28, 28);
        b->setStyleSheet(QLatin1String(kButtonStyle));
        bar->addWidget(b);
        return b;
    };
    QToolButton* save = addButton("tbSave", tr("Save"), ":/Icons/fileSave1.png");
    connect(save, &QToolButton::clicked, this, &ZMGraphicsProtocolWidget::OnSave);
    QToolButton* print = addButton("tbPrint", tr("Print"), ":/Icons/print.png");
    connect(print, &QToolButton::clicked, this, &ZMGraphicsProtocolWidget::print);
    bar->addSpacing(10);
    m_pAutoScroll = addButton("tbAutoScroll", tr("Autoscroll"), ":/Icons/autoscroll.png");
    // Pressed, the button holds the rows where they are; released, as a new log starts, each
    // update shows the newest record.
    m_pAutoScroll->setCheckable(true);
    m_pAutoScroll->setAutoRaise(true);
    m_pAutoScroll->setWhatsThis(tr("Autoscroll"));
    // Pressed, the bar says so for as long as it is; released, the newest is shown at once.
    connect(m_pAutoScroll, &QToolButton::toggled, this, [this] {
        if (follows() && !m_bFollowHeld)
            m_pTable->scrollToBottom();
        showHeld();
    });
    QToolButton* up = addButton("tbUp", tr("Go to Up"), ":/Icons/up.png");
    up->setAutoRaise(true);
    up->setWhatsThis(tr("Up"));
    connect(up, &QToolButton::clicked, this, &ZMGraphicsProtocolWidget::on_tbUp_clicked);
    QToolButton* down = addButton("tbDown", tr("Go to Down"), ":/Icons/down.png");
    down->setAutoRaise(true);
    down->setWhatsThis(tr("Down"));
    connect(down, &QToolButton::clicked, this, &ZMGraphicsProtocolWidget::on_tbDown_clicked);
    QToolButton* filter = addButton("tbFilter", tr("Filter"), ":/Icons/filter.png");
    filter->setAutoRaise(true);
    connect(filter, &QToolButton::clicked, this, &ZMGraphicsProtocolWidget::on_tbFilter_clicked);
    layout->addWidget(m_pFrame);

    m_lButtons = {m_pAutoScroll, up, down, filter, print, save};
    for (QToolButton* button : m_lButtons)
        button->installEventFilter(this);
    m_pHeader->installEventFilter(this);
    m_pTable->viewport()->installEventFilter(this);
    installEventFilter(this);

    connect(m_pTable, &ZMProtocolTableView::rightClick, this,
            &ZMGraphicsProtocolWidget::OnAcknowledge);
    connect(m_pTable, &ZMProtocolTableView::pointerLeft, this, [this] {
        // A row selected keeps the rows where they are until "Go to Down".
        if (m_bFollowHeld && selectedSerial() < 0)
            letGo();
        else
            showHeld();
    });
}

qint64 ZMGraphicsProtocolWidget::selectedSerial() const
{
    const QItemSelectionModel* selection = m_pTable->selectionModel();
    const QModelIndexList rows = selection ? selection->selectedRows() : QModelIndexList();
    if (rows.isEmpty())
        return -1;
    QModelIndex row = rows.first();
    if (row.model() == m_pFilterModel)
        row = m_pFilterModel->mapToSource(row);
    return row.isValid() ? m_pModel->SerialOf(row.row()) : -1;
}

void ZMGraphicsProtocolWidget::select(qint64 serial)
{
    const int row = serial < 0 ? -1 : m_pModel->RowOfSerial(serial);
    if (row < 0)
        return;
    QModelIndex index = m_pModel->index(row, 0);
    if (currentModel() == m_pFilterModel)
        index = m_pFilterModel->mapFromSource(index);
    // The row is the current one again too: the model's reset lost it, and the next arrow key
    // would start from the oldest row, the view jumping there.
    if (index.isValid())
        m_pTable->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
}

void ZMGraphicsProtocolWidget::letGo()
{
    m_bFollowHeld = false;
    if (follows())
        m_pTable->scrollToBottom();
    showHeld();
}

void ZMGraphicsProtocolWidget::showHeld()
{
    QString text;
    if (!follows())
        text = tr("Autoscroll is off: new records do not move the rows; press \"Autoscroll\" to "
                  "follow the newest");
    else if (m_bFollowHeld)
        text = m_pTable->PointerInside()
                   ? tr("Autoscroll held: the pointer is over the rows")
                   : tr("Autoscroll held: a row is selected; \"Go to Down\" follows the newest");
    if (m_pHeldNote->text() != text) {
        m_pHeldNote->setText(text);
        m_pHeldNote->setToolTip(text);
    }
    m_pHeldNote->setVisible(!text.isEmpty());
    // The bar grows by the note's lines while it shows.
    m_pFrame->setMaximumHeight(text.isEmpty() ? kBarHeight : QWIDGETSIZE_MAX);
}

QString ZMGraphicsProtocolWidget::heldNote() const
{
    return m_pHeldNote->isVisibleTo(this) ? m_pHeldNote->text() : QString();
}

QToolButton* ZMGraphicsProtocolWidget::button(const char* objectName) const
{
    return findChild<QToolButton*>(QLatin1String(objectName));
}

void ZMGraphicsProtocolWidget::setHolder(ZMScreenBaseGraphicsItemElement* holder)
{
    m_pHolder = holder;
}

ZMEventsContainer* ZMGraphicsProtocolWidget::GetEventsContainer()
{
    auto* element = dynamic_cast<ProtocolElement*>(m_pHolder);
    return element ? element->GetSettings().GetEventsContainer() : nullptr;
}

const ZMProtocolSettings& ZMGraphicsProtocolWidget::getSettings() const
{
    if (auto* element = dynamic_cast<ProtocolElement*>(m_pHolder))
        return element->GetSettings();
    if (!m_pDefaults)
        m_pDefaults = std::make_unique<ZMProtocolSettings>();
    return *m_pDefaults;
}

void ZMGraphicsProtocolWidget::init()
{
    applyLook(getSettings());
}

QAbstractItemModel* ZMGraphicsProtocolWidget::currentModel() const
{
    return m_pTable->model();
}

QString ZMGraphicsProtocolWidget::counterText() const
{
    return m_pCounter->text();
}

QString ZMGraphicsProtocolWidget::GetToolTip() const
{
    return zm_widget_tips::Unescaped(getSettings().Tooltip());
}

void ZMGraphicsProtocolWidget::applyLook(const ZMProtocolSettings& settings)
{
    m_pAppliedSettings = &settings;
    const ProtocolStyleSheets sheets = BuildProtocolStyleSheets(settings);
    m_pHeader->SetMainColor(settings.HeaderColor());
    m_pHeader->SetColorTwo(settings.HeadGradientSecondColor());
    m_pHeader->SetGradient(settings.GetHeadGradient());
    m_pHeader->SetRadius(settings.BorderRadius());
    m_pTable->verticalScrollBar()->setValue(m_pTable->verticalScrollBar()->minimum());
    m_pTable->setShowGrid(settings.Grid());
    m_pTable->setGridStyle(Qt::SolidLine);
    m_pTable->setWordWrap(settings.GetWordWrap());
    if (settings.GetWordWrap())
        m_pTable->horizontalHeader()->setDefaultAlignment(
            Qt::Alignment(static_cast<int>(Qt::AlignCenter) | Qt::TextWordWrap));
    // A style sheet is applied only when it changed: each application restyles the widget.
    const auto apply = [](QWidget* widget, const QString& sheet) {
        if (widget->styleSheet() != sheet)
            widget->setStyleSheet(sheet);
    };
    apply(m_pCounter, sheets.label);
    apply(m_pHeldNote, sheets.label);
    apply(m_pFrame, sheets.frame);
    apply(m_pTable->horizontalHeader(), sheets.header);
    apply(m_pTable, sheets.table);
    m_pTable->resizeRowsToContents();
    m_pTable->scrollToBottom();
}

void ZMGraphicsProtocolWidget::refreshCounter()
{
    const QString text = tr("Number of records: %1").arg(currentModel()->rowCount());
    if (m_pCounter->text() != text)
        m_pCounter->setText(text);
}

void ZMGraphicsProtocolWidget::paintEvent(QPaintEvent* event)
{
    const ZMProtocolSettings& settings = getSettings();
    if (&settings != m_pAppliedSettings)
        applyLook(settings);
    applyOpacity();
    if (zm_widget_tips::Running() && isWidgetUnderMouse())
        zm_widget_tips::Show(GetToolTip());
    QWidget::paintEvent(event);
}

void ZMGraphicsProtocolWidget::safeUpdate(std::any)
{
    // A linked Visibility or Transparency shows at once, not at the next unrelated repaint.
    zm_widget_tips::OnGuiThread(this, [this] { applyOpacity(); });
}

void ZMGraphicsProtocolWidget::applyOpacity()
{
    double opacity = 1.0;
    {
        const ZMProtocolSettings& settings = getSettings();
        std::shared_lock<std::shared_mutex> lock;
        if (m_pHolder)
            lock = m_pHolder->SettingsReadLock();
        opacity = zm_widget_tips::Opacity(settings.Visibility(), settings.Transparency());
    }
    zm_widget_tips::ShowOpacity(*this, m_dOpacity, opacity);
}

bool ZMGraphicsProtocolWidget::isWidgetButtonUnderMouse() const
{
    return zm_widget_tips::ButtonUnderMouse(this);
}

bool ZMGraphicsProtocolWidget::isWidgetUnderMouse() const
{
    return zm_widget_tips::ChildUnderMouse(this);
}

bool ZMGraphicsProtocolWidget::eventFilter(QObject* object, QEvent* event)
{
    // The rows' room changes with the widget and with the scroll bars that come and go.
    if (object == m_pTable->viewport() && event->type() == QEvent::Resize) {
        fitColumns();
        return false;
    }
    if (!m_lButtons.contains(qobject_cast<QToolButton*>(object)))
        return false;
    zm_widget_tips::ButtonEvent(object, event);
    return false;
}

bool ZMGraphicsProtocolWidget::follows() const
{
    return !m_pAutoScroll->isChecked();
}

qint64 ZMGraphicsProtocolWidget::topSerial() const
{
    // The first row shown whole: at the end of the table the top row is cut, and the one below
    // it stands where the view is scrolled to.
    const QAbstractItemModel* shown = currentModel();
    int row = m_pTable->rowAt(0);
    if (row >= 0 && m_pTable->rowViewportPosition(row) < 0 && row + 1 < shown->rowCount())
        ++row;
    QModelIndex top = shown->index(row, 0);
    if (top.isValid() && shown == m_pFilterModel)
        top = m_pFilterModel->mapToSource(top);
    return top.isValid() ? m_pModel->SerialOf(top.row()) : -1;
}

void ZMGraphicsProtocolWidget::showAtTop(qint64 serial)
{
    const int row = m_pModel->RowOfSerial(serial);
    QModelIndex index = m_pModel->index(qMax(row, 0), 0);
    if (currentModel() == m_pFilterModel)
        index = m_pFilterModel->mapFromSource(index);
    // The reset's layout waits for the next event loop; the rows must be laid out to be reached.
    m_pTable->doItemsLayout();
    if (index.isValid())
        m_pTable->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void ZMGraphicsProtocolWidget::OnUpdateModel()
{
    // Each update shows the newest record unless the Autoscroll button is pressed, which keeps
    // the record in the top row there, even while the oldest records are dropped. While the
    // pointer is over the rows they stay too: a record coming just before a right press would
    // put another record under the pointer, and the press would acknowledge that one. A row the
    // operator selected holds them as well, and stays selected.
    const qint64 selected = selectedSerial();
    const bool wantsFollow = follows();
    m_bFollowHeld = wantsFollow && (m_pTable->PointerInside() || selected >= 0);
    const bool follow = wantsFollow && !m_bFollowHeld;
    const qint64 top = follow ? -1 : topSerial();
    const int left = m_pTable->horizontalScrollBar()->value();
    m_pModel->Update();
    select(selected);
    fitColumns();
    refreshCounter();
    if (follow)
        m_pTable->scrollToBottom();
    else if (top >= 0)
        showAtTop(top);
    m_pTable->horizontalScrollBar()->setValue(left);
    showHeld();
}

void ZMGraphicsProtocolWidget::OnAcknowledge(const QModelIndex& index)
{
    ZMProtocolLogSource* source = ZMProtocolLogSource::Installed();
    if (source == nullptr || !source->IsRunning() || !index.isValid())
        return;
    // The filter model's row is not the record's: the edit goes to the records' own row.
    QModelIndex row = index;
    if (index.model() == m_pFilterModel)
        row = m_pFilterModel->mapToSource(index);
    // Only a press that would acknowledge asks for the right: an acknowledged row stays as it is.
    if (row.row() < 0 || row.row() >= m_pModel->rowCount() ||
        !m_pModel->Record(row.row()).getConfirmationTime().isEmpty() || !source->MayAcknowledge())
        return;
    const QString text = ZMProtocolMessageItem::TimeText(QDateTime::currentDateTime()) +
                         QLatin1Char(' ') + source->OperatorName();
    const QModelIndex cell =
        m_pModel->index(row.row(), ZMGraphicsProtocolWidgetModel::kConfirmationColumn);
    if (m_pModel->setData(cell, text, Qt::EditRole))
        OnUpdateModel();
}

void ZMGraphicsProtocolWidget::on_tbUp_clicked()
{
    m_pTable->scrollToTop();
}

void ZMGraphicsProtocolWidget::on_tbDown_clicked()
{
    m_pTable->clearSelection();
    letGo();
    m_pTable->scrollToBottom();
}

void ZMGraphicsProtocolWidget::ApplyFilter(const ZMProtocolFilterRules& rules)
{
    if (m_pFilterModel == nullptr) {
        m_pFilterModel = new ZMFilterProxyModel(this);
        m_pFilterModel->setSourceModel(m_pModel);
    }
    m_pFilterModel->SetRules(rules);
    showModel(m_pFilterModel);
    refreshCounter();
}

void ZMGraphicsProtocolWidget::ResetFilter()
{
    showModel(m_pModel);
    refreshCounter();
}

void ZMGraphicsProtocolWidget::showModel(QAbstractItemModel* model)
{
    // The filter put on and off all day: the view's selection models of the models it showed
    // before would stay for as long as the screen is open.
    m_pTable->setModel(model);
    ZMDropReplacedSelectionModels(m_pTable);
}

bool ZMGraphicsProtocolWidget::SaveCsv(const QString& fileName, QString* why,
                                       const std::function<bool(int row, int rows)>& afterRow) const
{
    // QSaveFile writes through a link at the name, also one another user planted.
    if (std::string planted;
        zm_guarded_file::OtherUsersLink(QFile::encodeName(fileName).toStdString(), planted)) {
        if (why)
            *why = QString::fromLocal8Bit(planted.c_str());
        return false;
    }
    QSaveFile file(fileName);
    const auto failed = [&file, why] {
        if (why)
            *why = zm_save_file::WriteFailure(file);
        file.cancelWriting();
        return false;
    };
    bool stopped = false;
    const auto rowWritten = [&](int row, int rows) {
        stopped = afterRow && !afterRow(row, rows);
        return !stopped;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !WriteProtocolCsv(*currentModel(), file, rowWritten, [this](int row) {
            QModelIndex index = currentModel()->index(row, 0);
            if (index.model() == m_pFilterModel)
                index = m_pFilterModel->mapToSource(index);
            return m_pModel->SerialOf(index.row());
        }))
        return failed();
    // A save stopped leaves no file behind, nor a part of one.
    if (stopped) {
        file.cancelWriting();
        return true;
    }
    return zm_save_file::Commit(file, why);
}

void ZMGraphicsProtocolWidget::OnSave()
{
    ZMProtocolLogSource* source = ZMProtocolLogSource::Installed();
    if (source == nullptr || !source->IsRunning())
        return;
    QFileDialog dialog(m_pParentWidget, tr("Save"), zm_common::ChooserFolder(),
                       QStringLiteral("*.csv;;*.xslv"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The file is named as the operator typed it, whichever of the two types is chosen: the
    // rows are comma-separated text under either.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString fileName = dialog.selectedFiles().first();
    if (fileName.isEmpty())
        return;
    // The rows go one by one under a window that shows how far the save is and stops it.
    QProgressDialog progress(tr("Saving..."), tr("Cancel"), 0,
                             qMax(currentModel()->rowCount() - 1, 0), m_pParentWidget);
    progress.setObjectName(QStringLiteral("savingWindow"));
    progress.setWindowTitle(tr("Saving..."));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    const auto shown = [&progress](int row, int rows) {
        progress.setMaximum(qMax(rows - 1, 0));
        progress.setValue(row);
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };
    QString why;
    const bool saved = SaveCsv(fileName, &why, shown);
    if (progress.wasCanceled())
        return;
    if (!saved) {
        progress.close();
        const QString room = zm_save_file::RoomHint(why, fileName);
        source->TellFailure(m_pParentWidget, tr("Save"),
                            tr("The event log was not saved to \"%1\": %2. ")
                                    .arg(QDir::toNativeSeparators(fileName), why) +
                                (room.isEmpty() ? tr("Choose a folder you may write to.") : room));
        return;
    }
    // Saved whole: the window stays with "Ok" until the operator has seen it.
    progress.setCancelButtonText(QStringLiteral("Ok"));
    progress.setValue(progress.maximum());
    progress.exec();
}

void ZMGraphicsProtocolWidget::PrintTo(QPrinter& printer) const
{
    QPainter painter(&printer);
    QVector<int> widths;
    for (int c = 0; c < currentModel()->columnCount(); ++c)
        widths << m_pTable->columnWidth(c);
    // The header row is as high as the table's first row: an empty table prints no header.
    const int headerHeight = m_pTable->model()->rowCount() > 0 ? m_pTable->rowHeight(0) : 0;
    PrintProtocolPages(painter, printer, *currentModel(), widths, headerHeight,
                       QDateTime::currentDateTime());
}

void ZMGraphicsProtocolWidget::print()
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFileName(QStringLiteral("messageLog.pdf"));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 20, 20, 20), QPageLayout::Millimeter);
    QPrintPreviewDialog preview(&printer);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintTo(*target); });
    preview.exec();
}

void ZMGraphicsProtocolWidget::on_tbFilter_clicked()
{
    ZMProtocolLogSource* source = ZMProtocolLogSource::Installed();
    if (source == nullptr || !source->IsRunning())
        return;
    if (m_pFilter == nullptr) {
        m_pFilter = new ZMProtocolFilter(m_pParentWidget);
        const auto apply = [this](bool hide) {
            ApplyFilter(m_pFilter->Rules());
            if (hide)
                m_pFilter->hide();
        };
        connect(m_pFilter, &ZMProtocolFilter::onOkClick, this, apply);
        connect(m_pFilter, &ZMProtocolFilter::onApplyClick, this, apply);
        connect(m_pFilter, &ZMProtocolFilter::onResetClick, this, [this] {
            m_pFilter->resetCheck();
            ResetFilter();
        });
        connect(m_pFilter, &ZMProtocolFilter::onHide, m_pFilter, &QWidget::hide);
        connect(m_pFilter, &ZMProtocolFilter::onDestroy, this, [this] {
            if (m_pFilter == nullptr)
                return;
            m_pFilter->deleteLater();
            m_pFilter = nullptr;
            ResetFilter();
        });
    }
    m_pFilter->show();
}
