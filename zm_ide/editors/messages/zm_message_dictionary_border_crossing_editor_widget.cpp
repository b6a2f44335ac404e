/*
 * Connects the shared dictionary editor to a border-crossing element: the constructor checks the
 * element and builds the model and delegate, and the two overrides move rows between the editor
 * and the element's settings.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_border_crossing_editor_widget.h"

#include "core/elements/zm_core_message_dictionary_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/messages/zm_message_dictionary_border_crossing_model.h"

namespace {

ZMCoreMessageDictionaryBorderCrossingElement* Dictionary(ZMCoreBaseElement* element)
{
    auto* m_pElement = dynamic_cast<ZMCoreMessageDictionaryBorderCrossingElement*>(element);
    // The cast gives null for an element of another kind, which the assertion catches.
    ZM_ASSERT(m_pElement);
    return m_pElement;
}

} // namespace

ZMMessageDictionaryBorderCrossingEditorWidget::ZMMessageDictionaryBorderCrossingEditorWidget(
    ZMCoreBaseElement* element, QWidget* parent)
    : ZMMessageDictionaryBaseEditorWidget(
          element, {false, false, &ZM_ADDITIONAL_CLIPBOARD_DATA_MESSAGE_DICTIONARY, true},
          "ZMMessageDictionaryBorderCrossingEditorWidget", parent),
      m_pElement(Dictionary(element))
{
    setObjectName(QStringLiteral("ZMMessageDictionaryBorderCrossingEditorWidget"));
    // This setup runs here, not in the base constructor, where m_pElement is not yet set and
    // virtual calls would not reach the overrides below.
    setDictionary(m_pElement);
    setUp(new ZMMessageDictionaryBorderCrossingModel(rows(), this),
          new ZMMessageDictionaryBorderCrossingDelegate(this));
}

QList<ZMDictionaryMessageItem> ZMMessageDictionaryBorderCrossingEditorWidget::settingsRows() const
{
    return m_pElement->GetSettings()->GetMessagesList();
}

void ZMMessageDictionaryBorderCrossingEditorWidget::setSettingsRows(
    const QList<ZMDictionaryMessageItem>& rows)
{
    m_pElement->GetSettings()->SetMessagesList(rows);
}
