// The R5 wire format the client and the server share.
