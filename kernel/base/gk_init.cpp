// Kernel start-up: filled in with the kernel's global constants and gkInit.
