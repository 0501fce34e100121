// Seam bodies of the conversions the format upgrade calls (see the .cpp).
#pragma once

struct yrw_area_s;

int warea_seam_ladder_conversion();
int warea_seam_colorset_forget(yrw_area_s* area);
int warea_seam_colorset_apply(yrw_area_s* area, const char* name);
int warea_seam_upgrade_hatch();
int warea_seam_upgrade_sections();
int warea_seam_upgrade_dim_prefs();
int warea_seam_upgrade_dim_text(int withoutTextBlock, int programInBand);
int warea_seam_upgrade_dim_geometry();
int warea_seam_upgrade_history();
