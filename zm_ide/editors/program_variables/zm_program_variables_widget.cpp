/*
 * Shows a program's variables of one direction as rows of a graphics scene, with buttons and a
 * context menu that act on the selected rows. The program's child elements are the source:
 * panelVariables picks those of the right kind and direction, and updateElements drops the rows
 * and builds them anew from that list. The base widget does layout, selection and menus through
 * plain element pointers, while ZMProgramVariablesWidgetOf supplies the casts for one kind of
 * settings. Row and variable point at each other, a link newRow makes and detachRow cuts. After
 * ReleaseAll the panel stays empty and rebuilds are ignored.
 */
#include "zm_ide/editors/program_variables/zm_program_variables_widget.h"

#include "core/base/zm_core.h"
#include "core/base/izm_element_properties_widget.h"
#include "core/base/zm_core_change_container.h"
#include "core/base/zm_core_ide_services.h"
#include "core/elements/zm_core_program_fbd_element.h"
#include "core/elements/zm_core_program_st_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/program_variables/zm_program_variables_widget_item.h"
#include "kit/zm_wait_cursor.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Returns a reference into the live settings, so a caller sees the values as they are at the
// moment of the call.
zm_ide::ProgramSettings& options()
{
    return zm_ide::Settings::instance()->m_ProgramSettings;
}

} // namespace

ZMProgramVariablesWidget::ZMProgramVariablesWidget(const char* objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QLatin1String(objectName));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    // The buttons by their icons, named by their tool tips: nothing of the bar is cut however
    // narrow the panel.
    auto* bar = new QHBoxLayout(frame);
    bar->setContentsMargins(1, 1, 1, 1);
    m_ptbAdd = zm_variables_panel::ToolButton(frame, ":/Edit/add.png", "tbAdd");
    m_ptbDelete = zm_variables_panel::ToolButton(frame, ":/Edit/remove.png", "tbDelete");
    m_ptbEdit = zm_variables_panel::ToolButton(frame, ":/Edit/edit.png", "tbEdit");
    // Nothing is selected yet; OnUpdateTimer enables these two once a selection allows it.
    m_ptbDelete->setEnabled(false);
    m_ptbEdit->setEnabled(false);
    bar->addWidget(m_ptbAdd);
    bar->addWidget(m_ptbDelete);
    bar->addWidget(m_ptbEdit);
    bar->addStretch(1);
    outer->setSpacing(0);
    outer->addWidget(frame);

    // A starting size that Resize replaces with the real one as soon as there is a program.
    m_pScene = new QGraphicsScene(0, 0, 1024, 768, this);
    // Read once, at construction, whereas paintEvent asks for the colour again at each paint.
    m_pScene->setBackgroundBrush(options().GetVariablesPanelBackground());
    m_pView = new ZMProgramVariablesWidget_View(m_pScene, this);
    m_pView->setStyleSheet(QStringLiteral("QToolTip {              font-size: 11px;         } \n"));
    m_pView->setCacheMode(QGraphicsView::CacheNone);
    // The view does not save the painter around each item, so a pen or transform that one row's
    // paint leaves set reaches the next row.
    m_pView->setOptimizationFlag(QGraphicsView::DontSavePainterState, true);
    m_pView->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    m_pView->setDragMode(QGraphicsView::RubberBandDrag);
    m_pView->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    outer->addWidget(m_pView, 1);

    using W = ZMProgramVariablesWidget;
    using V = ZMProgramVariablesWidget_View;
    connect(m_pView, &V::onMousePressEvent, this, &W::OnMousePressEvent);
    connect(m_pView, &V::onMouseDoubleClickEvent, this, &W::OnMouseDoubleClickEvent);
    connect(m_pView, &V::onContextMenuEvent, this, &W::OnContextMenuEvent);
    connect(m_ptbAdd, &QToolButton::clicked, this, [this] { OnAdd(); });
    connect(m_ptbDelete, &QToolButton::clicked, this, [this] { OnDelete(); });
    connect(m_ptbEdit, &QToolButton::clicked, this, [this] { OnEdit(); });
    connect(ZMCoreChangeContainer::instance(), &ZMCoreChangeContainer::onRepaint, this,
            [this](QVariant) { OnRepaint(); });
    // The first texts. While this constructor runs the object is still a plain
    // ZMProgramVariablesWidget, so setDirection sets them again for the concrete panel.
    retranslate();
}

// The container is touched only while isInstance() says there is one, so the panel may be
// destroyed after it.
ZMProgramVariablesWidget::~ZMProgramVariablesWidget()
{
    if (ZMCoreChangeContainer::isInstance())
        disconnect(ZMCoreChangeContainer::instance(), nullptr, this, nullptr);
}

void ZMProgramVariablesWidget::setDirection(CZMDirection direction)
{
    m_eDirection = direction;
    retranslate();
}

void ZMProgramVariablesWidget::retranslate()
{
    // The translation context is the run-time class, so a subclass with its own meta-object looks
    // these texts up under its own name, and its translations must be filed there.
    const char* context = metaObject()->className();
    const struct
    {
        QToolButton* button;
        const char* text;
    } named[] = {{m_ptbAdd, "Add"}, {m_ptbDelete, "Delete"}, {m_ptbEdit, "Edit"}};
    for (const auto& n : named)
        n.button->setToolTip(QCoreApplication::translate(context, n.text));
}

void ZMProgramVariablesWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The rebuild comes first because Resize returns at once without a program: setting null must
// still clear the old rows. It also means that Resize finds no selection left over from the
// previous program.
void ZMProgramVariablesWidget::setProgram(ZMCoreBaseElement* program)
{
    m_pProgram = program;
    updateElements();
    Resize();
}

void ZMProgramVariablesWidget::SetDisabled(bool disabled)
{
    if (disabled == m_bDisabled)
        return;
    // Set before the rows are told, and read by newRow through IsDisabled(), so rows built later
    // come out in the same state as those updated here.
    m_bDisabled = disabled;
    for (QGraphicsItem* row : rowItems())
        setRowDisabled(row, disabled);
    // Brings the buttons in line at once instead of at the next tick.
    OnUpdateTimer();
}

// Looks at the program's direct children and keeps their order, which becomes the order of the
// rows from top to bottom.
QList<ZMCoreBaseElement*> ZMProgramVariablesWidget::kindVariables() const
{
    QList<ZMCoreBaseElement*> variables;
    if (!m_pProgram)
        return variables;
    for (const auto& child : m_pProgram->GetChildren())
        if (isKind(child.get()))
            variables.append(child.get());
    return variables;
}

QList<ZMCoreBaseElement*> ZMProgramVariablesWidget::panelVariables() const
{
    QList<ZMCoreBaseElement*> variables;
    for (ZMCoreBaseElement* variable : kindVariables())
        if (variableDirection(variable) == m_eDirection)
            variables.append(variable);
    return variables;
}

// The scene's list may hold items that are not rows; rowVariable gives null for those and they are
// dropped. Sorting by y turns stacking order into the order seen on screen, which SelectByHolder
// relies on to find the topmost match.
QList<QGraphicsItem*> ZMProgramVariablesWidget::rowItems() const
{
    QList<QGraphicsItem*> rows;
    for (QGraphicsItem* item : m_pScene->items(Qt::AscendingOrder))
        if (rowVariable(item))
            rows.append(item);
    std::sort(rows.begin(), rows.end(),
              [](QGraphicsItem* a, QGraphicsItem* b) { return a->pos().y() < b->pos().y(); });
    return rows;
}

// The scene returns selected items in no particular order, so a caller that needs them top down
// has to sort them or walk rowItems() instead.
QList<ZMCoreBaseElement*> ZMProgramVariablesWidget::selectedElements() const
{
    QList<ZMCoreBaseElement*> variables;
    for (QGraphicsItem* item : m_pScene->selectedItems())
        if (ZMCoreBaseElement* variable = rowVariable(item))
            variables.append(variable);
    return variables;
}

void ZMProgramVariablesWidget::updateElements()
{
    if (m_bReleased)
        return;
    // Deletes the row items, so no row pointer may be kept across a rebuild; keep the variable
    // instead, as Resize does for the selection. The selection itself goes with the rows.
    m_pScene->clear();
    int y = 0;
    for (ZMCoreBaseElement* variable : panelVariables()) {
        QGraphicsItem* row = newRow(variable);
        m_pScene->addItem(row);
        row->setPos(0, y);
        // The row pitch, 34, is also used for the scene height in Resize and must change in both
        // places. The third row, for example, stands at y = 68.
        y += 34;
    }
}

// Fits the scene to the panel and its contents, then rebuilds the rows. Scroll positions and
// selected variables are read first, because the rebuild destroys the rows that carry the
// selection, and put back afterwards on the new rows.
void ZMProgramVariablesWidget::Resize()
{
    if (m_bReleased || !m_pProgram)
        return;
    const int vertical = m_pView->verticalScrollBar()->value();
    const int horizontal = m_pView->horizontalScrollBar()->value();
    const QList<ZMCoreBaseElement*> selected = selectedElements();
    const QList<ZMCoreBaseElement*> variables = panelVariables();
    int width = std::min(this->width(), m_pView->viewport()->width());
    // The scene is at least as high as the viewport. Ten variables need 32 + 34 * 10 = 372, so a
    // viewport 300 high scrolls and one 500 high keeps 500.
    const int height =
        std::max(m_pView->viewport()->height(), 32 + 34 * static_cast<int>(variables.size()));
    const QFontMetrics metrics(QApplication::font());
    // Wide enough for the name, the icons and the sources.
    for (ZMCoreBaseElement* variable : variables)
        width = std::max(width, metrics.horizontalAdvance(variable->GetName()) +
                                    metrics.horizontalAdvance(sourcesText(variable)) + 200);
    m_pScene->setSceneRect(0, 0, width, height);
    updateElements();
    for (QGraphicsItem* row : rowItems())
        row->setSelected(selected.contains(rowVariable(row)));
    // Put back last, when the scene rectangle has its new size; a value now beyond the range is
    // clamped by the scroll bar.
    m_pView->verticalScrollBar()->setValue(vertical);
    m_pView->horizontalScrollBar()->setValue(horizontal);
}

// Selects the row of the given variable and deselects the others. A variable without a row here,
// or null, just clears the selection, since rowItems() holds no row with a null variable.
void ZMProgramVariablesWidget::SelectByHolder(ZMCoreBaseElement* variable)
{
    if (m_bReleased)
        return;
    QGraphicsItem* first = nullptr;
    for (QGraphicsItem* row : rowItems()) {
        row->setSelected(rowVariable(row) == variable);
        if (!first && row->isSelected())
            first = row;
    }
    if (first) {
        m_pView->ensureVisible(first, 0, 0);
        // ensureVisible may also scroll sideways on a row wider than the view; this brings the
        // start of the row back.
        m_pView->horizontalScrollBar()->setValue(0);
    }
}

// Compares pointers without following them and looks at the rows, not the program, so the answer
// is false for a variable whose row has not been built and after ReleaseAll.
Zm::bool_t ZMProgramVariablesWidget::isVariable(const ZMCoreBaseElement* variable) const
{
    for (QGraphicsItem* row : rowItems())
        if (rowVariable(row) == variable)
            return true;
    return false;
}

// Opens or closes the panel at index place of the splitter, which must be a valid one. The width
// parameter works both ways: closing stores the present width in it and opening reads it back, so
// the caller has to keep it between the calls.
void ZMProgramVariablesWidget::ShowInSplitter(QSplitter* splitter, int place,
                                              ZMScreenDelimeterControlWidget* strip, bool show,
                                              Zm::uint32_t& width, ZMCoreBaseElement* variable)
{
    QList<int> sizes = splitter->sizes();
    if (show) {
        sizes[place] = static_cast<int>(width);
        splitter->setSizes(sizes);
        setVisible(true);
        // Done once the panel is visible, because showEvent rebuilds the rows and the selection
        // should land on the new ones.
        if (variable)
            selectVariable(variable);
    } else {
        // Taken before hide(), as a splitter reports 0 for a hidden widget.
        width = static_cast<Zm::uint32_t>(sizes[place]);
        hide();
    }
    strip->setCollapsed(!show);
}

// Detaches the panel from the project for good. The flag is set first, so a later resize or show
// event cannot build rows again, and the variables drop their handlers before clear() destroys the
// rows they point to.
void ZMProgramVariablesWidget::ReleaseAll()
{
    m_bReleased = true;
    KillTimer();
    for (ZMCoreBaseElement* variable : panelVariables())
        detachRow(variable, nullptr);
    m_pScene->clear();
}

void ZMProgramVariablesWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), options().GetVariablesPanelBackground());
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    // A one-pixel outline is drawn one pixel past the rectangle's width and height, so without the
    // adjustment its right and bottom edges would fall outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ZMProgramVariablesWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Resize();
}

void ZMProgramVariablesWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_bReleased)
        return;
    Resize();
    m_pView->horizontalScrollBar()->setValue(0);
    // The timer runs while the panel is shown; hideEvent stops it.
    SetTimer();
}

void ZMProgramVariablesWidget::hideEvent(QHideEvent* event)
{
    KillTimer();
    QWidget::hideEvent(event);
}

void ZMProgramVariablesWidget::SetTimer()
{
    // A second show without a hide in between keeps the running timer rather than starting
    // another.
    if (m_pTimer)
        return;
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMProgramVariablesWidget::OnUpdateTimer);
    m_pTimer->start(200);
    OnUpdateTimer();
}

void ZMProgramVariablesWidget::KillTimer()
{
    delete m_pTimer;
    // Cleared so that SetTimer can start a new one; a repeated call then deletes null, which does
    // nothing.
    m_pTimer = nullptr;
}

// Derives the buttons from the selection, five times a second while the panel is visible. With
// three rows selected, Delete is enabled and Edit is not.
void ZMProgramVariablesWidget::OnUpdateTimer()
{
    const int selected = selectedElements().size();
    m_ptbAdd->setEnabled(!m_bDisabled);
    m_ptbEdit->setEnabled(!m_bDisabled && selected == 1);
    m_ptbDelete->setEnabled(!m_bDisabled && selected >= 1);
}

void ZMProgramVariablesWidget::OnRepaint()
{
    if (isVisible())
        m_pScene->update();
}

// Waits 100 ms and reads the selection only then, so it shows what the mouse press led to and not
// what was selected before it. Anything but exactly one selected variable empties the properties
// sheet.
void ZMProgramVariablesWidget::ShowProperties()
{
    QPointer<ZMProgramVariablesWidget> self(this);
    QTimer::singleShot(100, this, [self] {
        if (!self)
            return;
        const QList<ZMCoreBaseElement*> selected = self->selectedElements();
        if (selected.size() == 1)
            selected.first()->ShowProperties({});
        else if (IZMElementPropertiesWidget* sheet = ZMCoreIDEServices::PropertiesWidget())
            sheet->Reset();
    });
}

void ZMProgramVariablesWidget::OnMousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ShowProperties();
}

// Goes to OnEdit without the check behind m_ptbEdit, so OnEdit cannot take it for granted that
// exactly one row is selected.
void ZMProgramVariablesWidget::OnMouseDoubleClickEvent(QMouseEvent*)
{
    OnEdit();
}

void ZMProgramVariablesWidget::OnContextMenuEvent(QContextMenuEvent* event)
{
    // The Edit and Delete entries copy the state of the buttons, which could be up to 200 ms old
    // without this call.
    OnUpdateTimer();
    const QList<ZMCoreBaseElement*> selected = selectedElements();
    const QList<QGraphicsItem*> rows = rowItems();
    const char* context = metaObject()->className();
    const auto text = [context](const char* source) {
        return QCoreApplication::translate(context, source);
    };
    using W = ZMProgramVariablesWidget;
    QMenu menu(this);
    const QStringList links = selected.size() == 1 ? linkCaptions(selected.first()) : QStringList();
    if (!links.isEmpty()) {
        ZMCoreBaseElement* variable = selected.first();
        QMenu* sub = menu.addMenu(text("Delete connections"));
        QAction* all = sub->addAction(text("All"), this, &W::OnDeleteLink);
        // Index -1 stands for all links of the variable; the entries below carry the position of
        // one link.
        all->setData(QVariant::fromValue(ZMProgramVariableDeleteLinkHolder{variable, -1}));
        sub->addSeparator();
        for (int i = 0; i < links.size(); ++i) {
            QAction* one = sub->addAction(links[i], this, &W::OnDeleteLink);
            // The position in the menu is the link's index because linkCaptions returns one
            // caption per link record, in record order. Skipping a record there would make this
            // entry name the wrong link.
            one->setData(QVariant::fromValue(ZMProgramVariableDeleteLinkHolder{variable, i}));
        }
    }
    menu.addAction(text("Add"), this, [this] { OnAdd(); });
    menu.addAction(text("Create by Template"), this, [this] { OnCreateByTemplate(); })
        ->setEnabled(selected.size() == 1);
    menu.addAction(text("Edit"), this, [this] { OnEdit(); })->setEnabled(m_ptbEdit->isEnabled());
    menu.addSeparator();
    menu.addAction(text("Select All"), this, &W::OnSelectAll)
        ->setEnabled(!rows.isEmpty() && selected.size() < rows.size());
    menu.addAction(text("Unselect All"), this, &W::OnUnselectAll)
        ->setEnabled(!rows.isEmpty() && !selected.isEmpty());
    menu.addSeparator();
    menu.addAction(text("Delete"), this, [this] { OnDelete(); })
        ->setEnabled(m_ptbDelete->isEnabled());
    // Called before exec(), whose own event loop lets the delayed update run while the menu is
    // still open.
    ShowProperties();
    menu.exec(event->globalPos());
}

void ZMProgramVariablesWidget::OnSelectAll()
{
    WaitCursor cursor;
    for (QGraphicsItem* row : rowItems())
        row->setSelected(true);
}

void ZMProgramVariablesWidget::OnUnselectAll()
{
    WaitCursor cursor;
    for (QGraphicsItem* row : rowItems())
        row->setSelected(false);
}

// Has to be reached directly from a menu action: the variable and index travel in the action's
// data, and sender() is how it is found.
void ZMProgramVariablesWidget::OnDeleteLink()
{
    auto* action = qobject_cast<QAction*>(sender());
    ZM_ASSERT(action);
    const ZMProgramVariableDeleteLinkHolder holder =
        action->data().canConvert<ZMProgramVariableDeleteLinkHolder>()
            ? action->data().value<ZMProgramVariableDeleteLinkHolder>()
            : ZMProgramVariableDeleteLinkHolder();
    requestDeleteLink(holder.variable, holder.index);
}

QString ZMProgramVariablesWidget::directionWord() const
{
    return m_eDirection == tdIN ? QObject::tr("Input") : QObject::tr("Output");
}

// Proposes the number after the larger of the row count and the highest numeric suffix in this
// panel. Input_1, Input_2 and Input_7 give Input_8, while two names without a number give Input_3.
// The last part after an underscore counts whatever stands before it, so Level_12 leads to
// Input_13. Variables of the other direction are not looked at.
QString ZMProgramVariablesWidget::ProposedName() const
{
    const QList<ZMCoreBaseElement*> variables = panelVariables();
    int suffix = -1;
    for (ZMCoreBaseElement* variable : variables) {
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

// Names copy number i of a variable and repeats the suffix until the name is free. For Level with
// i = 2 the copy is Level_2, or Level_2_2 if level_2 is taken. The loop ends because each pass
// makes the name longer and the list is finite.
QString ZMProgramVariablesWidget::TemplateCopyName(const QString& name, int i,
                                                   const QList<QString>& taken)
{
    const QString suffix = QStringLiteral("_%1").arg(i);
    QString copy = name + suffix;
    // The tab refuses a name declared in any case, so a taken name is one in any case.
    const auto isTaken = [&taken](const QString& candidate) {
        return std::any_of(taken.begin(), taken.end(), [&candidate](const QString& name) {
            return name.compare(candidate, Qt::CaseInsensitive) == 0;
        });
    };
    while (isTaken(copy))
        copy += suffix;
    return copy;
}

// The first half of a pair with notifyChanged. Both test m_bBatch, so the flag must not change
// between the two calls, or one half would go out without the other.
void ZMProgramVariablesWidget::notifyAboutChanged()
{
    if (!m_bBatch)
        ZMCoreChangeContainer::instance()->AboutChanged();
}

void ZMProgramVariablesWidget::notifyChanged()
{
    if (!m_bBatch)
        ZMCoreChangeContainer::instance()->Changed(QVariant());
}

// Rebuilds the panel between the two change notifications. With modified false it refreshes the
// view and leaves the project's modified mark alone.
void ZMProgramVariablesWidget::updateVariablesPanel(Zm::bool_t modified)
{
    notifyAboutChanged();
    Resize();
    updateElements();
    notifyChanged();
    if (modified && m_pZMCore)
        m_pZMCore->SetModified(true);
}

// --- One kind of variable settings.

template <class Settings> ZMProgramVariablesWidgetOf<Settings>::~ZMProgramVariablesWidgetOf()
{
    for (Row* row : rowsOf())
        if (row->getHolder() && row->getHolder()->Handler() == row)
            row->getHolder()->SetHandler(nullptr);
}

template <class Settings>
QList<typename ZMProgramVariablesWidgetOf<Settings>::Row*>
ZMProgramVariablesWidgetOf<Settings>::rowsOf() const
{
    QList<Row*> rows;
    // The cast is sound because rowItems() has already kept just the items that rowVariable
    // recognised as a Row.
    for (QGraphicsItem* item : rowItems())
        rows.append(static_cast<Row*>(item));
    return rows;
}

template <class Settings>
QList<typename ZMProgramVariablesWidgetOf<Settings>::Variable*>
ZMProgramVariablesWidgetOf<Settings>::SelectedVariables() const
{
    QList<Variable*> variables;
    for (ZMCoreBaseElement* variable : selectedElements())
        variables.append(static_cast<Variable*>(variable));
    return variables;
}

// The run-time check that the static casts on panel variables in this class rest on: an element
// reaches them by way of kindVariables() or from a row built from it.
template <class Settings>
bool ZMProgramVariablesWidgetOf<Settings>::isKind(ZMCoreBaseElement* child) const
{
    return dynamic_cast<Variable*>(child) != nullptr;
}

template <class Settings>
CZMDirection
ZMProgramVariablesWidgetOf<Settings>::variableDirection(ZMCoreBaseElement* variable) const
{
    return static_cast<Variable*>(variable)->GetSettings().Direction();
}

// Builds a row and makes it the variable's handler in place of the previous one. The caller adds
// it to the scene, which then owns it.
template <class Settings>
QGraphicsItem* ZMProgramVariablesWidgetOf<Settings>::newRow(ZMCoreBaseElement* element)
{
    auto* variable = static_cast<Variable*>(element);
    Row* row = createRow(variable->GetSettings().VariableName());
    row->setHolder(variable);
    row->setCore(m_pZMCore);
    row->SetDisabled(IsDisabled());
    variable->SetHandler(row);
    return row;
}

template <class Settings>
ZMCoreBaseElement* ZMProgramVariablesWidgetOf<Settings>::rowVariable(QGraphicsItem* item) const
{
    auto* row = dynamic_cast<Row*>(item);
    return row ? row->getHolder() : nullptr;
}

// With a null row the handler is dropped whatever it is. With a row given it is dropped only if
// still that row, so an old row cannot cut off one that newRow has installed since.
template <class Settings>
void ZMProgramVariablesWidgetOf<Settings>::detachRow(ZMCoreBaseElement* element, QGraphicsItem* row)
{
    auto* variable = static_cast<Variable*>(element);
    if (!row || variable->Handler() == row)
        variable->SetHandler(nullptr);
}

template <class Settings>
void ZMProgramVariablesWidgetOf<Settings>::setRowDisabled(QGraphicsItem* row, bool disabled)
{
    static_cast<Row*>(row)->SetDisabled(disabled);
}

template <class Settings>
QStringList ZMProgramVariablesWidgetOf<Settings>::linkCaptions(ZMCoreBaseElement* element) const
{
    QStringList captions;
    const Settings& settings = static_cast<Variable*>(element)->GetSettings();
    if (!settings.IsLinks())
        return captions;
    for (int i = 0; i < settings.GetLinks().GetLinkRecords().size(); ++i)
        captions.append(settings.GetLinksToolTip(true, i));
    return captions;
}

template <class Settings>
QString ZMProgramVariablesWidgetOf<Settings>::sourcesText(ZMCoreBaseElement* element) const
{
    return zm_program_links::SourcesText(
        zm_program_links::SourceNames(static_cast<Variable*>(element)->GetSettings().GetLinks()));
}

// The member templates are defined in this source file, so other files can link only against the
// kinds instantiated here; a new kind of settings needs its own line.
template class ZMProgramVariablesWidgetOf<ZMProgramSTVariableSettings>;
template class ZMProgramVariablesWidgetOf<ZMProgramFBDVariableSettings>;
