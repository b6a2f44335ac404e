#pragma once

// Spin boxes that select their whole text when they receive the keyboard focus, also when a mouse
// click gave it and placed the text cursor: 10 ms after the focus arrives they focus their inner
// line edit and select all of it.
//
// A plain spin box drops the key that would make its text a number it cannot hold, so "1.5" in a
// whole-number box becomes 15, "70000" in a 16-bit one 7000, "1e3" 13 and "0x1F" 1, without a
// word. These boxes keep every key: a text they cannot take shows as typed, and when the edit
// ends on it the box gives back the value the edit began with and says why beside itself in a
// note that stays while the keyboard moves on (zm_refusal_note.h), or, for a host that tells
// refusals itself (KeepTypedNumbers), leaves Refusal() for it to tell (zm_spin_text names the
// numbers and the reasons); nothing the keys made on the way is kept. An edit that ends on an
// emptied box is refused alike: the value it began with comes back and the refusal says that an
// empty field is no number.
//
// Thread: GUI thread only.

#include <QDoubleSpinBox>
#include <QLocale>
#include <QSpinBox>
#include <QVariant>

namespace zm_spin_text {

// Whether text, typed into box, reads as a number the box cannot hold: outside its range, with
// more decimals than it shows, or with a fraction at all in a whole-number box shown in decimal
// (a floating box that shows no decimals is one).
bool Unfit(const QSpinBox& box, const QString& text);
bool Unfit(const QDoubleSpinBox& box, const QString& text);

// Why refused, a number Unfit found, is not taken ("... is outside the range lowest to highest",
// "... is not a whole number", "... has more decimals than the 2 this field takes"); empty for
// an empty refused.
QString Refusal(const QSpinBox& box, const QString& refused, const QString& lowest,
                const QString& highest);
QString Refusal(const QDoubleSpinBox& box, const QString& refused, const QString& lowest,
                const QString& highest);
// Why an edit that ended on a field its keys emptied is not taken.
QString EmptiedRefusal();
// The same for a whole-number field that is no spin box (a number line), read in locale.
bool UnfitWhole(const QLocale& locale, int lowest, int highest, const QString& text);
QString RefusalWhole(const QLocale& locale, int lowest, int highest, const QString& refused);
// The same for a field of numbers with decimals that is no spin box (a limit line).
QString RefusalDecimal(const QLocale& locale, double lowest, double highest, int decimals,
                       const QString& refused);

} // namespace zm_spin_text

class ZMSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit ZMSpinBox(QWidget* parent = nullptr);

    // The value the caller lets this field stand for; the widget never reads or writes it.
    QVariant m_Data;

    // As ZMDoubleSpinBox's: the host tells the refusals itself (Refusal() says why the edit that
    // ended on a number the box cannot hold fell back, or would fall back while the text is
    // still shown).
    void KeepTypedNumbers();
    QString Refusal() const;
    // As ZMDoubleSpinBox's: the number last refused shown as typed again, selected.
    void ShowRefusedAgain();

    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    int valueFromText(const QString& text) const override;

private:
    QString refused() const;
    bool takes(QString text) const;
    QString zeroWithoutSign(const QString& text) const;

    bool m_bHostTells = false;
    bool m_bEmptied = false;
    int m_Start = 0;
    mutable QString m_sRefused;
};

class ZMDoubleSpinBox : public QDoubleSpinBox
{
public:
    explicit ZMDoubleSpinBox(QWidget* parent = nullptr);

    // The host tells the refusals itself: Refusal() says why until the next key, and the box
    // shows no reason of its own.
    void KeepTypedNumbers();
    QString Refusal() const;
    // Shows the number last refused as typed again, selected (the box fell back to its last
    // value, which its keys may have made on the way: 300000000 of 3000000000).
    void ShowRefusedAgain();

    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

protected:
    void focusInEvent(QFocusEvent* event) override;
    double valueFromText(const QString& text) const override;

private:
    QString refused() const;
    bool takes(QString text) const;
    QString zeroWithoutSign(const QString& text) const;

    bool m_bHostTells = false;
    bool m_bEmptied = false;
    double m_Start = 0;
    mutable QString m_sRefused;
};
