// The false mirror of the display engine kept in step with the work area:
// the plane kinds (0 ZX, 1 XY, 2 YZ, 3 custom = the work plane) and the
// custom plane captured from the work plane.
#pragma once

// The kind of a 4 x 3 plane matrix: 0, 1 or 2 when it equals that kind's
// matrix, else 3.
int yr_mirror_classify(const float m[12]);
int yr_mirror_engine_kind();
int yr_mirror_stored_kind();
void yr_mirror_set_kind(int kind);
void yr_mirror_store_kind(int kind);
void yr_mirror_capture_work_plane();
void yr_mirror_push(const float m[12]);
// Forgets the custom plane (test fixtures).
void yr_mirror_reset();
