/*
 * Binds the shared dictionary editor to a bit message dictionary. The constructor casts the
 * element to its bit type, then hands the base class the dictionary, a bit model over the base's
 * row list and a matching delegate. Rows are read from and written back to the element's settings
 * through the two functions at the end.
 */
#include "zm_ide/editors/messages/zm_message_dictionary_bit_editor_widget.h"

#include "core/elements/zm_core_message_dictionary_elements.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/editors/messages/zm_message_dictionary_bit_model.h"

namespace {

ZMCoreMessageDictionaryBitElement* Dictionary(ZMCoreBaseElement* element)
{
    // An element of another type, or null, gives a null pointer here and ends the program at the
    // assertion.
    auto* m_pElement = dynamic_cast<ZMCoreMessageDictionaryBitElement*>(element);
    ZM_ASSERT(m_pElement);
    return m_pElement;
}

} // namespace

ZMMessageDictionaryBitEditorWidget::ZMMessageDictionaryBitEditorWidget(ZMCoreBaseElement* element,
                                                                       QWidget* parent)
    : ZMMessageDictionaryBaseEditorWidget(
          element, {false, false, &ZM_ADDITIONAL_CLIPBOARD_DATA_MESSAGE_DICTIONARY, true},
          "ZMMessageDictionaryBitEditorWidget", parent),
      m_pElement(Dictionary(element))
{
    setObjectName(QStringLiteral("ZMMessageDictionaryBitEditorWidget"));
    setDictionary(m_pElement);
    setUp(new ZMMessageDictionaryBitModel(rows(), this), new ZMMessageDictionaryBitDelegate(this));
}

QList<ZMDictionaryMessageItem> ZMMessageDictionaryBitEditorWidget::settingsRows() const
{
    return m_pElement->GetSettings()->GetMessagesList();
}

void ZMMessageDictionaryBitEditorWidget::setSettingsRows(const QList<ZMDictionaryMessageItem>& rows)
{
    m_pElement->GetSettings()->SetMessagesList(rows);
}
