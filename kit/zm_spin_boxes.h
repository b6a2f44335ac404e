#pragma once

// Spin boxes that select their whole text when they receive the keyboard focus, also when a mouse
// click gave it and placed the text cursor: 10 ms after the focus arrives they focus their inner
// line edit and select all of it.
//
// Thread: GUI thread only.

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QVariant>

class ZMSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit ZMSpinBox(QWidget* parent = nullptr);

    // The value the caller lets this field stand for; the widget never reads or writes it.
    QVariant m_Data;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

class ZMDoubleSpinBox : public QDoubleSpinBox
{
public:
    explicit ZMDoubleSpinBox(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};
