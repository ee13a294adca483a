# One place for the settings every target shares.
add_library(quillon_options INTERFACE)
target_compile_features(quillon_options INTERFACE cxx_std_20)
target_compile_options(quillon_options INTERFACE -Wall -Wextra)
target_compile_definitions(quillon_options INTERFACE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
if(QUILLON_WERROR)
  target_compile_options(quillon_options INTERFACE -Werror)
endif()
if(QUILLON_SANITIZE AND QUILLON_TSAN)
  message(FATAL_ERROR "QUILLON_SANITIZE and QUILLON_TSAN exclude each other: configure two build folders")
endif()
if(QUILLON_SANITIZE)
  # Undefined behaviour stops the test that meets it instead of only printing a warning.
  target_compile_options(quillon_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quillon_options INTERFACE -fsanitize=address,undefined)
endif()
if(QUILLON_TSAN)
  target_compile_options(quillon_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(quillon_options INTERFACE -fsanitize=thread)
endif()

# Precompiled headers pay where nothing else remembers a compilation. GCC writes a different .gch
# at every build, so behind a compiler cache they would make every file that uses them miss the cache
# (a fresh clone would compile everything again): with ccache as the launcher they are left out.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(pchDefault OFF)
else()
  set(pchDefault ON)
endif()
option(QUILLON_PCH "Precompile the Qt and GoogleTest headers (off by default behind ccache)" ${pchDefault})

# quillon_precompile_qt(TARGET): the Qt Widgets headers nearly every window source reads.
function(quillon_precompile_qt target)
  if(QUILLON_PCH)
    target_precompile_headers(${target} PRIVATE <QtWidgets/QtWidgets> <QtCore/QString> <string> <vector>)
  endif()
endfunction()

# The application id names the desktop entry, the metainfo file and the icon; the help pages are
# installed in QUILLON_DATA_DIR. Both are also compiled in through BuildInfo.h.
include(GNUInstallDirs)
set(QUILLON_APP_ID org.quillon.Quillon)
set(QUILLON_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quillon)
file(RELATIVE_PATH QUILLON_DATA_DIR_FROM_BIN_DIR ${CMAKE_INSTALL_FULL_BINDIR}
  ${CMAKE_INSTALL_PREFIX}/${QUILLON_DATA_DIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildInfo.h.in ${PROJECT_BINARY_DIR}/generated/BuildInfo.h @ONLY)
target_include_directories(quillon_options INTERFACE ${PROJECT_BINARY_DIR}/generated)
if(QUILLON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUILLON_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++-14")
  endif()
  # Everything is built with the fuzzer's coverage and the sanitizers; only the targets link libFuzzer's main.
  target_compile_options(quillon_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(quillon_options INTERFACE -fsanitize=address,undefined)
endif()

# Registers a GoogleTest executable with CTest. Every test executable gets TestEnvironment.cpp,
# which fixes the time zone, the locale and the offscreen Qt platform. GoogleTest's own main is
# linked in unless OWN_MAIN says the test brings one (a source of its own or quillon_gui_test_main).
function(quillon_add_test name)
  cmake_parse_arguments(ARG "OWN_MAIN" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  target_link_libraries(${name} PRIVATE quillon_options ${ARG_LIBRARIES} GTest::gtest GTest::gmock)
  if(QUILLON_PCH)
    target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <filesystem>)
  endif()
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # The label lets a build run one program's tests alone (ctest -L web_tests).
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS ${name}
    DISCOVERY_TIMEOUT 60)
endfunction()
