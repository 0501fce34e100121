// Bodies of the work areas' neighbours whose owners are not built yet:
// nothing to initialise or release (0), no document side, no profile.
#include "exchange/seams/work_area_neighbours.h"

#include "exchange/workareas/work_area.h"

void yrw_module_set_keep(int)
{
}

int yrw_module_measure_units_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_rs_display_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_geometry_settings_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_drafting_presets_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_variables_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_views_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_drafting_defaults_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_surface_analysis_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_display_state_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_topology_tags_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_history_items_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_reference_systems_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_topology_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_event_support_init(yrw_area_s*)
{
    return 0;
}

int yrw_module_drawing_rebuild_init(yrw_area_s*)
{
    return 0;
}

int yrw_release_editing_state(yrw_area_s*)
{
    return 0;
}

int yrw_release_display_state(yrw_area_s*)
{
    return 0;
}

int yrw_release_history_tree(yrw_area_s*)
{
    return 0;
}

int yrw_release_scene_object(yrw_area_s*)
{
    return 0;
}

int yrw_release_topology_tables(yrw_area_s*)
{
    return 0;
}

int yrw_release_tree_view(yrw_area_s*)
{
    return 0;
}

int yrw_release_reference_systems(yrw_area_s*)
{
    return 0;
}

int yrw_release_event_support(yrw_area_s*)
{
    return 0;
}

int yrw_release_drafting_list(yrw_area_s*)
{
    return 0;
}

int yrw_release_drafting_state(yrw_area_s*)
{
    return 0;
}

void yrw_srep_drop(yrw_area_s*)
{
}

int yrw_assembly_area_init(yrw_area_s*)
{
    return 0;
}

void yrw_assembly_area_free(yrw_area_s*)
{
}

void yrw_style_init_area(yrw_area_s*)
{
}

void yrw_style_drop_area(yrw_area_s*)
{
}

void yrw_style_manager_take_identity(const char*)
{
}

void yrw_select_colour_set(yrw_area_s*)
{
}

void yrw_drawing_prepare_sheets(yrw_area_s*)
{
}

int yrw_display_prepare_area(yrw_area_s*)
{
    return 0;
}

int yrw_fonts_load(yrw_area_s*)
{
    return 0;
}

void yrw_create_absolute_reference_system(yrw_area_s*)
{
}

void yrw_variables_reset(yrw_area_s*)
{
}

int yrw_profile_unload()
{
    return 0;
}

int yrw_profile_loaded()
{
    return 0;
}

void yrw_profile_load(int)
{
}

void yrw_kernel_set_ssi_table_size(short)
{
}

bool yrw_pair_manager_switch(yrw_area_s*)
{
    return false;
}

int yrw_document_make_current(yrw_area_s*)
{
    return 1;
}

int yrw_document_remove_area(YrWarea* object)
{
    delete object;
    return 0;
}

void yrw_document_drop_wrappers(yrw_area_s*)
{
}

void yrw_document_refresh_state()
{
}

int yrw_application_save_hook()
{
    return 0;
}

void yrw_wa_modif_keep()
{
}

void yrw_wa_modif_restore()
{
}

void yrw_area_trace(const char*, const YrWarea*)
{
}

int yrw_display_build_structures(yrw_area_s*)
{
    return 0;
}

void yrw_display_posting_on()
{
}

int yrw_display_post_entity(int)
{
    return 0;
}

int yrw_entity_count(yrw_area_s*)
{
    return 0;
}

int yrw_scene_release(yrw_area_s*)
{
    return 0;
}

int yrw_display_state_reset(yrw_area_s*)
{
    return 0;
}

int yrw_views_init(yrw_area_s*)
{
    return 0;
}

void yrw_display_refresh(yrw_area_s*)
{
}

void yrw_drawing_views_refresh(yrw_area_s*)
{
}

void yrw_parameters_reapply_display()
{
}

void yrw_drafting_refresh_and_redraw()
{
}

int yrw_ars_visible()
{
    return 0;
}

void yrw_reference_systems_show()
{
}

void yrw_styles_refresh_display()
{
}

int yrw_document_refresh_windows()
{
    return 1;
}
