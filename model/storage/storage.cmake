# Tests and fuzz targets of the archive streams and their readers.
kv_add_test_suite(storage_tests DIR ${CMAKE_CURRENT_LIST_DIR}/tests LIBS kv_appl platform_baselib)

# Fuzz targets of the archive readers (configure with clang and -DKV_FUZZ=ON).
if(KV_FUZZ)
  foreach(reader archive_file header)
    kv_add_fuzz_target(fuzz_storage_${reader}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/${reader}_fuzz.cpp
      LIBS kv_appl platform_baselib platform_ole)
  endforeach()
endif()
