#pragma once

// The basic input widgets the value editors and the development environment's forms are built
// from. A value editor (every *EditorControl) is a plain QWidget that takes its value as text with
// SetValue, gives it back with GetValue and says with onCommitAndClose() that the engineer has
// finished; its host (the property sheet's editor factory, a table delegate) then reads the text
// and closes it.
//
// m_Data: a value the caller lets the widget stand for; the widget never reads or writes it.
// Ownership: every widget belongs to its Qt parent.
// Thread: GUI thread only. Deferred steps are single-shot timers bound to the widget, so nothing
// fires after the widget is gone.
// Errors: none reported.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QVariant>

// A line edit that selects its whole text whenever it receives the focus, also when a click gave
// it and placed the cursor.
class ZMLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ZMLineEdit(QWidget* parent = nullptr);
    void SetText(const QString& text) { setText(text); }
    // Gives the field the focus; the focus handling then selects the text.
    void selectText();

    QVariant m_Data;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The focus came and its selection of the whole text is still to be made.
    bool m_bSelectPending = false;
};

// The combo box of the value editors. It watches the events of the whole program while it
// exists: Return, Enter or Escape anywhere, or a mouse press outside its list's rectangle, ends the
// edit (onCommitAndClose()); choosing an entry ends it too. Escape keeps the entry shown, as Return
// does. Its list opens by itself 300 ms after it is shown.
class ZMComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ZMComboBox(QWidget* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    QVariant m_Data;

signals:
    void popupClosed();
    void onCommitAndClose();

public slots:
    void closeEditor();

protected:
    void showEvent(QShowEvent* event) override;
};

// A combo box that says its list is about to open, so that its owner can refill it first.
class ZMComboBox1 : public QComboBox
{
    Q_OBJECT

public:
    explicit ZMComboBox1(QWidget* parent = nullptr) : QComboBox(parent) {}
    void showPopup() override;

signals:
    void onAboutToShowPopup();
};

class ZMRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit ZMRadioButton(QWidget* parent = nullptr) : QRadioButton(parent) {}
    ZMRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

    QVariant m_Data;
};

class ZMToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit ZMToolButton(QWidget* parent = nullptr) : QToolButton(parent) {}

    QVariant m_Data;
};

class ZMVariableButton : public QPushButton
{
public:
    explicit ZMVariableButton(QWidget* parent = nullptr) : QPushButton(parent) {}
    ZMVariableButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}
    ZMVariableButton(const QIcon& icon, const QString& text, QWidget* parent)
        : QPushButton(icon, text, parent)
    {
    }

    QVariant m_Data;
};

// A label drawn as a rounded caption on a grey gradient, at least 24 pixels high.
class ZMStyledLabel1 : public QLabel
{
    Q_OBJECT

public:
    explicit ZMStyledLabel1(QWidget* parent = nullptr);
    // The text is shown after one blank.
    ZMStyledLabel1(const QString& text, QWidget* parent);

protected:
    void enterEvent(QEvent* event) override { QLabel::enterEvent(event); }
    void leaveEvent(QEvent* event) override { QLabel::leaveEvent(event); }
};

// A slider that draws one tick per value of a range starting at 1.
class ZMSettingsSlider : public QSlider
{
    Q_OBJECT

public:
    explicit ZMSettingsSlider(QWidget* parent = nullptr) : QSlider(parent) {}
    ZMSettingsSlider(Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The zoom slider of the editors' tool bars; its owner keeps the last value and the point to zoom
// around in the public members.
class ZMScaleSlider : public QSlider
{
    Q_OBJECT

public:
    // Styled as the editors' zoom slider.
    explicit ZMScaleSlider(QWidget* parent = nullptr);
    // Unstyled.
    ZMScaleSlider(Qt::Orientation orientation, QWidget* parent);

    int m_LastValue = 100;
    QPoint m_ZoomPoint;
    bool m_ZoomAtPoint = false;
};
