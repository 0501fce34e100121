// The question whether the changed work area is to be saved, the save-as
// flow and the site's document access hook.
#pragma once

#include <string>

int yr_save_query(int type);
int yr_save_as_flow();
int doc_access_check(int index, const char* fileName);
const char* doc_access_message(const char* fileName, int index);
int doc_access_switch(int code);
// Builds the hook's expression: the function with 0 and the file name as a
// quoted text (quotes and backslashes escaped).
std::string doc_access_expression(const char* function, const char* fileName);
