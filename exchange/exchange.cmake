# Tests of the work areas and file exchange (OpenCASCADE checks the converted
# geometry of the exchange functions).
kv_add_test_suite(exchange_tests DIR ${CMAKE_CURRENT_LIST_DIR}/tests LIBS kv_appl)
if(TARGET exchange_tests)
  kv_link_occt(exchange_tests)
endif()

# Fuzz targets of the section readers (configure with clang and -DKV_FUZZ=ON).
if(KV_FUZZ)
  foreach(reader settings entity levels display vars ars profile props)
    kv_add_fuzz_target(fuzz_section_${reader}
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/sections/fuzz/${reader}_fuzz.cpp
      INCLUDES ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/platform
      LIBS kv_appl)
  endforeach()
  # The image-object part of native documents.
  kv_add_fuzz_target(fuzz_image_objects
    SOURCES ${PROJECT_SOURCE_DIR}/ui/views/fuzz/image_objects_fuzz.cpp
    LIBS kv_appl)
endif()
