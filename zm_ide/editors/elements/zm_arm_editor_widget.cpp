/*
 * Builds the page that edits a workstation element and keeps it in step with the element's
 * settings. The controls are made in code and joined to their handlers by object name, so an edit
 * runs a handler that writes through a settings setter and marks a modification when the setter
 * reports a change. UpdateProperties carries the values the other way, with the controls' signals
 * blocked so that a load stores nothing. Name, comment and description go through helpers and
 * UpdateAll instead, and the outer editor answers the tab's onUpdateAll with a structural commit.
 * A timer that runs while the page is shown enables or greys the password controls.
 */
#include "zm_ide/editors/elements/zm_arm_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/elements/zm_core_arm_element.h"
#include "core/settings/zm_arm_settings.h"
#include "core/settings/zm_settings_field_table.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/dialogs/zm_export_checks.h"
#include "zm_ide/editors/elements/zm_element_form_editor.h"
#include "kit/zm_spin_boxes.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"
#include "zm_ide/widget_controls/zm_number_refusal.h"
#include "zm_ide/widget_controls/zm_wrapping_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStyleOptionGroupBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// The translation context of the page's texts. A translation is found by context and source text
// together, so changing this name or the wording of a source text leaves it untranslated until the
// catalogues follow.
const char* const kContext = "ZMARMEditorTabGeneralWidget";

// The text is looked up at the moment of the call, so a control keeps the language it was filled
// in until its text is set again.
QString tr_(const char* text)
{
    return QCoreApplication::translate(kContext, text);
}

// The keys are literals in this code, so a key without a row, or a row without a range, is a
// programming error: it is asserted here and not reported to the user.
const zm_settings::FieldRow& rowOf(const char* key)
{
    const zm_settings::FieldRow* row = ZMARMSettings::Fields().Find(key);
    ZM_ASSERT(row != nullptr && row->HasRange());
    return *row;
}

// The box offers the values the workstation's settings row under key offers. A number past them
// or with a fraction is refused under label's name, not cut to one the box holds.
void offerRowRange(ZMSpinBox* box, const char* key, const QLabel* label)
{
    const zm_settings::FieldRow& row = rowOf(key);
    box->setRange(static_cast<int>(row.Lowest()), static_cast<int>(row.Highest()));
    // The name is passed as a function because the label is still empty at this point:
    // retranslateUi fills it after the groups are built, and again when the language changes. The
    // label has to live as long as the box.
    zm_drops::RefuseUnfitNumbers(box, [label] { return label->text(); });
}

// Shows the stored number as it is, the row's range widened to hold it when a file gave one past
// it (a shorter password than the editor offers), so that opening and saving the element
// changes none.
void showStored(ZMSpinBox* box, const char* key, double stored)
{
    const zm_settings::FieldRow& row = rowOf(key);
    // The range is rebuilt from the row at each load, so a widening made for one element does not
    // stay for the next. Were the row 6 to 20, a stored 4 would give 4 to 20, and a stored 8
    // loaded after it would give 6 to 20 again.
    box->setRange(static_cast<int>(std::min(row.Lowest(), stored)),
                  static_cast<int>(std::max(row.Highest(), stored)));
    // The value comes after the range, since a spin box cuts a value to the range it has at that
    // moment and would show another number than the stored one.
    box->setValue(static_cast<int>(stored));
}

// One choice of the recalculation period: the text shown, and the same span in milliseconds, which
// is what the settings hold.
struct Period
{
    const char* text;
    int value;
};

// The value travels as the entry's item data, and both the load and the change handler go by it,
// never by the position. Rows can therefore be added or moved without changing what a stored
// period means, as long as no value occurs twice: findData stops at the first match.
const Period kPeriods[] = {
    {"5 ms.", 5},       {"10 ms.", 10},     {"20 ms.", 20},     {"25 ms.", 25},
    {"50 ms.", 50},     {"100 ms.", 100},   {"200 ms.", 200},   {"250 ms.", 250},
    {"500 ms.", 500},   {"1 sec.", 1000},   {"2 sec.", 2000},   {"5 sec.", 5000},
    {"10 sec.", 10000}, {"15 sec.", 15000}, {"30 sec.", 30000}, {"60 sec.", 60000}};

// The position in this list is what gets stored, moved by one because "Not control" takes index 0:
// "Read only" is stored as 1 and "1 day (T_erase=1h)" as 2. Inserting or moving a text gives
// already stored numbers another meaning.
const char* const kDurations[] = {"Read only",
                                  "1 day (T_erase=1h)",
                                  "2 days (T_erase=1h)",
                                  "3 days (T_erase=1h)",
                                  "3 days (T_erase=1 day)",
                                  "10 days (T_erase=1 day)",
                                  "1 week (T_erase=1 day)",
                                  "5 weeks (T_erase=1 day)",
                                  "1 month (T_erase=1 day)",
                                  "2 months (T_erase=1 day)",
                                  "3 months (T_erase=1 day)",
                                  "3 months (T_erase=1 week)",
                                  "1 year (T_erase=1 day)",
                                  "1 year (T_erase=1 week)",
                                  "1 year (T_erase=10 days)",
                                  "3 years (T_erase=10 days)",
                                  "TEST 15 min(T_erase=1 min)"};
// The 17 texts and "Not control" make 18 choices, indices 0 to 17. A changed number of texts stops
// the build here; a changed order does not.
static_assert(std::size(kDurations) + 1 == ZMARMSettings::kArchiveDurationChoices,
              "the stored index spans the list and its \"Not control\"");

// Stored by position like the durations: "1GB/ >15min", the fourth text, is stored as 4. The texts
// also serve as lookup keys for tr_, so a change of spelling needs the same change in the
// catalogues.
const char* const kSizes[] = {
    "128MB/ >1min", "256MB/ >5min", "512MB/ >10min", "1GB/ >15min", "2GB/ >30min", "4GB/ >1h",
    "8GB/ >1h",     "32GB/ >1h",    "64GB",          "128GB",       "256GB",       "512GB",
    "1TB",          "2Tb",          "4TB",           "TEST 32MB",   "TEST 64MB"};
static_assert(std::size(kSizes) + 1 == ZMARMSettings::kArchiveSizeChoices,
              "the stored index spans the list and its \"Not control\"");

// The name is what connectSlotsByName finds a control by: "leListenPort" has to match
// on_leListenPort_textChanged to the letter. A mismatch still compiles and leaves the handler
// unconnected. The widget comes back as its own type, so that creating, naming and assigning fit
// in one expression.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A label wraps at its blanks only where the page is narrower than its line: the page then fits
// the room beside the docks rather than run past its right edge.
QLabel* label(QWidget* parent, const char* name)
{
    return named(new ZMWrappingLabel(parent), name);
}

// The empty "Database" box is as narrow as the style lets a box be, which is narrower than its
// title where the style draws the title inset: it is given the title's width and inset.
void fitTitle(QGroupBox* box)
{
    QStyleOptionGroupBox option;
    // initFrom copies what widgets have in common, such as state, palette and font metrics. The
    // title and the parts to lay out belong to a group box alone and are set by hand below.
    option.initFrom(box);
    // The style is asked about a box far wider than its title, so that the present width of the
    // real box cannot shorten the answer.
    option.rect = QRect(0, 0, QWIDGETSIZE_MAX / 2, box->fontMetrics().height() * 4);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect title =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // QRect::right() is the last column inside the rectangle, hence the 1. The left inset is then
    // repeated on the right: a title that begins at 9 and is 60 wide ends at 69, and the minimum
    // width becomes 78.
    box->setMinimumWidth(title.right() + 1 + title.left());
}

} // namespace

// The controls of the page, by their object names.
struct ZMARMEditorTabGeneralWidget::Form
{
    QScrollArea* scrollArea = nullptr;
    QGroupBox *gbGeneral = nullptr, *gbUsers = nullptr, *gMessageLog = nullptr, *gbFile = nullptr,
              *gbDataBase = nullptr, *gbServers = nullptr, *gbServer = nullptr,
              *gbArchive = nullptr;
    QLabel *lbName = nullptr, *lbComment = nullptr, *lbDescription = nullptr,
           *lbRecalculationPeriod = nullptr;
    ZMLineEdit *leName = nullptr, *leComment = nullptr, *leDescription = nullptr;
    QToolButton *tbOpenCommentDialog = nullptr, *tbOpenDescriptionDialog = nullptr;
    QComboBox* cbRecalculationPeriod = nullptr;
    QCheckBox *cbDisablePasswordSystem = nullptr, *cbPasswordComplexity = nullptr,
              *cbAuthorizationOnExit = nullptr, *cbLoadOnStart = nullptr;
    QLabel *lbMinimumPasswordLength = nullptr, *lbMaximumTimeChangingPassword = nullptr,
           *lbMaximumInactiveTimeWithoutReAutorization = nullptr;
    ZMSpinBox *sbMinimumPasswordLength = nullptr, *sbMaximumTimeChangingPassword = nullptr,
              *sbMaximumInactiveTimeWithoutReAutorization = nullptr,
              *sbMessageLogMaxRecords = nullptr;
    QLabel *lbNameOfMessageLogFile = nullptr, *lbMessageLogMaxRecords = nullptr;
    ZMLineEdit* leNameOfMessageLogFile = nullptr;
    QLabel *lbBindingIPAddress = nullptr, *lbListenPort = nullptr, *lbAllowedIPs = nullptr,
           *lbBindingIPFault = nullptr;
    QLineEdit *leBindingIP = nullptr, *leListenPort = nullptr, *leAllowedIPs = nullptr;
    QLabel *lbArchiveConnectionString = nullptr, *lbMaximumArchiveDuration = nullptr,
           *lbMaximumArchiveSize = nullptr, *lbDatabaseName = nullptr, *lbUsername = nullptr,
           *lbPassword = nullptr, *lbServer = nullptr, *lbPort = nullptr;
    QLineEdit *leArchiveConnectionString = nullptr, *leDatabaseName = nullptr,
              *leUsername = nullptr, *lePassword = nullptr, *leServer = nullptr, *lePort = nullptr;
    QComboBox *cbMaximumArchiveDuration = nullptr, *cbMaximumArchiveSize = nullptr;
};

// The order of the steps matters. The form has to exist before the validators and the control list
// refer to it, BlockSignals works on the list that listControls fills, and the handlers are
// connected last. Filling the combo boxes thus reaches no handler while the page has no element,
// which settings() would assert on.
ZMARMEditorTabGeneralWidget::ZMARMEditorTabGeneralWidget(QWidget* parent)
    : QWidget(parent), m_pUi(new Form)
{
    buildForm();
    // The filter sits on the application and not on the page, because a key press or a click is
    // delivered to the child control under it and a filter on the page itself would not see it.
    qApp->installEventFilter(this);
    zm_element_editors::StyleDotsButton(m_pUi->tbOpenCommentDialog);
    zm_element_editors::StyleDotsButton(m_pUi->tbOpenDescriptionDialog);
    setValidators();
    listControls();
    Form& f = *m_pUi;
    BlockSignals(true);
    fillLists();
    // The inactivity limit is not offered on the page, yet its box is built, listed and loaded
    // like the others, so code that walks the controls needs no exception for it.
    f.lbMaximumInactiveTimeWithoutReAutorization->hide();
    f.sbMaximumInactiveTimeWithoutReAutorization->hide();
    BlockSignals(false);
    // Connects the on_<object name>_<signal> slots to the children that exist at this moment, so a
    // control created after this call would stay without its handler.
    QMetaObject::connectSlotsByName(this);
}

// The list decides which controls are silent during a load. A new control whose handler stores on
// a signal that setting its value also emits, such as textChanged or valueChanged, has to be added
// here, or opening an element would run that handler and write to the settings.
void ZMARMEditorTabGeneralWidget::listControls()
{
    Form& f = *m_pUi;
    m_lstWidgets = {f.leName,
                    f.leComment,
                    f.leDescription,
                    f.cbRecalculationPeriod,
                    f.sbMessageLogMaxRecords,
                    f.cbLoadOnStart,
                    f.leNameOfMessageLogFile,
                    f.cbDisablePasswordSystem,
                    f.sbMinimumPasswordLength,
                    f.sbMaximumTimeChangingPassword,
                    f.sbMaximumInactiveTimeWithoutReAutorization,
                    f.cbPasswordComplexity,
                    f.cbAuthorizationOnExit,
                    f.gbServer,
                    f.leBindingIP,
                    f.leListenPort,
                    f.leAllowedIPs,
                    f.gbArchive,
                    f.leArchiveConnectionString,
                    f.cbMaximumArchiveDuration,
                    f.cbMaximumArchiveSize,
                    f.leDatabaseName,
                    f.leUsername,
                    f.lePassword,
                    f.leServer,
                    f.lePort};
    for (QWidget* control : m_lstWidgets) {
        // The cast gives null for the boxes in the list, so the Return key is connected for the
        // line edits alone.
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::returnPressed, this,
                    &ZMARMEditorTabGeneralWidget::OnReturnPressed);
    }
    // Tab walks the page row by row: the period stands beside the name in the grid and so comes
    // second, ahead of the comment below, and a button follows the field it belongs to.
    const QList<QWidget*> order = {f.leName,
                                   f.cbRecalculationPeriod,
                                   f.leComment,
                                   f.tbOpenCommentDialog,
                                   f.leDescription,
                                   f.tbOpenDescriptionDialog,
                                   f.cbDisablePasswordSystem,
                                   f.sbMinimumPasswordLength,
                                   f.sbMaximumTimeChangingPassword,
                                   f.sbMaximumInactiveTimeWithoutReAutorization,
                                   f.cbPasswordComplexity,
                                   f.cbAuthorizationOnExit,
                                   f.leNameOfMessageLogFile,
                                   f.cbLoadOnStart,
                                   f.sbMessageLogMaxRecords};
    // The pairs are made from front to back, because each call places the second widget behind the
    // first and the next call builds on that place.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

ZMARMEditorTabGeneralWidget::~ZMARMEditorTabGeneralWidget()
{
    // Frees the table of pointers alone. The controls are children in the widget tree and are
    // deleted later, by the base class destructor, so nothing that runs from then on may go
    // through m_pUi.
    delete m_pUi;
}

void ZMARMEditorTabGeneralWidget::buildForm()
{
    setObjectName(QStringLiteral("ZMARMEditorTabGeneralWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(907, 910);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pUi->scrollArea = named(new QScrollArea(this), "scrollArea");
    m_pUi->scrollArea->setFrameShape(QFrame::NoFrame);
    m_pUi->scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    // Lets the content follow the width of the view. Without it the content would keep a size of
    // its own, and the labels would not be narrowed to the point where they wrap.
    m_pUi->scrollArea->setWidgetResizable(true);
    outer->addWidget(m_pUi->scrollArea);
    auto* content = named(new QWidget, "scrollAreaWidgetContents");
    auto* column = new QVBoxLayout(content);
    m_pUi->scrollArea->setWidget(content);
    buildGeneral(content);
    buildUsers(content);
    buildMessageLog(content);
    buildServer(content);
    buildArchive(content);
    column->addWidget(m_pUi->gbGeneral);
    column->addWidget(m_pUi->gbUsers);
    column->addWidget(m_pUi->gMessageLog);
    column->addWidget(m_pUi->gbServers);
    column->addWidget(m_pUi->gbArchive);
    column->addStretch(1);
    // Comes last because it writes to controls of all the groups built above. The two archive
    // lists are still empty at this first call, which is why it checks their count before renaming
    // an entry.
    retranslateUi();
}

void ZMARMEditorTabGeneralWidget::buildGeneral(QWidget* content)
{
    Form& f = *m_pUi;
    f.gbGeneral = named(new QGroupBox(content), "gbGeneral");
    auto* grid = new QGridLayout(f.gbGeneral);
    f.lbName = label(f.gbGeneral, "lbName");
    f.leName = named(new ZMLineEdit(f.gbGeneral), "leName");
    f.lbComment = label(f.gbGeneral, "lbComment");
    f.leComment = named(new ZMLineEdit(f.gbGeneral), "leComment");
    f.tbOpenCommentDialog = named(new QToolButton(f.gbGeneral), "tbOpenCommentDialog");
    f.lbDescription = label(f.gbGeneral, "lbDescription");
    f.leDescription = named(new ZMLineEdit(f.gbGeneral), "leDescription");
    f.tbOpenDescriptionDialog = named(new QToolButton(f.gbGeneral), "tbOpenDescriptionDialog");
    f.lbRecalculationPeriod = label(f.gbGeneral, "lbRecalculationPeriod");
    f.cbRecalculationPeriod = named(new QComboBox(f.gbGeneral), "cbRecalculationPeriod");
    auto row = [](QWidget* edit, QWidget* button) {
        // The button keeps its width and stands as high as the field it belongs to.
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        auto* layout = new QHBoxLayout;
        layout->setSpacing(7);
        layout->addWidget(edit);
        layout->addWidget(button);
        return layout;
    };
    grid->addWidget(f.lbName, 0, 0);
    grid->addWidget(f.leName, 1, 0);
    grid->addWidget(f.lbComment, 2, 0);
    grid->addLayout(row(f.leComment, f.tbOpenCommentDialog), 3, 0);
    grid->addWidget(f.lbDescription, 4, 0);
    grid->addLayout(row(f.leDescription, f.tbOpenDescriptionDialog), 5, 0);
    grid->addWidget(f.lbRecalculationPeriod, 0, 1);
    grid->addWidget(f.cbRecalculationPeriod, 1, 1);
}

void ZMARMEditorTabGeneralWidget::buildUsers(QWidget* content)
{
    Form& f = *m_pUi;
    // No fixed minimum height: it would stand in for the layout's own minimum and let the
    // column squash the password controls below their size.
    f.gbUsers = named(new QGroupBox(content), "gbUsers");
    auto* column = new QVBoxLayout(f.gbUsers);
    f.cbDisablePasswordSystem = named(new QCheckBox(f.gbUsers), "cbDisablePasswordSystem");
    column->addWidget(f.cbDisablePasswordSystem);
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    // The key has to be the one UpdateProperties hands to showStored for the same box; otherwise a
    // load would replace the range with that of another row.
    auto rowSpin = [&](const char* name, const char* key, const QLabel* label) {
        auto* box = named(new ZMSpinBox(f.gbUsers), name);
        offerRowRange(box, key, label);
        return box;
    };
    // The labels are created before the boxes, since each box is given the pointer to its label
    // for naming itself in a refusal.
    f.lbMinimumPasswordLength = label(f.gbUsers, "lbMinimumPasswordLength");
    f.lbMaximumTimeChangingPassword = label(f.gbUsers, "lbMaximumTimeChangingPassword");
    f.lbMaximumInactiveTimeWithoutReAutorization =
        label(f.gbUsers, "lbMaximumInactiveTimeWithoutReAutorization");
    f.sbMinimumPasswordLength =
        rowSpin("sbMinimumPasswordLength", "mpl", f.lbMinimumPasswordLength);
    f.sbMaximumTimeChangingPassword =
        rowSpin("sbMaximumTimeChangingPassword", "mtcp", f.lbMaximumTimeChangingPassword);
    f.sbMaximumInactiveTimeWithoutReAutorization =
        rowSpin("sbMaximumInactiveTimeWithoutReAutorization", "mitwr",
                f.lbMaximumInactiveTimeWithoutReAutorization);
    f.cbPasswordComplexity = named(new QCheckBox(f.gbUsers), "cbPasswordComplexity");
    f.cbAuthorizationOnExit = named(new QCheckBox(f.gbUsers), "cbAuthorizationOnExit");
    grid->addWidget(f.lbMinimumPasswordLength, 0, 0);
    grid->addWidget(f.lbMaximumTimeChangingPassword, 0, 1);
    grid->addWidget(f.lbMaximumInactiveTimeWithoutReAutorization, 0, 2);
    grid->addWidget(f.sbMinimumPasswordLength, 1, 0);
    grid->addWidget(f.sbMaximumTimeChangingPassword, 1, 1);
    grid->addWidget(f.sbMaximumInactiveTimeWithoutReAutorization, 1, 2);
    grid->addWidget(f.cbPasswordComplexity, 2, 0);
    grid->addWidget(f.cbAuthorizationOnExit, 2, 1);
}

void ZMARMEditorTabGeneralWidget::buildMessageLog(QWidget* content)
{
    Form& f = *m_pUi;
    f.gMessageLog = named(new QGroupBox(content), "gMessageLog");
    auto* row = new QHBoxLayout(f.gMessageLog);
    f.gbFile = named(new QGroupBox(f.gMessageLog), "gbFile");
    f.gbDataBase = named(new QGroupBox(f.gMessageLog), "gbDataBase");
    row->addWidget(f.gbFile);
    row->addWidget(f.gbDataBase);
    auto* grid = new QGridLayout(f.gbFile);
    f.lbNameOfMessageLogFile = label(f.gbFile, "lbNameOfMessageLogFile");
    f.leNameOfMessageLogFile = named(new ZMLineEdit(f.gbFile), "leNameOfMessageLogFile");
    f.cbLoadOnStart = named(new QCheckBox(f.gbFile), "cbLoadOnStart");
    f.lbMessageLogMaxRecords = label(f.gbFile, "lbMessageLogMaxRecords");
    f.sbMessageLogMaxRecords = named(new ZMSpinBox(f.gbFile), "sbMessageLogMaxRecords");
    offerRowRange(f.sbMessageLogMaxRecords, "maximum_message_log_records",
                  f.lbMessageLogMaxRecords);
    f.sbMessageLogMaxRecords->setMinimumWidth(100);
    grid->addWidget(f.lbNameOfMessageLogFile, 0, 0);
    grid->addWidget(f.leNameOfMessageLogFile, 1, 0);
    grid->addWidget(f.cbLoadOnStart, 2, 0);
    grid->addWidget(f.lbMessageLogMaxRecords, 3, 0);
    grid->addWidget(f.sbMessageLogMaxRecords, 4, 0);
}

void ZMARMEditorTabGeneralWidget::buildServer(QWidget* content)
{
    Form& f = *m_pUi;
    f.gbServers = named(new QGroupBox(content), "gbServers");
    auto* row = new QHBoxLayout(f.gbServers);
    f.gbServer = named(new QGroupBox(f.gbServers), "gbServer");
    // A checkable group box disables its contents while it is unchecked. Its tick is therefore
    // both the stored choice to use the server and what greys the fields inside, and OnUpdateTimer
    // need not look after them.
    f.gbServer->setCheckable(true);
    row->addWidget(f.gbServer);
    row->addStretch(1);
    auto* grid = new QGridLayout(f.gbServer);
    f.lbBindingIPAddress = label(f.gbServer, "lbBindingIPAddress");
    f.lbBindingIPAddress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.leBindingIP = named(new QLineEdit(f.gbServer), "leBindingIP");
    f.lbListenPort = label(f.gbServer, "lbListenPort");
    f.lbListenPort->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The port given here stands in the field until the first UpdateProperties writes the stored
    // one over it.
    f.leListenPort = named(new QLineEdit(QStringLiteral("9090"), f.gbServer), "leListenPort");
    grid->addWidget(f.lbBindingIPAddress, 0, 0);
    grid->addWidget(f.leBindingIP, 0, 1);
    grid->addWidget(f.lbListenPort, 1, 0);
    grid->addWidget(f.leListenPort, 1, 1);
    f.lbAllowedIPs = label(f.gbServer, "lbAllowedIPs");
    f.lbAllowedIPs->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.leAllowedIPs = named(new QLineEdit(f.gbServer), "leAllowedIPs");
    // Room for two addresses of the greatest length, measured in the field's own font so that it
    // holds for other font sizes too.
    f.leAllowedIPs->setMinimumWidth(f.leAllowedIPs->fontMetrics().horizontalAdvance(
        QStringLiteral("255.255.255.255, 255.255.255.255")));
    grid->addWidget(f.lbAllowedIPs, 2, 0);
    grid->addWidget(f.leAllowedIPs, 2, 1);
    // Why the binding address as it stands would keep the server from starting.
    f.lbBindingIPFault = label(f.gbServer, "lbBindingIPFault");
    f.lbBindingIPFault->setWordWrap(true);
    // A hidden widget takes no room in a layout, so the group grows by this row only while
    // showBindingFault has something to tell.
    f.lbBindingIPFault->hide();
    grid->addWidget(f.lbBindingIPFault, 3, 0, 1, 2);
}

void ZMARMEditorTabGeneralWidget::buildArchive(QWidget* content)
{
    Form& f = *m_pUi;
    f.gbArchive = named(new QGroupBox(content), "gbArchive");
    f.gbArchive->setCheckable(true);
    // Making a group box checkable leaves it checked, so it is cleared here; UpdateProperties then
    // sets the stored choice.
    f.gbArchive->setChecked(false);
    auto* grid = new QGridLayout(f.gbArchive);
    auto edit = [&](const char* name) { return named(new QLineEdit(f.gbArchive), name); };
    f.lbArchiveConnectionString = label(f.gbArchive, "lbArchiveConnectionString");
    f.lbMaximumArchiveDuration = label(f.gbArchive, "lbMaximumArchiveDuration");
    f.lbMaximumArchiveSize = label(f.gbArchive, "lbMaximumArchiveSize");
    f.leArchiveConnectionString = edit("leArchiveConnectionString");
    f.cbMaximumArchiveDuration = named(new QComboBox(f.gbArchive), "cbMaximumArchiveDuration");
    f.cbMaximumArchiveDuration->setMinimumWidth(250);
    f.cbMaximumArchiveSize = named(new QComboBox(f.gbArchive), "cbMaximumArchiveSize");
    f.cbMaximumArchiveSize->setMinimumWidth(250);
    f.lbDatabaseName = label(f.gbArchive, "lbDatabaseName");
    f.leDatabaseName = edit("leDatabaseName");
    f.lbUsername = label(f.gbArchive, "lbUsername");
    f.leUsername = edit("leUsername");
    f.lbPassword = label(f.gbArchive, "lbPassword");
    f.lePassword = edit("lePassword");
    // The echo mode changes what is drawn, not what text() and textChanged carry, so the handler
    // stores the password as it was typed.
    f.lePassword->setEchoMode(QLineEdit::Password);
    f.lbServer = label(f.gbArchive, "lbServer");
    f.leServer = edit("leServer");
    f.lbPort = label(f.gbArchive, "lbPort");
    f.lePort = edit("lePort");
    grid->addWidget(f.lbArchiveConnectionString, 0, 0);
    grid->addWidget(f.lbMaximumArchiveDuration, 0, 1);
    grid->addWidget(f.lbMaximumArchiveSize, 0, 2);
    grid->addWidget(f.leArchiveConnectionString, 1, 0);
    grid->addWidget(f.cbMaximumArchiveDuration, 1, 1);
    grid->addWidget(f.cbMaximumArchiveSize, 1, 2);
    grid->addWidget(f.lbDatabaseName, 2, 0);
    grid->addWidget(f.leDatabaseName, 3, 0);
    grid->addWidget(f.lbUsername, 4, 0);
    grid->addWidget(f.lbPassword, 4, 1);
    grid->addWidget(f.leUsername, 5, 0);
    grid->addWidget(f.lePassword, 5, 1);
    grid->addWidget(f.lbServer, 6, 0);
    grid->addWidget(f.lbPort, 6, 1);
    grid->addWidget(f.leServer, 7, 0);
    grid->addWidget(f.lePort, 7, 1);
}

// Runs once from buildForm and again with each change of language. It writes captions, hints and
// the first entry of the archive lists, and leaves the entered values and the selections as they
// are.
void ZMARMEditorTabGeneralWidget::retranslateUi()
{
    Form& f = *m_pUi;
    f.gbGeneral->setTitle(tr_("General"));
    f.lbName->setText(tr_("Name:"));
    f.lbComment->setText(tr_("Comment:"));
    f.lbDescription->setText(tr_("Description:"));
    f.tbOpenCommentDialog->setText(QStringLiteral("..."));
    f.tbOpenDescriptionDialog->setText(QStringLiteral("..."));
    f.lbRecalculationPeriod->setText(tr_("Recalculation Period:"));
    f.gbUsers->setTitle(tr_("Users"));
    f.cbDisablePasswordSystem->setText(tr_("Disable the password system"));
    f.lbMinimumPasswordLength->setText(tr_("Minimum password length:"));
    f.lbMaximumTimeChangingPassword->setText(
        tr_("Maximum time without changing the password (days):"));
    f.lbMaximumInactiveTimeWithoutReAutorization->setText(
        tr_("Maximum inactivity time without re-authorization (hours):"));
    f.cbPasswordComplexity->setText(tr_("Password complexity"));
    f.cbAuthorizationOnExit->setText(tr_("Authorization on exit"));
    f.gMessageLog->setTitle(tr_("Message Log"));
    f.gbFile->setTitle(tr_("File"));
    f.lbNameOfMessageLogFile->setText(tr_("Name of the file:"));
    f.cbLoadOnStart->setText(tr_("Upload at the start"));
    f.lbMessageLogMaxRecords->setText(tr_("Maximum number of records:"));
    f.gbDataBase->setTitle(tr_("Database"));
    // Has to follow setTitle, whose text it measures, and is repeated with each language because a
    // translated title can be wider.
    fitTitle(f.gbDataBase);
    f.gbServers->setTitle(tr_("Connections"));
    f.gbServer->setTitle(tr_("Server"));
    f.lbBindingIPAddress->setText(tr_("IP-Address (Binding):"));
    f.lbListenPort->setText(tr_("Port:"));
    f.lbAllowedIPs->setText(tr_("Allowed clients:"));
    // R5 has no passwords: the addresses are what keeps other machines from writing.
    f.leAllowedIPs->setPlaceholderText(tr_("Empty: every address may read and write"));
    f.leAllowedIPs->setToolTip(
        tr_("The IPv4 addresses of the stations this server serves, separated by blanks, commas "
            "or semicolons. R5 checks no password and no user: leave this empty only on a closed "
            "network."));
    f.gbArchive->setTitle(tr_("Archive"));
    f.lbArchiveConnectionString->setText(tr_("The connection string to the database:"));
    f.lbMaximumArchiveDuration->setText(tr_("Maximum archive duration:"));
    f.lbMaximumArchiveSize->setText(tr_("Maximum archive size:"));
    f.lbDatabaseName->setText(tr_("Database name:"));
    f.lbUsername->setText(tr_("Username:"));
    f.lbPassword->setText(tr_("Password:"));
    f.lbServer->setText(tr_("Server:"));
    f.lbPort->setText(tr_("Port:"));
    // The first entry of each archive list comes with the form and follows the language.
    if (f.cbMaximumArchiveDuration->count() > 0)
        f.cbMaximumArchiveDuration->setItemText(0, tr_("Not control"));
    if (f.cbMaximumArchiveSize->count() > 0)
        f.cbMaximumArchiveSize->setItemText(0, tr_("Not control"));
}

// Meant to run once, since it appends without clearing. The first entry added to an empty combo
// box becomes the current one and emits currentIndexChanged, which is why the constructor blocks
// the signals around the call.
void ZMARMEditorTabGeneralWidget::fillLists()
{
    Form& f = *m_pUi;
    // The value is stored as an int, the type UpdateProperties casts the setting to before it
    // searches with findData.
    for (const Period& period : kPeriods)
        f.cbRecalculationPeriod->addItem(QString::fromLatin1(period.text), period.value);
    // "Not control" goes in first so that it gets index 0; the texts after it then have the stored
    // numbers from 1 on.
    f.cbMaximumArchiveDuration->addItem(tr_("Not control"));
    for (const char* text : kDurations)
        f.cbMaximumArchiveDuration->addItem(tr_(text));
    f.cbMaximumArchiveSize->addItem(tr_("Not control"));
    for (const char* text : kSizes)
        f.cbMaximumArchiveSize->addItem(tr_(text));
}

// Gives the address and port fields their rules for what may stay in them. Each rule gets a
// function that reads the label's present text, so a refusal names the field in the current
// language. The functions outlive this call, so they hold the label's pointer by value.
void ZMARMEditorTabGeneralWidget::setValidators()
{
    Form& f = *m_pUi;
    // Any port is typed and stored; one other than the server's own has its fault line.
    QLabel* binding = f.lbBindingIPAddress;
    zm_drops::RefuseUnreadableAddresses(
        f.leBindingIP, [binding] { return binding->text(); },
        zm_drops::AddressForm::AddressAloneOrWithPort);
    QLabel* listen = f.lbListenPort;
    zm_drops::RefusePortsPastTheRange(f.leListenPort, [listen] { return listen->text(); });
    // Every key stays (a dropped letter or separator once stored another list than the one
    // typed); a list the server would refuse is taken back with the entry that is no address.
    QLabel* allowed = f.lbAllowedIPs;
    // This field takes a list, unlike the binding address, where one address with or without a
    // port is accepted, and the archive server, which is a single address.
    zm_drops::RefuseUnreadableAddresses(
        f.leAllowedIPs, [allowed] { return allowed->text(); }, zm_drops::AddressForm::AddressList);
    QLabel* archive = f.lbPort;
    zm_drops::RefusePortsPastTheRange(f.lePort, [archive] { return archive->text(); });
    QLabel* server = f.lbServer;
    zm_drops::RefuseUnreadableAddresses(
        f.leServer, [server] { return server->text(); }, zm_drops::AddressForm::Address);
}

// Blocking is a plain switch and not a count: one call with false ends it, however many calls with
// true came before. Blocks are therefore not to be nested.
void ZMARMEditorTabGeneralWidget::BlockSignals(bool block)
{
    for (QWidget* control : m_lstWidgets)
        control->blockSignals(block);
}

// Loads the whole page from the element, and does nothing before an element is set. Setting a
// text, a number or an index emits the same signals as a user's edit, so without the block the
// handlers would write to the settings in the middle of the load.
void ZMARMEditorTabGeneralWidget::UpdateProperties()
{
    if (!m_pElement)
        return;
    const ZMARMSettings& s = m_pElement->GetSettings();
    Form& f = *m_pUi;
    BlockSignals(true);
    // findData returns -1 for a stored period that is not among the choices, 300 for example. The
    // selection then stays where it was, and the stored period remains until the user picks
    // another.
    const int period = f.cbRecalculationPeriod->findData(static_cast<int>(s.RecalculationPeriod()));
    if (period >= 0)
        f.cbRecalculationPeriod->setCurrentIndex(period);
    showStored(f.sbMessageLogMaxRecords, "maximum_message_log_records", s.MaximumNumberOfRecords());
    f.cbLoadOnStart->setChecked(s.LoadProtocolOnStart());
    f.leNameOfMessageLogFile->setText(s.ProtocolFileName());
    f.cbDisablePasswordSystem->setChecked(s.DisablePasswordSystem());
    showStored(f.sbMinimumPasswordLength, "mpl", s.MinimumPasswordLength());
    showStored(f.sbMaximumTimeChangingPassword, "mtcp", s.MaximumTimeChangingPassword());
    showStored(f.sbMaximumInactiveTimeWithoutReAutorization, "mitwr",
               s.MaximumInactiveTimeWithoutReAutorization());
    f.cbPasswordComplexity->setChecked(s.PasswordComplexity());
    f.cbAuthorizationOnExit->setChecked(s.AuthorizationOnExit());
    f.gbServer->setChecked(s.UseServer());
    f.leBindingIP->setText(s.ServerBindingIP());
    f.leListenPort->setText(QString::number(s.ServerPort()));
    // Called directly because the textChanged handlers that otherwise do it are silent during the
    // load. It reads the address from the field, so the field has to be filled first.
    showBindingFault();
    f.leAllowedIPs->setText(s.ServerAllowedIPs());
    f.gbArchive->setChecked(s.UseArchive());
    f.leArchiveConnectionString->setText(s.ArchiveConnectionString());
    // The stored number is used as the list index without conversion, which holds only while the
    // list begins with "Not control" and keeps its order.
    f.cbMaximumArchiveDuration->setCurrentIndex(static_cast<int>(s.MaximumArchiveDuration()));
    f.cbMaximumArchiveSize->setCurrentIndex(static_cast<int>(s.MaximumArchiveSize()));
    f.leDatabaseName->setText(s.ArchiveDatabaseName());
    f.leUsername->setText(s.ArchiveUserName());
    f.lePassword->setText(s.ArchivePassword());
    f.leServer->setText(s.ArchiveServer());
    f.lePort->setText(s.ArchivePort());
    f.leName->setText(m_pElement->GetName());
    // The members keep the element's full comment and description beside the fields that show
    // them; the dialogs opened by the two buttons are given both.
    m_sComment = m_pElement->GetComment();
    m_sDescription = m_pElement->GetDescription();
    zm_element_editors::ShowLongText(f.leComment, m_sComment);
    zm_element_editors::ShowLongText(f.leDescription, m_sDescription);
    BlockSignals(false);
}

// Ends the page's work for good. The flag keeps a later show event from starting the timer again,
// and the signals stay blocked so that changes in the controls during closing no longer reach the
// settings.
void ZMARMEditorTabGeneralWidget::ReleaseAll()
{
    m_bRelease = true;
    KillTimer();
    BlockSignals(true);
}

// Does nothing while a timer is already running, so repeated show events do not add timers. The
// update is also called at once, since the first timeout comes 200 ms later and the controls would
// show a wrong state until then.
void ZMARMEditorTabGeneralWidget::SetTimer()
{
    if (m_pTimer)
        return;
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &ZMARMEditorTabGeneralWidget::OnUpdateTimer);
    m_pTimer->start(200);
    OnUpdateTimer();
}

// The timer is deleted on the spot and not later, so this must not be called from OnUpdateTimer,
// which runs on that timer's signal. Clearing the pointer lets SetTimer create a new one at the
// next show.
void ZMARMEditorTabGeneralWidget::KillTimer()
{
    if (!m_pTimer)
        return;
    m_pTimer->stop();
    delete m_pTimer;
    m_pTimer = nullptr;
}

// Polling the check box covers a click as well as a load, during which the box emits no signals
// that could be connected to. It goes by the box as shown, not by the settings.
void ZMARMEditorTabGeneralWidget::OnUpdateTimer()
{
    Form& f = *m_pUi;
    const bool on = !f.cbDisablePasswordSystem->isChecked();
    // The controls are of several classes, and the loop can deduce a type for the braced list only
    // when its entries have one type, hence the casts.
    for (QWidget* control : {static_cast<QWidget*>(f.lbMinimumPasswordLength),
                             static_cast<QWidget*>(f.sbMinimumPasswordLength),
                             static_cast<QWidget*>(f.cbPasswordComplexity),
                             static_cast<QWidget*>(f.lbMaximumTimeChangingPassword),
                             static_cast<QWidget*>(f.sbMaximumTimeChangingPassword),
                             static_cast<QWidget*>(f.cbAuthorizationOnExit),
                             static_cast<QWidget*>(f.lbMaximumInactiveTimeWithoutReAutorization),
                             static_cast<QWidget*>(f.sbMaximumInactiveTimeWithoutReAutorization)})
        control->setEnabled(on);
}

// Return in a line edit passes the page's own load along as the reload step, so that the fields
// are filled from the settings again.
void ZMARMEditorTabGeneralWidget::OnReturnPressed()
{
    zm_element_editors::FocusAndReload(this, [this] { UpdateProperties(); });
}

// Being installed on the application, this is called for events of objects far outside the page,
// so the visibility test comes first and the rest must stay cheap. The base class lets the event
// pass, so nothing is swallowed here.
bool ZMARMEditorTabGeneralWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (isVisible()) {
        const QEvent::Type type = event->type();
        const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                           type == QEvent::MouseButtonDblClick;
        // Key_Return is the main Return key; Enter on the number pad has a code of its own and is
        // not caught. The event may be cast because its type has been tested first.
        const bool ret =
            type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return;
        // Taking the focus makes the line edit that had it finish its edit, and that is the moment
        // the name is applied. A mouse event counts when it goes to the page itself; a click into
        // a control moves the focus by the control's own rules.
        if ((mouse && watched == this) || ret)
            setFocus(Qt::OtherFocusReason);
    }
    return QWidget::eventFilter(watched, event);
}

void ZMARMEditorTabGeneralWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer lives from show to hide, so a page behind another tab does no polling. After
    // ReleaseAll it is not started again.
    if (!m_bRelease)
        SetTimer();
}

void ZMARMEditorTabGeneralWidget::hideEvent(QHideEvent* event)
{
    if (!m_bRelease)
        KillTimer();
    QWidget::hideEvent(event);
}

void ZMARMEditorTabGeneralWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
        // The fault line is composed from a reason and the port, which retranslateUi does not do,
        // so it is built anew here. Without an element settings() would assert, and the language
        // can change before one is set.
        if (m_pElement)
            showBindingFault();
    }
}

// Takes a setter's answer directly, so that a write the setter reports as no change leaves no mark
// of a modification.
void ZMARMEditorTabGeneralWidget::stored(bool changed)
{
    if (changed)
        zm_element_editors::MarkModified();
}

// --- Change handlers: each stores its value through the settings' setter.

ZMARMSettings& ZMARMEditorTabGeneralWidget::settings() const
{
    // The handlers rely on SetElement having been called. The method is const yet returns writable
    // settings, because the constness covers the page's pointer and not the element it points to.
    ZM_ASSERT(m_pElement && "m_pElement");
    return m_pElement->GetSettings();
}

// The name waits for the end of the edit, unlike the texts below that are stored with each key, so
// half-typed names are not applied. UpdateAll follows when ApplyName returns true.
void ZMARMEditorTabGeneralWidget::on_leName_editingFinished()
{
    if (zm_element_editors::ApplyName(this, m_pElement, m_pUi->leName, false))
        UpdateAll();
}

void ZMARMEditorTabGeneralWidget::on_cbRecalculationPeriod_currentIndexChanged(int index)
{
    // The entry's data holds the milliseconds: choosing "2 sec." stores 2000. With no selection
    // the index is -1 and the data is invalid, so nothing is stored.
    const QVariant value = m_pUi->cbRecalculationPeriod->itemData(index);
    if (value.isValid())
        stored(settings().setRecalculationPeriod(value.toUInt()));
}

void ZMARMEditorTabGeneralWidget::on_sbMessageLogMaxRecords_valueChanged(int value)
{
    // The setting is unsigned, so the cast depends on a range that does not go below zero.
    stored(settings().setMaximumNumberOfRecords(static_cast<Zm::uint32_t>(value)));
}

// clicked comes from the user's action and not from setChecked, so a load would not run this
// handler even without the block. The other check boxes and the two checkable groups work the same
// way.
void ZMARMEditorTabGeneralWidget::on_cbLoadOnStart_clicked()
{
    stored(settings().setLoadProtocolOnStart(m_pUi->cbLoadOnStart->isChecked()));
}

void ZMARMEditorTabGeneralWidget::on_leNameOfMessageLogFile_textChanged(const QString& text)
{
    stored(settings().setProtocolFileName(text));
}

void ZMARMEditorTabGeneralWidget::on_cbDisablePasswordSystem_clicked()
{
    stored(settings().setDisablePasswordSystem(m_pUi->cbDisablePasswordSystem->isChecked()));
}

void ZMARMEditorTabGeneralWidget::on_sbMinimumPasswordLength_valueChanged(int value)
{
    stored(settings().setMinimumPasswordLength(value));
}

void ZMARMEditorTabGeneralWidget::on_sbMaximumTimeChangingPassword_valueChanged(int value)
{
    stored(settings().setMaximumTimeChangingPassword(value));
}

void ZMARMEditorTabGeneralWidget::on_sbMaximumInactiveTimeWithoutReAutorization_valueChanged(
    int value)
{
    stored(settings().setMaximumInactiveTimeWithoutReAutorization(value));
}

void ZMARMEditorTabGeneralWidget::on_cbPasswordComplexity_clicked()
{
    stored(settings().setPasswordComplexity(m_pUi->cbPasswordComplexity->isChecked()));
}

void ZMARMEditorTabGeneralWidget::on_cbAuthorizationOnExit_clicked()
{
    stored(settings().setAuthorizationOnExit(m_pUi->cbAuthorizationOnExit->isChecked()));
}

void ZMARMEditorTabGeneralWidget::on_gbServer_clicked()
{
    stored(settings().setUseServer(m_pUi->gbServer->isChecked()));
}

void ZMARMEditorTabGeneralWidget::on_leListenPort_textChanged(const QString& text)
{
    // A port number is stored, and 0 for an emptied field; a text that is no port (a key the
    // end of the edit takes back) keeps the stored port.
    bool number = false;
    // number stays false for an emptied field, so the condition below asks for emptiness again.
    // "8080" stores 8080 and an empty text stores 0, while "70000" is read but lies past 65535 and
    // "80a" is not read at all, so both keep the stored port.
    const uint port = text.isEmpty() ? 0 : text.toUInt(&number, 10);
    if (text.isEmpty() || (number && port <= 65535))
        stored(settings().setServerPort(port));
    // The binding address may carry a port that is compared with this one, so a new port can raise
    // or clear the fault of an address that has not changed.
    showBindingFault();
}

void ZMARMEditorTabGeneralWidget::on_leBindingIP_textChanged(const QString& text)
{
    // Stored as typed, also with another port after it: the line under the field says the
    // server would not start on it, the export warns and the runtime tells why it does not run.
    stored(settings().setServerBindingIP(text));
    showBindingFault();
}

void ZMARMEditorTabGeneralWidget::showBindingFault()
{
    Form& f = *m_pUi;
    const QString text = f.leBindingIP->text();
    const unsigned port = settings().ServerPort();
    using Fault = ZMExportChecks::BindingFault;
    const Fault fault =
        text.isEmpty() ? Fault::None : ZMExportChecks::ServerBindingFault(text, port);
    QString reason;
    // The message holds %1 twice, and one arg() fills both places.
    if (fault == Fault::Port)
        reason = tr_("The port after \":\" is not the server's port %1: the server would not "
                     "start. Write %1 there or leave \":\" and the port out.")
                     .arg(port);
    else if (fault == Fault::Address)
        reason = tr_("Not a complete IPv4 address such as 192.168.1.10: the server would not "
                     "start.");
    f.lbBindingIPFault->setText(reason);
    // Visibility follows the text: an empty reason hides the line, so a mended address removes it
    // at the next key.
    f.lbBindingIPFault->setVisible(!reason.isEmpty());
}

void ZMARMEditorTabGeneralWidget::on_leAllowedIPs_textChanged(const QString& text)
{
    stored(settings().setServerAllowedIPs(text));
}

void ZMARMEditorTabGeneralWidget::on_gbArchive_clicked()
{
    stored(settings().setUseArchive(m_pUi->gbArchive->isChecked()));
}

void ZMARMEditorTabGeneralWidget::on_leArchiveConnectionString_textChanged(const QString& text)
{
    stored(settings().setArchiveConnectionString(text));
}

void ZMARMEditorTabGeneralWidget::on_cbMaximumArchiveDuration_currentIndexChanged(int index)
{
    // A combo box without a selection reports -1, which is no choice to store; cast to unsigned it
    // would become 4294967295.
    if (index >= 0)
        stored(settings().setMaximumArchiveDuration(static_cast<Zm::uint32_t>(index)));
}

void ZMARMEditorTabGeneralWidget::on_cbMaximumArchiveSize_currentIndexChanged(int index)
{
    // The index is stored as it is: "256MB/ >5min" is 2, because "Not control" is 0 and "128MB/
    // >1min" is 1.
    if (index >= 0)
        stored(settings().setMaximumArchiveSize(static_cast<Zm::uint32_t>(index)));
}

// Like the other texts of the archive group this is stored with each key, so there is no step of
// applying them and the settings hold what the field shows.
void ZMARMEditorTabGeneralWidget::on_leDatabaseName_textChanged(const QString& text)
{
    stored(settings().setArchiveDatabaseName(text));
}

void ZMARMEditorTabGeneralWidget::on_leUsername_textChanged(const QString& text)
{
    stored(settings().setArchiveUserName(text));
}

void ZMARMEditorTabGeneralWidget::on_lePassword_textChanged(const QString& text)
{
    stored(settings().setArchivePassword(text));
}

void ZMARMEditorTabGeneralWidget::on_leServer_textChanged(const QString& text)
{
    stored(settings().setArchiveServer(text));
}

// The archive's port is kept as text, unlike the server's port: an emptied field is stored as an
// empty text and not as 0, and nothing is parsed here.
void ZMARMEditorTabGeneralWidget::on_lePort_textChanged(const QString& text)
{
    stored(settings().setArchivePort(text));
}

// The dialog helper is given both the field and the member with the full text. UpdateAll follows
// when it returns true, so otherwise no commit starts.
void ZMARMEditorTabGeneralWidget::on_tbOpenCommentDialog_clicked()
{
    if (zm_element_editors::EditLongText(this, m_pElement, zm_element_editors::LongText::Comment,
                                         m_pUi->leComment, m_sComment))
        UpdateAll();
}

void ZMARMEditorTabGeneralWidget::on_tbOpenDescriptionDialog_clicked()
{
    if (zm_element_editors::EditLongText(this, m_pElement,
                                         zm_element_editors::LongText::Description,
                                         m_pUi->leDescription, m_sDescription))
        UpdateAll();
}

// --- The editor.

ZMARMEditorWidget::ZMARMEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMAbstractEditor(element, parent), m_pElement(dynamic_cast<ZMCoreARMElement*>(element))
{
    // dynamic_cast gives null for an element of another class. The methods below use the pointer
    // without a test, so a wrong element has to be noticed here.
    ZM_ASSERT(m_pElement && "m_pElement");
    // A name that is already set is kept.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMARMEditorWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(626, 459);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = named(new QScrollArea(this), "scrollArea");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll);
    auto* content = named(new QWidget, "scrollAreaWidgetContents");
    auto* inner = new QVBoxLayout(content);
    inner->setObjectName(QStringLiteral("verticalLayout_2"));
    inner->setSpacing(0);
    inner->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(content);
    m_pTabs = named(new QTabWidget(content), "tabWidget");
    inner->addWidget(m_pTabs);
    m_pTab = new ZMARMEditorTabGeneralWidget(m_pTabs);
    m_pTab->setObjectName(QStringLiteral("tabGeneral"));
    // The caption is looked up in the editor's own context and not in the one tr_ uses, so it has
    // an entry of its own in the catalogues; changeEvent has to use the same context.
    m_pTabs->addTab(m_pTab, QCoreApplication::translate("ZMARMEditorWidget", "General"));
    m_pTabs->setCurrentIndex(0);
    // The element is handed over before onUpdateAll is connected, so this step cannot start a
    // commit through OnUpdateAll.
    m_pTab->SetElement(m_pElement);
    connect(m_pTab, &ZMARMEditorTabGeneralWidget::onUpdateAll, this,
            &ZMARMEditorWidget::OnUpdateAll);
}

void ZMARMEditorWidget::SetCore(ZMCore* core)
{
    ZMAbstractEditor::SetCore(core);
    // The tab keeps its own link to the core, so it has to be passed on in addition to the base
    // class's.
    m_pTab->SetCore(core);
}

ZMCoreBaseElement* ZMARMEditorWidget::GetEditorElement() const
{
    return m_pElement;
}

void ZMARMEditorWidget::UpdateProperties()
{
    m_pTab->UpdateProperties();
}

void ZMARMEditorWidget::Init(const QVariant& value)
{
    m_pTab->Init(value);
}

void ZMARMEditorWidget::ReleaseAll()
{
    ZMAbstractEditor::ReleaseAll();
    // Passed on so that the tab's timer stops and its controls fall silent.
    m_pTab->ReleaseAll();
}

void ZMARMEditorWidget::OnUpdateAll()
{
    // Uses the core given to SetCore, which therefore has to come before the first change of name,
    // comment or description.
    zm_element_editors::CommitStructural(m_pElement, m_pZMCore, TabView());
}

void ZMARMEditorWidget::changeEvent(QEvent* event)
{
    ZMAbstractEditor::changeEvent(event);
    // Only the tab's caption is set here. Qt passes the language change on to child widgets, so
    // the page inside renews its texts in its own changeEvent.
    if (event->type() == QEvent::LanguageChange)
        m_pTabs->setTabText(0, QCoreApplication::translate("ZMARMEditorWidget", "General"));
}
