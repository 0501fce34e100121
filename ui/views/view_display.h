// Drawing, erasing and highlighting entities in the viewports: the entry
// points that the rest of the core calls after it created, changed or
// picked entities.
#pragma once

// Display output switch (on at start): while off, draw and erase do nothing.
void yr_view_set_output(int on);
int yr_view_output();

int yr_view_draw_ents(int n, const int* handles);
int yr_view_draw_ents_r(const short* n, const int* handles);
int yr_view_erase_ents(int n, const int* handles);
void yr_view_erase_ents_r(const short* n, const int* handles, int* result);
// 0 redraw on, 1 off (ignored while locked), 2 lock, 3 unlock; answers 0
// when redraw was on before the call, 1 when it was off, so that a caller
// can put it back.
int yr_view_redraw_mode(int code);
int yr_view_redraw_mode_query(int code);

int yr_highlight_ents_lev0(int on, int n, const int* handles);
int yr_highlight_ents_on_lev(int on, int level, int n, const int* handles);
int yr_unhighlight_ents_lev0(int n, const int* handles);
int yr_highlight_ents_on_lev_core(int level, int n, const int* handles, int on);
int yr_highlight_ents(int on, int n, const int* handles, int flag);
// The process-wide forced-highlight flag (highlight even with HIL_MODE).
void yr_highlight_set_forced(int on);
// The simple highlight mode: whole arrays go to the echo list.
void yr_highlight_set_simple(int on);

// Repaints, in every shown viewport 1-4 (the current one in the
// single-view layout), the region one entity covers; an entity of a
// component is measured in the component's work area and placed by the
// component's placement.
void yr_view_repaint_ent(int handle);
// Repaints a rectangle (normalised x min, x max, y min, y max) of a shown
// viewport of a model work area.
void yr_view_repaint_region(int viewport, const float rect[4]);
// Switches the engine's double buffering.
void yr_view_double_buffer(int on);

// In a model work area: the preview service gets "InitGlobalRedraw" with 0,
// then every shown viewport is redrawn.
void eco3_display_viewports();
// Redraws one viewport (output on, a model, the viewport shown): the
// preview service gets "InitGlobalRedraw" with the viewport number first.
void yr_view_display(int viewport);
void yr_view_display_current();

// The display layer's drawing of entities into one viewport; absent until
// that layer is built (answers 0). Tests install recorders.
extern int (*yrDisplayDrawHook)(int viewport, int n, const int* handles);
extern int (*yrDisplayEraseHook)(int viewport, int n, const int* handles);
// The display layer's redraw of a whole viewport, and the events handed to
// the preview service; absent until they are built.
extern void (*yrDisplayRedrawHook)(int viewport);
// The display layer's box of an entity in a viewport's view space (0 and
// six floats: x min, x max, y min, y max, z min, z max), and its repaint
// of a region of a viewport (the box's x and y).
extern int (*yrDisplayEntityBoxHook)(int viewport, int handle, float box[6]);
extern void (*yrDisplayRepaintHook)(int viewport, const float rect[4]);
extern void (*yrPreviewEventHook)(const char* name, int value);
