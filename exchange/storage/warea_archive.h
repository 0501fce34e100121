// The work-area archive: the writer that lays out the sections of the current
// work area on an archive stream, and the reader that reads them back into
// the current work area. The work-area participant of a compound document
// calls both on its stream "w_area"; the nested-work-area section calls them
// again for every work area stored inside another.
#pragma once

class apf_file;

// Writes the current work area. nested is 1 for a work area stored inside
// another, reduced is set when that nested area is a drawing. Returns 0 or the
// first error met (a section writer's result or the stream's error word).
int apfWriteWorkArea(apf_file* stream, int nested, int reduced);

// Reads an archive into the current work area. fileName is used only in
// diagnostics; nested is 1 when called from the nested-work-area section.
// Returns 0 when the archive was read (also after recovered section errors),
// 0x1003D when it could not be read from its first section on, 0x1003F when
// the entity section refused it.
int apfReadWorkArea(apf_file* stream, const char* fileName, int nested);
