// What the work areas use of the modules that own the blocks of a record and
// of the document side. Until each owner is built, its body here answers
// "nothing to do" (0) or "absent".
#pragma once

struct yrw_area_s;
struct IUnknown;
class YrWarea;

// Module initialisers, in the order a record is initialised.
void yrw_module_set_keep(int keep);
int yrw_module_measure_units_init(yrw_area_s*);
int yrw_module_rs_display_init(yrw_area_s*);
int yrw_module_geometry_settings_init(yrw_area_s*);
int yrw_module_drafting_presets_init(yrw_area_s*);
int yrw_module_variables_init(yrw_area_s*);
int yrw_module_views_init(yrw_area_s*);
int yrw_module_drafting_defaults_init(yrw_area_s*);
int yrw_module_surface_analysis_init(yrw_area_s*);
int yrw_module_entity_table_init(yrw_area_s*);
int yrw_module_display_state_init(yrw_area_s*);
int yrw_module_topology_tags_init(yrw_area_s*);
int yrw_module_history_items_init(yrw_area_s*);
int yrw_module_reference_systems_init(yrw_area_s*);
int yrw_module_topology_init(yrw_area_s*);
int yrw_module_event_support_init(yrw_area_s*);
int yrw_module_drawing_rebuild_init(yrw_area_s*);

// Release steps of yrw_area_clear.
int yrw_release_editing_state(yrw_area_s*);
int yrw_release_display_state(yrw_area_s*);
int yrw_release_history_tree(yrw_area_s*);
int yrw_release_scene_object(yrw_area_s*);
int yrw_release_topology_tables(yrw_area_s*);
int yrw_release_tree_view(yrw_area_s*);
int yrw_release_reference_systems(yrw_area_s*);
int yrw_release_event_support(yrw_area_s*);
int yrw_release_drafting_list(yrw_area_s*);
int yrw_release_drafting_state(yrw_area_s*);
void yrw_release_entity_objects_of(yrw_area_s*);
void yrw_srep_drop(yrw_area_s*);

// Assembly, styles, colour sets, display, fonts, reference systems, variables.
int yrw_assembly_area_init(yrw_area_s*);
void yrw_assembly_area_free(yrw_area_s*);
void yrw_entity_table_free(yrw_area_s*);
void yrw_style_init_area(yrw_area_s*);
void yrw_style_drop_area(yrw_area_s*);
void yrw_style_manager_take_identity(const char* identity);
// A freed work area's colour set, levels and reference systems are dropped,
// so that an area made later at the same address starts without them.
void yrw_colour_set_forget(yrw_area_s*);
void yrw_select_colour_set(yrw_area_s*);
void yrw_drawing_prepare_sheets(yrw_area_s*);
int yrw_display_prepare_area(yrw_area_s*);
int yrw_fonts_load(yrw_area_s*);
void yrw_create_absolute_reference_system(yrw_area_s*);
void yrw_variables_reset(yrw_area_s*);

// Display lists and views.
int yrw_display_build_structures(yrw_area_s*);
void yrw_display_posting_on();
int yrw_display_post_entity(int index);      // 0, or non-zero when it failed
int yrw_entity_count(yrw_area_s*);
int yrw_scene_release(yrw_area_s*);
int yrw_display_state_reset(yrw_area_s*);
int yrw_views_init(yrw_area_s*);              // viewports and the five views
void yrw_display_refresh(yrw_area_s*);
void yrw_drawing_views_refresh(yrw_area_s*);
void yrw_parameters_reapply_display();
void yrw_drafting_refresh_and_redraw();
int yrw_ars_visible();
void yrw_reference_systems_show();
void yrw_styles_refresh_display();
int yrw_document_refresh_windows();           // 1 when there is no current document

// Profiles (the profile loader), kernel table size, switching pairs.
int yrw_profile_unload();           // the entity that was loaded, 0 when none
int yrw_profile_loaded();
void yrw_profile_load(int entity);
void yrw_kernel_set_ssi_table_size(short size);
bool yrw_pair_manager_switch(yrw_area_s*); // true when a pair scope switched

// Document side.
int yrw_document_make_current(yrw_area_s*); // 0 when a document made it current
int yrw_document_remove_area(YrWarea*);
void yrw_document_drop_wrappers(yrw_area_s*);
void yrw_document_refresh_state();
int yrw_application_save_hook();
void yrw_wa_modif_keep();
void yrw_wa_modif_restore();
void yrw_area_trace(const char* label, const YrWarea* object);
