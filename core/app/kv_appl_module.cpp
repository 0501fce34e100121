// Module of the application core library: filled in with the COM server module.
