// What the work-area participant and the format upgrade use of services that
// are not built yet.
#pragma once

struct IStorage;

// The application services read the images of an older file layout from the
// work area's storage (only when the parameter IMGS_LOAD is set).
void yrw_app_load_old_images(IStorage* storage);
