# Tests of the plug-in interface. The slot test loads a plug-in built as its
# own shared library, which calls the interfaces by slot position.
if(KV_TESTS)
  add_library(kv_slot_probe MODULE ${CMAKE_CURRENT_LIST_DIR}/slot_probe/slot_probe.cpp)
  target_include_directories(kv_slot_probe PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(kv_slot_probe PRIVATE kv_appl)

  file(GLOB plugin_test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
  add_executable(plugin_tests ${plugin_test_sources})
  target_include_directories(plugin_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(plugin_tests PRIVATE kv_appl Eigen3::Eigen GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
  kv_link_occt(plugin_tests)
  target_compile_definitions(plugin_tests PRIVATE KV_SLOT_PROBE="$<TARGET_FILE:kv_slot_probe>")
  add_dependencies(plugin_tests kv_slot_probe)
  gtest_discover_tests(plugin_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KV_HOME=${PROJECT_SOURCE_DIR}/root")
endif()

# Plug-ins for the loader tests of core_tests: a good one and one whose
# table holds a record of an unknown kind.
if(KV_TESTS)
  foreach(variant good bad)
    add_library(kv_test_plugin_${variant} MODULE ${CMAKE_CURRENT_LIST_DIR}/test_plugin/test_plugin.cpp)
    target_include_directories(kv_test_plugin_${variant} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(kv_test_plugin_${variant} PRIVATE kv_appl)
    add_dependencies(core_tests kv_test_plugin_${variant})
  endforeach()
  target_compile_definitions(kv_test_plugin_bad PRIVATE KV_BAD_KIND=1)
  target_compile_definitions(core_tests PRIVATE
    KV_TEST_PLUGIN="$<TARGET_FILE:kv_test_plugin_good>"
    KV_TEST_PLUGIN_BAD="$<TARGET_FILE:kv_test_plugin_bad>")
endif()
