// Filled by the serial subsystem.
