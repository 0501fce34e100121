// Until the application services' image store is built, files of the older
// layout bring no images.
#include "exchange/seams/warea_storage_neighbours.h"

void yrw_app_load_old_images(IStorage*) {}
