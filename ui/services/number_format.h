// Numbers shown to the user, written with the number of decimals their kind
// asks for; a negative number of decimals drops trailing zeros.
#pragma once

// Kind 1: general values (EP_IF_NDEC); 11-14: the current work area's unit
// precisions; any other: EP_IF1_NDEC. Writes at most size-1 characters and a
// NUL; nothing when size <= 0 or buffer is null. Returns 0.
int yr_format_number(int kind, double value, int size, char* buffer);
