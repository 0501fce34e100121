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

# kv_typelib_generate(<stem> <outdir> <tables...>): the rule that runs the
# type-library generator over the tables; the outputs are
# <outdir>/com/<stem>.h, <outdir>/<stem>.cpp, <outdir>/<stem>_tests.cpp and
# the listing <outdir>/<stem>.idl. A faulty table stops the build.
function(kv_typelib_generate stem outdir)
  set(gen ${PROJECT_SOURCE_DIR}/cmake/kv_typelib_gen.py)
  add_custom_command(
    OUTPUT ${outdir}/com/${stem}.h ${outdir}/${stem}.cpp ${outdir}/${stem}_tests.cpp ${outdir}/${stem}.idl
    COMMAND ${Python3_EXECUTABLE} ${gen} --out ${outdir} --stem ${stem} ${ARGN}
    DEPENDS ${gen} ${ARGN}
    COMMENT "Generating the automation type library ${stem}"
    VERBATIM)
endfunction()

# kv_typelib(<target>): generates the automation declarations, dispatch
# tables, interface maps and registry rows from the tables in
# automation/typelib (YAML, read with PyYAML) and adds them to target; with
# tests, also the test program of the generated tables and the checks of the
# generator's refusals.
function(kv_typelib target)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  execute_process(COMMAND ${Python3_EXECUTABLE} -c "import yaml"
                  RESULT_VARIABLE yaml_rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT yaml_rc EQUAL 0)
    message(FATAL_ERROR "The type-library generator needs PyYAML: install python3-yaml (scripts/deps.sh)")
  endif()
  set(dir ${PROJECT_SOURCE_DIR}/automation/typelib)
  file(GLOB tables CONFIGURE_DEPENDS ${dir}/*.yaml)
  set(out ${CMAKE_BINARY_DIR}/generated/typelib)
  kv_typelib_generate(kv_appl_typelib ${out} ${tables})
  target_sources(${target} PRIVATE ${out}/kv_appl_typelib.cpp)
  target_include_directories(${target} PUBLIC ${out})
  if(NOT KV_TESTS)
    return()
  endif()
  file(GLOB fixture CONFIGURE_DEPENDS ${dir}/tests/fixture/*.yaml)
  set(fout ${CMAKE_BINARY_DIR}/generated/typelib_fixture)
  kv_typelib_generate(kv_fixture_typelib ${fout} ${fixture})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  add_executable(typelib_tests ${srcs} ${fout}/kv_fixture_typelib.cpp ${fout}/kv_fixture_typelib_tests.cpp
                 ${out}/kv_appl_typelib_tests.cpp)
  target_include_directories(typelib_tests PRIVATE ${fout} ${dir}/tests)
  target_link_libraries(typelib_tests PRIVATE ${target} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(typelib_tests DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "KV_HOME=${PROJECT_SOURCE_DIR}/root")
  # One case per faulty table, and one for the repeatable output.
  file(GLOB bad CONFIGURE_DEPENDS ${dir}/tests/bad/*.yaml)
  foreach(table IN LISTS bad "")
    if(table)
      get_filename_component(case ${table} NAME_WE)
    else()
      set(case regenerates_identically)
    endif()
    add_test(NAME typelib_generator.${case}
      COMMAND ${CMAKE_COMMAND} -DPYTHON=${Python3_EXECUTABLE} -DGEN=${PROJECT_SOURCE_DIR}/cmake/kv_typelib_gen.py
              -DBAD=${table} -DFIXTURE=${dir}/tests/fixture -DTABLES=${dir}
              -DWORK=${CMAKE_CURRENT_BINARY_DIR}/typelib_check/${case}
              -P ${PROJECT_SOURCE_DIR}/cmake/kv_typelib_check.cmake)
  endforeach()
endfunction()
