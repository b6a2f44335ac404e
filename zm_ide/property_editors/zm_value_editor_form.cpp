#include "zm_ide/property_editors/zm_value_editor_form.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QWidget>

namespace zm_value_editors {

void BuildForm(QWidget* editor, const char* className, QSize size, LayoutKind kind, QWidget* input)
{
    if (editor->objectName().isEmpty())
        editor->setObjectName(QLatin1String(className));
    editor->setWindowTitle(QStringLiteral("Form"));
    editor->resize(size);
    if (kind == LayoutKind::S) {
        auto* layout = new QVBoxLayout(editor);
        layout->setObjectName(QStringLiteral("verticalLayout"));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(input);
        return;
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(input->sizePolicy().hasHeightForWidth());
    input->setSizePolicy(policy);
    QBoxLayout* outer = nullptr;
    QBoxLayout* inner = nullptr;
    if (kind == LayoutKind::H) {
        outer = new QHBoxLayout(editor);
        outer->setObjectName(QStringLiteral("horizontalLayout"));
        outer->setSpacing(0);
        inner = new QVBoxLayout;
        inner->setObjectName(QStringLiteral("verticalLayout"));
    } else if (kind == LayoutKind::V) {
        outer = new QVBoxLayout(editor);
        outer->setObjectName(QStringLiteral("verticalLayout_2"));
        inner = new QVBoxLayout;
        inner->setObjectName(QStringLiteral("verticalLayout"));
    } else {
        outer = new QVBoxLayout(editor);
        outer->setObjectName(QStringLiteral("verticalLayout"));
        inner = new QHBoxLayout;
        inner->setObjectName(QStringLiteral("horizontalLayout"));
    }
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(inner);
    inner->addWidget(input);
}

QLineEdit* SpinBoxLineEdit(QAbstractSpinBox* box)
{
    return box->findChild<QLineEdit*>();
}

} // namespace zm_value_editors
