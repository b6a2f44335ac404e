#!/usr/bin/python3
"""The pump station example's field device: a Modbus TCP server on 127.0.0.1:5020 (unit 1).

Holding registers 0 and 1 are the tank level in percent as a 32-bit float (IEEE 754, the high
word in register 0), holding register 2 the pump (0 off, 1 on). The tank fills by 2 % a second
while the pump is off; the pump starts late, at 92 %, past the level's alarm limit of 90 %, and
empties the tank by 4 % a second until it stops at 20 %. Start it before you start the example
in the runtime:

    ./modbus_simulator.py [--port 5020] [--seconds N]

It ends with Ctrl+C, or after N seconds when --seconds is given. It needs Debian's
python3-pymodbus for /usr/bin/python3 (scripts/setup installs it).
"""

import argparse
import asyncio
import logging
import socket
import struct
import sys

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server import StartAsyncTcpServer

HOLDING = 3  # pymodbus's function code for the holding registers' table


def registers(level, pump):
    """The holding registers from 0: the level's float, high word first, then the pump."""
    high, low = struct.unpack(">HH", struct.pack(">f", level))
    return [high, low, pump]


async def simulate(context, seconds):
    level, pump, elapsed = 50, 0, 0.0
    while seconds is None or elapsed < seconds:
        if pump:
            level = max(0, level - 2)
            pump = 0 if level <= 20 else 1
        else:
            level = min(100, level + 1)
            pump = 1 if level >= 92 else 0
        context[1].setValues(HOLDING, 0, registers(level, pump))
        await asyncio.sleep(0.5)
        elapsed += 0.5


def bind_refusal(port):
    """Why 127.0.0.1:port cannot be served on, or None. pymodbus binds inside a task of its own
    whose failure it never hands back, so a port another server holds would go unseen: the
    simulator would say it serves while the runtime reads the other one."""
    probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        probe.bind(("127.0.0.1", port))
        probe.listen(1)
        return None
    except OSError as error:
        return error
    finally:
        probe.close()


async def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=5020)
    parser.add_argument("--seconds", type=float, default=None)
    arguments = parser.parse_args()
    logging.disable(logging.CRITICAL)
    refusal = bind_refusal(arguments.port)
    if refusal is not None:
        print(f"The simulator cannot serve on 127.0.0.1:{arguments.port}: {refusal}",
              file=sys.stderr, flush=True)
        sys.exit(1)
    block = ModbusSequentialDataBlock(0, [0] * 16)
    device = ModbusSlaveContext(hr=block, zero_mode=True)
    context = ModbusServerContext(slaves={1: device}, single=False)
    # Reusing the address lets the simulator start again at once after it was killed, while the
    # connections it had still wait out their close.
    server = asyncio.ensure_future(
        StartAsyncTcpServer(context=context, address=("127.0.0.1", arguments.port),
                            allow_reuse_address=True))
    await asyncio.sleep(0.2)
    if server.done() and server.exception() is not None:
        print(f"The simulator cannot serve on 127.0.0.1:{arguments.port}: {server.exception()}",
              file=sys.stderr, flush=True)
        sys.exit(1)
    print(f"Pump station simulator on 127.0.0.1:{arguments.port}; end it with Ctrl+C.", flush=True)
    await simulate(context, arguments.seconds)
    server.cancel()


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        pass
