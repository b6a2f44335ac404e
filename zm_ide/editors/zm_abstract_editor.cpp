#include "zm_ide/editors/zm_abstract_editor.h"

ZMAbstractEditor::ZMAbstractEditor(ZMCoreBaseElement* element, QWidget* parent)
    : QWidget(parent), m_pElement(element)
{
    // Direct: the element must have let go before anything deletes the editor.
    connect(
        this, &ZMAbstractEditor::onDestroy, this,
        [this] {
            if (m_Closing) {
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
