/*
 * Lays out the read/write driver page from a name and comment group and the external sources
 * group. The driver's settings are themselves used as external data settings, so the external
 * sources' bindings are the only ones the page needs; name and comment are filled separately by
 * the frame.
 */
#include "zm_ide/editors/drivers/zm_driver_rw_editor_widget.h"

#include "core/elements/zm_core_driver_rw_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/drivers/zm_driver_bound_fields.h"
#include "zm_ide/editors/drivers/zm_driver_editor_forms.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace zm_driver_forms;

ZMDriverRWEditorWidget::ZMDriverRWEditorWidget(ZMCoreBaseElement* element, QWidget* parent)
    : ZMDriverEditorPage(element, parent), m_pElement(dynamic_cast<ZMCoreDriverRWElement*>(element))
{
    // A null here means an element of another type; ExternalData and the binding's lambda rely on
    // the pointer.
    ZM_ASSERT(m_pElement);
    setObjectName(QStringLiteral("ZMDriverRWEditorWidget"));
    QBoxLayout* body = ScrollBody(this, "RWDriverWidget");
    QGroupBox* general = Group(this, "gbRWDriverGeneral");
    auto* column = new QVBoxLayout(general);
    column->addWidget(Label(general, "lbName"));
    column->addWidget(Line(general, "leName"));
    column->addWidget(Label(general, "lbComment"));
    column->addWidget(CommentRow(general));
    body->addWidget(general);
    body->addWidget(ExternalSourcesGroup(this));
    body->addStretch(1);
    Retranslate();
    // Comes after both groups are built, because the controls are looked up by name.
    SetUpFrame(
        NamedWidgets({"leName", "leComment", "leBindingIP", "leClientIPAddress", "leClientPort"}),
        {});
    using Settings = ZMExternalDataSettings;
    BindFields(zm_driver_pages::BoundFieldsOf<Settings>(
                   [this]() -> Settings& { return m_pElement->GetSettings(); }),
               ExternalSourcesBindings());
}

ZMExternalDataSettings* ZMDriverRWEditorWidget::ExternalData()
{
    // The whole settings object is handed out, where the Modbus TCP page gives one member of it.
    return &m_pElement->GetSettings();
}

void ZMDriverRWEditorWidget::UpdateProperties()
{
    // The pair encloses the whole fill, so that values being shown are not taken for edits.
    BlockSignals(true);
    FillNameAndComment();
    FillBoundFields();
    FillExternalSources();
    BlockSignals(false);
}

void ZMDriverRWEditorWidget::Retranslate()
{
    ApplyTexts(this, "ZMDriverRWEditorWidget",
               {{"gbRWDriverGeneral", QT_TR_NOOP("General (Read/Write Driver)")},
                {"lbName", QT_TR_NOOP("Name:")},
                {"lbComment", QT_TR_NOOP("Comment:")},
                {"gbExternalSourses", QT_TR_NOOP("External sources")}});
}
