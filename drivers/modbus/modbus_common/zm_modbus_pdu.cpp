/*
 * Builds Modbus request PDUs and decides whether an answer's bytes fit the request they came for.
 * FunctionCode picks the code from the table and the number of values, RequestPdu lays out the
 * bytes for that code, and CheckAnswerPdu derives both again from the request to compare them with
 * what arrived. AnswerPduLength judges from the first bytes alone how long an answer will be. No
 * state is kept between calls.
 */
#include "drivers/modbus/modbus_common/zm_modbus_pdu.h"

#include <QVector>

#include <algorithm>
#include <iterator>

namespace zmmodbus {

void AppendWord(QByteArray& bytes, int word)
{
    bytes.append(static_cast<char>((word >> 8) & 0xFF));
    bytes.append(static_cast<char>(word & 0xFF));
}

int WordAt(const QByteArray& bytes, int at)
{
    // The casts to quint8 matter where char is signed: without them a byte such as 0xFF would
    // extend its sign over the high byte. The caller makes sure that at + 1 lies inside the bytes.
    return (static_cast<quint8>(bytes.at(at)) << 8) | static_cast<quint8>(bytes.at(at + 1));
}

quint8 FunctionCode(const QModbusDataUnit& unit, bool write)
{
    switch (unit.registerType()) {
    case QModbusDataUnit::Coils:
        // The number of values alone chooses between the single and the multiple write: one coil
        // goes out with 5, two or more with 15.
        return write ? (unit.valueCount() > 1 ? 15 : 5) : 1;
    case QModbusDataUnit::DiscreteInputs:
        return 2;
    case QModbusDataUnit::HoldingRegisters:
        return write ? (unit.valueCount() > 1 ? 16 : 6) : 3;
    case QModbusDataUnit::InputRegisters:
        return 4;
    default:
        return 0;
    }
}

QByteArray RequestPdu(const QModbusDataUnit& unit, quint8 function)
{
    QByteArray pdu;
    pdu.append(static_cast<char>(function));
    AppendWord(pdu, unit.startAddress());
    const QVector<quint16> values = unit.values();
    const int count = static_cast<int>(unit.valueCount());
    switch (function) {
    case 5:
        // A single coil is sent as a whole word, 0xFF00 for on and 0x0000 for off; any value other
        // than zero counts as on.
        AppendWord(pdu, !values.isEmpty() && values.first() ? 0xFF00 : 0x0000);
        break;
    case 6:
        AppendWord(pdu, values.value(0));
        break;
    case 15: {
        AppendWord(pdu, count);
        // Coils are packed eight to a byte, lowest address in the lowest bit, and the last byte is
        // padded with zeros. Ten coils need (10 + 7) / 8 = 2 bytes, and the tenth (i = 9) lands in
        // bit 1 of the second.
        QByteArray bits((count + 7) / 8, '\0');
        for (int i = 0; i < count; ++i)
            if (values.value(i))
                bits[i / 8] = static_cast<char>(bits.at(i / 8) | (1 << (i % 8)));
        pdu.append(static_cast<char>(bits.size()));
        pdu.append(bits);
        break;
    }
    case 16:
        AppendWord(pdu, count);
        // The byte count is a single byte, so it holds at most 127 registers.
        pdu.append(static_cast<char>(2 * count));
        for (int i = 0; i < count; ++i)
            AppendWord(pdu, values.value(i));
        break;
    default: // reads
        AppendWord(pdu, count);
        break;
    }
    return pdu;
}

PduAnswer CheckAnswerPdu(const QModbusDataUnit& request, bool write, const QByteArray& pdu)
{
    using Fit = PduAnswer::Fit;
    const quint8 function = FunctionCode(request, write);
    const auto answered = static_cast<quint8>(pdu.at(0));
    // An exception answer is the function code with its top bit set plus one code byte: a refused
    // read by function 3 comes as 0x83. One of any other length falls through to the misfit below.
    if (answered == (function | 0x80) && pdu.size() == 2)
        return {Fit::Exception, {}, static_cast<quint8>(pdu.at(1)), {}};
    if (answered != function)
        return {Fit::Misfit,
                {},
                0,
                QStringLiteral("function %1 where %2 was asked for").arg(answered).arg(function)};
    const int count = static_cast<int>(request.valueCount());
    if (write) {
        // Rebuilding the request gives the expected echo; its first five bytes are the function,
        // the address and the count.
        const QByteArray sent = RequestPdu(request, function);
        // Single writes are echoed whole, multiple writes with their address and count.
        const bool echoed = function == 5 || function == 6 ? pdu == sent : pdu == sent.left(5);
        return echoed ? PduAnswer{Fit::Answered, {}, 0, {}}
                      : PduAnswer{Fit::Misfit, {}, 0, QStringLiteral("no echo")};
    }
    const bool bits = function == 1 || function == 2;
    // The request fixes how many data bytes must come: 10 coils take 2, 10 registers take 20.
    const int byteCount = bits ? (count + 7) / 8 : 2 * count;
    // Two bytes, function and byte count, precede the data; the clamp keeps a one-byte answer from
    // giving a negative number.
    const int dataBytes = std::max(0, static_cast<int>(pdu.size()) - 2);
    // Must stay ahead of the next check, which reads the second byte.
    if (pdu.size() < 2)
        return {Fit::Misfit, {}, 0, QStringLiteral("no byte count")};
    // The answer's own count named where it is the one that is wrong: the data bytes that came
    // may be just those asked for.
    if (const int told = static_cast<quint8>(pdu.at(1)); told != byteCount)
        return {Fit::Misfit,
                {},
                0,
                QStringLiteral("byte count %1 where %2 data bytes were asked for (%3 came)")
                    .arg(told)
                    .arg(byteCount)
                    .arg(dataBytes)};
    // Reached only when the stated count is right, so here the answer was cut short or carries
    // extra bytes.
    if (dataBytes != byteCount)
        return {
            Fit::Misfit,
            {},
            0,
            QStringLiteral("%1 data bytes where %2 were asked for").arg(dataBytes).arg(byteCount)};
    // Unpacks in the order RequestPdu packs: bit i sits in data byte i / 8 at position i % 8,
    // register i in the two bytes from 2 + 2 * i.
    QVector<quint16> values(count);
    for (int i = 0; i < count; ++i)
        values[i] =
            bits ? static_cast<quint16>((static_cast<quint8>(pdu.at(2 + i / 8)) >> (i % 8)) & 1)
                 : static_cast<quint16>(WordAt(pdu, 2 + 2 * i));
    return {Fit::Answered,
            QModbusDataUnit(request.registerType(), request.startAddress(), values),
            0,
            {}};
}

int AnswerPduLength(const QByteArray& pdu)
{
    if (pdu.isEmpty())
        return 0;
    const auto function = static_cast<quint8>(pdu.at(0));
    // Tested before the switch, since no code with the top bit set is listed there.
    if (function & 0x80)
        return 2;
    switch (function) {
    case 1:
    case 2:
    case 3:
    case 4:
        // A read's length hangs on its second byte: a count of 6 makes 8 bytes in all, and 0 is
        // returned until that byte is there.
        return pdu.size() < 2 ? 0 : 2 + static_cast<quint8>(pdu.at(1));
    case 5:
    case 6:
    case 15:
    case 16:
        // One function byte and two words, for single and multiple writes alike.
        return 5;
    default:
        return -1;
    }
}

QString ExceptionText(int code)
{
    // Indexed by the exception code; the null entries keep the later names at their own numbers.
    static const char* const kNames[] = {nullptr,
                                         "illegal function",
                                         "illegal data address",
                                         "illegal data value",
                                         "server device failure",
                                         "acknowledge",
                                         "server device busy",
                                         nullptr,
                                         "memory parity error",
                                         nullptr,
                                         "gateway path unavailable",
                                         "gateway target device failed to respond"};
    const QString text = QStringLiteral("exception %1").arg(code);
    // The range tests come first, so the table is never indexed outside its bounds.
    if (code <= 0 || code >= static_cast<int>(std::size(kNames)) || !kNames[code])
        return text;
    return text + QStringLiteral(" (") + QLatin1String(kNames[code]) + QLatin1Char(')');
}

} // namespace zmmodbus
