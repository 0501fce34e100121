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

#include <istream>

// The characters of text in reverse order.
std::string strReverse(const std::string& text);
// A copy with every character passed through tolower.
std::string strLower(const std::string& text);
// The sign of the comparison of the lower-cased copies.
int compareNoCase(const std::string& a, const std::string& b);
// The first n characters of lower-cased a against the whole of lower-cased b.
int compareNoCaseN(const std::string& a, const std::string& b, unsigned n);
int compareNoCaseNc(const char* a, const char* b, unsigned n);
int strCompare(const std::string& a, const std::string& b);
int strCompareC(const std::string& a, const char* b);
// Reads up to the next line feed (consumed, not stored) or the end of the
// stream; carriage returns are dropped.
std::istream& readLine(std::istream& in, std::string& line);
