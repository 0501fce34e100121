// A fixture for tests that write and read whole documents: a temporary
// folder, a clean parameter store, the test sections of the archive and a
// current model work area with a pinned header.
#pragma once

#include "exchange/storage/document_storage.h"
#include "exchange/storage/warea_archive.h"
#include "model/params/yrp_store.h"
#include "model/seams/storage_neighbours.h"
#include "model/storage/warea_header.h"
#include "test_areas.h"
#include "test_sections.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kv_document_XXXXXX";
        dir_ = mkdtemp(pattern);
        yrp_reset_store();
        test_sections::install();
        test_sections::failWriter = 0;
        apfArchiveServicesReset();
        apfDocumentServicesReset();
        apfArchiveServices().fireEvent = [](const char*, const VARIANT&) { return S_OK; };
        apfArchiveServices().markEntities = [](unsigned, int) { return 0; };
        header_.kind = 0;
        header_.formatVersion = 1652;
        wa_pin_current_header(&header_);
        area_.setCurrent();
        yrw_area_set_top(area_.area());
    }
    void TearDown() override
    {
        test_sections::failWriter = 0;
        wa_pin_current_header(nullptr);
        apfResetSectionTables();
        apfArchiveServicesReset();
        apfDocumentServicesReset();
        yrw_area_release_storages(area_.area());
        std::filesystem::remove_all(dir_);
    }
    std::string path(const char* name) const { return dir_ + "/" + name; }
    yrw_area_s* area() const { return area_.area(); }

    std::string dir_;
    WareaHeader header_;
    TestArea area_;
};
