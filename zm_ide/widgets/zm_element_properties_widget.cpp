/*
 * Shows the description of one handler as rows in three trees (properties, items, events) and
 * sends edits back to it. SetProperties parses a property tree into the row lists, then
 * SetIHandler makes the new handler current, resets the models over those lists and restores
 * expansion and scroll position. An edit of a property travels the other way: the model signals,
 * CommitProperties writes the rows into a new tree and passes it to the handler. The models work
 * on the widget's own row lists, so emptying the lists has to be followed by resetModels. SetCore
 * attaches the models to the views and detaches them again.
 */
#include "zm_ide/widgets/zm_element_properties_widget.h"

#include "core/base/izm_properties_handler.h"
#include "core/base/zm_core.h"
#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_config_container.h"
#include "core/base/zm_core_property_tree.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/settings/zm_sheet_editor_ranges.h"
#include "zm_ide/settings_program/zm_ide_settings.h"
#include "zm_ide/widgets/zm_element_properties_events_model.h"
#include "zm_ide/widgets/zm_element_properties_events_treeview.h"
#include "zm_ide/widgets/zm_element_properties_items_model.h"
#include "zm_ide/widgets/zm_element_properties_items_treeview.h"
#include "zm_ide/widgets/zm_element_properties_model.h"
#include "zm_ide/widgets/zm_element_properties_rows_delegate.h"
#include "zm_ide/widgets/zm_element_properties_model_item.h"
#include "zm_ide/widgets/zm_element_properties_option_rules.h"
#include "zm_ide/widgets/zm_element_properties_properties_delegate.h"
#include "zm_ide/widgets/zm_element_properties_properties_treeview.h"
#include "zm_ide/widgets/zm_element_properties_sections.h"
#include "zm_ide/widgets/zm_element_properties_types_events.h"
#include "zm_ide/widgets/zm_element_properties_types_items.h"

#include <QDockWidget>
#include <QDragEnterEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace pt = boost::property_tree;

namespace {

// These indexes follow the order of the page() calls in buildForm, where the main page comes first
// as 0. Reordering the pages means changing these too.
constexpr int kItemsTab = 1;
constexpr int kEventsTab = 2;

constexpr char kDarkTabStyle[] = "QTabBar::tab {             padding: 0px;             "
                                 "padding-left: 6px;             padding-right: 6px;             "
                                 "min-width: 0ex;             } \n";

using zm_ide::AttributeFlag;
using zm_ide::AttributeNumber;
using zm_ide::AttributeText;

std::string text(const pt::ptree& node, const char* name, const char* fallback)
{
    return AttributeText(node, name, fallback);
}

bool flag(const pt::ptree& node, const char* name)
{
    return AttributeFlag(node, name);
}

int number(const pt::ptree& node, const char* name, int fallback)
{
    return AttributeNumber(node, name, fallback);
}

// Answers false when the attribute is missing or does not read as a number; callers look at out
// only after true.
bool decimal(const pt::ptree& node, const char* name, double& out)
{
    const auto attribute = zm_ptree::Attribute(node, name);
    return attribute && zm_ptree::ReadDouble(*attribute, out);
}

// Adds an empty page at the next free tab index. Its layout is found again through page->layout()
// when setUpView places the tree in it.
QWidget* page(QTabWidget* tabs, const char* name, const QString& caption)
{
    auto* widget = new QWidget(tabs);
    widget->setObjectName(QLatin1String(name));
    widget->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(widget);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 3, 0, 0);
    tabs->addTab(widget, caption);
    return widget;
}

// The settings every tab's tree view shares.
void setUpView(QTreeView* view, const char* name, QWidget* page)
{
    view->setObjectName(QLatin1String(name));
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setAutoExpandDelay(0);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    view->setAnimated(false);
    view->setIconSize(QSize(24, 24));
    view->header()->setCascadingSectionResizes(true);
    page->layout()->addWidget(view);
}

// One click on a value opens its editor (a flag's editor flips it at once).
void editOnClick(QTreeView* view)
{
    QObject::connect(view, &QTreeView::clicked, view, [view](const QModelIndex& index) {
        // Column 1 holds the value. Clicks on the title column and on values that are not editable
        // only select the row.
        if (index.column() == 1 && (index.flags() & Qt::ItemIsEditable))
            view->edit(index);
    });
}

} // namespace

// The form comes first because everything after it uses the views and tabs it creates. The models
// are created and connected here but not yet given to the views: that waits for SetCore, so until
// then only the "not loaded" label is visible.
ZMElementPropertiesWidget::ZMElementPropertiesWidget(QWidget* parent) : QFrame(parent)
{
    buildForm();
    setFrameStyle(QFrame::StyledPanel);
    m_pTabs->setFocusPolicy(Qt::NoFocus);
    const bool light = zm_ide::Settings::instance()->m_ProgramSettings.GetThemeInTheProgram() == 1;
    m_pTabs->setStyleSheet(light ? QString() : QLatin1String(kDarkTabStyle));
    m_pTabs->setCurrentIndex(0);
    m_pLoaded->hide();
    // Open groups are remembered by title rather than by position, so the list can be applied to
    // another element that has a group of the same title.
    m_lPropertiesExpanded << tr("General");
    m_pPropertiesModel = new ZMElementPropertiesModel(m_lRows, m_lTriggers, this, this);
    connect(m_pPropertiesModel, &ZMElementPropertiesModel::onValueChanged, this,
            &ZMElementPropertiesWidget::OnPropertyValueChanged);
    // The lambda calls the slot with its default arguments, which a direct connection to a signal
    // without those flags could not supply.
    connect(m_pPropertiesModel, &ZMElementPropertiesModel::onValuesChanged, this,
            [this] { OnPropertiesValuesChanged(); });
    m_pPropertiesView->setItemDelegateForColumn(1, new ZMElementPropertiesDelegate(this));
    editOnClick(m_pPropertiesView);
    setUpEventsAndItems();
    m_pTabs->setTabVisible(kItemsTab, false);
    m_pTabs->setTabVisible(kEventsTab, false);
    m_pTabs->tabBar()->hide();
    m_pTabs->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pTabs->tabBar(), &QWidget::customContextMenuRequested, this,
            &ZMElementPropertiesWidget::OnTabBarCustomContextMenuRequested);
    // Records each change of the current tab, including those made by code; updateTabs decides
    // which of them counts as the user's choice.
    connect(m_pTabs, &QTabWidget::currentChanged, this,
            [this](int index) { m_iLastCurrentTab = index; });
    connect(m_pPropertiesView, &ZMElementPropertiesTreeView::onAddLink, this,
            &ZMElementPropertiesWidget::OnAddPropertiesLink);
    connect(m_pPropertiesView, &ZMElementPropertiesTreeView::onConfigureLink, this,
            &ZMElementPropertiesWidget::OnConfigurePropertiesLink);
    connect(m_pPropertiesView, &QTreeView::expanded, this,
            &ZMElementPropertiesWidget::OnPropertiesExpanded);
    connect(m_pPropertiesView, &QTreeView::collapsed, this,
            &ZMElementPropertiesWidget::OnPropertiesCollapsed);
    connect(m_pPropertiesView, &ZMElementPropertiesTreeView::onDeleteLink, this,
            [this](ZMElementPropertiesModelItem* row) { OnDeletePropertiesLink(row); });
    connect(m_pPropertiesView, &ZMElementPropertiesTreeView::onBeginDragLink, this,
            &ZMElementPropertiesWidget::OnBeginPropertiesDragLink, Qt::DirectConnection);
    setAcceptDrops(true);
    LoadPropertiesExpandedMap();
    LoadEventsExpandedMap();
    LoadItemsExpandedMap();
}

ZMElementPropertiesWidget::~ZMElementPropertiesWidget()
{
    SavePropertiesExpandedMap();
    SaveEventsExpandedMap();
    SaveItemsExpandedMap();
    // The views are child widgets, deleted by the base class destructor after this class's
    // members, the row lists among them, are gone. Without a model they cannot ask for rows in
    // between.
    m_pPropertiesView->setModel(nullptr);
    m_pEventsView->setModel(nullptr);
    m_pItemsView->setModel(nullptr);
}

// Needs the views from buildForm. Both trees are wired like the properties tree, with the value
// delegate and one-click editing on column 1; only the items tree also has a link to configure
// here.
void ZMElementPropertiesWidget::setUpEventsAndItems()
{
    using Self = ZMElementPropertiesWidget;
    m_pEventsModel = new ZMElementEventsModel(m_lEventsRows, this);
    m_pEventsModel->setParentTreeView(m_pEventsView);
    m_pEventsView->setItemDelegateForColumn(1, new ZMElementEventsDelegate(this));
    connect(m_pEventsModel, &ZMElementEventsModel::onValuesChanged, this,
            [this] { OnEventsValuesChanged(); });
    editOnClick(m_pEventsView);
    connect(m_pEventsView, &ZMElementEventsTreeView::onAddLink, this, &Self::OnAddEventsLink);
    connect(m_pEventsView, &ZMElementEventsTreeView::onDeleteLink, this,
            [this](ZMElementEventsModelItem* row) { OnDeleteEventsLink(row); });
    // With a direct connection the slot has run to its end before the view's emit returns.
    connect(m_pEventsView, &ZMElementEventsTreeView::onBeginDragLink, this,
            &Self::OnBeginEventsDragLink, Qt::DirectConnection);
    connect(m_pEventsView, &QTreeView::expanded, this, &Self::OnEventsExpanded);
    connect(m_pEventsView, &QTreeView::collapsed, this, &Self::OnEventsCollapsed);

    m_pItemsModel = new ZMElementItemsModel(m_lItemsRows, this);
    m_pItemsModel->setParentTreeView(m_pItemsView);
    m_pItemsView->setItemDelegateForColumn(1, new ZMElementItemsDelegate(this));
    connect(m_pItemsModel, &ZMElementItemsModel::onValuesChanged, this,
            [this] { OnItemsValuesChanged(); });
    editOnClick(m_pItemsView);
    connect(m_pItemsView, &ZMElementItemsTreeView::onAddLink, this, &Self::OnAddItemsLink);
    connect(m_pItemsView, &ZMElementItemsTreeView::onDeleteLink, this,
            [this](ZMElementItemsModelItem* row) { OnDeleteItemsLink(row); });
    connect(m_pItemsView, &ZMElementItemsTreeView::onConfigureLink, this,
            &Self::OnConfigureItemsLink);
    connect(m_pItemsView, &ZMElementItemsTreeView::onBeginDragLink, this,
            &Self::OnBeginItemsDragLink, Qt::DirectConnection);
    connect(m_pItemsView, &QTreeView::expanded, this, &Self::OnItemsExpanded);
    connect(m_pItemsView, &QTreeView::collapsed, this, &Self::OnItemsCollapsed);
}

// Creates two alternatives in one layout, the "not loaded" label and the loaded panel; the
// constructor hides the panel and SetCore later swaps them. The texts are set at the end by
// retranslate, once the widgets it writes to exist.
void ZMElementPropertiesWidget::buildForm()
{
    setObjectName(QStringLiteral("ZMElementPropertiesWidget"));
    resize(348, 538);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pNotLoaded = new QLabel(this);
    m_pNotLoaded->setObjectName(QStringLiteral("lbProjectNotLoaded"));
    m_pNotLoaded->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    outer->addWidget(m_pNotLoaded);
    m_pLoaded = new QWidget(this);
    m_pLoaded->setObjectName(QStringLiteral("wdProjectLoaded"));
    m_pLoaded->setMinimumSize(0, 100);
    outer->addWidget(m_pLoaded);
    auto* loaded = new QVBoxLayout(m_pLoaded);
    loaded->setSpacing(0);
    loaded->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QHBoxLayout;
    caption->setContentsMargins(6, 6, 6, 3);
    caption->addStretch();
    m_pCaptionPixmap = new QLabel(m_pLoaded);
    m_pCaptionPixmap->setObjectName(QStringLiteral("lbCaptionPixmap"));
    caption->addWidget(m_pCaptionPixmap);
    caption->addSpacing(10);
    m_pCaptionText = new QLabel(m_pLoaded);
    m_pCaptionText->setObjectName(QStringLiteral("lbCaptionText"));
    m_pCaptionText->setWordWrap(true);
    caption->addWidget(m_pCaptionText);
    caption->addStretch();
    loaded->addLayout(caption);
    auto* line = new QFrame(m_pLoaded);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(0);
    loaded->addWidget(line);
    m_pTabs = new QTabWidget(m_pLoaded);
    m_pTabs->setObjectName(QStringLiteral("tabWidget"));
    loaded->addWidget(m_pTabs);
    // The order fixes the tab indexes 0, 1 and 2 behind kItemsTab and kEventsTab. The two empty
    // captions are filled by retranslate, while "Items" stands until a description brings its own
    // caption.
    m_pTabMain = page(m_pTabs, "tabMain", QString());
    m_pTabItems = page(m_pTabs, "tabItems", QStringLiteral("Items"));
    m_pTabEvents = page(m_pTabs, "tabEvents", QString());
    m_pPropertiesView = new ZMElementPropertiesTreeView(m_pTabMain);
    setUpView(m_pPropertiesView, "tvProperties", m_pTabMain);
    m_pPropertiesView->header()->setDefaultSectionSize(200);
    m_pItemsView = new ZMElementItemsTreeView(m_pTabItems);
    setUpView(m_pItemsView, "tvItems", m_pTabItems);
    m_pItemsView->header()->setDefaultSectionSize(200);
    m_pEventsView = new ZMElementEventsTreeView(m_pTabEvents);
    setUpView(m_pEventsView, "tvEvents", m_pTabEvents);
    // The events tree shows no header and fits its columns to their contents, unlike the other
    // two, which start with sections 200 wide.
    m_pEventsView->header()->hide();
    m_pEventsView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    retranslate();
}

// Leaves the items tab out because its caption comes from the description, through updateTabs, and
// would be lost here on a change of language.
void ZMElementPropertiesWidget::retranslate()
{
    m_pNotLoaded->setText(tr("Project not loaded"));
    m_pTabs->setTabText(0, tr("Main"));
    m_pTabs->setTabText(kEventsTab, tr("Events"));
}

QString ZMElementPropertiesWidget::CaptionText() const
{
    return m_pCaptionText->text();
}

// The options hold plain pointers to rows owned by m_lRows, so the two lists have to be emptied
// together. The models are not told: the caller runs resetModels next, before a view reads rows
// again.
void ZMElementPropertiesWidget::clearRows()
{
    m_lRows.clear();
    m_lOptions.clear();
    m_lTriggers.clear();
    m_lEventsRows.clear();
    m_lItemsRows.clear();
}

// Makes one row from a node's attributes, with "Error" standing in for a missing name or title.
// The row is returned without an owner, so the caller has to add it to a parent row or to m_lRows;
// parameters and links are also left to the caller.
ZMElementPropertiesModelItem*
ZMElementPropertiesWidget::readProperty(const pt::ptree& node, ZMElementPropertiesModelItem* parent,
                                        const char* category)
{
    auto* row = new ZMElementPropertiesModelItem(
        parent, category, text(node, "name", "Error"), text(node, "title", "Error"),
        text(node, "editor", ""), text(node, "value", ""), flag(node, "linkable"),
        text(node, "field_name", ""), number(node, "dimension", 6));
    double lowest = 0;
    double highest = 0;
    // A range is set only when both bounds are readable and in order: 0 and 100 are taken, while
    // 10 and 5, or a lone lower bound, leave the row without one.
    if (decimal(node, zm_settings::kSheetLowest, lowest) &&
        decimal(node, zm_settings::kSheetHighest, highest) && lowest <= highest)
        row->SetRange(lowest, highest);
    row->SetLongest(number(node, zm_settings::kSheetLongest, 0));
    const std::string options = text(node, "editor_options", "");
    // Options cannot be applied yet, as they may concern rows that are still to be read. They are
    // kept with their row until SetProperties has read everything.
    if (!options.empty())
        m_lOptions.append(qMakePair(row, options));
    const std::string guid = text(node, "link_guid", "");
    // A GUID from the description replaces the row's own, and writeProperty sends it back, so the
    // link keeps its identity from one showing to the next.
    if (!guid.empty())
        row->GetLink()->SetLinkGUID(QString::fromStdString(guid));
    return row;
}

// Builds three levels: the group, its properties and their parameters. Children with other keys,
// such as the node holding the attributes, are passed over, and a group without properties still
// gets its row.
void ZMElementPropertiesWidget::readGroup(const pt::ptree& group)
{
    auto* groupRow =
        new ZMElementPropertiesModelItem(nullptr, "group", text(group, "title", "Error"));
    for (const auto& child : group) {
        if (child.first != "property")
            continue;
        ZMElementPropertiesModelItem* property = readProperty(child.second, groupRow, "property");
        for (const auto& parameter : child.second) {
            if (parameter.first == "parameter")
                property->Add(readProperty(parameter.second, property, "parameter"));
        }
        property->AddLink(child.second);
        groupRow->Add(property);
    }
    m_lRows.append(QSharedPointer<ZMElementPropertiesModelItem>(groupRow));
}

void ZMElementPropertiesWidget::SetProperties(const pt::ptree& description)
{
    // A value typed into an open editor belongs to the element shown so far (still the
    // handler): it is stored there before its rows go, as a click beside the editor stores it.
    if (m_pIHandler) {
        m_pPropertiesView->TakeEditInProgress();
        m_pEventsView->TakeEditInProgress();
        m_pItemsView->TakeEditInProgress();
    }
    // The model still points at the old rows until the handler arrives; resetting it over the
    // emptied lists keeps a view from reading rows that are gone.
    clearRows();
    resetModels();
    m_pCaptionText->setText(QString());
    m_pCaptionPixmap->setPixmap(QPixmap());
    // Kept so that Recalculate can build the same rows again without asking the handler.
    m_Description = description;
    m_iScrollVertical = m_pPropertiesView->verticalScrollBar()->value();
    m_iScrollHorizontal = m_pPropertiesView->horizontalScrollBar()->value();

    // Triggers are read in a pass of their own, so their place in the description does not matter
    // to the rows read below. Types other than the three named are dropped.
    for (const auto& top : description) {
        if (top.first != "triggers")
            continue;
        for (const auto& trigger : top.second) {
            if (trigger.first != "trigger")
                continue;
            const QString type = QString::fromStdString(text(trigger.second, "type", ""));
            if (type == QLatin1String("one_only_on") ||
                type == QLatin1String("null_if_unchecked_one_if_checked") ||
                type == QLatin1String("null_if_checked"))
                m_lTriggers.append(QSharedPointer<ZMElementTriggerItem>::create(
                    type, QString::fromStdString(text(trigger.second, "value", ""))));
        }
    }
    bool hasTopProperties = false;
    for (const auto& top : description) {
        if (top.first == "options") {
            const bool events = flag(top.second, "events");
            const bool items = flag(top.second, "items");
            const QString caption =
                QString::fromStdString(text(top.second, "items_caption", "Items"));
            // The tabs change 100 ms later, when this call has long returned, so the lambda holds
            // copies and no reference into the description. With this as the context object, the
            // call is dropped if the widget is destroyed first.
            QTimer::singleShot(
                100, this, [this, events, items, caption] { updateTabs(events, items, caption); });
        } else if (top.first == "caption") {
            const std::string title = text(top.second, "title", "Error");
            // Another title means another thing is shown, so scrolling starts at the top. With the
            // same title the positions read above stay, and SetIHandler applies them.
            if (title != m_sLastCaption) {
                m_sLastCaption = title;
                m_iScrollVertical = 0;
                m_iScrollHorizontal = 0;
            }
            m_pCaptionText->setText(QString::fromStdString(title));
            const std::string picture = text(top.second, "pixmap", "");
            if (!picture.empty()) {
                QPixmap pixmap;
                pixmap.loadFromData(QByteArray::fromBase64(QByteArray::fromStdString(picture)),
                                    "PNG");
                m_pCaptionPixmap->setPixmap(pixmap);
            }
        } else if (top.first == "group") {
            readGroup(top.second);
        } else if (top.first == "events") {
            readEvents(top.second);
        } else if (top.first == "items") {
            readItems(top.second);
        } else if (top.first == "property") {
            // Top-level properties are only noted here and read after the loop, so they end up
            // below the groups: property A, group G, property B gives the rows G, A, B.
            hasTopProperties = true;
        }
    }
    if (hasTopProperties)
        readTopProperties(description);
    // The second pass sees what the first one reset in the sources.
    UpdatePropertiesModelItemOptions();
    UpdatePropertiesModelItemOptions();
}

// Parameters of a top-level property are not read, in step with CommitProperties, which writes
// such rows without parameters.
void ZMElementPropertiesWidget::readTopProperties(const pt::ptree& description)
{
    // Ordinary top-level properties first, then those marked as root, each in document order.
    for (const bool rootPass : {false, true}) {
        for (const auto& top : description) {
            if (top.first != "property" || flag(top.second, "root") != rootPass)
                continue;
            // An "id" is left out of the ordinary pass only; one marked as root still gets its row
            // in the second pass.
            if (!rootPass && text(top.second, "name", "Error") == "id")
                continue;
            ZMElementPropertiesModelItem* row = readProperty(top.second, nullptr, "property");
            row->AddLink(top.second);
            m_lRows.append(QSharedPointer<ZMElementPropertiesModelItem>(row));
        }
    }
}

void ZMElementPropertiesWidget::updateTabs(bool events, bool items, const QString& itemsCaption)
{
    QTabBar* bar = m_pTabs->tabBar();
    // Must run before the tabs are hidden, since hiding the current one changes m_iLastCurrentTab.
    // The tab is remembered only if there was a choice: leaving Events (2) for an element with
    // just the main tab stores 2 and shows 0. At the next element neither extra tab is visible, so
    // the 0 is not taken over, and Events opens again if it is offered.
    if (m_pTabs->isTabVisible(kItemsTab) || m_pTabs->isTabVisible(kEventsTab))
        m_iRememberedTab = m_iLastCurrentTab;
    bar->setVisible(events || items);
    if (items)
        m_pTabs->setTabText(kItemsTab, itemsCaption);
    m_pTabs->setTabVisible(kItemsTab, items);
    m_pTabs->setTabVisible(kEventsTab, events);
    if (m_iRememberedTab < m_pTabs->count() && m_pTabs->isTabVisible(m_iRememberedTab))
        m_pTabs->setCurrentIndex(m_iRememberedTab);
    else
        m_pTabs->setCurrentIndex(0);
}

namespace {

// add_child appends even when the key is already there, which lets many "property" nodes stand
// side by side. The reference returned stays valid while further siblings are added.
pt::ptree& addNode(pt::ptree& parent, const char* key)
{
    return parent.add_child(key, pt::ptree());
}

// The dot separates the steps of a property tree path, so name must not contain one. Putting the
// same name twice replaces the value.
void putAttribute(pt::ptree& node, const char* name, const std::string& value)
{
    node.put(std::string("<xmlattr>.") + name, value);
}

// Writes back what identifies a row, its value and its link. Range, length limit and editor
// options are not sent, so a handler cannot expect the tree to equal the description it gave. The
// link goes into the same node, after the attributes and parameters.
void writeProperty(pt::ptree& parent, const ZMElementPropertiesModelItem& row, bool parameters)
{
    pt::ptree& node = addNode(parent, "property");
    putAttribute(node, "name", row.GetName());
    putAttribute(node, "title", row.GetTitle());
    putAttribute(node, "editor", row.GetEditor());
    putAttribute(node, "value", row.GetValue());
    putAttribute(node, "link_guid", row.GetLinkGUID().toStdString());
    if (parameters) {
        // The cast is needed only to reach Children(); the rows are read, not changed.
        for (const auto& child : const_cast<ZMElementPropertiesModelItem&>(row).Children()) {
            if (child->GetCategory() != "parameter")
                continue;
            pt::ptree& parameter = addNode(node, "parameter");
            putAttribute(parameter, "name", child->GetName());
            putAttribute(parameter, "title", child->GetTitle());
            putAttribute(parameter, "editor", child->GetEditor());
            putAttribute(parameter, "value", child->GetValue());
        }
    }
    row.GetLink(node);
}

} // namespace

void ZMElementPropertiesWidget::UpdatePropertiesModelItemOptions()
{
    zm_ide::ApplyEditorOptions(m_lOptions, m_lRows);
}

void ZMElementPropertiesWidget::OnPropertyValueChanged(ZMElementPropertiesModelItem* row)
{
    zm_ide::MoveOptionsToEnd(m_lOptions, row);
}

// An edit in the tree never suspends recording, so a screen notes the step itself.
void ZMElementPropertiesWidget::OnPropertiesValuesChanged(bool useUndo, bool save, bool restore,
                                                          bool clear)
{
    CommitProperties(useUndo, save, restore, clear, false);
}

// Sends all property rows, not just the changed one, and does nothing without a handler. The tree
// keeps the shape of the description: groups with their properties and parameters, then top-level
// properties directly under the root. The four undo flags are only packed and passed on; suspend
// alone has an effect here.
void ZMElementPropertiesWidget::CommitProperties(bool useUndo, bool save, bool restore, bool clear,
                                                 bool suspend)
{
    if (!m_pIHandler)
        return;
    // Options are applied before the rows are written, so values they reset are already in the
    // tree.
    UpdatePropertiesModelItemOptions();
    pt::ptree tree;
    for (const auto& row : m_lRows) {
        if (row->GetCategory() == "group") {
            pt::ptree& group = addNode(tree, "group");
            putAttribute(group, "title", row->GetTitle());
            for (const auto& child : row->Children()) {
                if (child->GetCategory() == "property")
                    writeProperty(group, *child, true);
            }
        } else if (row->GetCategory() == "property") {
            writeProperty(tree, *row, false);
        }
    }
    const QVariant verbs = zm_ide::UndoVerbs(useUndo, save, restore, clear);
    // A screen records its own property changes; a caller that records the step itself
    // switches that off for the call.
    auto* screen = suspend ? dynamic_cast<ZMCoreScreenElement*>(m_pIHandler) : nullptr;
    if (screen)
        screen->setDisableUndoRedo(true);
    // The handler may show its description again, which replaces the rows: nothing read above
    // is touched after the call.
    m_pIHandler->UpdateProperties(tree, verbs);
    if (screen)
        screen->setDisableUndoRedo(false);
    // The project counts as modified after each commit that reaches the handler; no comparison
    // with the former values is made.
    if (m_pCore)
        m_pCore->SetModified(true);
    // The call may have replaced the rows and the options with them, so the options are applied
    // again to whatever is shown now.
    UpdatePropertiesModelItemOptions();
    m_pPropertiesView->setUpdatesEnabled(false);
    m_pPropertiesView->repaint();
    // Switching updates back on makes Qt schedule a paint of the view, which brings changed
    // options to the screen.
    m_pPropertiesView->setUpdatesEnabled(true);
}

// Belongs after SetProperties, which still needs the former handler to store an open edit. A null
// handler, or one that is not an element, hands a null context to InitConfig.
void ZMElementPropertiesWidget::SetIHandler(IZMPropertiesHandler* handler)
{
    m_pIHandler = handler;
    // The value editors that list the project's elements (the layers of the screen being edited)
    // read the shown element's context.
    ZMCoreConfigContainer::instance()->InitConfig(dynamic_cast<ZMCoreBaseElement*>(handler));
    // Resetting a model makes its view forget which rows were open, which is why the remembered
    // titles are applied right after.
    resetModels();
    if (!m_lRows.isEmpty())
        applyExpanded(m_pPropertiesView, m_pPropertiesModel, m_lPropertiesExpanded);
    if (!m_lEventsRows.isEmpty())
        applyExpanded(m_pEventsView, m_pEventsModel, m_lEventsExpanded);
    if (!m_lItemsRows.isEmpty())
        applyExpanded(m_pItemsView, m_pItemsModel, m_lItemsExpanded);
    // The scroll positions come last: opening rows lengthens the range, and a scroll bar cuts a
    // value down to the range it has at that moment.
    m_pPropertiesView->verticalScrollBar()->setValue(m_iScrollVertical);
    m_pPropertiesView->horizontalScrollBar()->setValue(m_iScrollHorizontal);
}

// All three go together because clearRows empties the lists of all three.
void ZMElementPropertiesWidget::resetModels()
{
    m_pPropertiesModel->OnUpdateModel();
    m_pEventsModel->OnUpdateModel(false);
    m_pItemsModel->OnUpdateModel(false);
}

// Opens the rows whose title is in the list and closes the rest. Titles are compared at any depth
// and without their parents, so two rows of the same title in different groups open together.
void ZMElementPropertiesWidget::applyExpanded(ZMElementRowsTreeView* view,
                                              QAbstractItemModel* model, const QStringList& titles)
{
    // The titles stay as they are: the view's expansion signals are blocked while they are
    // applied. Expanding while walking makes the model fill a node before the walk descends.
    const QSignalBlocker blocker(view);
    view->collapseAll();
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (titles.contains(index.data().toString()))
                view->expand(index);
            // Only an open node is filled here. The walk below then asks for the row count anew
            // and finds the children just fetched; a closed node that still has children to fetch
            // keeps them unfetched.
            if (model->canFetchMore(index) && view->isExpanded(index))
                model->fetchMore(index);
            walk(index);
        }
    };
    walk(QModelIndex());
}

void ZMElementPropertiesWidget::Reset()
{
    if (m_lRows.isEmpty() && m_lEventsRows.isEmpty() && m_lItemsRows.isEmpty())
        return;
    // The handler goes first, so a commit set off while the rows are cleared finds none and
    // returns at once.
    m_pIHandler = nullptr;
    clearRows();
    m_Description.clear();
    resetModels();
    m_pCaptionText->setText(QString());
    m_pCaptionPixmap->setPixmap(QPixmap());
    m_pTabs->setTabVisible(kItemsTab, false);
    m_pTabs->setTabVisible(kEventsTab, false);
    m_pTabs->tabBar()->hide();
}

// Works only while the widget sits directly in a dock; under another parent nothing happens. The
// dock is shown first because raising alone does not make a hidden widget visible.
void ZMElementPropertiesWidget::Raise()
{
    if (auto* dock = qobject_cast<QDockWidget*>(parentWidget())) {
        dock->show();
        dock->raise();
    }
}

// The copy is needed because SetProperties assigns m_Description itself and may first store an
// open edit, whose handler can show a new description during the call.
void ZMElementPropertiesWidget::Recalculate()
{
    const pt::ptree description = m_Description;
    SetProperties(description);
}

// With a core the views get their models and the panel appears. With null everything shown is
// dropped: handler, rows and description go first, then the models are reset while the views still
// listen, and only then are they detached.
void ZMElementPropertiesWidget::SetCore(ZMCore* core)
{
    m_pCore = core;
    if (core) {
        m_pNotLoaded->hide();
        m_pLoaded->show();
        m_pTabs->setCurrentIndex(0);
        m_pPropertiesView->setModel(m_pPropertiesModel);
        // A header has sections only once its view has a model, so the width is set here after
        // each setModel.
        m_pPropertiesView->header()->resizeSection(0, 200);
        m_pEventsView->setModel(m_pEventsModel);
        m_pItemsView->setModel(m_pItemsModel);
        m_pItemsView->header()->resizeSection(0, 200);
        return;
    }
    m_pIHandler = nullptr;
    clearRows();
    m_Description.clear();
    resetModels();
    m_pPropertiesView->setModel(nullptr);
    m_pEventsView->setModel(nullptr);
    m_pItemsView->setModel(nullptr);
    m_pLoaded->hide();
    m_pNotLoaded->show();
}

void ZMElementPropertiesWidget::OnReset(ChildElements_t removeElements)
{
    for (ZMCoreBaseElement* element : removeElements) {
        // The cast gives the element's handler part, which may lie at another address than the
        // element itself; comparing the plain pointers would not do. One match is enough, as Reset
        // empties the whole sheet.
        if (static_cast<IZMPropertiesHandler*>(element) == m_pIHandler) {
            Reset();
            return;
        }
    }
}

// Only the caption follows the new name; the rows stay as they are. Elements other than the one
// shown, and null, are ignored.
void ZMElementPropertiesWidget::OnResetName(ZMCoreBaseElement* pElement)
{
    if (pElement && static_cast<IZMPropertiesHandler*>(pElement) == m_pIHandler)
        m_pCaptionText->setText(pElement->GetName());
}

void ZMElementPropertiesWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Emitted after the base class has handled the event, so receivers find the new size in place.
    emit onResize();
}

void ZMElementPropertiesWidget::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    // Only the texts set by retranslate change at once. Row titles and the caption come from the
    // description and stay until a new one is shown.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
