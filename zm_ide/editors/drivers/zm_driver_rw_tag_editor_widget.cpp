/*
 * Builds the page of a read/write tag: four address words, name, comment, direction and format in
 * one group, followed by the shared parameters and processing groups. The constructor creates the
 * controls, lets SetUpTag find the shared ones, and then binds the words together with the tag's
 * common fields. The direction caption is the page's own and has to be put back whenever the row's
 * text is applied.
 */
#include "zm_ide/editors/drivers/zm_driver_rw_tag_editor_widget.h"

#include "core/elements/zm_core_driver_rw_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"
#include "zm_ide/property_editors/zm_value_editor_inputs.h"

#include <QBoxLayout>
#include <QEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

using namespace zm_driver_forms;

namespace {

using Tag = ZMCoreDriverRWTagElement;

QGroupBox* generalGroup(QWidget* page)
{
    QGroupBox* group = Group(page, "gbRWGeneral");
    auto* outer = new QVBoxLayout(group);
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    const char* const words[] = {"w0", "w1", "w2", "w3"};
    for (int i = 0; i < 4; ++i) {
        const auto word = zm_driver_pages::RowControlOf<ZMDriverRWTagSettings>(group, words[i]);
        word.label->setFixedWidth(180);
        word.control->setFixedWidth(180);
        // The words form a two by two block, and each needs a row for its label and one for its
        // control, hence the step of two: w3 (i = 3) gets row 2, column 1.
        AddAbove(grid, word.label, word.control, (i / 2) * 2, i % 2);
    }
    AddAbove(grid, Label(group, "lbName"), Line(group, "leName"), 0, 3);
    AddAbove(grid, Label(group, "lbComment"), CommentRow(group), 2, 3);
    QComboBox* direction = DirectionCombo(group);
    direction->setFixedWidth(180);
    AddAbove(grid, Label(group, "lbIOType"), direction, 0, 5);
    AddAbove(grid, Label(group, "lbFormat"), FormatCombo(group), 2, 5);
    // Only the name and comment column grows with the page; the words and the direction keep their
    // fixed 180 pixels.
    grid->setColumnStretch(3, 1);
    outer->addWidget(OutputRow(group));
    return group;
}

} // namespace

ZMDriverRWTagEditorWidget::ZMDriverRWTagEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMDriverTagEditorPage(element, parent), m_pElement(dynamic_cast<Tag*>(element))
{
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMDriverRWTagEditorWidget"));
    QBoxLayout* body = ScrollBody(this, "RWDeviceWidget");
    body->addWidget(generalGroup(this));
    body->addWidget(ParametersGroup(this));
    body->addWidget(ProcessingGroup(this));
    body->addStretch(1);
    Retranslate();
    SetUpFrame(NamedWidgets({"leW0", "leW1", "leW2", "leW3", "leName", "leComment", "cbDirection",
                             "cbFormat", "cbExecute", "cbWorkAtStart", "leValue", "cbDimension",
                             "cbToArchive"}),
               {});
    // Must precede BindTagFields: the common bindings are added only for controls that SetUpTag
    // has found, and they depend on the options it stores.
    SetUpTag(std::make_unique<ZMTagValueFieldsOf<Tag>>(m_pElement), {});
    // The address words only mark the project modified.
    using namespace zm_driver_pages;
    using Settings = ZMDriverRWTagSettings;
    // The base page appends the common tag fields to these four, so they are not listed here.
    BindTagFields(
        BoundFieldsOf<Settings>([this]() -> Settings& { return m_pElement->GetSettings(); }),
        {
            {"w0", Announce::ModifiedOnly},
            {"w1", Announce::ModifiedOnly},
            {"w2", Announce::ModifiedOnly},
            {"w3", Announce::ModifiedOnly},
        });
    captionDirection();
}

void ZMDriverRWTagEditorWidget::captionDirection()
{
    // The tag's own caption over the direction row's "IO Type:" of registers and queries; the
    // row's text is shown when the fields are bound and again at a language change.
    ApplyTexts(this, "ZMDriverRWTagEditorWidget", {{"lbIOType", QT_TR_NOOP("Direction:")}});
}

void ZMDriverRWTagEditorWidget::changeEvent(QEvent* event)
{
    // The base class goes first, so that the caption set below is the last one written.
    ZMDriverTagEditorPage::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        captionDirection();
}

void ZMDriverRWTagEditorWidget::UpdateProperties()
{
    // On showing, the base page refills the dictionary lists before it calls this, so a stored
    // dictionary id can be matched to an item; an id without one shows as "None".
    FillNameAndComment();
    BlockSignals(true);
    FillTagControls();
    BlockSignals(false);
}

void ZMDriverRWTagEditorWidget::Retranslate()
{
    ApplyTexts(this, "ZMDriverRWTagEditorWidget",
               {{"gbRWGeneral", QT_TR_NOOP("General (Read/Write тег)")},
                {"lbName", QT_TR_NOOP("Name:")},
                {"lbComment", QT_TR_NOOP("Comment:")}});
    // These shared texts are looked up under the base page's name, not this page's, so their
    // translations belong to that context.
    ApplyTexts(this, "ZMDriverTagEditorPage", TagItemsTexts());
    ApplyTexts(this, "ZMDriverTagEditorPage", TagGroupsTexts());
}
