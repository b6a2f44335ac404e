// The ST interpreter's own header.
