// Section 11 of the work-area archive: obsolete, skipped on reading.
#pragma once

class yr_save_load;

// Moves past section 11 (its code already read) to its end code 254; 0. When
// another code 11 comes first, or the stream fails on the way, the position
// is set back to where the search began and 0x1002E is returned (the stream
// error cleared, so the reader's recovery searches from there).
int wa_skip_section(yr_save_load& stream);
