# Test of the parameter table generator: the catalogue as shipped passes, and
# each of a set of faults written into a copy of it fails the generation.
#   cmake -DGEN=<generator> -DCATALOGUE=<parameters.cat> -DWORK=<dir> -P yrp_catalogue_check.cmake
file(READ ${CATALOGUE} original)
file(MAKE_DIRECTORY ${WORK})

function(generate text expect_ok label)
  file(WRITE ${WORK}/case.cat "${text}")
  execute_process(COMMAND ${GEN} ${WORK}/case.cat ${WORK}/case.cpp
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect_ok AND NOT rc EQUAL 0)
    message(FATAL_ERROR "${label}: generation failed\n${err}")
  elseif(NOT expect_ok AND rc EQUAL 0)
    message(FATAL_ERROR "${label}: a faulty catalogue was accepted")
  endif()
  message(STATUS "${label}: ok")
endfunction()

# Replaces one row (a whole line) of the catalogue, which must exist.
function(mutate from to expect_ok label)
  string(FIND "${original}" "\n${from}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${label}: row '${from}' not in the catalogue")
  endif()
  string(REPLACE "\n${from}\n" "\n${to}\n" changed "${original}")
  generate("${changed}" ${expect_ok} "${label}")
endfunction()

generate("${original}" TRUE "catalogue as shipped")
set(row "230 HT_SH_MOD 0x133 1763 1763 1 4095")
mutate("${row}" "${row}" TRUE "unchanged row")
mutate("${row}" "230 HT_SH_MOD 0x133 1763 5000 1 4095" FALSE "default above its own maximum")
mutate("${row}" "230 HT_SH_MOD 0x133 0 1763 1 4095" FALSE "initial value below its own minimum")
mutate("${row}" "230 ht_sh_mod 0x133 1763 1763 1 4095" FALSE "named row in lower case")
mutate("${row}" "230 MENMSG 0x133 1763 1763 1 4095" FALSE "name repeats")
mutate("${row}" "231 HT_SH_MOD 0x133 1763 1763 1 4095" FALSE "index out of order")
mutate("${row}" "230 HT_SH_MOD 0x133 1763 1763 4095 1" FALSE "minimum above maximum")
mutate("401 ipa402 0x3 0 0 0 0" "401 IPA402 0x3 0 0 0 0" FALSE "free row in upper case")
mutate("401 ipa402 0x3 0 0 0 0" "401 ipa402 0x233 0 0 0 1" FALSE "free row with flags")
mutate("401 ipa402 0x3 0 0 0 0" "" FALSE "a row missing")
mutate("table 0 int 2150 1976 174 single" "table 0 int 2151 1976 175 single" FALSE "wrong table size")
mutate("table 0 int 2150 1976 174 single" "table 0 int 2150 1975 175 single" FALSE "wrong named count")
mutate("73 USERUNIT 0x3 \"Q8MeasureUnit.Millimeter\" \"Q8MeasureUnit.Millimeter\""
       "73 USERUNIT 0x43 \"\" \"\"" FALSE "empty text refused by its own flags")
mutate("73 USERUNIT 0x3 \"Q8MeasureUnit.Millimeter\" \"Q8MeasureUnit.Millimeter\""
       "73 USERUNIT 0x3 \"Q8MeasureUnit.Millimeter\" Q8MeasureUnit.Millimeter" FALSE "unquoted text")
