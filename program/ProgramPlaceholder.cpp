// Filled by the program subsystem.
