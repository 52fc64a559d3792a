// Filled by the manual subsystem.
