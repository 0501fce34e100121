# kv_glob_sources(<var> <dir>...): the .cpp files below each dir, leaving out
# tests/ and fuzz/ folders. New files are picked up at the next build.
function(kv_glob_sources var)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "/(tests|fuzz)/")
    list(APPEND result ${found})
  endforeach()
  set(${var} ${result} PARENT_SCOPE)
endfunction()

# kv_add_test_suite(<name> DIR <dir> LIBS <libs...>): one GoogleTest
# executable from <dir>/*.cpp; every test case becomes its own CTest entry so
# that ctest -j runs them in parallel.
function(kv_add_test_suite name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS" ${ARGN})
  if(NOT KV_TESTS)
    return()
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${ARG_DIR})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KV_HOME=${PROJECT_SOURCE_DIR}/root")
endfunction()

# Link the OpenCASCADE oracle into a test or benchmark target.
function(kv_link_occt target)
  target_include_directories(${target} SYSTEM PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  target_link_libraries(${target} PRIVATE
    TKernel TKMath TKG2d TKG3d TKGeomBase TKGeomAlgo TKBRep TKTopAlgo)
endfunction()

# kv_add_fuzz_target(<name> SOURCES <files...> [INCLUDES <dirs...>]
#                    [LIBS <libs...>]): a libFuzzer program (configure with
# clang and -DKV_FUZZ=ON) under AddressSanitizer and
# UndefinedBehaviorSanitizer; a sanitizer finding stops the run as a crash.
# The readers' own sources go into SOURCES so that they carry the fuzzer's
# coverage instrumentation.
function(kv_add_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;INCLUDES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
endfunction()

# kv_yrp_catalogue(<target>): generates the parameter tables from the
# catalogue root/files/parameters.cat at build time and adds them to target.
# The generator checks the catalogue and fails the build on any fault.
function(kv_yrp_catalogue target)
  set(catalogue ${PROJECT_SOURCE_DIR}/root/files/parameters.cat)
  set(tables ${CMAKE_CURRENT_BINARY_DIR}/yrp_catalogue_tables.cpp)
  add_executable(yrp_catalogue_gen ${PROJECT_SOURCE_DIR}/cmake/yrp_catalogue_gen.cpp)
  add_custom_command(OUTPUT ${tables}
    COMMAND yrp_catalogue_gen ${catalogue} ${tables}
    DEPENDS yrp_catalogue_gen ${catalogue}
    COMMENT "Generating the parameter tables from parameters.cat"
    VERBATIM)
  target_sources(${target} PRIVATE ${tables})
  if(KV_TESTS)
    add_test(NAME yrp_catalogue_checks
      COMMAND ${CMAKE_COMMAND} -DGEN=$<TARGET_FILE:yrp_catalogue_gen> -DCATALOGUE=${catalogue}
              -DWORK=${CMAKE_CURRENT_BINARY_DIR}/yrp_catalogue_check
              -P ${PROJECT_SOURCE_DIR}/cmake/yrp_catalogue_check.cmake)
  endif()
endfunction()
