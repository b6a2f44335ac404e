// The interface the level-3 modules meet through.
