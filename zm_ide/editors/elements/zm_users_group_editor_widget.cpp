/*
 * Builds the two users group forms in code and ties their controls to a group's settings. A table
 * of rights drives the shared part: its rows create the check boxes, supply their captions, load
 * their states and route each toggle to the right setter, with the box's object name as the key
 * between them. The base constructor builds and connects the controls and sets their captions;
 * values arrive later through UpdateProperties, which fills the form with signals blocked so that
 * loading is not taken for editing. The standard group adds a list of screens whose check states
 * mirror the ids in its settings, and a tick that refills the list when the number of top-level
 * children changes.
 */
#include "zm_ide/editors/elements/zm_users_group_editor_widget.h"

#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_screen_element.h"
#include "core/elements/zm_core_users_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Getter = bool (ZMUsersGroupRights::*)() const;
using Setter = void (ZMUsersGroupRights::*)(bool);

// One row per right. The accessors are pointers to members, so one loop or one slot can serve
// every right; a new row gets its box, caption, loading and storing without further code, apart
// from the accessors it names.
struct Right
{
    // Object name of the check box and the key rightOf searches by, so it must be unique in the
    // table: the first match wins.
    const char* box;
    // Source text, not yet translated; retranslateUi looks it up in the form's own translation
    // context, so both group forms need an entry for it.
    const char* caption;
    Getter get;
    Setter set;
    bool usersRight; // shown, not changeable
};

// In the order the form shows them, top to bottom, which is also the order Tab walks them.
const Right kRights[] = {
    {"cbStartRTM", "Start EM", &ZMUsersGroupRights::StartRTM, &ZMUsersGroupRights::setStartRTM,
     false},
    {"cbStopRTM", "Stop RTM", &ZMUsersGroupRights::StopRTM, &ZMUsersGroupRights::setStopRTM, false},
    {"cbReceipt", "Receipt", &ZMUsersGroupRights::Receipt, &ZMUsersGroupRights::setReceipt, false},
    {"cbDebug", "Debug", &ZMUsersGroupRights::Debug, &ZMUsersGroupRights::setDebug, false},
    {"cbEditingUsers", "Editing", &ZMUsersGroupRights::EditingUsers,
     &ZMUsersGroupRights::setEditingUsers, true},
    {"cbDeleteUsers", "Delete", &ZMUsersGroupRights::DeleteUsers,
     &ZMUsersGroupRights::setDeleteUsers, true},
    {"cbAddUsers", "Add", &ZMUsersGroupRights::AddUsers, &ZMUsersGroupRights::setAddUsers, true},
};

// Finds the row by comparing object names and returns null for a null object or a foreign name.
// The result points into the constant table and stays valid. The loops over m_lRights use it
// unchecked, which holds because those boxes took their names from this same table; renaming a box
// at run time would break them.
const Right* rightOf(const QObject* box)
{
    for (const Right& right : kRights) {
        if (box && box->objectName() == QLatin1String(right.box))
            return &right;
    }
    return nullptr;
}

// A free function because the derived constructors call it in their initializer lists, before the
// base object exists. The cast gives null for a null element or one of another kind, and the base
// constructor asserts on that null in turn.
template <class Element> ZMUsersGroupRights* rightsOf(ZMCoreBaseElement* element)
{
    auto* group = dynamic_cast<Element*>(element);
    ZM_ASSERT(group && "m_pElement");
    return group ? group->GetSettings() : nullptr;
}

// Joins a control's base name with the form's suffix: "leName" and "_5" give "leName_5", while the
// default group's form gets "leName_2".
QString name(const char* base, const char* suffix)
{
    return QString::fromLatin1(base) + QString::fromLatin1(suffix);
}

} // namespace

// The order matters: buildForm creates the controls that the connections and retranslateUi then
// use. The context pointer is kept, not its text, so it must outlive the form; the derived classes
// pass string literals.
ZMUsersRightsEditorWidget::ZMUsersRightsEditorWidget(ZMCoreBaseElement* element,
                                                     ZMUsersGroupRights* rights,
                                                     const char* context, const char* suffix,
                                                     const char* systemBox, const char* usersBox,
                                                     QWidget* parent)
    : ZMElementFormEditor(element, parent), m_pRights(rights), m_pContext(context)
{
    ZM_ASSERT(element && m_pRights && "m_pElement");
    // A name that is already set is kept; otherwise the translation context doubles as the object
    // name.
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(context));
    setWindowTitle(QStringLiteral("Form"));
    buildForm(suffix, systemBox, usersBox);
    zm_element_editors::StyleDotsButton(m_pCommentButton);
    connect(m_pName, &QLineEdit::editingFinished, this,
            &ZMUsersRightsEditorWidget::OnNameEditingFinished);
    connect(m_pCommentButton, &QToolButton::clicked, this,
            &ZMUsersRightsEditorWidget::OnOpenCommentDialog);
    // All the boxes share one slot, which tells them apart by sender().
    for (QCheckBox* box : m_lRights)
        connect(box, &QCheckBox::toggled, this, &ZMUsersRightsEditorWidget::OnRightToggled);
    retranslateUi();
}

// Creates and names the controls but leaves the captions to retranslateUi, so that a change of
// language can set them again. Only the "..." of the comment button is fixed here.
void ZMUsersRightsEditorWidget::buildForm(const char* suffix, const char* systemBox,
                                          const char* usersBox)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width and height of the tab, and scroll bars appear only when its
    // minimum size no longer fits.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    // Created without a parent because setWidget makes the scroll area its owner.
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("centralWidget"));
    scroll->setWidget(central);
    auto* column = new QVBoxLayout(central);
    m_pGeneral = new QGroupBox(central);
    m_pGeneral->setObjectName(name("gbGeneral", suffix));
    auto* general = new QVBoxLayout(m_pGeneral);
    m_pNameLabel = new QLabel(m_pGeneral);
    m_pNameLabel->setObjectName(name("lbName", suffix));
    m_pName = new ZMLineEdit(m_pGeneral);
    m_pName->setObjectName(name("leName", suffix));
    m_pCommentLabel = new QLabel(m_pGeneral);
    m_pCommentLabel->setObjectName(name("lbComment", suffix));
    auto* commentRow = new QWidget(m_pGeneral);
    commentRow->setObjectName(name("wComment", suffix));
    commentRow->setMinimumHeight(25);
    auto* row = new QHBoxLayout(commentRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    m_pComment = new ZMLineEdit(commentRow);
    m_pComment->setObjectName(name("leComment", suffix));
    m_pCommentButton = new QToolButton(commentRow);
    m_pCommentButton->setObjectName(name("tbOpenCommentDialog", suffix));
    m_pCommentButton->setText(QStringLiteral("..."));
    m_pCommentButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(m_pComment);
    row->addWidget(m_pCommentButton);
    general->addWidget(m_pNameLabel);
    general->addWidget(m_pName);
    general->addWidget(m_pCommentLabel);
    general->addWidget(commentRow);
    column->addWidget(m_pGeneral);

    auto* parameters = new QGroupBox(central);
    parameters->setObjectName(name("gbParameters", suffix));
    // Kept as a plain QWidget for the derived editor. Two casts rely on what is made here:
    // retranslateUi expects a QGroupBox, and the standard group's constructor expects its layout
    // to be a QVBoxLayout.
    m_pParameters = parameters;
    auto* parametersColumn = new QVBoxLayout(parameters);
    auto* boxes = new QHBoxLayout;
    parametersColumn->addLayout(boxes);
    m_pSystem = new QGroupBox(parameters);
    m_pSystem->setObjectName(QString::fromLatin1(systemBox));
    m_pUsers = new QGroupBox(parameters);
    m_pUsers->setObjectName(QString::fromLatin1(usersBox));
    auto* systemColumn = new QVBoxLayout(m_pSystem);
    auto* usersColumn = new QVBoxLayout(m_pUsers);
    boxes->addWidget(m_pSystem);
    boxes->addWidget(m_pUsers);
    boxes->addStretch(1);
    // The usersRight flag decides both the group box and the enabled state: the first four rows go
    // to the system box and can be changed, the last three go to the users box disabled. A
    // disabled box still shows the state that UpdateProperties sets.
    for (const Right& right : kRights) {
        auto* box = new QCheckBox(right.usersRight ? m_pUsers : m_pSystem);
        box->setObjectName(QString::fromLatin1(right.box));
        box->setEnabled(!right.usersRight);
        (right.usersRight ? usersColumn : systemColumn)->addWidget(box);
        m_lRights << box;
    }
    column->addWidget(parameters);
    column->addStretch(1);
}

void ZMUsersRightsEditorWidget::retranslateUi()
{
    const auto tr_ = [this](const char* text) {
        return QCoreApplication::translate(m_pContext, text);
    };
    m_pGeneral->setTitle(tr_("General"));
    m_pNameLabel->setText(tr_("Name:"));
    m_pCommentLabel->setText(tr_("Comment:"));
    static_cast<QGroupBox*>(m_pParameters)->setTitle(tr_("Parameters"));
    m_pSystem->setTitle(tr_("System"));
    m_pUsers->setTitle(tr_("Users"));
    for (QCheckBox* box : m_lRights)
        box->setText(tr_(rightOf(box)->caption));
}

// Name, comment, then the rights in table order; the derived constructors hand this list to
// SetControls, the standard group after appending its own controls.
QList<QWidget*> ZMUsersRightsEditorWidget::BaseControls() const
{
    QList<QWidget*> controls{m_pName, m_pComment};
    for (QCheckBox* box : m_lRights)
        controls << box;
    return controls;
}

QCheckBox* ZMUsersRightsEditorWidget::RightBox(const QString& name) const
{
    for (QCheckBox* box : m_lRights) {
        if (box->objectName() == name)
            return box;
    }
    return nullptr;
}

void ZMUsersRightsEditorWidget::UpdateProperties()
{
    ZM_ASSERT(GetElement() && "m_pElement");
    BlockSignals(true);
    m_pName->setText(GetElement()->GetName());
    ShowComment(m_pComment);
    for (QCheckBox* box : m_lRights)
        box->setChecked((m_pRights->*(rightOf(box)->get))());
    BlockSignals(false);
}

void ZMUsersRightsEditorWidget::OnNameEditingFinished()
{
    CommitName(m_pName, false);
}

void ZMUsersRightsEditorWidget::OnOpenCommentDialog()
{
    EditComment(m_pComment);
}

// Works only as the target of a signal: called directly, sender() is null, no row is found and
// nothing happens.
void ZMUsersRightsEditorWidget::OnRightToggled(bool checked)
{
    const Right* right = rightOf(sender());
    // Disabling a box stops the user but not a setChecked from code, so the rights over users are
    // refused here as well.
    if (!right || right->usersRight)
        return;
    // A toggle that only brings the box in line with the stored value must not commit anything or
    // mark a change.
    if ((m_pRights->*(right->get))() == checked)
        return;
    (m_pRights->*(right->set))(checked);
    UpdateAll();
}

void ZMUsersRightsEditorWidget::changeEvent(QEvent* event)
{
    ZMElementFormEditor::changeEvent(event);
    // Qt sends LanguageChange when a translator is installed or removed; other change events need
    // nothing beyond the base class.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

// --- The default users group.

ZMUsersDefaultGroupEditorWidget::ZMUsersDefaultGroupEditorWidget(ZMCoreBaseElement* element,
                                                                 QWidget* parent)
    : ZMUsersRightsEditorWidget(element, rightsOf<ZMCoreUsersDefaultGroupElement>(element),
                                "ZMUsersDefaultGroupEditorWidget", "_2", "gbSystem", "gbUsers",
                                parent)
{
    // The default group's form keeps its full height; a shorter tab scrolls it.
    findChild<QWidget*>(QStringLiteral("centralWidget"))->setMinimumHeight(800);
    SetControls(BaseControls());
}

// --- A standard users group.

ZMUsersGroupEditorWidget::ZMUsersGroupEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMUsersRightsEditorWidget(element, rightsOf<ZMCoreUsersStandardGroupElement>(element),
                                "ZMUsersGroupEditorWidget", "_5", "verticalGroupBox_2",
                                "verticalGroupBox", parent)
{
    auto* access = new QGroupBox(Parameters());
    access->setObjectName(QStringLiteral("gbAccessToScreens"));
    access->setMinimumHeight(100);
    access->setTitle(QCoreApplication::translate("ZMUsersGroupEditorWidget", "Access to screens"));
    auto* column = new QVBoxLayout(access);
    m_pScreens = new QListWidget(access);
    m_pScreens->setObjectName(QStringLiteral("lwAccessToScreens"));
    m_pScreens->setFrameShape(QFrame::NoFrame);
    m_pScreens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pScreens->setWrapping(true);
    m_pScreens->setResizeMode(QListView::Adjust);
    m_pScreens->setLayoutMode(QListView::Batched);
    // Icon mode brings its own defaults only for properties not set explicitly, so the wrapping
    // and resize mode chosen above stay in force.
    m_pScreens->setViewMode(QListView::IconMode);
    column->addWidget(m_pScreens);
    auto* links = new QHBoxLayout;
    const auto link = [access](const char* objectName, const char* caption) {
        auto* label = new QLabel(access);
        label->setObjectName(QString::fromLatin1(objectName));
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                       Qt::LinksAccessibleByKeyboard);
        // Must follow setTextInteractionFlags, which gives a label with keyboard-accessible links
        // a strong focus policy of its own. The caption below is escaped because it becomes part
        // of rich text, where a "<" or "&" from a translation would be read as markup.
        label->setFocusPolicy(Qt::NoFocus);
        // The start page's link colour, read on the dark theme and the light one alike: the
        // default dark blue is hardly seen on the dark grey.
        label->setText(QStringLiteral("<a href=\"#\" style=\"color: #1E90FF;\">%1</a>")
                           .arg(QCoreApplication::translate("ZMUsersGroupEditorWidget", caption)
                                    .toHtmlEscaped()));
        return label;
    };
    m_pSelectAll = link("lbSelectAll", " Select All ");
    m_pUnselectAll = link("lbUnselectAll", " Unselect All ");
    links->addWidget(m_pSelectAll);
    links->addSpacing(10);
    links->addWidget(m_pUnselectAll);
    links->addStretch(1);
    column->addLayout(links);
    static_cast<QVBoxLayout*>(Parameters()->layout())->addWidget(access);
    QList<QWidget*> controls = BaseControls();
    controls << m_pScreens << m_pSelectAll << m_pUnselectAll;
    SetControls(controls);
    UseUpdateTimer();
    // Connects the on_<object>_<signal> slots by looking up children by object name, so it has to
    // run after the list and both links exist and are named. Renaming one of them without its slot
    // silently loses the connection. The base's slots do not follow this pattern and were
    // connected explicitly, so they are not connected twice.
    QMetaObject::connectSlotsByName(this);
    BlockSignals(true);
    NameField()->setText(element->GetName());
    ShowComment(CommentField());
    BlockSignals(false);
}

void ZMUsersGroupEditorWidget::UpdateProperties()
{
    ZMUsersRightsEditorWidget::UpdateProperties();
    // The base call ended by unblocking the signals, so they are blocked again for the list.
    BlockSignals(true);
    m_pScreens->clear();
    m_pScreens->setMovement(QListView::Snap);
    m_pScreens->setResizeMode(QListView::Adjust);
    m_pScreens->setIconSize(QSize(100, 100));
    ZMCoreBaseElement* root = ZMCoreConfigContainer::instance()->m_pGraphicObjects;
    UpdateAccessScreens(root, m_pScreens);
    // With no screens folder the list stays empty and the count is -1, which OnUpdateTimer takes
    // as "not counted yet".
    m_iScreensCount = root ? root->GetChildren().size() : -1;
    BlockSignals(false);
}

// Walks the subtree depth first and descends through screens and other elements alike. A folder
// holding screen A, which holds screen B, followed by screen C, gives the items A, B, C; the
// folder itself adds none.
void ZMUsersGroupEditorWidget::UpdateAccessScreens(ZMCoreBaseElement* element, QListWidget* list)
{
    if (!element)
        return;
    if (dynamic_cast<ZMCoreScreenElement*>(element)) {
        auto* group = static_cast<ZMCoreUsersStandardGroupElement*>(GetElement());
        auto* item = new QListWidgetItem(element->GetName());
        item->setData(Qt::UserRole, static_cast<qlonglong>(element->GetID()));
        // The view must not toggle the box itself: a click on the check mark would then flip it
        // once in the view and once more in the itemClicked slot, ending where it began.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        list->addItem(item);
        const bool allowed = group->GetSettings()->screensID().contains(element->GetID());
        item->setCheckState(allowed ? Qt::Checked : Qt::Unchecked);
    }
    for (const auto& child : element->GetChildren())
        UpdateAccessScreens(child.data(), list);
}

// Replaces the whole stored list with what the form shows. With 3 and 7 stored and the list
// showing 7 checked, 9 unchecked and 12 checked, the result is 7, 12; the 3 goes because no item
// carries it.
void ZMUsersGroupEditorWidget::storeScreens()
{
    QList<long> screens;
    for (int i = 0; i < m_pScreens->count(); ++i) {
        const QListWidgetItem* item = m_pScreens->item(i);
        if (item->checkState() == Qt::Checked)
            screens << static_cast<long>(item->data(Qt::UserRole).toLongLong());
    }
    static_cast<ZMCoreUsersStandardGroupElement*>(GetElement())
        ->GetSettings()
        ->setScreensID(screens);
    UpdateAll();
}

// Changes the items only; storing is left to the caller, so many changed items lead to one commit.
// An empty list, or one already in the wanted state, returns false and nothing is committed.
bool ZMUsersGroupEditorWidget::checkAll(Qt::CheckState state)
{
    bool changed = false;
    for (int i = 0; i < m_pScreens->count(); ++i) {
        QListWidgetItem* item = m_pScreens->item(i);
        if (item->checkState() != state) {
            item->setCheckState(state);
            changed = true;
        }
    }
    return changed;
}

// A click anywhere on the item flips its box, not just one on the check mark, and is stored at
// once.
void ZMUsersGroupEditorWidget::on_lwAccessToScreens_itemClicked(QListWidgetItem* item)
{
    if (!item)
        return;
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    storeScreens();
}

void ZMUsersGroupEditorWidget::on_lbSelectAll_linkActivated(const QString&)
{
    if (checkAll(Qt::Checked))
        storeScreens();
}

void ZMUsersGroupEditorWidget::on_lbUnselectAll_linkActivated(const QString&)
{
    if (checkAll(Qt::Unchecked))
        storeScreens();
}

void ZMUsersGroupEditorWidget::OnUpdateTimer()
{
    ZMCoreBaseElement* root = ZMCoreConfigContainer::instance()->m_pGraphicObjects;
    if (!root)
        return;
    // Painting is held back so that a refill does not show a half-empty list. The return for a
    // missing root comes before this, so updates are switched on again on every path that switches
    // them off.
    m_pScreens->setUpdatesEnabled(false);
    const int count = root->GetChildren().size();
    // The first tick without a known count only adopts it and does not refill the list.
    if (m_iScreensCount == -1)
        m_iScreensCount = count;
    // If the count goes from 4 to 5, the list is rebuilt and its check marks are read again from
    // the settings. No choice is lost by this, since each click has already been stored.
    if (count != m_iScreensCount) {
        BlockSignals(true);
        m_pScreens->clear();
        UpdateAccessScreens(root, m_pScreens);
        m_iScreensCount = count;
        BlockSignals(false);
    }
    m_pScreens->setUpdatesEnabled(true);
}
