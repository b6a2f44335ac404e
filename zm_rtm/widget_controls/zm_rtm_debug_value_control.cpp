/*
 * Shows one of five editors for a data dimension and turns its text into a number, or into a
 * refusal with a reason. UpdateWidget picks the editor and rewrites the integer texts in the new
 * coding; ReadValue, ReadValueAs and GetValue read the editor that is not hidden. Validators judge
 * the text while it is typed, mostly without dropping keys, and the reading methods decide on the
 * finished text, passing whole numbers to readInteger. The stored coding and dimension say how the
 * present text is to be read, so they change only after the integer texts are rewritten.
 */
#include "zm_rtm/widget_controls/zm_rtm_debug_value_control.h"

#include "zm_common/process/zm_assert.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Accepts zeros and ones of any length, and the empty text too. Set directly on the bit editor it
// makes the line edit drop other keys; wrapped in KeepingKeys, for binary integers, it lets them
// stand.
class ZMBinValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        for (QChar c : input)
            if (c != QLatin1Char('0') && c != QLatin1Char('1'))
                return Invalid;
        return Acceptable;
    }
};

// Keeps every key typed into a number editor: a text its rule refuses shows as typed, and Send
// refuses it with the reason (ReadValue), where the dropped key once sent another number ("1e3"
// as 13, "0x1F" as 1, "-5" as 5).
class KeepingKeys : public QValidator
{
public:
    // Takes over the rule: as a child it is deleted together with this validator.
    KeepingKeys(QValidator* rule, QObject* parent) : QValidator(parent), m_pRule(rule)
    {
        rule->setParent(this);
    }
    State validate(QString& text, int& position) const override
    {
        const State state = m_pRule->validate(text, position);
        // A line edit drops a key only on Invalid, so Intermediate lets the text stand. It is
        // still not Acceptable, so the edit holds back returnPressed until the text meets the
        // rule.
        return state == Invalid ? Intermediate : state;
    }

private:
    QValidator* m_pRule;
};

QValidator* regexValidator(const char* pattern, QObject* parent)
{
    return new KeepingKeys(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern))), parent);
}

QValidator* validatorFor(bool isSigned, CZMDataCoding coding, QObject* parent)
{
    switch (coding) {
    case zmdcDec:
        // QIntValidator knows only the range of int, yet a LINT such as 3000000000 can still be
        // typed, since KeepingKeys softens the refusal; the true range is checked in readInteger.
        return isSigned ? new KeepingKeys(new QIntValidator, parent)
                        : regexValidator("([0-9])+", parent);
    case zmdcHex:
        return regexValidator("([0-9a-fA-F])+", parent);
    case zmdcBin:
        return new KeepingKeys(new ZMBinValidator(nullptr), parent);
    }
    // Reached only for a coding outside the three cases; setIntegerValidators then leaves the
    // present validator in place.
    return nullptr;
}

QLineEdit* lineEdit(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(QStringLiteral("0"), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumSize(200, 0);
    return edit;
}

// The range a decimal text must lie in for an integer dimension.
bool inRange(long double number, CZMDataDimension dimension)
{
    // Negative numbers arrive here unchanged, so the unsigned cases need their lower bound: -5 for
    // dtUINT is refused by it. The default case takes the full unsigned 64-bit range.
    switch (dimension) {
    case dtSINT:
        return number >= -128 && number <= 127;
    case dtUSINT:
        return number >= 0 && number <= 255;
    case dtINT:
        return number >= -32768 && number <= 32767;
    case dtUINT:
        return number >= 0 && number <= 65535;
    case dtDINT:
        return number >= -2147483648.0L && number <= 2147483647.0L;
    case dtUDINT:
        return number >= 0 && number <= 4294967295.0L;
    case dtLINT:
        return number >= -9223372036854775808.0L && number <= 9223372036854775807.0L;
    default:
        return number >= 0 && number <= 18446744073709551615.0L;
    }
}

// The bits a hexadecimal or binary text may use: the integer's width, 64 for the others.
int widthOf(CZMDataDimension dimension)
{
    const int width = IntegerDimensionWidth(dimension);
    return width == 0 ? 64 : width;
}

} // namespace

ZMRTMDebugValueControl::ZMRTMDebugValueControl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZMRTMDebugValueControl"));
    setMinimumSize(200, 0);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSizeConstraint(QLayout::SetMinimumSize);
    auto* inner = new QVBoxLayout();
    inner->setSpacing(0);
    outer->addLayout(inner);
    m_pBit = lineEdit("leBitEditor", this);
    m_pUInt = lineEdit("leUIntEditor", this);
    m_pInt = lineEdit("leIntEditor", this);
    m_pDouble = lineEdit("leDoubleEditor", this);
    m_pBool = new QComboBox(this);
    m_pBool->setObjectName(QStringLiteral("cbBoolEditor"));
    // The order matters: ReadValueAs returns the index as the value, so False must be 0 and True
    // 1.
    m_pBool->addItems({tr("False"), tr("True")});
    m_pBool->setMinimumSize(200, 0);
    inner->addStretch();
    for (QWidget* w : {static_cast<QWidget*>(m_pBit), static_cast<QWidget*>(m_pUInt),
                       static_cast<QWidget*>(m_pInt), static_cast<QWidget*>(m_pDouble),
                       static_cast<QWidget*>(m_pBool)})
        inner->addWidget(w);
    inner->addStretch();

    // The pattern wants digits on both sides of the point, but "200" can be typed and is read as
    // well, because the reading methods do not ask the validator.
    m_pDouble->setValidator(regexValidator("(-{0,1})([0-9]{1,})([.]{1,1})([0-9]{1,})", this));
    m_pBit->setValidator(new ZMBinValidator(this));
    setIntegerValidators(zmdcDec);
    m_lEditors = {m_pBool, m_pBit, m_pDouble, m_pInt, m_pUInt};
    for (QWidget* editor : m_lEditors) {
        // An editor disabled here stays disabled when only its parent is enabled, so nothing can
        // be typed before SetEnabled(true) reaches the editors themselves.
        editor->setEnabled(false);
        editor->hide();
        editor->setMinimumWidth(minimumWidth());
    }
    // Matches the initial members, decimal coding and dtUINT, so ReadValue works before the first
    // UpdateWidget.
    m_pUInt->show();
    adjustSize();
}

ZMRTMDebugValueControl::EditorKind ZMRTMDebugValueControl::getVisibleEditor(CZMDataDimension d)
{
    switch (d) {
    case dtBIT:
        return BitEditor;
    case dtBOOL:
        return BoolEditor;
    case dtSINT:
    case dtINT:
    case dtDINT:
    case dtLINT:
        return IntEditor;
    case dtREAL:
    case dtLREAL:
        return DoubleEditor;
    // Takes the unsigned integers and also the dimensions that hold no number; reencode and
    // ReadValueAs likewise treat non-numeric dimensions as dtUINT.
    default:
        return UIntEditor;
    }
}

void ZMRTMDebugValueControl::setIntegerValidators(CZMDataCoding coding)
{
    QValidator* forInt = validatorFor(true, coding, this);
    QValidator* forUInt = validatorFor(false, coding, this);
    if (forInt)
        m_pInt->setValidator(forInt);
    if (forUInt)
        m_pUInt->setValidator(forUInt);
}

void ZMRTMDebugValueControl::reencode(QLineEdit* editor, CZMDataCoding coding,
                                      CZMDataDimension dimension)
{
    // An emptied editor counts as 0, as it does in ReadValueAs.
    const QString text = editor->text().trimmed().isEmpty() ? QStringLiteral("0") : editor->text();
    CZMData old(m_eDimension, zmdtValue, 0.0);
    // Reads the text with the members, which must still hold the old coding and dimension, while
    // the parameters describe the new ones. With 255 typed in decimal and a switch to hexadecimal,
    // the text is read as 255 and written back in hexadecimal digits.
    old.init_from_string(text.toStdString(), zmdtValue, m_eDimension, m_eCoding);
    const CZMData next(isNumericDimension(dimension) ? dimension : dtUINT, zmdtValue,
                       old.to_double());
    editor->setText(QString::fromStdString(next.toString(coding, false, false)));
}

void ZMRTMDebugValueControl::UpdateWidget(CZMDataCoding coding, CZMDataDimension dimension)
{
    setUpdatesEnabled(false);
    const EditorKind kind = getVisibleEditor(dimension);
    // Both integer editors are rewritten, shown or not, since each text was typed in the old
    // coding. This has to precede the two assignments below: after them 255 would be read as
    // hexadecimal, which is 597.
    reencode(m_pInt, coding, dimension);
    reencode(m_pUInt, coding, dimension);
    m_eCoding = coding;
    m_eDimension = dimension;
    setIntegerValidators(coding);
    QWidget* shown = kind == BitEditor      ? static_cast<QWidget*>(m_pBit)
                     : kind == BoolEditor   ? static_cast<QWidget*>(m_pBool)
                     : kind == IntEditor    ? static_cast<QWidget*>(m_pInt)
                     : kind == DoubleEditor ? static_cast<QWidget*>(m_pDouble)
                                            : static_cast<QWidget*>(m_pUInt);
    // Leaves exactly one editor not hidden, which is what ReadValueAs relies on to find the one to
    // read.
    for (QWidget* editor : m_lEditors)
        editor->setVisible(editor == shown);
    setUpdatesEnabled(true);
}

namespace {

QString dimensionName(CZMDataDimension dimension)
{
    return QString::fromStdString(GetDimensionStr(zmdtValue, dimension));
}

QString codingName(CZMDataCoding coding)
{
    return coding == zmdcHex ? QStringLiteral("HEX") : QStringLiteral("BIN");
}

} // namespace

bool ZMRTMDebugValueControl::readInteger(const QString& text, CZMDataCoding coding,
                                         CZMDataDimension held, const QString& holder,
                                         Zm::double_t& value, QString& reason) const
{
    bool ok = false;
    if (coding == zmdcDec) {
        // A whole number may come with a point and zeros ("200.0"): the real editor asks for one.
        static const QRegularExpression pointZeros(QStringLiteral("^([-+]?[0-9]+)\\.0*$"));
        // "200.0" and "200." are cut to "200"; "200.5" does not match, stays whole and then fails
        // the integer conversion.
        const QRegularExpressionMatch whole = pointZeros.match(text);
        const QString digits = whole.hasMatch() ? whole.captured(1) : text;
        // Read wider than any dimension, so a number beyond it is seen, not wrapped.
        // A negative number for an unsigned dimension is beyond its range, not unreadable.
        const bool negative = digits.startsWith(QLatin1Char('-'));
        const long double number = negative ? static_cast<long double>(digits.toLongLong(&ok))
                                            : static_cast<long double>(digits.toULongLong(&ok));
        if (!ok) {
            // The second conversion only chooses the message: "200.5" is a number but not a whole
            // one, "12abc" is no number at all.
            bool isNumber = false;
            text.toDouble(&isNumber);
            reason = isNumber ? tr("\"%1\" is not a whole number (%2 holds %3 values).")
                                    .arg(text, holder, dimensionName(held))
                              : tr("\"%1\" is not a number.").arg(text);
            return false;
        }
        // 70000 for dtUINT arrives here as 70000 and is refused, where a 16-bit conversion would
        // have made it 4464.
        if (!inRange(number, held)) {
            reason = tr("%1 is beyond the range of %2.").arg(text, dimensionName(held));
            return false;
        }
        value = static_cast<Zm::double_t>(number);
        return true;
    }
    const unsigned long long bits = text.toULongLong(&ok, coding == zmdcHex ? 16 : 2);
    if (!ok) {
        reason =
            tr("\"%1\" is not a number in the window's %2 coding.").arg(text, codingName(coding));
        return false;
    }
    const int width = widthOf(held);
    // The width test comes first because shifting a 64-bit number by 64 is undefined. With a width
    // of 8, 1FF leaves 1 after the shift and is refused, while FF leaves 0 and passes.
    if (width < 64 && (bits >> width) != 0) {
        reason = tr("\"%1\" does not fit %2.").arg(text, dimensionName(held));
        return false;
    }
    // The bits above served only the width check. The value comes from CZMData in the held
    // dimension, so the meaning of a set top bit in a signed dimension is decided there.
    CZMData data(held, zmdtValue, 0.0);
    if (!data.init_from_string(text.toStdString(), zmdtValue, held, coding)) {
        reason = tr("\"%1\" is not a number.").arg(text);
        return false;
    }
    value = data.to_double();
    return true;
}

bool ZMRTMDebugValueControl::ReadValue(Zm::double_t& value, QString& reason) const
{
    return ReadValueAs(m_eDimension, tr("the editor"), value, reason);
}

// A refusal sets reason and leaves value as it was; a success sets value and leaves reason alone.
// The bool and bit editors answer 0 or 1 whatever held is, and an empty text is 0.
bool ZMRTMDebugValueControl::ReadValueAs(CZMDataDimension held, const QString& holder,
                                         Zm::double_t& value, QString& reason) const
{
    QWidget* visible = nullptr;
    // isHidden tells whether the editor itself was hidden, so the search also works while the
    // window is not on screen; isVisible would find nothing then.
    for (QWidget* editor : m_lEditors)
        if (!editor->isHidden()) {
            visible = editor;
            break;
        }
    ZM_ASSERT(visible && "visibleWidget");
    if (visible == m_pBool) {
        value = m_pBool->currentIndex();
        return true;
    }
    if (visible == m_pBit) {
        const QString text = m_pBit->text().toUpper();
        // The validator lets only 0 and 1 be typed, so the words can come only from a setText
        // call. Any other text except a lone 0 counts as 1, for example "10".
        value = text.isEmpty() || text.contains(QLatin1String("FALSE")) ? 0
                : text.contains(QLatin1String("TRUE"))                  ? 1
                : text == QLatin1String("0")                            ? 0
                                                                        : 1;
        return true;
    }
    const auto* editor = static_cast<const QLineEdit*>(visible);
    const QString text = editor->text().trimmed();
    if (text.isEmpty()) {
        value = 0;
        return true;
    }
    if (visible == m_pDouble) {
        const QString upper = text.toUpper();
        if (upper.contains(QLatin1String("FALSE"))) {
            value = 0;
            return true;
        }
        if (upper.contains(QLatin1String("TRUE"))) {
            value = 1;
            return true;
        }
    }
    // The real editor is typed in decimal whatever the window's coding.
    const CZMDataCoding coding = visible == m_pDouble ? zmdcDec : m_eCoding;
    // The holder decides, not the editor: for an integer holder behind the real editor "200.0"
    // gives 200 and "200.5" is refused. A real holder with a decimal text goes on below.
    if (held != dtREAL && held != dtLREAL)
        return readInteger(text, coding, isNumericDimension(held) ? held : dtUINT, holder, value,
                           reason);
    // For a real holder the digits are an unsigned whole number of up to 64 bits, not the bit
    // pattern of a float: FF means 255.
    if (coding != zmdcDec)
        return readInteger(text, coding, dtULINT, holder, value, reason);
    bool ok = false;
    const double number = text.toDouble(&ok);
    // A number too large for a double reads as an infinity that is not ok.
    if (!ok && std::isinf(number)) {
        reason = tr("%1 is beyond the range of %2.").arg(text, dimensionName(held));
        return false;
    }
    if (!ok) {
        reason = tr("\"%1\" is not a number.").arg(text);
        return false;
    }
    // "nan" and "inf" read as numbers, but no device register or program takes them as a value:
    // sent, they arrived as the largest float or were refused further on, out of sight.
    if (!std::isfinite(number)) {
        reason = tr("\"%1\" is not a finite number.").arg(text);
        return false;
    }
    // An LREAL takes the double as typed (rounding it to float sent another value than the
    // operator wrote); a REAL the nearest float, and a number beyond the float range is refused
    // rather than sent as the largest float.
    if (held == dtLREAL) {
        value = number;
        return true;
    }
    // Halfway between the largest float and the next power of two: from there on a double
    // rounds to an infinity ("3.4028235e38", a shade above the largest float, still rounds to it).
    const double floatRoundsBelow = std::ldexp(2.0 - std::ldexp(1.0, -24), 127);
    // The limit is 2^128 - 2^103, about 3.40282357e38, so 3.4028236e38 is refused. The limit
    // itself is refused too, because the tie rounds to the even neighbour, which is the infinity.
    if (std::fabs(number) >= floatRoundsBelow) {
        reason = tr("%1 is beyond the range of %2.").arg(text, dimensionName(held));
        return false;
    }
    // The caller gets the number a REAL can really hold: 0.1 comes back as about 0.100000001.
    value = static_cast<float>(number);
    return true;
}

// A refused text and a typed 0 look the same here; a caller that has to tell them apart needs
// ReadValue.
Zm::double_t ZMRTMDebugValueControl::GetValue() const
{
    Zm::double_t value = 0;
    QString reason;
    return ReadValue(value, reason) ? value : 0;
}

void ZMRTMDebugValueControl::SetMinimumHeight(int height)
{
    setMinimumHeight(height);
    // Hidden editors get the height too, so switching the dimension keeps it. Qt's own
    // setMinimumHeight, with a small s, would change only the control around them.
    for (QWidget* editor : m_lEditors)
        editor->setMinimumHeight(height);
}

void ZMRTMDebugValueControl::SetMaximumHeight(int height)
{
    setMaximumHeight(height);
    for (QWidget* editor : m_lEditors)
        editor->setMaximumHeight(height);
}

void ZMRTMDebugValueControl::SetEnabled(bool enabled)
{
    setEnabled(enabled);
    // Each editor is set explicitly to undo the disabling done in the constructor.
    for (QWidget* editor : m_lEditors)
        editor->setEnabled(enabled);
}

ZMRTMDebugScreensTreeView::ZMRTMDebugScreensTreeView(QWidget* parent) : QTreeView(parent)
{
    // Without tracking, a view gets mouse moves only while a button is held, and its entered
    // signal would not follow the pointer.
    setMouseTracking(true);
}

void ZMRTMDebugScreensTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeView::mouseDoubleClickEvent(event);
    // The event belongs to the caller and lives only for this call, so a receiver must use it at
    // once, over a direct connection, and not keep the pointer.
    emit onMouseDoubleClickEvent(event);
}
