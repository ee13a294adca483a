# One place for the settings every target shares.
add_library(quillon_options INTERFACE)
target_compile_features(quillon_options INTERFACE cxx_std_20)
target_compile_options(quillon_options INTERFACE -Wall -Wextra)
target_compile_definitions(quillon_options INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
if(QUILLON_WERROR)
  target_compile_options(quillon_options INTERFACE -Werror)
endif()
if(QUILLON_SANITIZE)
  # Undefined behaviour stops the test that meets it instead of only printing a warning.
  target_compile_options(quillon_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quillon_options INTERFACE -fsanitize=address,undefined)
endif()

# Registers a GoogleTest executable with CTest. Every test executable gets TestEnvironment.cpp,
# which fixes the time zone, the locale and the offscreen Qt platform. GoogleTest's own main is
# linked in unless OWN_MAIN says the test brings one (a source of its own or quillon_gui_test_main).
function(quillon_add_test name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE quillon_options ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60)
endfunction()
