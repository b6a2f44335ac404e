// Present so that a path written relative to a file of another folder names this header.
