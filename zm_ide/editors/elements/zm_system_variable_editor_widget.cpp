/*
 * Builds the label pages and the two variable forms, which share a base holding name and comment
 * and add one combo box each to its parameter row. The base constructor creates the common widgets
 * under object names; the derived constructor then adds its combo box, registers its controls,
 * sets the texts and binds the slots by name, in that order. Data flows from element to widgets
 * with signals blocked, so showing a value is not taken for an edit. Edits flow back through the
 * on_ slots, and the combo box slots compare with the element first and write only a real change.
 */
#include "zm_ide/editors/elements/zm_system_variable_editor_widget.h"

#include "core/base/zm_core.h"
#include "core/base/zm_core_config_container.h"
#include "core/elements/zm_core_diagnostics_and_service_element.h"
#include "core/elements/zm_core_system_message_variable_element.h"
#include "core/elements/zm_core_system_variable_element.h"
#include "core/elements/zm_core_variable_element.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// --- Pages with one label.

ZMLabelEditorWidget::ZMLabelEditorWidget(ZMCoreBaseElement* element, const char* objectName,
                                         const QString& text, const QRect& geometry,
                                         QWidget* parent)
    : ZMAbstractEditor(element, parent), m_pLabel(new QLabel(this))
{
    // A name already set by the base constructor is kept.
    if (this->objectName().isEmpty())
        setObjectName(QString::fromLatin1(objectName));
    resize(626, 459);
    setWindowTitle(QStringLiteral("Form"));
    m_pLabel->setObjectName(QStringLiteral("label"));
    m_pLabel->setGeometry(geometry);
    m_pLabel->setText(text);
}

// The caption is a Cyrillic UTF-8 literal, hence fromUtf8; it goes through no translation lookup
// here, so it does not follow the interface language.
ZMChannelEditorWidget::ZMChannelEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMLabelEditorWidget(element, "ZMChannelEditorWidget", QString::fromUtf8("Это канал"),
                          QRect(90, 120, 251, 16), parent)
{
}

ZMVariableEditorWidget::ZMVariableEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMLabelEditorWidget(element, "ZMVariableEditorWidget", QString::fromUtf8("Это переменная"),
                          QRect(90, 120, 251, 16), parent)
{
}

ZMDiagnosticsAndServiceEditorWidget::ZMDiagnosticsAndServiceEditorWidget(ZMCoreBaseElement* element,
                                                                         QWidget* parent)
    : ZMLabelEditorWidget(element, "ZMDiagnosticsAndServiceEditorWidget",
                          QString::fromUtf8("Это diagnostic and service"), QRect(90, 120, 340, 135),
                          parent)
{
}

// --- Name, comment and one parameter.

ZMSystemVariableEditorBase::ZMSystemVariableEditorBase(ZMCoreBaseElement* element,
                                                       const char* context, QWidget* parent)
    : ZMElementFormEditor(element, parent), m_pContext(context)
{
    // The context serves as object name and as translation context. m_pContext keeps the bare
    // pointer, so the string must outlive the editor; the derived classes pass literals.
    if (objectName().isEmpty())
        setObjectName(QString::fromLatin1(context));
    resize(626, 459);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    outer->addWidget(central);
    auto* column = new QVBoxLayout(central);
    m_pGeneral = new QGroupBox(central);
    m_pGeneral->setObjectName(QStringLiteral("gbGeneral"));
    auto* grid = new QGridLayout(m_pGeneral);
    grid->setContentsMargins(9, 7, 9, 9);
    // Labels and box titles get no text in this constructor. The derived constructor calls
    // retranslateUi once its own widgets exist, because a virtual call from here would not reach
    // the derived override.
    m_pNameLabel = new QLabel(m_pGeneral);
    m_pNameLabel->setObjectName(QStringLiteral("lbName"));
    m_pName = new ZMLineEdit(m_pGeneral);
    // connectSlotsByName finds on_leName_editingFinished through this object name, and the comment
    // button's slot through its own, so a name and its slot must change together.
    m_pName->setObjectName(QStringLiteral("leName"));
    m_pCommentLabel = new QLabel(m_pGeneral);
    m_pCommentLabel->setObjectName(QStringLiteral("lbComment"));
    auto* commentRow = new QWidget(m_pGeneral);
    commentRow->setObjectName(QStringLiteral("wComment"));
    commentRow->setMinimumHeight(25);
    auto* row = new QHBoxLayout(commentRow);
    row->setSpacing(7);
    row->setContentsMargins(0, 0, 0, 0);
    m_pComment = new ZMLineEdit(commentRow);
    m_pComment->setObjectName(QStringLiteral("leComment"));
    auto* dots = new QToolButton(commentRow);
    dots->setObjectName(QStringLiteral("tbOpenCommentDialog"));
    dots->setText(QStringLiteral("..."));
    // The button keeps its width and grows to the height of the row.
    dots->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    row->addWidget(m_pComment);
    row->addWidget(dots);
    grid->addWidget(m_pNameLabel, 0, 0);
    grid->addWidget(m_pName, 1, 0);
    grid->addWidget(m_pCommentLabel, 2, 0);
    grid->addWidget(commentRow, 3, 0);
    column->addWidget(m_pGeneral);
    m_pParameter = new QGroupBox(central);
    m_pParameter->setObjectName(QStringLiteral("gbParameter"));
    m_pParameterRow = new QHBoxLayout(m_pParameter);
    m_pParameterRow->setContentsMargins(9, 12, 9, 9);
    column->addWidget(m_pParameter);
    // The stretch takes the spare height, which keeps both boxes at the top of the page.
    column->addStretch(1);
    zm_element_editors::StyleDotsButton(dots);
}

// Defined here because the header only forward declares QGroupBox, and turning it into a QWidget
// pointer needs the full type.
QWidget* ZMSystemVariableEditorBase::ParameterBox() const
{
    return m_pParameter;
}

void ZMSystemVariableEditorBase::retranslateUi()
{
    m_pGeneral->setTitle(QCoreApplication::translate(m_pContext, "General"));
    m_pNameLabel->setText(QCoreApplication::translate(m_pContext, "Name:"));
    m_pCommentLabel->setText(QCoreApplication::translate(m_pContext, "Comment:"));
    m_pParameter->setTitle(QCoreApplication::translate(m_pContext, "Parameter"));
}

void ZMSystemVariableEditorBase::changeEvent(QEvent* event)
{
    ZMElementFormEditor::changeEvent(event);
    // The call is virtual, so a change of language also renews the texts that a derived editor
    // adds.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void ZMSystemVariableEditorBase::UpdateProperties()
{
    ZM_ASSERT(GetElement() && "m_pElement");
    BlockSignals(true);
    m_pName->setText(GetElement()->GetName());
    ShowComment(m_pComment);
    BlockSignals(false);
}

void ZMSystemVariableEditorBase::on_leName_editingFinished()
{
    CommitName(m_pName, true);
}

void ZMSystemVariableEditorBase::on_tbOpenCommentDialog_clicked()
{
    EditComment(m_pComment);
}

// --- System and date-and-time variables.

ZMSystemVariableEditorWidget::ZMSystemVariableEditorWidget(ZMCoreBaseElement* element,
                                                           QWidget* parent)
    : ZMSystemVariableEditorBase(element, "ZMSystemVariableEditorWidget", parent),
      m_pElement(dynamic_cast<ZMCoreSystemVariableElement*>(element)),
      m_pParameter(new QComboBox(ParameterBox()))
{
    ZM_ASSERT(m_pElement && "m_pElement");
    m_pParameter->setObjectName(QStringLiteral("cbParameter"));
    m_pParameter->setMinimumWidth(500);
    ParameterRow()->addWidget(m_pParameter);
    ParameterRow()->addStretch(1);
    SetControls({NameField(), CommentField(), m_pParameter});
    m_pParameter->blockSignals(true);
    m_pParameter->clear();
    if (m_pElement) {
        // The row of a caption is its parameter number, so the order of ParametersList must be
        // kept: the third caption is row 2 and is stored as 2.
        for (const QString& caption : m_pElement->ParametersList())
            m_pParameter->addItem(caption);
    }
    m_pParameter->blockSignals(false);
    retranslateUi();
    // Called in each derived constructor and not in the base, where the meta object would not yet
    // know the derived slots. Calling it in both places would bind the base slots twice, and one
    // edit would be handled two times.
    QMetaObject::connectSlotsByName(this);
}

void ZMSystemVariableEditorWidget::UpdateProperties()
{
    ZMSystemVariableEditorBase::UpdateProperties();
    // The base call has ended its own block by now, so the index needs another. A stored number
    // outside the list makes the current index -1, which the slot would otherwise write into the
    // element.
    BlockSignals(true);
    m_pParameter->setCurrentIndex(m_pElement->Parameter());
    BlockSignals(false);
}

void ZMSystemVariableEditorWidget::on_cbParameter_currentIndexChanged(int index)
{
    ZM_ASSERT(m_pElement && "m_pElement");
    if (index == m_pElement->Parameter())
        return;
    // Parameter() gives a reference, so the assignment changes the element itself. With 0 stored,
    // choosing the third caption brings index 2, stores 2 and calls UpdateAll; choosing it again
    // ends at the comparison.
    m_pElement->Parameter() = index;
    UpdateAll();
}

// --- The system message variable.

ZMSystemMessageVariableEditorWidget::ZMSystemMessageVariableEditorWidget(ZMCoreBaseElement* element,
                                                                         QWidget* parent)
    : ZMSystemVariableEditorBase(element, "ZMSystemMessageVariableEditorWidget", parent),
      m_pElement(dynamic_cast<ZMCoreSystemMessageVariableElement*>(element)),
      m_pMessageLog(new ZMComboBox1(ParameterBox())), m_pMessageLogLabel(new QLabel(ParameterBox()))
{
    ZM_ASSERT(m_pElement && "m_pElement");
    resize(635, 459);
    m_pMessageLogLabel->setObjectName(QStringLiteral("lbMessageLog"));
    m_pMessageLog->setObjectName(QStringLiteral("cbMessageLog"));
    m_pMessageLog->setMinimumWidth(500);
    ParameterRow()->addWidget(m_pMessageLogLabel);
    ParameterRow()->addWidget(m_pMessageLog);
    ParameterRow()->addStretch(1);
    // The message combo box is not in this list; the method that refills it blocks its signals
    // itself.
    SetControls({NameField(), CommentField()});
    // Refilling just before the popup opens lets dictionaries added, renamed or deleted since the
    // tab was shown appear correctly.
    connect(m_pMessageLog, &ZMComboBox1::onAboutToShowPopup, this,
            &ZMSystemMessageVariableEditorWidget::OnAboutToShowMessageLogComboBoxs);
    retranslateUi();
    QMetaObject::connectSlotsByName(this);
}

void ZMSystemMessageVariableEditorWidget::retranslateUi()
{
    ZMSystemVariableEditorBase::retranslateUi();
    m_pMessageLogLabel->setText(QCoreApplication::translate(m_pContext, "Message Dictionary:"));
}

void ZMSystemMessageVariableEditorWidget::showEvent(QShowEvent* event)
{
    ZMSystemVariableEditorBase::showEvent(event);
    if (IsReleased())
        return;
    // The inherited UpdateProperties fills name and comment only, so the dictionary list is
    // rebuilt separately.
    OnAboutToShowMessageLogComboBoxs();
    UpdateProperties();
}

void ZMSystemMessageVariableEditorWidget::OnAboutToShowMessageLogComboBoxs()
{
    ZM_ASSERT(m_pElement && "m_pElement");
    const int stored = m_pElement->GetSettings().MessageLogIndex();
    // Clearing makes the current index -1, whose missing data reads as id 0, and adding "None"
    // then selects id -1. Unblocked, the slot would store these over the chosen dictionary.
    m_pMessageLog->blockSignals(true);
    m_pMessageLog->clear();
    using T = ZMElementType;
    const QList<ZMCoreBaseElement*> dictionaries = ZMCoreConfigContainer::GetNeededElements(
        ZMCoreConfigContainer::instance()->m_pObjects,
        QList<T>{T::Message_Dictionary, T::Message_Dictionary_Bit8, T::Message_Dictionary_Bit16,
                 T::Message_Dictionary_Bit32, T::Message_Dictionary_Border_Crossings});
    // "None" must stay in row 0, the row used when the search fails. With dictionaries 12 and 40
    // the rows hold -1, 12 and 40: a stored 40 is found in row 2, while a stored 99 gives -1,
    // which max raises to 0.
    m_pMessageLog->addItem(QCoreApplication::translate("QObject", "None"), -1);
    for (ZMCoreBaseElement* dictionary : dictionaries)
        m_pMessageLog->addItem(dictionary->GetPath(T::Message_Dictionaries),
                               static_cast<int>(dictionary->GetID()));
    // A stored id that names no dictionary shows "None"; the id stays until one is chosen.
    m_pMessageLog->setCurrentIndex(std::max(0, m_pMessageLog->findData(stored)));
    m_pMessageLog->blockSignals(false);
}

void ZMSystemMessageVariableEditorWidget::on_cbMessageLog_currentIndexChanged(int index)
{
    ZM_ASSERT(m_pElement && "m_pElement");
    // The id from the item's data is stored and not the row, because rows shift when dictionaries
    // come or go while the id still names the same one.
    const int id = m_pMessageLog->itemData(index, Qt::UserRole).toInt();
    if (id == m_pElement->GetSettings().MessageLogIndex())
        return;
    m_pElement->GetSettings().setMessageLogIndex(id);
    ZM_ASSERT(m_pZMCore && "m_pZMCore");
    if (m_pZMCore)
        m_pZMCore->SetModified(true);
}
