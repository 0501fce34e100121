// The developer trace output: a tag printed before each line, a word of
// debug flags that switches the developer listings on, and the stream the
// lines go to (standard output unless a trace file is set).
#pragma once

#include <cstdio>
#include <string>

namespace kvtrace {

// The tag, "" when none.
const std::string& tag();
void setTag(const std::string& tag);

// Bit 0 switches the document listing on; see CKVDocument::printStatusLine.
int debugFlags();
void setDebugFlags(int flags);

// The stream lines go to; null brings standard output back.
void setStream(std::FILE* stream);

// Prints one line, preceded by the tag as "%-16s " when one is set.
void line(const std::string& text);

} // namespace kvtrace
