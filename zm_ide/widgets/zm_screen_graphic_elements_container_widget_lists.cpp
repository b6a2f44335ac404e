// The "List" and "Layers" tabs of the screen element palette: the owner screen's graphic
// elements, topmost first (row i is the i-th of the reversed list, built again for every
// operation), and its twelve layers.

#include "core/base/zm_core.h"
#include "core/base/zm_core_config_container.h"
#include "core/elements/izm_screen_base_graphics_item_interface.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_screen_base_graphics_item_element.h"
#include "screens/base/zm_replaced_selection_models.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_resource_widget.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The layer's state is kept in the row under this role, so that on_lvListOfLayers_doubleClicked
// can read it back; the icon shows the same state but is never read.
constexpr int kLayerStateRole = Qt::UserRole + 1;

// Both icons are function statics: they are loaded at the first call, when the application object
// that Qt's pixmaps need already exists, and the references handed out stay valid until the
// program ends.
const QIcon& layerIcon(bool on)
{
    static const QIcon checked(QStringLiteral(":/Items/Layers/check.png"));
    static const QIcon unchecked(QStringLiteral(":/Items/Layers/uncheck.png"));
    return on ? checked : unchecked;
}

// The picture of a list row.
QPixmap pictureOf(ZMScreenBaseGraphicsItemElement* element)
{
    // The subtype picks one of three sources: 3000 to 3002 are drawn from the element's own image,
    // 3003 has one fixed picture, and the rest are looked up among the palette's icons.
    const int subtype = element->GetSubtype();
    ZM_ASSERT(subtype >= 0);
    if (subtype >= 3000 && subtype <= 3002) {
        QPixmap picture(32, 32);
        // A new QPixmap has undefined contents, so it is filled before anything else. An element
        // with a null image therefore shows as a plain white square.
        picture.fill(Qt::white);
        const QImage image = element->GetScreenItemIconPicture();
        if (!image.isNull()) {
            QPainter painter(&picture);
            // The image is stretched to the full 32 by 32 square without keeping its proportions:
            // a 64 by 32 image comes out squeezed to half its width.
            painter.drawImage(QRect(0, 0, 32, 32), image);
        }
        return picture;
    }
    if (subtype == 3003) {
        static const QPixmap texts(QStringLiteral(":/Icons/texts.png"));
        return texts;
    }
    bool found = false;
    // AddNewItem in the plug-in tabs registers its icons in this same container, so the plug-ins
    // have to be loaded before their elements can show an icon of their own here.
    const QPixmap cached =
        ZMIconsViewContainer::instance()->GetPixmap(subtype, element->GetElementPosition(), &found);
    // An icon that was not found and one that was found but is null are treated alike: both give
    // way to the general system picture.
    return found && !cached.isNull() ? cached : QPixmap(QStringLiteral(":/Tree/system.png"));
}

QString positionText(ZMScreenBaseGraphicsItemElement* element)
{
    // Rounds halves away from zero: 10.5 becomes 11 and -2.5 becomes -3. The cast to an integer
    // also drops the sign of a negative zero, so -0.4 is shown as 0 and not as -0. A box at 10.5,
    // -2.5 sized 100 by 50 reads "x:11 y:-3 w:100 h:50".
    const auto whole = [](double v) { return QString::number(qint64(std::round(v))); };
    return QStringLiteral("x:%1 y:%2 w:%3 h:%4")
        .arg(whole(element->GetLeft()), whole(element->GetTop()), whole(element->GetWidth()),
             whole(element->GetHeight()));
}

// The indicator has no tick image: checked is a filled square and unchecked an empty one.
// UpdateListOfElements applies this sheet for every theme but number 1, which keeps the
// application's own style.
QString checkBoxStyle()
{
    return QStringLiteral(
        "QCheckBox { color: #FFFFFF; padding: 4px; background: transparent; }"
        "QCheckBox:disabled { color: #808086; }"
        "QCheckBox:hover { border: none; }"
        "QCheckBox::indicator { width: 10px; height: 10px; padding: 4px; "
        "border: 1px solid #04b97f; background: transparent; }"
        "QCheckBox::indicator:checked { background: #04b97f; }"
        "QCheckBox::indicator:disabled:checked { border: 1px solid #808086; background: "
        "#808086; }"
        "QCheckBox::indicator:disabled:unchecked { border: 1px solid #808086; background: "
        "transparent; }");
}

} // namespace

// Builds an empty table and leaves the rows to UpdateListOfElements. The page is a child of the
// tab widget and the table a child of the page, so Qt's ownership deletes them together.
void ZMScreenGraphicElementsContainerWidget::buildListTab()
{
    auto* page = new QWidget(m_pTabs);
    page->setObjectName(QStringLiteral("tabList"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pElementsTable = new QTableWidget(0, 3, page);
    m_pElementsTable->setObjectName(QStringLiteral("twListElements"));
    m_pElementsTable->setFrameShape(QFrame::NoFrame);
    m_pElementsTable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Without this a double click would open a cell editor, while here it means that the element
    // itself was chosen.
    m_pElementsTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With single selection UpdateListOfElements has at most one row to remember and to select
    // again.
    m_pElementsTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pElementsTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pElementsTable->setFocusPolicy(Qt::NoFocus);
    m_pElementsTable->verticalHeader()->hide();
    QHeaderView* header = m_pElementsTable->horizontalHeader();
    header->setDefaultSectionSize(100);
    header->setHighlightSections(false);
    // The stretched last column takes whatever width is left, and the other two follow their
    // contents.
    header->setStretchLastSection(true);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_pElementsTable->setHorizontalHeaderLabels({tr("Element"), tr("Position"), tr("Blocked")});
    layout->addWidget(m_pElementsTable);
    m_pTabs->addTab(page, tr("List"));
    connect(m_pElementsTable, &QTableWidget::doubleClicked, this,
            &ZMScreenGraphicElementsContainerWidget::on_twListElements_doubleClicked);
}

// Builds the view without a model. UpdateListOfLayers installs one when the owner is a screen, so
// m_pLayersModel may be null whenever no screen is shown.
void ZMScreenGraphicElementsContainerWidget::buildLayersTab()
{
    auto* page = new QWidget(m_pTabs);
    page->setObjectName(QStringLiteral("tabLayers"));
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(3);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pLayersView = new QListView(page);
    m_pLayersView->setObjectName(QStringLiteral("lvListOfLayers"));
    m_pLayersView->setFrameShape(QFrame::NoFrame);
    // The items of a standard model are editable by default; a double click must switch the layer
    // and not start renaming it.
    m_pLayersView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pLayersView->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_pLayersView);
    m_pTabs->addTab(page, tr("Layers"));
    connect(m_pLayersView, &QListView::doubleClicked, this,
            &ZMScreenGraphicElementsContainerWidget::on_lvListOfLayers_doubleClicked);
}

// Gives null when there is no owner or when the owner is not a screen. The other methods of these
// two tabs go through this check before they touch the screen, so an owner of another kind simply
// leaves the tabs empty.
ZMCoreScreenElement* ZMScreenGraphicElementsContainerWidget::ownerScreen() const
{
    return dynamic_cast<ZMCoreScreenElement*>(m_pOwner);
}

// Children that are not graphic elements are left out, so a row number is not an index into the
// screen's children. With the children A, a non-graphic one, and B, the result is B, A: row 1
// stands for child 0. The pointers are borrowed from the screen and are to be used at once, not
// kept.
QList<ZMScreenBaseGraphicsItemElement*>
ZMScreenGraphicElementsContainerWidget::reversedElements() const
{
    QList<ZMScreenBaseGraphicsItemElement*> elements;
    if (ZMCoreScreenElement* screen = ownerScreen()) {
        const ChildElements_sp_t& children = std::as_const(*screen).GetChildren();
        for (int i = children.size() - 1; i >= 0; --i)
            if (auto* element =
                    dynamic_cast<ZMScreenBaseGraphicsItemElement*>(children.at(i).data()))
                elements << element;
    }
    return elements;
}

// Rebuilds the whole table from the screen. Scroll positions and the selection are read first,
// because clearing loses them, and put back at the end. The selection is restored by row number,
// not by element: after a change of order the same row may hold another element.
void ZMScreenGraphicElementsContainerWidget::UpdateListOfElements()
{
    m_pElementsTable->setUpdatesEnabled(false);
    const int h = m_pElementsTable->horizontalScrollBar()->value();
    const int v = m_pElementsTable->verticalScrollBar()->value();
    QList<int> rows;
    for (const QModelIndex& index : m_pElementsTable->selectionModel()->selectedRows())
        rows << index.row();
    // clear() empties the cells and the header texts but keeps the row count, hence the separate
    // reset to no rows and the second setting of the labels.
    m_pElementsTable->clear();
    m_pElementsTable->setRowCount(0);
    m_pElementsTable->setHorizontalHeaderLabels({tr("Element"), tr("Position"), tr("Blocked")});
    if (ZMCoreScreenElement* screen = ownerScreen()) {
        ZMCoreConfigContainer::instance()->InitConfig(screen);
        const bool light =
            zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
        const QList<ZMScreenBaseGraphicsItemElement*> elements = reversedElements();
        for (ZMScreenBaseGraphicsItemElement* element : elements) {
            const int row = m_pElementsTable->rowCount();
            m_pElementsTable->insertRow(row);
            auto* label = new QLabel();
            label->setPixmap(pictureOf(element));
            label->setAlignment(Qt::AlignCenter);
            label->setContentsMargins(1, 1, 1, 1);
            m_pElementsTable->setCellWidget(row, 0, label);
            auto* position = new QTableWidgetItem(positionText(element));
            position->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_pElementsTable->setItem(row, 1, position);
            const bool blocked = element->GetBlocked();
            auto* box = new ZMBlockedCheckbox(blocked ? QObject::tr("Yes") : QObject::tr("No"));
            // The state is set before the connection below is made. The other way round, every
            // blocked element would emit toggled while the table is being filled, and OnBlocked
            // would start another rebuild from inside this one.
            box->setChecked(blocked);
            box->setStyleSheet(light ? QString() : checkBoxStyle());
            // The row is the only link from the box back to its element: OnBlocked looks it up in
            // a freshly built list. It holds until the next rebuild, which makes new boxes with
            // new numbers.
            box->m_Row = row;
            connect(box, &QCheckBox::toggled, this,
                    &ZMScreenGraphicElementsContainerWidget::OnBlocked);
            m_pElementsTable->setCellWidget(row, 2, box);
        }
        for (ZMScreenGraphicElementsContainerResourceWidget* widget : m_lResourceWidgets)
            widget->Update();
        // The list may have become shorter since the row was noted: with row 4 selected and 3
        // elements left, nothing is selected.
        for (int row : std::as_const(rows))
            if (row < m_pElementsTable->rowCount())
                m_pElementsTable->selectRow(row);
        m_pElementsTable->horizontalScrollBar()->setValue(h);
        m_pElementsTable->verticalScrollBar()->setValue(v);
    } else {
        // Without a screen the table stays empty, and the resource widgets are emptied too instead
        // of showing what belonged to the previous owner.
        for (ZMScreenGraphicElementsContainerResourceWidget* widget : m_lResourceWidgets)
            widget->Clear();
    }
    // Reached with and without a screen; an early return added above would leave the table frozen.
    m_pElementsTable->setUpdatesEnabled(true);
}

// Replaces the model instead of changing its rows. The view lets go of the old model before that
// is scheduled for deletion, and the member is null in between, so that nothing refers to a dying
// model when there is no screen to build a new one for.
void ZMScreenGraphicElementsContainerWidget::UpdateListOfLayers()
{
    m_pLayersView->setUpdatesEnabled(false);
    const int h = m_pLayersView->horizontalScrollBar()->value();
    const int v = m_pLayersView->verticalScrollBar()->value();
    // Is -1 when no layer is current, and then none is made current below. Any other value fits
    // the new model too, since each model has the same number of rows.
    const int current = m_pLayersView->currentIndex().row();
    m_pLayersView->setModel(nullptr);
    if (m_pLayersModel)
        m_pLayersModel->deleteLater();
    m_pLayersModel = nullptr;
    if (ZMCoreScreenElement* screen = ownerScreen()) {
        m_pLayersModel = new QStandardItemModel(this);
        // Layers are numbered from 1 and rows from 0: layer n is in row n - 1, which the
        // double-click handler relies on when it turns the row back into a layer.
        for (int n = 1; n <= ZMScreenSettings::kLayerCount; ++n) {
            const bool on = screen->GetSettings().getLayerFlags(unsigned(n));
            auto* row = new QStandardItem(layerIcon(on), QObject::tr("Layer %1").arg(n));
            row->setData(on, kLayerStateRole);
            m_pLayersModel->appendRow(row);
        }
        m_pLayersView->setModel(m_pLayersModel);
        if (current >= 0)
            m_pLayersView->setCurrentIndex(m_pLayersModel->index(current, 0));
        m_pLayersView->horizontalScrollBar()->setValue(h);
        m_pLayersView->verticalScrollBar()->setValue(v);
    }
    // A model for every screen shown and every layer switched: the old selection models go.
    ZMDropReplacedSelectionModels(m_pLayersView);
    m_pLayersView->setUpdatesEnabled(true);
}

// Decides whether a layer may be switched off and, if not, tells the user why. Elements on the
// layer are looked for first and connections second, so just one reason is shown even if both
// apply. Without a screen the answer is false with no message.
bool ZMScreenGraphicElementsContainerWidget::EnableSwitchOffLayer(unsigned layer)
{
    ZMCoreScreenElement* screen = ownerScreen();
    if (!screen)
        return false;
    const QString caption = QObject::tr("Layer %1").arg(layer);
    QString text;
    for (ZMScreenBaseGraphicsItemElement* element : reversedElements()) {
        IZMScreenBaseGraphicsItemInterface* item = element->GetGraphicsElement();
        // An element that has no graphics item at the moment cannot be matched to a layer and does
        // not hold the layer on.
        if (item && item->GetLayerIndex() == int(layer)) {
            text = tr("Graphic elements belonging to layer \"%1\" were detected. The layer "
                      "cannot be switch off.")
                       .arg(caption);
            break;
        }
    }
    if (text.isEmpty() && screen->GetSettings().HasLayerLinks(layer))
        text = tr("Layer \"%1\" has connections. The layer cannot be switch off.").arg(caption);
    if (text.isEmpty())
        return true;
    QMessageBox::critical(this, zm_ide::Settings::instance()->GetProgramTitle(), text);
    return false;
}

// Toggles the layer that was double-clicked. Switching on is always allowed; switching off has to
// pass EnableSwitchOffLayer, which may show a message box.
void ZMScreenGraphicElementsContainerWidget::on_lvListOfLayers_doubleClicked(
    const QModelIndex& index)
{
    ZMCoreScreenElement* screen = ownerScreen();
    if (!screen || !index.isValid())
        return;
    // Keeps the view from emitting further double clicks while the message box or the rebuild is
    // running. Each way out has to undo it: the refusal at once, the normal end through the timer.
    m_pLayersView->blockSignals(true);
    // State and number are taken from the index before UpdateListOfLayers replaces the model that
    // the index points into. Row 0 gives layer 1, row 11 gives layer 12.
    const bool on = index.data(kLayerStateRole).toBool();
    const unsigned layer = unsigned(index.row() + 1);
    if (on && !EnableSwitchOffLayer(layer)) {
        m_pLayersView->blockSignals(false);
        return;
    }
    // Records the step on the screen's undo stack while its editor is open.
    screen->SwitchLayer(layer, !on);
    screen->ShowProperties(QFlags<GetPropertiesFlag>());
    // Comes after SwitchLayer, since the new rows read their state from the screen's settings.
    UpdateListOfLayers();
    if (m_pCore)
        m_pCore->SetModified(true);
    // The editor shows the items of the layer, or leaves them out.
    screen->UpdateFormProperties(true);
    // The view is also the timer's context object: if it is destroyed within the 100 milliseconds,
    // the call is dropped and the captured pointer is not used.
    QTimer::singleShot(100, m_pLayersView, [view = m_pLayersView] { view->blockSignals(false); });
}

// Turns the row back into an element and hands it on by signal; what happens to the element is up
// to the receiver.
void ZMScreenGraphicElementsContainerWidget::on_twListElements_doubleClicked(
    const QModelIndex& index)
{
    if (!ownerScreen() || !index.isValid())
        return;
    m_pElementsTable->blockSignals(true);
    const QList<ZMScreenBaseGraphicsItemElement*> elements = reversedElements();
    // The table is a snapshot while the list is built now, so a row may lie past the end if
    // elements have gone since the last rebuild.
    if (index.row() >= elements.size()) {
        m_pElementsTable->blockSignals(false);
        return;
    }
    emit onListElementsDoubleClicked(elements.at(index.row()));
    QTimer::singleShot(100, m_pElementsTable,
                       [table = m_pElementsTable] { table->blockSignals(false); });
}

// Passes on the new blocked state of the element whose box was toggled. The state is not stored
// here: the receivers of the signal have to do that.
void ZMScreenGraphicElementsContainerWidget::OnBlocked(bool checked)
{
    auto* box = qobject_cast<ZMBlockedCheckbox*>(sender());
    ZM_ASSERT(box);
    ZM_ASSERT(ownerScreen());
    const QList<ZMScreenBaseGraphicsItemElement*> elements = reversedElements();
    const int row = box->m_Row.toInt();
    if (row < 0 || row >= elements.size())
        return;
    // Emitted before the rebuild, so that directly connected receivers have already run when
    // UpdateListOfElements reads GetBlocked() again for the box and its Yes or No text.
    emit onListElementsBlockedClicked(elements.at(row), checked);
    // The rebuild replaces the sending box; the view releases its cell widgets through the
    // event loop, so the box lives until its signal is handled.
    UpdateListOfElements();
}

// Finds the row whose element owns the given item, comparing by pointer. Tab and selection change
// only after a match; an item unknown to the list leaves both as they were.
void ZMScreenGraphicElementsContainerWidget::SelectInList(QGraphicsItem* item)
{
    if (!ownerScreen())
        return;
    const QList<ZMScreenBaseGraphicsItemElement*> elements = reversedElements();
    for (int row = 0; row < elements.size(); ++row) {
        IZMScreenBaseGraphicsItemInterface* graphics = elements.at(row)->GetGraphicsElement();
        if (graphics && graphics->GetGraphicsItem() == item) {
            m_pTabs->setCurrentIndex(1);
            m_pElementsTable->selectRow(row);
            return;
        }
    }
}
