/*
 * Shows the variables of one direction of a structured text program as rows in a graphics scene,
 * and turns clicks, buttons and menu entries into edit requests. OnAdd, OnEdit, OnDelete and the
 * link and template actions only emit signals; addVariable, editVariable and deleteVariables
 * change the element and rebuild the rows. Rows are throwaway: updateElements deletes and
 * recreates them from the element's children, and each variable's handler points at its current
 * row. Handlers therefore have to be reset before rows disappear for good. After ReleaseAll the
 * panel builds no more rows.
 */
#include "zm_ide/editors/zm_program_st_editor_variables_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_tree_node_elements_factory.h"
#include "core/elements/zm_core_program_st_element.h"
#include "zm_common/zm_assert.h"
#include "zm_ide/dialogs/zm_create_by_template_dialog.h"
#include "zm_ide/dialogs/zm_edit_variable_dialog.h"
#include "zm_ide/editors/zm_program_st_compile.h"
#include "zm_ide/editors/zm_program_st_editor_variables_widget_item.h"
#include "zm_ide/program_kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_widget_container.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

zm_ide::ProgramSettings& options()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

QToolButton* toolButton(QWidget* parent, const char* icon, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setIcon(QIcon(QLatin1String(icon)));
    button->setAutoRaise(true);
    return button;
}

// The position of a keyword in the table is cast straight to CZMDataDimension, so the table has to
// keep the order of that enum, and the loop bound has to keep the table's length. INT, for
// example, gives 4. The comparison is case-sensitive and covers the whole word; an unknown keyword
// falls back to dtLREAL.
CZMDataDimension dimensionOfKeyword(const QString& keyword)
{
    static const char* const kKeywords[] = {"BIT",  "BOOL",  "SINT",   "USINT", "INT",
                                            "UINT", "DINT",  "UDINT",  "LINT",  "ULINT",
                                            "REAL", "LREAL", "STRING", "COLOR"};
    for (int i = 0; i < 14; ++i)
        if (keyword == QLatin1String(kKeywords[i]))
            return static_cast<CZMDataDimension>(i);
    return dtLREAL;
}

} // namespace

ZMProgramSTEditorVariablesWidget_View::ZMProgramSTEditorVariablesWidget_View(QGraphicsScene* scene,
                                                                             QWidget* parent)
    : QGraphicsView(scene, parent)
{
}

void ZMProgramSTEditorVariablesWidget_View::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the press first, so the scene has already updated its selection when
    // listeners of the signal read it. The event is only valid during the call, so listeners must
    // not keep the pointer.
    QGraphicsView::mousePressEvent(event);
    emit onMousePressEvent(event);
}

void ZMProgramSTEditorVariablesWidget_View::mouseDoubleClickEvent(QMouseEvent* event)
{
    QGraphicsView::mouseDoubleClickEvent(event);
    emit onMouseDoubleClickEvent(event);
}

void ZMProgramSTEditorVariablesWidget_View::contextMenuEvent(QContextMenuEvent* event)
{
    QGraphicsView::contextMenuEvent(event);
    emit onContextMenuEvent(event);
}

ZMProgramSTEditorVariablesWidget::ZMProgramSTEditorVariablesWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ZMProgramSTEditorVariablesWidget"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* buttons = new QHBoxLayout(frame);
    buttons->setContentsMargins(1, 1, 1, 1);
    m_ptbAdd = toolButton(frame, ":/Edit/add.png", "tbAdd");
    m_ptbDelete = toolButton(frame, ":/Edit/remove.png", "tbDelete");
    m_ptbEdit = toolButton(frame, ":/Edit/edit.png", "tbEdit");
    // Nothing is selected yet; from the first show on, OnUpdateTimer decides the state of these
    // two buttons.
    m_ptbDelete->setEnabled(false);
    m_ptbEdit->setEnabled(false);
    buttons->addWidget(m_ptbAdd);
    buttons->addWidget(m_ptbDelete);
    buttons->addWidget(m_ptbEdit);
    buttons->addStretch(1);
    outer->setSpacing(0);
    outer->addWidget(frame);

    // The size is only a starting value, since Resize sets the scene rectangle from the rows and
    // the viewport.
    m_pScene = new QGraphicsScene(0, 0, 1024, 768, this);
    m_pScene->setBackgroundBrush(options().GetVariablesPanelBackground());
    m_pView = new ZMProgramSTEditorVariablesWidget_View(m_pScene, this);
    m_pView->setStyleSheet(QStringLiteral("QToolTip {              font-size: 11px;         } \n"));
    m_pView->setCacheMode(QGraphicsView::CacheNone);
    m_pView->setOptimizationFlag(QGraphicsView::DontSavePainterState, true);
    m_pView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // Dragging over an empty area selects several rows at once, which OnDelete handles as one
    // list.
    m_pView->setDragMode(QGraphicsView::RubberBandDrag);
    m_pView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    outer->addWidget(m_pView, 1);

    using W = ZMProgramSTEditorVariablesWidget;
    using V = ZMProgramSTEditorVariablesWidget_View;
    connect(m_pView, &V::onMousePressEvent, this, &W::OnMousePressEvent);
    connect(m_pView, &V::onMouseDoubleClickEvent, this, &W::OnMouseDoubleClickEvent);
    connect(m_pView, &V::onContextMenuEvent, this, &W::OnContextMenuEvent);
    connect(m_ptbAdd, &QToolButton::clicked, this, &W::OnAdd);
    connect(m_ptbDelete, &QToolButton::clicked, this, &W::OnDelete);
    connect(m_ptbEdit, &QToolButton::clicked, this, &W::OnEdit);
    // The lambda drops the signal's argument, as OnRepaint takes none.
    connect(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onRepaint, this,
            [this](QVariant) { OnRepaint(); });
    retranslate();
}

ZMProgramSTEditorVariablesWidget::~ZMProgramSTEditorVariablesWidget()
{
    // A panel closed without ReleaseAll must not leave its variables pointing at deleted rows.
    for (ZMProgramSTEditorVariablesWidgetItem* row : Rows())
        if (row->getHolder() && row->getHolder()->Handler() == row)
            row->getHolder()->SetHandler(nullptr);
    // The instance is asked for only while it exists, so closing a panel late in the shutdown does
    // not call for it anew.
    if (ZMCoreChangeContainer::isInstance())
        disconnect(ZMCoreChangeContainer::instance(), nullptr, this, nullptr);
}

void ZMProgramSTEditorVariablesWidget::retranslate()
{
    m_ptbAdd->setToolTip(tr("Add"));
    m_ptbDelete->setToolTip(tr("Delete"));
    m_ptbEdit->setToolTip(tr("Edit"));
}

void ZMProgramSTEditorVariablesWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// m_eDirection has to be set beforehand, because it decides which variables get a row. A null
// element empties the panel: updateElements clears the scene and Resize returns at once.
void ZMProgramSTEditorVariablesWidget::setElement(ZMCoreProgramSTElement* element)
{
    m_pElement = element;
    updateElements();
    Resize();
}

// Returns the element's variable children of this panel's direction in child order, which is also
// the order of the rows. The pointers belong to the element and are good only while the children
// stay in it.
QList<ZMCoreProgramSTElement_Variable*> ZMProgramSTEditorVariablesWidget::ownVariables() const
{
    QList<ZMCoreProgramSTElement_Variable*> variables;
    if (!m_pElement)
        return variables;
    for (const auto& child : m_pElement->GetChildren()) {
        auto* variable = dynamic_cast<ZMCoreProgramSTElement_Variable*>(child.get());
        if (variable && variable->GetSettings().Direction() == m_eDirection)
            variables.append(variable);
    }
    return variables;
}

QList<ZMProgramSTEditorVariablesWidgetItem*> ZMProgramSTEditorVariablesWidget::Rows() const
{
    QList<ZMProgramSTEditorVariablesWidgetItem*> rows;
    // The scene lists items by stacking order, so the rows are sorted by their y position to give
    // them from top to bottom.
    for (QGraphicsItem* item : m_pScene->items(Qt::AscendingOrder))
        if (auto* row = dynamic_cast<ZMProgramSTEditorVariablesWidgetItem*>(item))
            rows.append(row);
    std::sort(rows.begin(), rows.end(),
              [](auto* a, auto* b) { return a->pos().y() < b->pos().y(); });
    return rows;
}

// The scene returns selected items in no particular order, so callers must not take the first one
// as the topmost.
QList<ZMCoreProgramSTElement_Variable*> ZMProgramSTEditorVariablesWidget::SelectedVariables() const
{
    QList<ZMCoreProgramSTElement_Variable*> variables;
    for (QGraphicsItem* item : m_pScene->selectedItems())
        if (auto* row = dynamic_cast<ZMProgramSTEditorVariablesWidgetItem*>(item))
            variables.append(row->getHolder());
    return variables;
}

void ZMProgramSTEditorVariablesWidget::updateElements()
{
    if (m_bReleased)
        return;
    // Deletes all row items and with them the selection. Pointers to rows taken earlier are
    // invalid from here on, and callers that want a selection have to set it again afterwards.
    m_pScene->clear();
    int y = 0;
    for (ZMCoreProgramSTElement_Variable* variable : ownVariables()) {
        auto* row = new ZMProgramSTEditorVariablesWidgetItem(variable->GetSettings().VariableName(),
                                                             m_eDirection);
        row->setHolder(variable);
        row->setCore(m_pZMCore);
        // Replaces the pointer to the row just deleted, so the variable refers to a living row
        // again.
        variable->SetHandler(row);
        m_pScene->addItem(row);
        row->setPos(0, y);
        // Rows stand 34 units apart: the first at 0, the second at 34, the third at 68.
        y += 34;
    }
}

void ZMProgramSTEditorVariablesWidget::Resize()
{
    if (m_bReleased || !m_pElement)
        return;
    // Scroll positions and selection are saved first because the rebuild below discards the rows.
    // The selection is kept as variables, which outlive their rows.
    const int vertical = m_pView->verticalScrollBar()->value();
    const int horizontal = m_pView->horizontalScrollBar()->value();
    const QList<ZMCoreProgramSTElement_Variable*> selected = SelectedVariables();
    const QList<ZMCoreProgramSTElement_Variable*> variables = ownVariables();
    // The width starts from the visible area and grows with the longest name plus 200 pixels. In a
    // view 300 pixels wide, a name of 150 pixels gives a scene of 350.
    int width = std::min(this->width(), m_pView->viewport()->width());
    // The scene fills at least the viewport. With a viewport 400 high, 3 rows need 134 and the
    // height stays 400, while 20 rows need 712 and the scene becomes scrollable.
    const int height =
        std::max(m_pView->viewport()->height(), 32 + 34 * static_cast<int>(variables.size()));
    const QFontMetrics metrics(QApplication::font());
    for (ZMCoreProgramSTElement_Variable* variable : variables)
        width = std::max(width, metrics.horizontalAdvance(variable->GetName()) + 200);
    m_pScene->setSceneRect(0, 0, width, height);
    updateElements();
    for (ZMProgramSTEditorVariablesWidgetItem* row : Rows())
        row->setSelected(selected.contains(row->getHolder()));
    // Restored last, because a scroll bar clamps its value to the range that follows from the new
    // scene rectangle.
    m_pView->verticalScrollBar()->setValue(vertical);
    m_pView->horizontalScrollBar()->setValue(horizontal);
}

void ZMProgramSTEditorVariablesWidget::selectVariable(ZMCoreProgramSTElement_Variable* variable)
{
    SelectByHolder(variable);
}

// Selects the row of this variable and deselects the others. If no row has it, the selection ends
// up empty and the view does not scroll.
void ZMProgramSTEditorVariablesWidget::SelectByHolder(ZMCoreProgramSTElement_Variable* variable)
{
    if (m_bReleased)
        return;
    ZMProgramSTEditorVariablesWidgetItem* first = nullptr;
    for (ZMProgramSTEditorVariablesWidgetItem* row : Rows()) {
        row->setSelected(row->getHolder() == variable);
        if (!first && row->isSelected())
            first = row;
    }
    if (first) {
        m_pView->ensureVisible(first, 0, 0);
        // ensureVisible may also scroll sideways to a wide row; this brings the start of the row
        // back into view.
        m_pView->horizontalScrollBar()->setValue(0);
    }
}

// Looks at the rows, not at the element, so the answer is false for every variable once ReleaseAll
// has cleared the scene.
Zm::bool_t
ZMProgramSTEditorVariablesWidget::isVariable(ZMCoreProgramSTElement_Variable* variable) const
{
    for (ZMProgramSTEditorVariablesWidgetItem* row : Rows())
        if (row->getHolder() == variable)
            return true;
    return false;
}

void ZMProgramSTEditorVariablesWidget::ReleaseAll()
{
    // Set first, so that a resize or show arriving later cannot build new rows and register them
    // as handlers.
    m_bReleased = true;
    KillTimer();
    // The handlers are cleared before the scene deletes the rows they point at. The element's
    // children still have to exist at this point.
    if (m_pElement)
        for (const auto& child : m_pElement->GetChildren())
            if (auto* variable = dynamic_cast<ZMCoreProgramSTElement_Variable*>(child.get()))
                if (variable->GetSettings().Direction() == m_eDirection)
                    variable->SetHandler(nullptr);
    m_pScene->clear();
}

void ZMProgramSTEditorVariablesWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), options().GetVariablesPanelBackground());
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // With a pen one pixel wide, drawRect covers one pixel more than the rectangle's width and
    // height. Without the adjustment, the right and bottom lines would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ZMProgramSTEditorVariablesWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Resize();
}

void ZMProgramSTEditorVariablesWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_bReleased)
        return;
    // The viewport may have changed while the panel was hidden, so the layout is redone before the
    // timer starts.
    Resize();
    m_pView->horizontalScrollBar()->setValue(0);
    SetTimer();
}

void ZMProgramSTEditorVariablesWidget::hideEvent(QHideEvent* event)
{
    KillTimer();
    QWidget::hideEvent(event);
}

// Runs only between show and hide. A second call keeps the running timer, and the direct tick at
// the end sets the buttons without waiting for the first 200 ms.
void ZMProgramSTEditorVariablesWidget::SetTimer()
{
    if (m_pTimer)
        return;
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMProgramSTEditorVariablesWidget::OnUpdateTimer);
    m_pTimer->start(200);
    OnUpdateTimer();
}

void ZMProgramSTEditorVariablesWidget::KillTimer()
{
    delete m_pTimer;
    // The null pointer is what lets SetTimer create a new timer at the next show.
    m_pTimer = nullptr;
}

// Edit needs exactly one selected row, Delete at least one. Polling also catches selection changes
// made by code or by rubber band.
void ZMProgramSTEditorVariablesWidget::OnUpdateTimer()
{
    const int selected = SelectedVariables().size();
    m_ptbEdit->setEnabled(selected == 1);
    m_ptbDelete->setEnabled(selected >= 1);
}

void ZMProgramSTEditorVariablesWidget::OnRepaint()
{
    if (isVisible())
        m_pScene->update();
}

void ZMProgramSTEditorVariablesWidget::ShowProperties()
{
    QPointer<ZMProgramSTEditorVariablesWidget> self(this);
    // The selection is read when the timer fires, 100 ms later, so it reflects the finished click.
    // Anything but exactly one selected variable resets the properties panel.
    QTimer::singleShot(100, this, [self] {
        if (!self)
            return;
        const QList<ZMCoreProgramSTElement_Variable*> selected = self->SelectedVariables();
        if (selected.size() == 1)
            selected.first()->ShowProperties({});
        else
            ZMElementPropertiesWidgetContainer::reset();
    });
}

void ZMProgramSTEditorVariablesWidget::OnMousePressEvent(QMouseEvent* event)
{
    // Other buttons are left out here; the context menu handler asks for the properties itself.
    if (event->button() == Qt::LeftButton)
        ShowProperties();
}

void ZMProgramSTEditorVariablesWidget::OnMouseDoubleClickEvent(QMouseEvent*)
{
    // No check of what was hit is needed, because OnEdit returns unless exactly one row is
    // selected.
    OnEdit();
}

void ZMProgramSTEditorVariablesWidget::OnContextMenuEvent(QContextMenuEvent* event)
{
    // The Edit and Delete entries copy the state of the buttons, which may be up to 200 ms old, so
    // it is refreshed first.
    OnUpdateTimer();
    const QList<ZMCoreProgramSTElement_Variable*> selected = SelectedVariables();
    const QList<ZMProgramSTEditorVariablesWidgetItem*> rows = Rows();
    QMenu menu(this);
    if (selected.size() == 1 && selected.first()->GetSettings().IsLinks()) {
        ZMCoreProgramSTElement_Variable* variable = selected.first();
        QMenu* links = menu.addMenu(tr("Delete connections"));
        QAction* all =
            links->addAction(tr("All"), this, &ZMProgramSTEditorVariablesWidget::OnDeleteLink);
        // The index -1 stands for all connections of the variable; the entries below carry the
        // index of a single link record. OnDeleteLink reads the pair back from the action.
        all->setData(QVariant::fromValue(ZMProgramSTDeleteLinkHolder{variable, -1}));
        links->addSeparator();
        const ZMProgramSTVariableSettings& settings = variable->GetSettings();
        for (int i = 0; i < settings.GetLinks().GetLinkRecords().size(); ++i) {
            QAction* one = links->addAction(settings.GetLinksToolTip(true, i), this,
                                            &ZMProgramSTEditorVariablesWidget::OnDeleteLink);
            one->setData(QVariant::fromValue(ZMProgramSTDeleteLinkHolder{variable, i}));
        }
    }
    using W = ZMProgramSTEditorVariablesWidget;
    menu.addAction(tr("Add"), this, &W::OnAdd);
    menu.addAction(tr("Create by Template"), this, &W::OnCreateByTemplate)
        ->setEnabled(selected.size() == 1);
    menu.addAction(tr("Edit"), this, &W::OnEdit)->setEnabled(m_ptbEdit->isEnabled());
    menu.addSeparator();
    // Both selection entries are enabled for a partial selection: with 5 rows and 3 selected,
    // there is something left to select and something to unselect.
    menu.addAction(tr("Select All"), this, &W::OnSelectAll)
        ->setEnabled(!rows.isEmpty() && selected.size() < rows.size());
    menu.addAction(tr("Unselect All"), this, &W::OnUnselectAll)
        ->setEnabled(!rows.isEmpty() && !selected.isEmpty());
    menu.addSeparator();
    menu.addAction(tr("Delete"), this, &W::OnDelete)->setEnabled(m_ptbDelete->isEnabled());
    // Scheduled before exec, which blocks until the menu closes; the timer then fires inside the
    // menu's event loop.
    ShowProperties();
    menu.exec(event->globalPos());
}

void ZMProgramSTEditorVariablesWidget::OnSelectAll()
{
    WaitCursor cursor;
    for (ZMProgramSTEditorVariablesWidgetItem* row : Rows())
        row->setSelected(true);
}

void ZMProgramSTEditorVariablesWidget::OnUnselectAll()
{
    WaitCursor cursor;
    for (ZMProgramSTEditorVariablesWidgetItem* row : Rows())
        row->setSelected(false);
}

QString ZMProgramSTEditorVariablesWidget::directionWord() const
{
    return m_eDirection == tdIN ? QObject::tr("Input") : QObject::tr("Output");
}

// Proposes the direction word plus the larger of the variable count and the highest numeric tail,
// increased by one. Input_1, Input_7 and Speed give max(3, 7) + 1, so Input_8; an empty input
// panel gives Input_1. The tail counts whatever stands before it, so Tank_12 leads to Input_13.
// Names without an underscore or with a tail that is no number add only to the count.
QString ZMProgramSTEditorVariablesWidget::ProposedName() const
{
    const QList<ZMCoreProgramSTElement_Variable*> variables = ownVariables();
    int suffix = -1;
    for (ZMCoreProgramSTElement_Variable* variable : variables) {
        const QStringList parts = variable->GetName().split(QLatin1Char('_'));
        bool ok = false;
        const int number = parts.size() >= 2 ? parts.last().toInt(&ok) : 0;
        if (ok && (suffix == -1 || suffix < number))
            suffix = number;
    }
    return QStringLiteral("%1_%2")
        .arg(directionWord())
        .arg(std::max(static_cast<int>(variables.size()), suffix) + 1);
}

void ZMProgramSTEditorVariablesWidget::OnAdd()
{
    ZM_ASSERT(m_pElement);
    ZMProgramSTEditVariableDialog dialog(
        false, ProposedName(), static_cast<CZMDataDimension>(options().GetLastVariableDimension()),
        m_eDirection, QString(), this);
    dialog.setWindowTitle(QStringLiteral("%1 - %2").arg(directionWord(), tr("Add")));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Stored only after acceptance, so the next Add starts with the type used last and a cancelled
    // dialog leaves it alone.
    options().SetLastVariableDimension(dialog.GetCurrentDimension());
    // The element is still unchanged here; the new declaration is only handed to whoever listens.
    emit onAddVariable(dialog.ResultText());
}

bool ZMProgramSTEditorVariablesWidget::ParseDeclaration(const QString& text,
                                                        CZMDataDimension& dimension,
                                                        QString& initialValue)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    const int assign = text.indexOf(QStringLiteral(":="));
    const int end = text.indexOf(QLatin1Char(';'));
    // A type needs ":" before ":=" (which is itself a ":"), and the value ends after ":=".
    if (colon < 0 || assign < 0 || end < 0 || end < assign + 2)
        return false;
    // For "A : INT := 5;" the colon is at 2, ":=" at 8 and ";" at 12. The type is the text from 3
    // to 7, trimmed to INT, and the value is the text from 10 to 11, trimmed to 5.
    dimension = dimensionOfKeyword(text.mid(colon + 1, assign - colon - 1).trimmed().toUpper());
    initialValue = text.mid(assign + 2, end - assign - 2).trimmed();
    return true;
}

void ZMProgramSTEditorVariablesWidget::OnEdit()
{
    const QList<ZMCoreProgramSTElement_Variable*> selected = SelectedVariables();
    if (selected.size() != 1)
        return;
    ZMCoreProgramSTElement_Variable* variable = selected.first();
    const QString text = variable->GetSettings().VariableText();
    CZMDataDimension dimension = dtLREAL;
    QString value;
    // A declaration that cannot be split opens no dialog, so such a variable stays as it is.
    if (!ParseDeclaration(text, dimension, value))
        return;
    ZMProgramSTEditVariableDialog dialog(false, variable->GetSettings().VariableName(), dimension,
                                         m_eDirection, value, this);
    dialog.setWindowTitle(QStringLiteral("%1 - %2").arg(directionWord(), tr("Edit")));
    // An accepted dialog with the same text counts as no edit: no signal is emitted and the
    // remembered type stays.
    if (dialog.exec() != QDialog::Accepted || dialog.ResultText() == text)
        return;
    options().SetLastVariableDimension(dialog.GetCurrentDimension());
    emit onEditVariable(variable, text, dialog.ResultText());
}

// Appends the number until the name is free. Input_1 with i = 2 gives Input_1_2, or Input_1_2_2 if
// that is taken. The loop ends because the name grows with each round and the taken list is
// finite.
QString ZMProgramSTEditorVariablesWidget::TemplateCopyName(const QString& name, int i,
                                                           const QList<QString>& taken)
{
    const QString suffix = QStringLiteral("_%1").arg(i);
    QString copy = name + suffix;
    while (taken.contains(copy))
        copy += suffix;
    return copy;
}

void ZMProgramSTEditorVariablesWidget::OnCreateByTemplate()
{
    ZM_ASSERT(m_pElement);
    const QList<ZMCoreProgramSTElement_Variable*> selected = SelectedVariables();
    if (selected.size() != 1)
        return;
    ZMCreateByTemplateDialog dialog(this, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int count = dialog.GetNumber();
    WaitCursor cursor;
    const ZMProgramSTVariableSettings& source = selected.first()->GetSettings();
    ZMProgramSTVariableSettings copy = source;
    // The new variables start without the connections of their template.
    copy.GetLinks().GetLinkRecords().clear();
    // Mutes notifyAboutChanged and notifyChanged for the whole run, so this panel reports one
    // change at the end instead of one per variable.
    m_bBatch = true;
    for (int i = 1; i <= count; ++i) {
        // Gathered anew in each round, because the signal below may have added a variable in the
        // round before. Names of both directions count as taken.
        QList<QString> taken;
        for (const auto& child : m_pElement->GetChildren())
            if (dynamic_cast<ZMCoreProgramSTElement_Variable*>(child.get()))
                taken.append(child->GetName());
        const QString name = TemplateCopyName(source.VariableName(), i, taken);
        QString text = source.VariableText();
        // The declaration text contains the name as well, so it has to change together with the
        // name field.
        text.replace(source.VariableName(), name);
        copy.setVariableName(name);
        copy.setVariableText(text);
        emit onAddTemlateVariable(copy);
    }
    updateVariablesPanel(true);
    Resize();
    m_bBatch = false;
    ZMCoreChangeContainer::instance()->AboutChanged();
    ZMCoreChangeContainer::instance()->Changed(QVariant());
}

void ZMProgramSTEditorVariablesWidget::OnDelete()
{
    const QList<ZMCoreProgramSTElement_Variable*> selected = SelectedVariables();
    if (!selected.isEmpty())
        emit onDeleteVariables(selected);
}

void ZMProgramSTEditorVariablesWidget::OnDeleteLink()
{
    // Works only when triggered by one of the menu's actions, since sender is null in a plain call
    // and the assertion then fails.
    auto* action = qobject_cast<QAction*>(sender());
    ZM_ASSERT(action);
    const ZMProgramSTDeleteLinkHolder holder =
        action->data().canConvert<ZMProgramSTDeleteLinkHolder>()
            ? action->data().value<ZMProgramSTDeleteLinkHolder>()
            : ZMProgramSTDeleteLinkHolder();
    emit onDeleteLink(holder.variable, holder.index);
}

// Wraps AboutChanged so that a batch can suppress it. Methods that change the panel call it once
// before rebuilding the rows and call notifyChanged once after.
void ZMProgramSTEditorVariablesWidget::notifyAboutChanged()
{
    if (!m_bBatch)
        ZMCoreChangeContainer::instance()->AboutChanged();
}

void ZMProgramSTEditorVariablesWidget::notifyChanged()
{
    if (!m_bBatch)
        ZMCoreChangeContainer::instance()->Changed(QVariant());
}

// Creates the variable from finished texts, adds it to the element and selects its row. The
// properties are filled in before Add, so the element never holds a half-filled child.
void ZMProgramSTEditorVariablesWidget::addVariable(QString text, QString name)
{
    ZM_ASSERT(m_pElement);
    ZM_ASSERT(m_pZMCore);
    ZMCoreBaseElement* created = ZMTreeNodeElementsFactory::GetNewTreeNodeElement(
        m_pElement, ZMElementType::Program_ST_Variable, -1, QString(), -1);
    auto* variable = dynamic_cast<ZMCoreProgramSTElement_Variable*>(created);
    ZM_ASSERT(variable);
    variable->GetSettings().setVariableText(text);
    variable->GetSettings().setVariableName(name);
    // Without the direction, ownVariables could pass over the new child and it would get no row in
    // this panel.
    variable->GetSettings().setDirection(m_eDirection);
    // The name is kept twice: rows are built from the name in the settings, while Resize and
    // ProposedName read the element's own name.
    variable->SetName(name);
    notifyAboutChanged();
    m_pElement->Add(variable);
    Resize();
    updateElements();
    // Comes after the last rebuild, because updateElements creates the rows unselected.
    SelectByHolder(variable);
    notifyChanged();
}

// Changes the variable in place, so its pointer and its links stay as they are. Name and settings
// are written before the rebuild, which reads both.
void ZMProgramSTEditorVariablesWidget::editVariable(ZMCoreProgramSTElement_Variable* variable,
                                                    QString text, QString name)
{
    ZM_ASSERT(m_pElement);
    ZM_ASSERT(m_pZMCore);
    ZM_ASSERT(variable);
    variable->GetSettings().setVariableText(text);
    variable->GetSettings().setVariableName(name);
    variable->SetName(name);
    notifyAboutChanged();
    Resize();
    updateElements();
    SelectByHolder(variable);
    notifyChanged();
    m_pZMCore->SetModified(true);
}

void ZMProgramSTEditorVariablesWidget::deleteVariables(
    QList<ZMCoreProgramSTElement_Variable*> variables)
{
    ZM_ASSERT(m_pElement);
    ZM_ASSERT(m_pZMCore);
    notifyAboutChanged();
    // The rows go first, so none of them refers to a variable that is about to be removed, and
    // Resize finds no old selection to restore.
    m_pScene->clear();
    for (ZMCoreProgramSTElement_Variable* variable : variables) {
        // The row is already deleted, so the handler is cleared before Remove can lead to any use
        // of it. The pointer should not be used after the removal.
        variable->SetHandler(nullptr);
        m_pElement->Remove(variable);
    }
    Resize();
    updateElements();
    notifyChanged();
}

// Rebuilds the rows after a change made elsewhere. Unlike the add, edit and delete methods, it
// accepts a missing core and then skips only the modified mark.
void ZMProgramSTEditorVariablesWidget::updateVariablesPanel(Zm::bool_t modified)
{
    notifyAboutChanged();
    Resize();
    updateElements();
    notifyChanged();
    if (modified && m_pZMCore)
        m_pZMCore->SetModified(true);
}
