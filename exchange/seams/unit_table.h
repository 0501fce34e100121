// The document unit table of a work area, saved in the stream
// "DimensionTable" after the archive and loaded before it.
#pragma once

struct IStream;
struct yrw_area_s;

// Writes the table of the area's document to stream and releases it; 0 or an error.
long muSaveUnitTable(yrw_area_s* area, IStream* stream);
// Loads the table of the area's document from stream; 0 or an error.
long muLoadUnitTable(yrw_area_s* area, IStream* stream);
// Releases the table of the area's document; 0.
long muReleaseUnitTable(yrw_area_s* area);
