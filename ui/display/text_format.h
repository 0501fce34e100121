// Number-to-text and tokenising helpers. Numbers always use the point as
// decimal separator and no grouping, whatever the locale, so that texts
// written by one installation read back on any other.
#pragma once

#include <string>

// The next token of text from pos: separators are skipped, then characters
// are collected up to the next separator or the end; pos is left on that
// separator (or at the end). An empty token at the end of the text.
std::string nextToken(const std::string& text, unsigned& pos, const char* delimiters);
// Decimal digits, with a minus sign for negatives.
std::string itoa(int value);
// Fixed notation with 12 decimals, trailing zeros cut, and the point too
// when nothing follows it.
std::string ftoa(double value);
