// Mouse events go through the window system's path (QWindow), as a hand's do: a right-click
// there opens the tree's menu.
#define QTEST_QPA_MOUSE_HANDLING

// The real main window at 1600 x 1000 with its default docks, the pump station example open:
// the texts of the pages an engineer opens first are shown whole, none cut at its widget's edge
// and none out of sight: the variables panels of an ST and an FBD program, unfolded beside the
// text and the diagram, the Modbus register table's headers and cells, and the workstation's page.

#include "tests/e2e/zm_e2e_ide_window.h"
#include "tests/zm_time_factor.h"
#include "zm_ide/editor_base/zm_editor_holder_widget.h"
#include "zm_ide/editor_base/zm_screen_delimeter_control_widget.h"
#include "zm_ide/editors/driver_groups/zm_general_group_editor_widget.h"
#include "zm_ide/editors/elements/zm_arm_editor_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_variables_widget.h"
#include "zm_ide/editors/program_fbd/zm_program_fbd_editor_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_variables_widget.h"
#include "zm_ide/editors/program_st/zm_program_st_editor_widget.h"
#include "zm_ide/widgets/zm_main_tab_view_widget.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_start_widget.h"

#include <QAbstractButton>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPaintEngine>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTemporaryDir>

#include <functional>

namespace {

const int kBoundMs = zm_test::Scaled(20000);

// What a widget shows of its text, against what the text needs: "" when it is whole.
QString cutText(QWidget* widget)
{
    const auto needs = [widget](const QString& text, int need, int has) {
        return need <= has ? QString()
                           : QStringLiteral("%1 \"%2\": needs %3, has %4")
                                 .arg(QString::fromLatin1(widget->metaObject()->className()), text)
                                 .arg(need)
                                 .arg(has);
    };
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
            return QString();
        if (label->wordWrap()) {
            // Wrapped, every word is whole on its line and every line is in the label.
            QString widest;
            for (const QString& word : label->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (label->fontMetrics().horizontalAdvance(word) >
                    label->fontMetrics().horizontalAdvance(widest))
                    widest = word;
            const QString cut = needs(widest, label->fontMetrics().horizontalAdvance(widest),
                                      label->contentsRect().width());
            if (!cut.isEmpty())
                return cut;
            return needs(label->text(), label->heightForWidth(label->width()), label->height());
        }
        return needs(label->text(), label->fontMetrics().horizontalAdvance(label->text()),
                     label->contentsRect().width());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text().isEmpty())
            return QString();
        auto* tool = qobject_cast<QToolButton*>(widget);
        if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return QString();
        return needs(button->text(), button->sizeHint().width(), button->width());
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        if (group->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                           QStyle::SC_GroupBoxLabel, group);
        return needs(group->title(), title.right() + 1, group->width());
    }
    return QString();
}

// Every text below root that is cut, and every widget that lies partly beyond area's right edge.
QStringList cutTexts(QWidget* root, QWidget* area = nullptr)
{
    QStringList cut;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : std::as_const(widgets)) {
        if (!widget->isVisible() || widget->width() <= 0)
            continue;
        if (const QString text = cutText(widget); !text.isEmpty())
            cut << text;
        if (area && area->isAncestorOf(widget) && !qobject_cast<QScrollBar*>(widget)) {
            const int right = widget->mapTo(area, QPoint(widget->width(), 0)).x();
            if (right > area->width())
                cut << QStringLiteral("%1 %2 ends at %3 of %4")
                           .arg(QString::fromLatin1(widget->metaObject()->className()),
                                widget->objectName())
                           .arg(right)
                           .arg(area->width());
        }
    }
    return cut;
}

// A text as a painter drew it: the text and the x where it ends.
struct DrawnText
{
    QString text;
    qreal right = 0;
};

// A paint engine that keeps the texts drawn through it and draws nothing.
class TextRecorder : public QPaintEngine
{
public:
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QPointF start = painter()->transform().map(at);
        m_Texts.push_back({item.text(), start.x() + item.width()});
    }
    Type type() const override { return User; }

    QList<DrawnText> m_Texts;
};

// A device of the viewport's resolution whose painter records what it draws.
class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(QWidget* like) : m_pLike(like) {}
    QPaintEngine* paintEngine() const override { return &m_Engine; }
    QList<DrawnText> texts() const { return m_Engine.m_Texts; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_pLike->width();
        case PdmHeight:
            return m_pLike->height();
        case PdmDpiX:
        case PdmPhysicalDpiX:
            return m_pLike->logicalDpiX();
        case PdmDpiY:
        case PdmPhysicalDpiY:
            return m_pLike->logicalDpiY();
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QWidget* m_pLike;
    mutable TextRecorder m_Engine;
};

// The texts table's delegate draws for cell at its place in the viewport.
QList<DrawnText> drawnTexts(QTableView* table, const QModelIndex& cell)
{
    RecordingDevice device(table->viewport());
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.widget = table;
    option.font = table->font();
    option.rect = table->visualRect(cell);
    option.textElideMode = table->textElideMode();
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.features = QStyleOptionViewItem::HasDisplay;
    QPainter painter(&device);
    table->itemDelegate(cell)->paint(&painter, option, cell);
    painter.end();
    return device.texts();
}

// Every header of table narrower than its title and every text drawn beyond its cell (or elided)
// in the rows in view.
QStringList cutCells(QTableView* table)
{
    QHeaderView* header = table->horizontalHeader();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    QStringList cut;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
        const int needs = header->fontMetrics().horizontalAdvance(title) + 2 * margin;
        if (needs > header->sectionSize(column))
            cut << QStringLiteral("header %1: needs %2, has %3")
                       .arg(title)
                       .arg(needs)
                       .arg(header->sectionSize(column));
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            // The rows in view, the columns scrolled to or not.
            const int top = table->rowViewportPosition(row);
            if (table->isRowHidden(row) || top < 0 || top >= table->viewport()->height())
                continue;
            const QModelIndex cell = table->model()->index(row, column);
            for (const DrawnText& drawn : drawnTexts(table, cell)) {
                if (drawn.right > table->visualRect(cell).right() + 1 ||
                    drawn.text.contains(QChar(0x2026)))
                    cut << QStringLiteral("%1 of row %2, \"%3\": ends at %4 of %5")
                               .arg(title)
                               .arg(row)
                               .arg(drawn.text)
                               .arg(drawn.right)
                               .arg(table->visualRect(cell).right() + 1);
            }
        }
    }
    return cut;
}

// What check finds once the window has settled: nothing as soon as it finds nothing, else what
// it finds at the bound.
QStringList settled(const std::function<QStringList()>& check)
{
    QStringList found;
    return QTest::qWaitFor(
               [&] {
                   found = check();
                   return found.isEmpty();
               },
               kBoundMs)
               ? QStringList()
               : found;
}

} // namespace

class MainWindowWholeTextsTest : public zm_e2e::IdeWindowTest
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;
    zm_ide_test::SettingsStore m_Store;

    // The visible editor of type E on element's tab, opened by a double-click on its row.
    template <class E> E* openEditor(ZMCoreBaseElement* element)
    {
        openPage(element);
        E* editor = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                ZMEditorHolderWidget* holder = m_pWindow->TabView()->HolderOf(element);
                for (E* found : holder ? holder->findChildren<E*>() : QList<E*>())
                    if (found->isVisible())
                        editor = found;
                return editor != nullptr;
            },
            kBoundMs);
        QApplication::processEvents();
        return shown ? editor : nullptr;
    }

    // A click on each folded strip beside the page unfolds its variables panel.
    static void unfoldThePanels(QWidget* page)
    {
        for (auto* strip : page->findChildren<ZMScreenDelimeterControlWidget*>()) {
            if (strip->isVisible() && strip->isCollapsed())
                QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, strip->rect().center());
        }
        QApplication::processEvents();
    }

    ZMCoreBaseElement* addProgram(const QString& kind)
    {
        return addThroughTheMenu(
            zm_e2e::firstOfType(m_pWindow->Core()->GetCoreElements(), ZMElementType::Programs),
            {kind});
    }

private slots:
    void init()
    {
        m_Store.clear();
        openPumpStationCopy(m_Dir.path(), QSize(1600, 1000));
        QVERIFY(m_pWindow->ProjectsTreeDock()->isVisible());
        QVERIFY(m_pWindow->PropertiesDock()->isVisible());
    }

    void cleanup() { closePumpStationCopy(); }

    // Both panels unfolded at their first width: no text of theirs is cut ("Inpu" and "Outpu"
    // were seen), their buttons show their icons, each named by its tool tip.
    void theVariablesPanelsCaptionsAreWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("ST") << "Program ST";
        QTest::newRow("FBD") << "Program FBD";
    }
    void theVariablesPanelsCaptionsAreWhole()
    {
        QFETCH(QString, kind);
        ZMCoreBaseElement* program = addProgram(kind);
        QVERIFY(program);
        QList<ZMProgramVariablesWidget*> panels;
        if (kind == QLatin1String("Program ST")) {
            auto* editor = openEditor<ZMProgramSTEditorWidget>(program);
            QVERIFY(editor);
            unfoldThePanels(editor);
            panels = {editor->InputPanel(), editor->OutputPanel()};
        } else {
            auto* editor = openEditor<ZMProgramFBDEditorWidget>(program);
            QVERIFY(editor);
            QTRY_VERIFY(m_pWindow->FBDContainerDock()->isVisible());
            unfoldThePanels(editor);
            panels = {editor->InputPanel(), editor->OutputPanel()};
        }
        for (ZMProgramVariablesWidget* panel : std::as_const(panels)) {
            QTRY_VERIFY(panel->isVisible());
            QVERIFY(!panel->AddButton()->toolTip().isEmpty());
            const QStringList cut = settled([panel] { return cutTexts(panel, panel); });
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
            // The buttons are there to be clicked, shown whole within the panel.
            for (QToolButton* button : panel->findChildren<QToolButton*>()) {
                const QRect inPanel(button->mapTo(panel, QPoint()), button->size());
                QVERIFY2(panel->rect().contains(inPanel), qPrintable(button->objectName()));
            }
        }
    }

    // The register table's columns are as wide as their titles and what the cells in view show
    // (the names of formats and types, the dictionaries' paths), none cut.
    void theRegisterTablesHeadersAndCellsAreWhole()
    {
        ZMCoreBaseElement* group = named(QStringLiteral("Registers"));
        QVERIFY(group);
        auto* editor = openEditor<ZMGeneralGroupEditorWidget>(group);
        QVERIFY(editor);
        QTableView* table = editor->Table();
        const QStringList cut = settled([table] { return cutCells(table); });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // With a project open, the start page's examples stand whole beside the recent list (their
    // column was squeezed to some 140 pixels, titles and paths cut).
    void theStartPagesExamplesAreWholeWithAProjectOpen()
    {
        auto* start = m_pWindow->findChild<ZMStartWidget*>();
        QVERIFY(start);
        // The examples delivered with the program.
        const QString started = zm_ide::Settings::instance()->GetProgramDirPath();
        zm_ide::Settings::instance()->SetProgramDirPath(QStringLiteral(ZM_PROGRAM_DIR));
        // Filled while not shown, as the page's construction fills it.
        start->hide();
        start->Load_DEMO();
        start->show();
        zm_ide::Settings::instance()->SetProgramDirPath(started);
        auto* tabs = start->parentWidget()
                         ? qobject_cast<QTabWidget*>(start->parentWidget()->parentWidget())
                         : nullptr;
        QVERIFY(tabs);
        tabs->setCurrentWidget(start);
        QTRY_VERIFY(start->isVisible());
        auto* examples = start->findChild<QScrollArea*>(QStringLiteral("scrollArea_2"));
        QVERIFY(examples);
        QTRY_VERIFY(examples->isVisible());
        const QStringList cut = settled([examples] {
            QStringList found = cutTexts(examples->widget(), examples->viewport());
            if (examples->horizontalScrollBar()->isVisible())
                found << QStringLiteral("the examples are %1 wide in %2")
                             .arg(examples->widget()->width())
                             .arg(examples->viewport()->width());
            return found;
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // The workstation's page fits the room beside the docks: no text cut, nothing beyond the
    // right edge, no sideways scrolling.
    void theWorkstationsPageFitsItsArea()
    {
        ZMCoreBaseElement* workstation =
            zm_e2e::firstOfType(m_pWindow->Core()->GetCoreElements(), ZMElementType::ARM);
        QVERIFY(workstation);
        auto* editor = openEditor<ZMARMEditorTabGeneralWidget>(workstation);
        QVERIFY(editor);
        auto* area = editor->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
        QVERIFY(area);
        const QStringList cut = settled([area] {
            QStringList found = cutTexts(area->widget(), area->viewport());
            if (area->horizontalScrollBar()->isVisible())
                found << QStringLiteral("the page is %1 wide in %2")
                             .arg(area->widget()->width())
                             .arg(area->viewport()->width());
            return found;
        });
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(MainWindowWholeTextsTest)

#include "tst_zm_ide_mainwindow_whole_texts.moc"
