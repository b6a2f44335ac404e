// What both Modbus masters share.
