#pragma once

// The protocol data units both Modbus masters send and the checks every answer passes before it
// is believed: the function code of each read and write, the request's bytes, and whether an
// answer's bytes fit the request (function, exception, byte count, echo of a write).
//
// Thread: any; no state. Errors: a misfit is answered with what did not fit.

#include <QByteArray>
#include <QModbusDataUnit>
#include <QString>

namespace zmmodbus {

// Reads use functions 1 to 4; writes 5 or 15 (coils) and 6 or 16 (holding registers). 0 for a
// table that cannot be asked so.
// Modbus words go high byte first.
void AppendWord(QByteArray& bytes, int word);
int WordAt(const QByteArray& bytes, int at);

quint8 FunctionCode(const QModbusDataUnit& unit, bool write);

// Function code, address, count and (for writes) the values of the request.
QByteArray RequestPdu(const QModbusDataUnit& unit, quint8 function);

struct PduAnswer
{
    enum class Fit
    {
        Answered,  // the device's values, or its echo of a write
        Exception, // the device refused the request with an exception code
        Misfit     // an answer to something else (why says what did not fit)
    };
    Fit fit = Fit::Misfit;
    QModbusDataUnit values; // a read's block with the device's values
    quint8 exceptionCode = 0;
    QString why;
};

// The answer pdu (function code first, at least one byte) to request.
PduAnswer CheckAnswerPdu(const QModbusDataUnit& request, bool write, const QByteArray& pdu);

// The length of the answer pdu that begins with these bytes: 0 while too few arrived to tell,
// -1 when its function code is none a master asks for.
int AnswerPduLength(const QByteArray& pdu);

// An exception answer's code as the operator reads it: "exception 3 (illegal data value)", or
// "exception 12" for a code the protocol does not name.
QString ExceptionText(int code);

} // namespace zmmodbus
