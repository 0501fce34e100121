// What the display root of a document needs of the documents collection,
// which does not yet keep an auxiliary display structure for a document.
#pragma once

class YdlStruct;

// Hands a structure to the active document as its auxiliary display
// structure: the document takes a reference and releases the one it held.
// 0, or 1 when there is no active document to hold it (always, until the
// document keeps one); tests route the call through the hook.
int yrActiveDocumentSetAuxDisplay(YdlStruct* structure);
extern int (*yrActiveDocumentSetAuxDisplayHook)(YdlStruct* structure);
