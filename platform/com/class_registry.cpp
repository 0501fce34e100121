// COM class registry: filled in with the process-wide class table.
