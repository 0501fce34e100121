// The symbolic-tag replacer of the topology subsystem, which carries the
// pairs of an item replacer into the tags of face references. Not built yet:
// tag_replacer.cpp makes none.
#pragma once

template <class T>
class OrdReplacer;
class CTagReplacer;

// A tag replacer in the given mode over the pairs of a replacer (and, in mode
// 0, a face owner); null when none can be made.
CTagReplacer* CTagReplacerNew(int mode, OrdReplacer<int>* pairs, void* faceOwner);
void CTagReplacerDelete(CTagReplacer* replacer);
