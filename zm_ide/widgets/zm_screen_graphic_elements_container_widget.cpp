/*
 * Builds the element palette and turns presses in its tree into requests to place something. Init
 * releases the old kind records, clears the tree and fills it again from the type-id table, the
 * resource groups and, if wanted, the plug-ins. The tree tells a click on a group, which opens or
 * closes it, from a drag off an entry, whose record travels through the palette's slot to its own
 * signal. Items hold the records by plain pointer, so ReleaseAll has to run before items are
 * deleted. The icon size comes from the program settings and is written back when a size button is
 * clicked.
 */
#include "zm_ide/widgets/zm_screen_graphic_elements_container_widget.h"

#include "core/elements/zm_core_screen_element.h"
#include "screens/base/zm_screen_element_type_ids.h"
#include "screens/base/zm_screen_graphics_item_factory.h"
#include "screens/base/zm_tree_node_graphics_element_factory.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/screen/zm_screen_editor_graphics_element_settings.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widget_controls/zm_drop_refusal.h"
#include "zm_ide/widget_controls/zm_icons_view_container.h"
#include "zm_ide/widgets/zm_screen_graphic_elements_container_resource_widget.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// The palette pictures in the development environment's resources; the type-id table names the
// folders below it.
const QString kPaletteRoot = QStringLiteral(":/Items/");

// The rows with a palette entry, in the order the palette shows them.
std::vector<const ZMScreenElementTypeInfo*> paletteEntries()
{
    // The entries point into the table itself; no row is copied.
    std::vector<const ZMScreenElementTypeInfo*> entries;
    for (const ZMScreenElementTypeInfo& row : ZMScreenElementTypeIds::All())
        if (row.HasPaletteEntry())
            entries.push_back(&row);
    // InitializeEmbeddedElements starts a new heading whenever the group name changes, so the rows
    // of one group must have neighbouring paletteOrder values. A group split by another one would
    // get two headings. Rows with equal values come in no fixed order.
    std::sort(entries.begin(), entries.end(),
              [](const auto* a, const auto* b) { return a->paletteOrder < b->paletteOrder; });
    return entries;
}

// The picture the heading of row's palette group shows.
QPixmap headingPictureOf(const ZMScreenElementTypeInfo& row)
{
    // The first row marked as heading in the same group supplies the picture. Groups are compared
    // by their text, not by pointer.
    for (const ZMScreenElementTypeInfo& other : ZMScreenElementTypeIds::All())
        if (other.paletteHeading && other.paletteGroup &&
            qstrcmp(other.paletteGroup, row.paletteGroup) == 0)
            return QPixmap(other.PalettePicturePath(kPaletteRoot));
    // A group without a marked row falls back to the picture of the row passed in, which is the
    // first built kind of the group.
    return QPixmap(row.PalettePicturePath(kPaletteRoot));
}

// Whether this build makes both the item and the element of a built-in kind.
bool built(int id)
{
    return ZMScreenGraphicsItemFactory::HasCreator(id, false) &&
           ZMTreeNodeGraphicsElementFactory::HasCreator(id, false);
}

// A free function has no tr() of its own. The context must stay equal to the class name, or the
// lookup finds no translation and returns the source text.
QString trPalette(const char* text)
{
    return QCoreApplication::translate("ZMScreenGraphicElementsContainerWidget", text);
}

} // namespace

// --- The element tree.

ZMScreenGraphicElementsContainerTreeWidget::ZMScreenGraphicElementsContainerTreeWidget(
    QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setWordWrap(true);
    // A click on a group's name opens or closes it (mouseReleaseEvent); a double-click would
    // turn it back.
    setExpandsOnDoubleClick(false);
}

void ZMScreenGraphicElementsContainerTreeWidget::mousePressEvent(QMouseEvent* event)
{
    // Only a left press on a row with children counts as a press on a group; entries without
    // children leave this null.
    QTreeWidgetItem* pressed = itemAt(event->pos());
    m_pPressedGroup = pressed && pressed->childCount() > 0 && event->button() == Qt::LeftButton
                          ? pressed
                          : nullptr;
    // Read before the base class sees the press, because a press on the arrow opens or closes the
    // group there. The release compares against this value to avoid turning the group a second
    // time.
    m_bPressedOpen = m_pPressedGroup && m_pPressedGroup->isExpanded();
    QTreeWidget::mousePressEvent(event);
    m_Drag.Press(event, indexAt(event->pos()));
}

void ZMScreenGraphicElementsContainerTreeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QTreeWidget::mouseReleaseEvent(event);
    // Taken into a local and reset at once, so the pointer is not kept past this click, whatever
    // the release leads to.
    QTreeWidgetItem* group = m_pPressedGroup;
    m_pPressedGroup = nullptr;
    // Released on the group pressed, whose arrow did not already turn it at the press.
    if (group && event->button() == Qt::LeftButton && itemAt(event->pos()) == group &&
        group->isExpanded() == m_bPressedOpen)
        group->setExpanded(!m_bPressedOpen);
}

void ZMScreenGraphicElementsContainerTreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    QTreeWidget::mouseMoveEvent(event);
    const QModelIndex pressed = m_Drag.Take(event);
    // An invalid index gives no item, and headings and resource rows are plain items, so all of
    // these end at the check below. An entry whose record ReleaseAll has taken away starts no drag
    // either.
    auto* entry = dynamic_cast<ZMTreeWidgetItem*>(itemFromIndex(pressed));
    if (!entry || !entry->m_pSettings)
        return;
    // The press has become a drag, so a later release must not open or close a group.
    m_pPressedGroup = nullptr;
    emit onBeginItemMove(entry->m_pSettings);
    // The screen takes the mouse for the placing, and the release with it: without it the view
    // would stay in its selecting state and swallow the next press, so the first click after a
    // placing would open no group.
    setState(NoState);
}

void ZMScreenGraphicElementsContainerTreeWidget::enterEvent(QEvent* event)
{
    QTreeWidget::enterEvent(event);
    // Entering, leaving and resizing are passed on as signals because the palette, not the tree,
    // manages the two size buttons lying on it.
    emit onEnterEvent(event);
}

void ZMScreenGraphicElementsContainerTreeWidget::leaveEvent(QEvent* event)
{
    QTreeWidget::leaveEvent(event);
    emit onLeaveEvent(event);
}

void ZMScreenGraphicElementsContainerTreeWidget::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    emit onResizeEvent(event);
}

// --- The palette.

ZMScreenGraphicElementsContainerWidget::ZMScreenGraphicElementsContainerWidget(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("ZMScreenGraphicElementsContainerWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(this);
    m_pTabs->setObjectName(QStringLiteral("tabWidget"));
    m_pTabs->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_pTabs);
    const bool light = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
    if (!light)
        m_pTabs->setStyleSheet(
            QStringLiteral("QTabBar::tab { padding: 0px; padding-left: 6px; padding-right: 6px; "
                           "min-width: 0ex; }"));

    m_pTree = new ZMScreenGraphicElementsContainerTreeWidget(this);
    // The tree takes no keyboard focus, so a press in the palette leaves the focus where it was.
    m_pTree->setFocusPolicy(Qt::NoFocus);
    m_pTabs->addTab(m_pTree, tr("Elements"));
    // The order fixes the tab numbers: List is 1 and Layers is 2, as changeEvent expects, and
    // plug-in tabs follow from 3.
    buildListTab();
    buildLayersTab();
    m_pTabs->setCurrentIndex(0);

    using Tree = ZMScreenGraphicElementsContainerTreeWidget;
    using Self = ZMScreenGraphicElementsContainerWidget;
    connect(m_pTree, &Tree::onBeginItemMove, this, &Self::OnBeginItemMove);
    connect(m_pTree, &Tree::onEnterEvent, this, &Self::OnEnterEvent);
    connect(m_pTree, &Tree::onLeaveEvent, this, &Self::OnLeaveEvent);
    connect(m_pTree, &Tree::onResizeEvent, this, &Self::OnResizeEvent);

    // The buttons lie on top of the tree and belong to no layout. OnResizeEvent places them, and
    // they stay hidden until the mouse enters the tree.
    m_pSmallIcons = new QToolButton(m_pTree);
    m_pLargeIcons = new QToolButton(m_pTree);
    // On the dark themes the two small buttons would keep the system's light look.
    const QString buttonLook =
        light ? QString()
              : QStringLiteral(
                    "QToolButton { border: 1px solid #808086; color: #FFFFFF; "
                    "background-color: #404040; }"
                    "QToolButton:default { border: 1px inset #808086; background-color: #303030; }"
                    "QToolButton:hover { border: 1px solid #808086; background-color: #202020; }"
                    "QToolButton:pressed, QToolButton:checked { border: 1px solid #808086; "
                    "background-color: #101010; }"
                    "QToolButton:disabled { border: 1px solid #808086; color: #a9b7c6; "
                    "background-color: #1e1d23; }");
    for (QToolButton* button : {m_pSmallIcons, m_pLargeIcons}) {
        button->setStyleSheet(buttonLook);
        button->setFixedSize(16, 16);
        button->setCheckable(true);
        QFont font = button->font();
        font.setPixelSize(10);
        button->setFont(font);
        button->hide();
        // clicked comes only from a click, not from setChecked, so setting the stored state below
        // does not run the slot.
        connect(button, &QToolButton::clicked, this, &Self::OnChangeIconsSizeClicked);
    }
    m_pSmallIcons->setText(QStringLiteral("16"));
    m_pLargeIcons->setText(QStringLiteral("32"));
    const int stored = zm_ide::Settings::instance()->m_ProgramSettings.GetPaletteIconSize();
    // Only a stored 32 gives large icons. Any other value, such as 24, gives 16 and checks the
    // small button.
    m_IconSize = stored == 32 ? QSize(32, 32) : QSize(16, 16);
    m_pLargeIcons->setChecked(stored == 32);
    m_pSmallIcons->setChecked(stored != 32);
    m_pTree->setIconSize(m_IconSize);
}

ZMScreenGraphicElementsContainerWidget::~ZMScreenGraphicElementsContainerWidget()
{
    auto* holder = ZMScreenGraphicElementsContainerWidgetContainer::isInstance()
                       ? ZMScreenGraphicElementsContainerWidgetContainer::instance()
                       : nullptr;
    // Unregisters this palette only if it is still the registered one, so that another palette
    // registered since then keeps its place.
    if (holder && holder->m_pWidget == this)
        holder->m_pWidget = nullptr;
    // The tabs and their items still exist here; the base class deletes the child widgets only
    // after this body has ended.
    ReleaseAll();
}

void ZMScreenGraphicElementsContainerWidget::Init(bool withPlugins)
{
    // Must come before clear(), which deletes the items and with them the only pointers through
    // which ReleaseAll finds the records.
    ReleaseAll();
    m_pTree->clear();
    // These pointers belong to the rows just removed, so the list is emptied with them and
    // InitializeResourcesElements fills it again.
    m_lResourceWidgets.clear();
    InitializeEmbeddedElements();
    InitializeResourcesElements();
    if (withPlugins)
        InitializePluginsElements();
    m_pTabs->setCurrentIndex(0);
}

void ZMScreenGraphicElementsContainerWidget::InitializeEmbeddedElements()
{
    QTreeWidgetItem* heading = nullptr;
    const char* group = nullptr;
    for (const ZMScreenElementTypeInfo* row : paletteEntries()) {
        // A new group name only resets the heading; the heading itself is made at the first built
        // kind. If the first of three kinds is not built, the second creates the heading and the
        // third joins it. If none is built, no empty category appears.
        if (!group || qstrcmp(group, row->paletteGroup) != 0) {
            group = row->paletteGroup;
            heading = nullptr;
        }
        const QPixmap icon(row->PalettePicturePath(kPaletteRoot));
        const QString caption = trPalette(row->paletteName);
        // Registered before the check for a built kind, so the icon and caption are on record for
        // kinds that get no entry in the tree as well.
        ZMIconsViewContainer::instance()->AddItem(row->id, QString(),
                                                  new ZMIconHolder(icon, caption, QString()));
        // Kinds whose family this build lacks would only place placeholders.
        if (!built(row->id))
            continue;
        if (!heading) {
            heading = new QTreeWidgetItem(m_pTree);
            // Enabled but not selectable: a heading reacts to clicks without ever becoming the
            // selected row.
            heading->setFlags(Qt::ItemIsEnabled);
            heading->setText(0, trPalette(row->paletteGroup));
            heading->setIcon(0, QIcon(headingPictureOf(*row)));
        }
        auto* item = new ZMTreeWidgetItem();
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setText(0, caption);
        item->setIcon(0, QIcon(icon));
        // Deleting the item does not release this record, as the item class has no destructor for
        // it. ReleaseAll does that.
        item->m_pSettings = new ZMScreenGraphicsElementSettings(row->id);
        heading->addChild(item);
    }
}

void ZMScreenGraphicElementsContainerWidget::InitializeResourcesElements()
{
    const struct
    {
        const char* caption;
        ZMElementType type;
    } groups[] = {
        {QT_TR_NOOP("Bitmap Images"), ZMElementType::Group_Resources_Images},
        {QT_TR_NOOP("Vector Images"), ZMElementType::Group_Resources_SVGs},
        {"Video \xd0\xa1lips", ZMElementType::Group_Resources_Video},
        {QT_TR_NOOP("Texts"), ZMElementType::Group_Resources_Texts},
    };
    for (const auto& group : groups) {
        auto* heading = new QTreeWidgetItem(m_pTree);
        heading->setFlags(Qt::ItemIsEnabled);
        // QT_TR_NOOP only marks a text for the translation tools. The translation happens here, in
        // the language in use when Init runs.
        heading->setText(0, tr(group.caption));
        // This extra row exists to carry the widget. It also gives the heading a child, without
        // which a click on the name would not open it.
        auto* child = new QTreeWidgetItem(heading);
        child->setFlags(Qt::ItemIsEnabled);
        auto* widget = new ZMScreenGraphicElementsContainerResourceWidget(this);
        // The type is what Update searches the project's resources by, so it has to be set before
        // the first Update. Until then the widget is empty.
        widget->setType(group.type);
        // The row must already be in the tree, as it is through its parent heading. The tree takes
        // over the widget and removes it together with the row.
        m_pTree->setItemWidget(child, 0, widget);
        connect(widget, &ZMScreenGraphicElementsContainerResourceWidget::onBeginItemMove, this,
                &ZMScreenGraphicElementsContainerWidget::OnResourceBeginItemMove);
        m_lResourceWidgets << widget;
    }
}

void ZMScreenGraphicElementsContainerWidget::ReleaseAll()
{
    for (int t = 0; t < m_pTabs->count(); ++t) {
        QWidget* page = m_pTabs->widget(t);
        ZM_ASSERT(page);
        // The pages of the list and the layers are no trees and are passed over, while the trees
        // of plug-in tabs are released like the first one.
        auto* tree = qobject_cast<QTreeWidget*>(page);
        if (!tree)
            continue;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* heading = tree->topLevelItem(i);
            ZM_ASSERT(heading);
            // Entries are looked for exactly one level below a heading. A record placed deeper or
            // on a heading itself would not be released.
            for (int j = 0; j < heading->childCount(); ++j) {
                auto* entry = dynamic_cast<ZMTreeWidgetItem*>(heading->child(j));
                if (entry && entry->m_pSettings) {
                    entry->m_pSettings->Release();
                    // Reset so that a second pass finds nothing to release: Init and the
                    // destructor both call this, possibly after the project's closing has already
                    // done so.
                    entry->m_pSettings = nullptr;
                }
            }
        }
    }
}

void ZMScreenGraphicElementsContainerWidget::SetOwner(ZMCoreBaseElement* owner, ZMCore* core)
{
    // The same owner again refills nothing; changes inside it arrive through OnChanged.
    if (owner == m_pOwner)
        return;
    m_pOwner = owner;
    m_pCore = core;
    UpdateListOfElements();
    UpdateListOfLayers();
}

void ZMScreenGraphicElementsContainerWidget::OnChanged()
{
    UpdateListOfElements();
    UpdateListOfLayers();
}

void ZMScreenGraphicElementsContainerWidget::OnBeginItemMove(
    ZMScreenGraphicsElementSettings* settings)
{
    if (!settings)
        return;
    // A refusal an earlier drag left on the status bar is not about this one.
    zm_drops::ClearRefusal(this);
    emit onBeginItemMove(settings);
}

void ZMScreenGraphicElementsContainerWidget::OnResourceBeginItemMove(ZMCoreBaseElement* item)
{
    emit onResourceBeginItemMove(item);
}

void ZMScreenGraphicElementsContainerWidget::OnEnterEvent(QEvent*)
{
    m_pSmallIcons->show();
    m_pLargeIcons->show();
}

void ZMScreenGraphicElementsContainerWidget::OnLeaveEvent(QEvent*)
{
    m_pSmallIcons->hide();
    m_pLargeIcons->hide();
}

void ZMScreenGraphicElementsContainerWidget::OnResizeEvent(QResizeEvent* event)
{
    // The width is that of the tree's viewport. At 300 the large button starts at 268 and the
    // small one at 248; each is 16 wide, which leaves 4 between them and 16 free at the right
    // edge.
    const int width = event->size().width();
    m_pLargeIcons->move(width - 32, 8);
    m_pSmallIcons->move(width - 52, 8);
}

void ZMScreenGraphicElementsContainerWidget::OnChangeIconsSizeClicked()
{
    // Both buttons share this slot, and sender() tells them apart. A direct call has no sender and
    // would count as a click on the large one.
    const bool small = sender() == m_pSmallIcons;
    m_pSmallIcons->blockSignals(true);
    m_pLargeIcons->blockSignals(true);
    m_IconSize = small ? QSize(16, 16) : QSize(32, 32);
    // Both states are set outright, because a click on a checkable button flips it. Clicking 16
    // while it is already active unchecks it, and this line checks it again.
    m_pSmallIcons->setChecked(small);
    m_pLargeIcons->setChecked(!small);
    // Stored at once, so the next palette constructed starts with this size.
    zm_ide::Settings::instance()->m_ProgramSettings.SetPaletteIconSize(small ? 16 : 32);
    m_pSmallIcons->blockSignals(false);
    m_pLargeIcons->blockSignals(false);
    m_pTree->setIconSize(m_IconSize);
}

void ZMScreenGraphicElementsContainerWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // A language change can arrive before all tabs are there, so the count is checked before tabs
    // 1 and 2 are renamed.
    if (event->type() == QEvent::LanguageChange && m_pTabs->count() >= 3) {
        m_pTabs->setTabText(1, tr("List"));
        m_pTabs->setTabText(2, tr("Layers"));
    }
}
