#include "zm_ide/editors/drivers/zm_driver_field_binder.h"

#include "core/settings/zm_settings_field_table.h"
#include "kit/zm_spin_boxes.h"
#include "zm_common/process/zm_assert.h"
#include "zm_ide/widget_controls/zm_number_refusal.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QDoubleValidator>
#include <QEvent>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>
#include <climits>

#include <utility>

namespace zm_driver_pages {

bool ReadNumber(const QString& text, int* value)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    *value = text.toInt(&ok, 10);
    return ok;
}

namespace {

QLineEdit* line(QWidget* control)
{
    auto* edit = qobject_cast<QLineEdit*>(control);
    ZM_ASSERT(edit);
    return edit;
}

QComboBox* combo(QWidget* control)
{
    auto* box = qobject_cast<QComboBox*>(control);
    ZM_ASSERT(box);
    return box;
}

void showLine(QWidget* control, const QString& text)
{
    line(control)->setText(text);
}

bool takeLine(QWidget* control, QString* text)
{
    *text = line(control)->text();
    return true;
}

// A text the line's rule does not take yet (one it will refuse when the edit ends) stores
// nothing. Spaces around the digits are no part of the number, as the refusal reads the line:
// " 12 " is 12, where it once stored nothing and told nothing either.
bool takeLineNumber(QWidget* control, QString* text)
{
    QString typed = line(control)->text().trimmed();
    int position = 0;
    const QValidator* rule = line(control)->validator();
    int value = 0;
    if ((rule && rule->validate(typed, position) != QValidator::Acceptable) ||
        !ReadNumber(typed, &value))
        return false;
    *text = QString::number(value);
    return true;
}

void showComboIndex(QWidget* control, const QString& text)
{
    combo(control)->setCurrentIndex(text.toInt());
}

bool takeComboIndex(QWidget* control, QString* text)
{
    *text = QString::number(combo(control)->currentIndex());
    return true;
}

void showComboText(QWidget* control, const QString& text)
{
    SelectItemText(combo(control), text);
}

void showComboTextKept(QWidget* control, const QString& text)
{
    QComboBox* box = combo(control);
    if (box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        const bool blocked = box->blockSignals(true);
        box->addItem(text);
        box->blockSignals(blocked);
    }
    SelectItemText(box, text);
}

bool takeComboText(QWidget* control, QString* text)
{
    *text = combo(control)->currentText();
    return true;
}

void showComboNumber(QWidget* control, const QString& text)
{
    QComboBox* box = combo(control);
    const int index = box->findText(text);
    if (index >= 0)
        box->setCurrentIndex(index);
}

bool takeComboNumber(QWidget* control, QString* text)
{
    *text = QString::number(combo(control)->currentText().toInt());
    return true;
}

QSpinBox* spin(QWidget* control)
{
    auto* box = qobject_cast<QSpinBox*>(control);
    ZM_ASSERT(box);
    return box;
}

QDoubleSpinBox* doubleSpin(QWidget* control)
{
    auto* box = qobject_cast<QDoubleSpinBox*>(control);
    ZM_ASSERT(box);
    return box;
}

void connectSpin(QWidget* control, QObject* context, std::function<void()> edited)
{
    QObject::connect(spin(control), qOverload<int>(&QSpinBox::valueChanged), context,
                     [edited = std::move(edited)](int) { edited(); });
}

void connectDoubleSpin(QWidget* control, QObject* context, std::function<void()> edited)
{
    QObject::connect(doubleSpin(control), qOverload<double>(&QDoubleSpinBox::valueChanged), context,
                     [edited = std::move(edited)](double) { edited(); });
}

// A stored number past the row's range that the settings keep (one only the editor bounds) is
// shown as it is: the box widens to hold it, so that it neither shows nor stores the end instead.
template <class Box, class T> void holdStored(Box* box, T value)
{
    if (value < box->minimum())
        box->setMinimum(value);
    if (value > box->maximum())
        box->setMaximum(value);
    box->setValue(value);
}

void showSpin(QWidget* control, const QString& text)
{
    holdStored(spin(control), text.toInt());
}

bool takeSpin(QWidget* control, QString* text)
{
    *text = QString::number(spin(control)->value());
    return true;
}

// The box shows every digit the stored value holds: its own decimals, or more where the value
// has more (0.125 from a file in a box of two), since a box rounds its value to its decimals and
// would show, and step from, another number than the one stored.
void showDoubleSpin(QWidget* control, const QString& text)
{
    QDoubleSpinBox* box = doubleSpin(control);
    constexpr char kOwnDecimals[] = "zmOwnDecimals";
    if (!box->property(kOwnDecimals).isValid())
        box->setProperty(kOwnDecimals, box->decimals());
    const double value = text.toDouble();
    const QString digits = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const int point = digits.indexOf(QLatin1Char('.'));
    const int held = point < 0 ? 0 : int(digits.size()) - point - 1;
    box->setDecimals(std::max(box->property(kOwnDecimals).toInt(), held));
    holdStored(box, value);
}

bool takeDoubleSpin(QWidget* control, QString* text)
{
    *text = QString::number(doubleSpin(control)->value(), 'g', 17);
    return true;
}

QTextEdit* textEdit(QWidget* control)
{
    auto* edit = qobject_cast<QTextEdit*>(control);
    ZM_ASSERT(edit);
    return edit;
}

void connectTextEdit(QWidget* control, QObject* context, std::function<void()> edited)
{
    QObject::connect(textEdit(control), &QTextEdit::textChanged, context, std::move(edited));
}

// Set only when it differs: setting the same text again would move the cursor to the start.
void showPlainText(QWidget* control, const QString& text)
{
    if (textEdit(control)->toPlainText() != text)
        textEdit(control)->setPlainText(text);
}

bool takePlainText(QWidget* control, QString* text)
{
    *text = textEdit(control)->toPlainText();
    return true;
}

} // namespace

void ConnectLineEdit(QWidget* control, QObject* context, std::function<void()> edited)
{
    QObject::connect(line(control), &QLineEdit::textChanged, context,
                     [edited = std::move(edited)](const QString&) { edited(); });
}

void ConnectCombo(QWidget* control, QObject* context, std::function<void()> edited)
{
    QObject::connect(combo(control), qOverload<int>(&QComboBox::currentIndexChanged), context,
                     [edited = std::move(edited)](int) { edited(); });
}

void SelectItemText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        box->setCurrentIndex(index);
    if (box->currentIndex() < 0 && box->count() > 0)
        box->setCurrentIndex(0);
}

const ControlConversion kLineText{&ConnectLineEdit, &showLine, &takeLine};
const ControlConversion kLineNumber{&ConnectLineEdit, &showLine, &takeLineNumber};
const ControlConversion kComboIndex{&ConnectCombo, &showComboIndex, &takeComboIndex};
const ControlConversion kComboText{&ConnectCombo, &showComboText, &takeComboText};
const ControlConversion kComboTextKept{&ConnectCombo, &showComboTextKept, &takeComboText};
const ControlConversion kComboNumber{&ConnectCombo, &showComboNumber, &takeComboNumber};
const ControlConversion kSpinValue{&connectSpin, &showSpin, &takeSpin};
const ControlConversion kDoubleSpinValue{&connectDoubleSpin, &showDoubleSpin, &takeDoubleSpin};
const ControlConversion kPlainText{&connectTextEdit, &showPlainText, &takePlainText};

const ControlConversion* ConversionOf(zm_settings::ControlKind kind)
{
    using K = zm_settings::ControlKind;
    switch (kind) {
    case K::Line:
        return &kLineText;
    case K::NumberLine:
        return &kLineNumber;
    case K::Spin:
        return &kSpinValue;
    case K::DoubleSpin:
        return &kDoubleSpinValue;
    case K::IndexCombo:
        return &kComboIndex;
    case K::PlainText:
        return &kPlainText;
    case K::Check:
    case K::Combo:
    case K::None:
        break;
    }
    return nullptr;
}

bool TakeRow(const BoundFields& fields, FieldBinding& binding)
{
    const zm_settings::FieldRow* row = fields.row ? fields.row(binding.key) : nullptr;
    if (row == nullptr || row->Control() == zm_settings::ControlKind::None)
        return false;
    binding.row = row;
    binding.control = row->ControlName();
    if (binding.conversion == nullptr)
        binding.conversion = ConversionOf(row->Control());
    return binding.conversion != nullptr;
}

namespace {

// The whole numbers of a row in decimal digits, without a sign where the row takes no negative
// number, never with a plus or a separator of thousands. Every key stays: a text it cannot take
// ("1e3", "0x1F", "-5", "12,5") shows as typed and is told at the end of the edit
// (UnfitLineRefusal), where a dropped key once left another number ("1e3" as 13).
class RowNumbers : public QIntValidator
{
public:
    RowNumbers(int lowest, int highest, QObject* parent) : QIntValidator(lowest, highest, parent)
    {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        setLocale(c);
    }
    State validate(QString& text, int& position) const override
    {
        QString probe = withoutSignOfZero(text);
        const State state = QIntValidator::validate(probe, position);
        if (state == Acceptable && !Takes(text))
            return Intermediate;
        return state == Invalid ? Intermediate : state;
    }
    // Whether text is a number of the row, as the field stores it.
    bool Takes(QString text) const
    {
        text = withoutSignOfZero(text);
        int position = 0;
        int value = 0;
        return QIntValidator::validate(text, position) == Acceptable &&
               !text.contains(QLatin1Char('+')) &&
               !(bottom() >= 0 && text.contains(QLatin1Char('-'))) && ReadNumber(text, &value);
    }

private:
    // Zero typed with a minus sign ("-0", "-00") is the zero it is, also where the row takes no
    // negative number.
    static QString withoutSignOfZero(const QString& text)
    {
        static const QRegularExpression signedZero(QStringLiteral("^-0+$"));
        return signedZero.match(text).hasMatch() ? text.mid(1) : text;
    }
};

// The row's label text, translated now, which names the field in a refusal.
QString fieldTitle(const zm_settings::FieldRow& row)
{
    return QCoreApplication::translate("QObject", row.LabelText());
}

// A number line of the row's whole numbers shows one it cannot hold (a fraction, one past the
// range) as typed and stores nothing of it; when the edit ends on it (Return, the focus
// leaving) the line takes back the text it had when the edit began, which its keys may have
// changed on the way (7000 of 70000), and the status bar says why. An emptied line stores
// nothing either and is taken back alike, so that it never shows nothing over the number kept
// (and the next refusal does not take the line back to nothing over a number its keys stored).
class UnfitLineRefusal : public QObject
{
public:
    UnfitLineRefusal(QLineEdit* line, const zm_settings::FieldRow& row, const RowNumbers* numbers)
        : QObject(line), m_pLine(line), m_Row(row), m_pNumbers(numbers), m_sStart(line->text())
    {
        line->installEventFilter(this);
        connect(line, &QLineEdit::textEdited, this,
                [this] { m_bEmptied = m_pLine->text().isEmpty(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_pLine)
            return false;
        const auto* key =
            event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        if (event->type() == QEvent::FocusIn) {
            m_sStart = m_pLine->text();
            m_Project.Take();
        } else if (event->type() == QEvent::FocusOut ||
                   (key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)))
            finished();
        return false;
    }

private:
    void finished()
    {
        const QString typed = m_pLine->text().trimmed();
        const QLocale& locale = m_pNumbers->locale();
        const int lowest = m_pNumbers->bottom();
        const int highest = m_pNumbers->top();
        const bool emptied = typed.isEmpty() && m_bEmptied && !m_sStart.isEmpty();
        if (emptied || (!typed.isEmpty() && !m_pNumbers->Takes(typed))) {
            m_pLine->setText(m_sStart);
            m_Project.TakenBack();
            zm_drops::TellNumberRefusal(
                m_pLine, fieldTitle(m_Row),
                emptied ? zm_drops::EmptyLineRefusal()
                        : zm_spin_text::RefusalWhole(locale, lowest, highest, typed),
                m_sStart);
        }
        m_sStart = m_pLine->text();
        m_bEmptied = false;
        m_Project.Take();
    }

    QLineEdit* m_pLine;
    const zm_settings::FieldRow& m_Row;
    const RowNumbers* m_pNumbers;
    QString m_sStart;
    bool m_bEmptied = false; // the engineer's keys left the line empty
    zm_drops::EditStart m_Project;
};

// A number line takes the row's numbers: a validator of its own kind (the limits' decimals) gets
// the row's ends, a line without one the row's whole numbers in the C locale the fields are read
// in. A pattern of the page's (a port's digits without a leading zero) stays; the rows' test
// holds it to the row's ends.
void limitLine(QLineEdit* edit, const zm_settings::FieldRow& row)
{
    const QValidator* given = edit->validator();
    if (auto* decimals = qobject_cast<const QDoubleValidator*>(given)) {
        const_cast<QDoubleValidator*>(decimals)->setRange(row.Lowest(), row.Highest(),
                                                          decimals->decimals());
        return;
    }
    const auto whole = [](double end) {
        return int(qBound(double(INT_MIN), end, double(INT_MAX)));
    };
    if (auto* numbers = qobject_cast<const QIntValidator*>(given)) {
        const_cast<QIntValidator*>(numbers)->setRange(whole(row.Lowest()), whole(row.Highest()));
        return;
    }
    if (given != nullptr)
        return;
    auto* numbers = new RowNumbers(whole(row.Lowest()), whole(row.Highest()), edit);
    edit->setValidator(numbers);
    new UnfitLineRefusal(edit, row, numbers);
}

// A spin box made from a row refuses, and tells, a number it cannot hold (zm_number_refusal.h).
template <class Box> void refuseUnfitNumbers(QWidget* control, const zm_settings::FieldRow& row)
{
    auto* box = dynamic_cast<Box*>(control);
    ZM_ASSERT(box);
    zm_drops::RefuseUnfitNumbers(box, [&row] { return fieldTitle(row); });
}

void limitControl(const zm_settings::FieldRow& row, QWidget* control)
{
    using K = zm_settings::ControlKind;
    const K kind = row.Control();
    if (kind == K::Spin) {
        auto* box = qobject_cast<QSpinBox*>(control);
        ZM_ASSERT(box);
        box->setRange(int(row.Lowest()), int(row.Highest()));
        refuseUnfitNumbers<ZMSpinBox>(control, row);
    } else if (kind == K::DoubleSpin) {
        auto* box = qobject_cast<QDoubleSpinBox*>(control);
        ZM_ASSERT(box);
        box->setRange(row.Lowest(), row.Highest());
        refuseUnfitNumbers<ZMDoubleSpinBox>(control, row);
    } else if (kind == K::NumberLine) {
        auto* edit = qobject_cast<QLineEdit*>(control);
        ZM_ASSERT(edit);
        if (row.HasRange())
            limitLine(edit, row);
    } else if (kind == K::IndexCombo) {
        // The items are the places 0 to the row's highest; their texts come from the page.
        auto* box = qobject_cast<QComboBox*>(control);
        ZM_ASSERT(box && row.Lowest() == 0);
        const int count = int(row.Highest()) + 1;
        while (box->count() < count)
            box->addItem(QString());
        while (box->count() > count)
            box->removeItem(box->count() - 1);
    }
}

} // namespace

void ShowRow(const zm_settings::FieldRow& row, QWidget* control, QWidget* label)
{
    limitControl(row, control);
    ShowRowText(row, control, label);
}

void ShowRowText(const zm_settings::FieldRow& row, QWidget* control, QWidget* label)
{
    const QString text = QCoreApplication::translate("QObject", row.LabelText());
    if (auto* shown = qobject_cast<QLabel*>(label))
        shown->setText(text);
    else if (auto* titled = qobject_cast<QGroupBox*>(label))
        titled->setTitle(text);
    else if (auto* box = qobject_cast<QAbstractButton*>(control))
        box->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
}

FieldBinder::FieldBinder(std::vector<QWidget*> controls, QObject* context, BoundFields fields,
                         std::vector<FieldBinding> bindings, std::function<void(Announce)> announce)
    : m_Fields(std::move(fields)), m_lBindings(std::move(bindings)),
      m_lControls(std::move(controls)), m_Announce(std::move(announce))
{
    ZM_ASSERT(m_lControls.size() == m_lBindings.size());
    for (std::size_t i = 0; i < m_lBindings.size(); ++i) {
        QString present;
        const bool keyInTable = m_Fields.text(m_lBindings[i].key, &present);
        if (!keyInTable)
            qCritical("The settings have no field \"%s\" for the control %s", m_lBindings[i].key,
                      m_lBindings[i].control);
        ZM_ASSERT(keyInTable);
        m_lBindings[i].conversion->connect(m_lControls[i], context, [this, i] { edited(i); });
    }
}

void FieldBinder::Fill() const
{
    for (std::size_t i = 0; i < m_lBindings.size(); ++i) {
        QString text;
        if (!m_Fields.text(m_lBindings[i].key, &text))
            continue;
        // What the control shows may be rounded (a limit in six digits): it must not come back
        // as an edit.
        const bool blocked = m_lControls[i]->blockSignals(true);
        m_lBindings[i].conversion->show(m_lControls[i], text);
        m_lControls[i]->blockSignals(blocked);
    }
}

void FieldBinder::edited(std::size_t i) const
{
    const FieldBinding& binding = m_lBindings[i];
    QString typed;
    QString present;
    if (!binding.conversion->take(m_lControls[i], &typed) ||
        !m_Fields.text(binding.key, &present) || typed == present)
        return;
    // Only a value that changed is announced: a refused text leaves the field, and a number
    // spelt otherwise ("1.50" for "1.5") reads as the value it had.
    QString now;
    if (m_Fields.take(binding.key, typed) && m_Fields.text(binding.key, &now) && now != present)
        m_Announce(binding.announce);
}

} // namespace zm_driver_pages
