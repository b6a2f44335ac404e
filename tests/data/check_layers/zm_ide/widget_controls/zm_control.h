// A small control of the development environment's bottom level.
