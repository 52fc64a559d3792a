// Filled by the simulated drive.
