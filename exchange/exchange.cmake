# Tests of the work areas and file exchange.
kv_add_test_suite(exchange_tests DIR ${CMAKE_CURRENT_LIST_DIR}/tests LIBS kv_appl)
