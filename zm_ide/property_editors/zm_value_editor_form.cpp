/*
 * Supplies the parts that value editors share: the layout around a single input widget and two
 * event filters for the moments after an editor opens. Each filter acts once, on the first
 * matching event, and is a child of the widget that receives the keys, so callers create it and
 * keep no pointer.
 */
#include "zm_ide/property_editors/zm_value_editor_form.h"

#include <QAbstractSpinBox>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace zm_value_editors {

namespace {

// Watches the field for its first double-click or key press, whichever comes first, and goes.
class OpeningDoubleClick : public QObject
{
public:
    OpeningDoubleClick(QWidget* keys, QWidget* mouse, std::function<void()> selectAll)
        : QObject(keys), m_pMouse(mouse), m_SelectAll(std::move(selectAll))
    {
        keys->installEventFilter(this);
        if (mouse != keys)
            mouse->installEventFilter(this);
    }

    // The double-click is consumed, since the field's own handling would select just one word in
    // place of the whole text. A key press ends the watch but passes on to the field, so a
    // double-click after typing works as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            done();
        } else if (event->type() == QEvent::MouseButtonDblClick &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            m_SelectAll();
            done();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // The filters come off at once so that no further event gets in before the deletion. That is
    // deferred because the object is still inside its own eventFilter.
    void done()
    {
        parent()->removeEventFilter(this);
        if (m_pMouse)
            m_pMouse->removeEventFilter(this);
        deleteLater();
    }

    // The mouse widget may be destroyed before the key widget that owns this object, hence the
    // guarded pointer.
    QPointer<QWidget> m_pMouse;
    std::function<void()> m_SelectAll;
};

} // namespace

void BuildForm(QWidget* editor, const char* className, QSize size, LayoutKind kind, QWidget* input)
{
    if (editor->objectName().isEmpty())
        editor->setObjectName(QLatin1String(className));
    editor->setWindowTitle(QStringLiteral("Form"));
    editor->resize(size);
    // This kind returns early and leaves the input's own size policy alone; the others make it
    // expand both ways.
    if (kind == LayoutKind::S) {
        auto* layout = new QVBoxLayout(editor);
        layout->setObjectName(QStringLiteral("verticalLayout"));
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(input);
        return;
    }
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A new policy starts without the height-for-width flag, so it is carried over from the input.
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

// Searches all descendants and gives null if the box holds no line edit.
QLineEdit* SpinBoxLineEdit(QAbstractSpinBox* box)
{
    return box->findChild<QLineEdit*>();
}

BeforeFirstKey::BeforeFirstKey(QWidget* keys, std::function<void()> before)
    : QObject(keys), m_Before(std::move(before))
{
    keys->installEventFilter(this);
}

bool BeforeFirstKey::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !m_bTyped) {
        // The flag is set and the filter removed before the callback, so a key event it causes
        // cannot start it again. The key itself then goes on to the field and meets the state the
        // callback left.
        m_bTyped = true;
        watched->removeEventFilter(this);
        m_Before();
    }
    return QObject::eventFilter(watched, event);
}

void SelectAllOnOpeningDoubleClick(QWidget* keys, QWidget* mouse, std::function<void()> selectAll)
{
    new OpeningDoubleClick(keys, mouse, std::move(selectAll));
}

} // namespace zm_value_editors
