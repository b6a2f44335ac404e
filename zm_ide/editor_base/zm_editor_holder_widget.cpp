/*
 * Builds a page from an outer layout without margins and an inner one that takes the editor.
 */
#include "zm_ide/editor_base/zm_editor_holder_widget.h"

#include "zm_common/process/zm_assert.h"

#include <QVBoxLayout>

ZMEditorHolderWidget::ZMEditorHolderWidget(ZMCoreBaseElement* owner, QWidget* parent)
    : QWidget(parent), m_pOwner(owner)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ZMEditorHolderWidget"));
    resize(743, 647);
    setWindowTitle(QStringLiteral("Form"));
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout_2"));
    outer->setSpacing(6);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pInner = new QVBoxLayout;
    m_pInner->setObjectName(QStringLiteral("verticalLayout"));
    outer->addLayout(m_pInner);
}

void ZMEditorHolderWidget::SetEditor(QWidget* editor)
{
    // The inner layout's item count, not m_pEditor, tells whether an editor is already here.
    ZM_ASSERT(m_pInner->count() == 0 &&
              "zm_ide/editor_base/zm_editor_holder_widget: second editor");
    m_pEditor = editor;
    // As a child of this page, the editor is deleted by Qt together with it.
    editor->setParent(this);
    m_pInner->addWidget(editor);
}
