// rasterlib: the cursor of the graphic window and the bell.
#pragma once

// Sets the cursor shape of the graphic window (the graphic layer's integer
// parameter 510).
void gr_s_cursor(int shape);
// Puts the arrow cursor back (shape 0).
void gr_s_arrow_cursor();
// Rings the bell; the argument is the kind of sound.
void gr_bell(int kind);

// Queries for the headless window: the current cursor shape (0 the arrow)
// and the number of bells rung since the last reset.
int gr_q_cursor();
int gr_q_bells();
void gr_cursor_reset();

// Repaints the graphic window at once; the headless window counts repaints.
void gr_flush_repaint();
int gr_q_repaints();
