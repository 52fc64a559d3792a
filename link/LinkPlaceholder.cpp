// Filled by the drive link subsystem.
