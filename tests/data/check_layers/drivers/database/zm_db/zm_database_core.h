// The database driver's own header.
