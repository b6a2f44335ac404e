// The R5 server shares the wire format with the client of its family.
#include "drivers/tcp_servers_clients/zm_r5_wire.h"
