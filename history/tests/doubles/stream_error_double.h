// The error word the parameter stream operators left on a test stream.
#pragma once

class gkstream;

int hwStreamError(const gkstream& s);
void hwStreamErrorClear();
