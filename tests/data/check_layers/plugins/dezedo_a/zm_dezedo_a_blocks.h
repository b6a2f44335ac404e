// What the fire-alarm family's plug-ins share.
