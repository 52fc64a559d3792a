// Filled by the params subsystem.
