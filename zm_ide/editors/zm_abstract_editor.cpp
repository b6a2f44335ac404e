/*
 * Runs an editor's closing handshake and its first steps on screen: DestroyEditor emits onDestroy,
 * which runs the stored closing handler, and showEvent prepares the element's configuration before
 * showing its properties.
 */
#include "zm_ide/editors/zm_abstract_editor.h"

#include "core/base/zm_core_base_element.h"
#include "core/base/zm_core_config_container.h"

ZMAbstractEditor::ZMAbstractEditor(ZMCoreBaseElement* element, QWidget* parent)
    : QWidget(parent), m_pElement(element)
{
    // Direct: the element must have let go before anything deletes the editor.
    connect(
        this, &ZMAbstractEditor::onDestroy, this,
        [this] {
            if (m_Closing) {
                // The handler is moved out and the member cleared before the call, so a nested
                // onDestroy finds nothing to run twice.
                const std::function<void()> closing = std::move(m_Closing);
                m_Closing = nullptr;
                closing();
            }
        },
        Qt::DirectConnection);
}

void ZMAbstractEditor::SetClosingHandler(std::function<void()> handler)
{
    m_Closing = std::move(handler);
}

void ZMAbstractEditor::DestroyEditor()
{
    emit onDestroy();
}

void ZMAbstractEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_bReleased)
        return;
    if (ZMCoreBaseElement* element = GetEditorElement()) {
        ZMCoreConfigContainer::instance()->InitConfig(element);
        element->ShowProperties({});
    }
    // Both signals go out on each show, with false too, so listeners also learn which panels do
    // not apply.
    emit onWantShowScreenPanels(IsScreen(), m_pOwner);
    emit onWantShowProgramFBDPanels(IsProgramFBD(), m_pOwner);
}
