// The kind of a file named on the command line.
#pragma once

// 6 a smart-feature file ("sf"); 1 one of the document and exchange
// extensions of the file-kind table; 2 "prc", 3 "prb", 4 "prx" or "yrp"
// (scripts); 5 "hrc"; 0 anything else.
int classifyArgumentFile(const char* name);
