// Parameters of the store read and written by the view layer, by name.
#pragma once

int viewIntParam(const char* name);
double viewDoubleParam(const char* name);
void viewSetIntParam(const char* name, int value);
// True while the current work area is a drawing.
bool viewInDrawing();
// True while the current work area is a model.
bool viewInModel();
