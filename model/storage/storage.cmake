# Tests and fuzz targets of the archive streams and their readers.
kv_add_test_suite(storage_tests DIR ${CMAKE_CURRENT_LIST_DIR}/tests LIBS kv_appl platform_baselib)
