# Tests and fuzz targets of the archive streams and their readers.
kv_add_test_suite(storage_tests DIR ${CMAKE_CURRENT_LIST_DIR}/tests LIBS kv_appl platform_baselib)

# Fuzz targets of the archive readers (configure with clang and -DKV_FUZZ=ON).
# The readers' own sources are compiled into each target for coverage.
if(KV_FUZZ)
  find_package(ZLIB REQUIRED)
  file(GLOB storage_readers CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  list(FILTER storage_readers EXCLUDE REGEX "/load_errors.cpp$")
  foreach(reader archive_file header)
    kv_add_fuzz_target(fuzz_storage_${reader}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/${reader}_fuzz.cpp ${storage_readers}
              ${PROJECT_SOURCE_DIR}/platform/baselib/apf.cpp ${PROJECT_SOURCE_DIR}/platform/ole/ole.cpp
      INCLUDES ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform
      LIBS kv_appl ZLIB::ZLIB)
  endforeach()
endif()
