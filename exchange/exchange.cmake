# Tests of the work areas and file exchange (OpenCASCADE checks the converted
# geometry of the exchange functions).
kv_add_test_suite(exchange_tests DIR ${CMAKE_CURRENT_LIST_DIR}/tests LIBS kv_appl)
if(TARGET exchange_tests)
  kv_link_occt(exchange_tests)
endif()
