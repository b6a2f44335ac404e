#pragma once

// The calls the Modbus RTU and TCP interpreters make to their plug-in objects for a register tag:
// one form for both, as the two plug-in interfaces take the same arguments (a tag's register
// address and its format) and differ only in their types.
//
// Thread: the caller's (the worker thread).

#include "core/elements/zm_core_driver_modbus_elements.h"

#include <QString>

#include <cstdint>
#include <string>

namespace zm_modbus_calls {

template <class Format> Format RegisterFormat(ZMCoreBaseElement* tag)
{
    return static_cast<Format>(
        static_cast<ZMCoreDriverModbusRegisterElement*>(tag)->GetSettings().Format());
}

template <class Format, class Client, class Address>
bool Read(Client& client, ZMCoreBaseElement* tag, const QString& name, const Address& at,
          double& value)
{
    return client.read(name.toStdString(), at, value, RegisterFormat<Format>(tag));
}

template <class Format, class Client, class Address>
bool Write(Client& client, ZMCoreBaseElement* tag, const QString& name, const Address& at,
           double value)
{
    return client.write(name.toStdString(), at, value, RegisterFormat<Format>(tag));
}

// Whether the device answered the write of value with an exception (the plug-in holds its
// refusal), so that it is not on its way.
template <class Format, class Client, class Address>
bool WriteRefused(Client& client, ZMCoreBaseElement* tag, const QString& name, const Address& at,
                  double value)
{
    return client.writeRefused(name.toStdString(), at, value, RegisterFormat<Format>(tag));
}

// Whether the write of value went out and got no answer (the plug-in tells it once), and what
// happened.
template <class Format, class Client, class Address>
bool WriteUnconfirmed(Client& client, ZMCoreBaseElement* tag, const QString& name,
                      const Address& at, double value, QString& why)
{
    std::string what;
    if (!client.writeUnconfirmed(name.toStdString(), at, value, RegisterFormat<Format>(tag), what))
        return false;
    why = QString::fromStdString(what);
    return true;
}

template <class Client, class Address>
bool AnswerStamp(Client& client, const Address& at, quint64& stamp)
{
    std::uint64_t answer = 0;
    if (!client.answerStamp(std::string(), at, answer))
        return false;
    stamp = answer;
    return true;
}

// kind 0 the failure status, else the error status.
template <class Client> bool Status(Client& client, const QString& name, int kind, double& value)
{
    return kind == 0 ? client.get_failure(name.toStdString(), value)
                     : client.get_error(name.toStdString(), value);
}

// Whether the device answers on some connection or port now: bit 0 of the error status (both
// plug-ins compute it afresh) is set while none delivers. The TCP plug-in's first question after
// its creation counts every connection as down, so a "down" is asked once more.
template <class Client> bool Answering(Client& client)
{
    const auto deliversNone = [&client] {
        double code = 0.0;
        return client.get_error(std::string(), code) && (static_cast<int>(code) & 1) != 0;
    };
    return !deliversNone() || !deliversNone();
}

} // namespace zm_modbus_calls
