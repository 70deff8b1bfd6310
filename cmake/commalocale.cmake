# Makes a comma-decimal locale into LOCALE_DIR when the system lacks it (build machines carry
# almost no locales; `locales` brings localedef and its sources): NAME, by default de_DE.UTF-8,
# the locale the locale tests run in. Run by the test fixture comma_locale, and by scripts/test
# for the suite's run in fr_FR.UTF-8: cmake -DLOCALE_DIR=<dir> [-DNAME=<name>] -P <this file>.
# Fails under CI=true when the locale cannot be had, so that the tests cannot pass unswitched.
if(NOT NAME)
  set(NAME de_DE.UTF-8)
endif()
string(REGEX REPLACE "\\.UTF-8$" "" source ${NAME})

function(give_up why)
  if("$ENV{CI}" STREQUAL "true")
    message(FATAL_ERROR "${why}")
  endif()
  message(WARNING "${why}; the locale tests will skip")
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C locale -a
                OUTPUT_VARIABLE installed ERROR_QUIET)
string(REGEX MATCH "(^|\n)${source}\\.(utf8|UTF-8)(\n|$)" system_has_it "${installed}")
if(system_has_it OR EXISTS ${LOCALE_DIR}/${NAME}/LC_NUMERIC)
  return()
endif()

find_program(localedef localedef)
if(NOT localedef)
  give_up("localedef is missing: install locales (scripts/setup)")
  return()
endif()
# Made beside and renamed, so that a test never sees half a locale.
set(partial ${LOCALE_DIR}/${NAME}.partial)
file(REMOVE_RECURSE ${partial})
file(MAKE_DIRECTORY ${LOCALE_DIR})
# localedef exits with 1 on mere warnings; what counts is the numeric category it wrote.
execute_process(COMMAND ${localedef} -i ${source} -f UTF-8 ${partial}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT EXISTS ${partial}/LC_NUMERIC)
  file(REMOVE_RECURSE ${partial})
  give_up("localedef could not make ${NAME} (${result}): ${output}")
  return()
endif()
file(REMOVE_RECURSE ${LOCALE_DIR}/${NAME})
file(RENAME ${partial} ${LOCALE_DIR}/${NAME})
