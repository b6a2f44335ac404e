/*
 * Builds and runs the editor page of a Modbus status variable: a name and comment group, then one
 * combo box for the message dictionary. The constructor creates and names the widgets before it
 * hands them to the frame and the binder, which look controls up by name. Showing the page refills
 * the dictionary list and then all values; opening the popup refills the list alone.
 */
#include "zm_ide/editors/drivers/zm_driver_modbus_error_editor_widget.h"

#include "core/elements/zm_core_driver_modbus_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"
#include "zm_ide/editors/drivers/zm_driver_tag_editor_page.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

using namespace zm_driver_forms;

ZMDriverModbusErrorEditorWidget::ZMDriverModbusErrorEditorWidget(ZMCoreBaseElement* element,
                                                                 QWidget* parent)
    : ZMDriverEditorPage(element, parent),
      m_pElement(dynamic_cast<ZMCoreDriverModbusErrorElement*>(element))
{
    // dynamic_cast yields null for an element of another class, and the code below dereferences
    // m_pElement without a test.
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMDriverModbusErrorEditorWidget"));
    QBoxLayout* body = ScrollBody(this);
    QGroupBox* general = Group(this, "gbGeneral");
    auto* grid = new QGridLayout(general);
    grid->addWidget(Label(general, "lbName"), 0, 0);
    grid->addWidget(Line(general, "leName"), 0, 1);
    grid->addWidget(Label(general, "lbComment"), 1, 0);
    grid->addWidget(CommentRow(general), 1, 1);
    body->addWidget(general);
    QGroupBox* parameters = Group(this, "gbParameters");
    auto* row = new QHBoxLayout(parameters);
    m_pMessageLog = new ZMComboBox1(parameters);
    m_pMessageLog->setObjectName(QStringLiteral("cbMessageLog"));
    m_pMessageLog->setMinimumWidth(300);
    row->addWidget(Label(parameters, "lbMessageLog"));
    row->addWidget(m_pMessageLog);
    row->addStretch(1);
    body->addWidget(parameters);
    body->addStretch(1);
    Retranslate();
    FrameOptions options;
    options.siblingCheck = true;
    options.focusRule = false;
    SetUpFrame(NamedWidgets({"leName", "leComment", "cbMessageLog"}), options);
    using namespace zm_driver_pages;
    using Settings = ZMDriverModbusErrorSettings;
    // The lambda fetches the settings at each call, so the binder holds no reference to them
    // between edits. kDictionaryItem takes the place of the stock conversion of the control's
    // kind.
    BindFields(BoundFieldsOf<Settings>([this]() -> Settings& { return m_pElement->GetSettings(); }),
               {{"message_log_index", Announce::ModifiedOnly, &kDictionaryItem}});
    connect(m_pMessageLog, &ZMComboBox1::onAboutToShowPopup, this,
            &ZMDriverModbusErrorEditorWidget::OnAboutToShowMessageLogComboBoxs);
}

void ZMDriverModbusErrorEditorWidget::UpdateProperties()
{
    // Values set while signals are blocked are not taken for the user's edits.
    BlockSignals(true);
    FillNameAndComment();
    FillBoundFields();
    BlockSignals(false);
}

void ZMDriverModbusErrorEditorWidget::showEvent(QShowEvent* event)
{
    ZMDriverEditorPage::showEvent(event);
    if (IsReleased())
        return;
    // The list is filled before the values, so that the stored dictionary has an item to be shown
    // by.
    OnAboutToShowMessageLogComboBoxs();
    UpdateProperties();
}

void ZMDriverModbusErrorEditorWidget::OnAboutToShowMessageLogComboBoxs()
{
    // types is a local list, so the added kind is offered on this page without changing what other
    // pages offer.
    QList<ZMElementType> types = zm_driver_pages::TagDictionaryTypes();
    types << ZMElementType::Message_Dictionary_Border_Crossings;
    zm_driver_pages::FillDictionaryCombo(m_pMessageLog, m_pElement->GetSettings().MessageLogIndex(),
                                         types, tr("None"));
}

void ZMDriverModbusErrorEditorWidget::Retranslate()
{
    // lbMessageLog is not listed because the binder shows a bound control's label text from its
    // field row.
    ApplyTexts(this, "ZMDriverModbusErrorEditorWidget",
               {{"gbGeneral", QT_TR_NOOP("General")},
                {"lbName", QT_TR_NOOP("Name:")},
                {"lbComment", QT_TR_NOOP("Comment:")},
                {"gbParameters", QT_TR_NOOP("Parameters")}});
}
