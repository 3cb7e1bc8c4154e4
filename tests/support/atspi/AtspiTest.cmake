# Accessibility tests: a program driven over the AT-SPI bus on a private Xvfb display and D-Bus
# session (see README.md here).
#
#   plandeck_add_atspi_test(NAME name SCRIPT script.py [COMMAND program [args...]] [TIMEOUT seconds])
#
# COMMAND may name a target ($<TARGET_FILE:...> is resolved by CTest). The script gets the command
# as its arguments and normally hands it to plandeck_atspi.run(). Each test has a display and a bus
# of its own, so the tests run side by side.
set(PLANDECK_ATSPI_DIR ${CMAKE_CURRENT_LIST_DIR})

function(plandeck_add_atspi_test)
  cmake_parse_arguments(T "" "NAME;SCRIPT;TIMEOUT" "COMMAND" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  get_filename_component(script ${T_SCRIPT} ABSOLUTE)
  add_test(NAME ${T_NAME}
    COMMAND ${PLANDECK_SYSTEM_PYTHON} ${PLANDECK_ATSPI_DIR}/atspi_run.py --timeout ${T_TIMEOUT} ${script} ${T_COMMAND})
  math(EXPR ctest_timeout "${T_TIMEOUT} + 30")
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${ctest_timeout} LABELS atspi ENVIRONMENT "LC_ALL=C.UTF-8")
endfunction()

# The harness tests itself on a small probe dialog.
add_executable(atspi_probe ${PLANDECK_ATSPI_DIR}/atspi_probe.cpp)
target_link_libraries(atspi_probe PRIVATE Qt6::Widgets)
set_target_properties(atspi_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
plandeck_add_atspi_test(NAME test_atspi_harness SCRIPT ${PLANDECK_ATSPI_DIR}/selftest.py
  COMMAND $<TARGET_FILE:atspi_probe>)
# Its display keeps a client that connects while the last other one leaves.
plandeck_add_atspi_test(NAME test_atspi_display SCRIPT ${PLANDECK_ATSPI_DIR}/display_selftest.py TIMEOUT 30)
