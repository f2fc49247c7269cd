# Helpers shared by every subsystem folder.

set(ORVALIS_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough -Wno-unused-parameter)

# Precompiled headers. A handful of shared headers are compiled once per kind of target
# (library, Qt Gui library, Qt Widgets library, test program, Qt test program) and reused by every target of that
# kind, which compile with the same flags. Only headers that most files of a kind include
# belong here: each one is parsed for every file that uses the header.
set(ORVALIS_PCH_STD <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory>
    <optional> <set> <string> <string_view> <utility> <vector>)
set(ORVALIS_PCH_QT <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout>
    <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPainter> <QPushButton> <QTimer> <QVBoxLayout>
    <QWidget>)
# <QTest> stays out, and the holder does not link Qt6::Test: its QT_TESTCASE_BUILDDIR differs
# from program to program.
set(ORVALIS_PCH_TEST <gtest/gtest.h>)

# Test code in the test build: -O0 and, under the sanitizers, without UBSan (ASan stays), so
# the suites compile in about half the time; the code under test keeps the build's level
# and both sanitizers.
set(ORVALIS_TEST_CODE_OPTIONS $<$<CONFIG:Debug>:-O0>)
if(ORVALIS_SANITIZE)
  list(APPEND ORVALIS_TEST_CODE_OPTIONS -fno-sanitize=undefined)
endif()

# The targets that hold the shared precompiled headers (an empty source each).
set(orvalis_pch_source ${CMAKE_BINARY_DIR}/orvalis_pch_empty.cpp)
if(NOT EXISTS ${orvalis_pch_source})
  file(WRITE ${orvalis_pch_source} "// Holds a precompiled header shared by targets of one kind.\n")
endif()

# orvalis_use_pch(TARGET KIND): KIND is lib, qtguilib, qtlib, test or qttest; a holder links
# what its kind links, so that the header is made with the same definitions.
function(orvalis_use_pch target kind)
  if(NOT ORVALIS_PCH)
    return()
  endif()
  set(holder orvalis_pch_${kind})
  if(NOT TARGET ${holder})
    add_library(${holder} OBJECT ${orvalis_pch_source})
    set(headers ${ORVALIS_PCH_STD})
    if(kind MATCHES "lib$")
      target_compile_options(${holder} PRIVATE ${ORVALIS_WARNINGS})
    else()
      target_compile_options(${holder} PRIVATE ${ORVALIS_WARNINGS} ${ORVALIS_TEST_CODE_OPTIONS})
      target_link_libraries(${holder} PRIVATE GTest::gtest)
      list(APPEND headers ${ORVALIS_PCH_TEST})
    endif()
    if(kind STREQUAL "qtguilib")
      target_link_libraries(${holder} PRIVATE Qt6::Gui)
    endif()
    if(kind STREQUAL "qtlib" OR kind STREQUAL "qttest")
      target_link_libraries(${holder} PRIVATE Qt6::Widgets)
      list(APPEND headers ${ORVALIS_PCH_QT})
    endif()
    target_precompile_headers(${holder} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# Unity batches: every target compiles its sources in groups of ORVALIS_UNITY_BATCH files.
function(orvalis_use_unity target)
  if(ORVALIS_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVALIS_UNITY_BATCH})
  endif()
endfunction()

# orvalis_add_library(NAME [DEPS lib...] [LIBS target...] [QT | QTGUI])
# DEPS are subsystem names (orv_ is prepended), LIBS other link targets (ZLIB::ZLIB).
# One static library per subsystem folder: every .cpp of the folder and of its
# detail/ and generated/ folders is a source (other subfolders are libraries of their
# own or belong to the folder's CMakeLists); public headers sit beside them and are
# included as "<subsystem>/<name>.h" from the src/ root.
function(orvalis_add_library name)
  cmake_parse_arguments(ARG "QT;QTGUI" "" "DEPS;LIBS" ${ARGN})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/detail/*.cpp ${dir}/detail/*.h
       ${dir}/generated/*.cpp ${dir}/generated/*.h ${dir}/generated/*.inc)
  set(cpps ${srcs})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(NOT cpps)
    # A subsystem whose first sources have not arrived yet.
    add_library(orv_${name} INTERFACE)
    target_include_directories(orv_${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    if(ARG_DEPS)
      list(TRANSFORM ARG_DEPS PREPEND orv_ OUTPUT_VARIABLE deps)
      target_link_libraries(orv_${name} INTERFACE ${deps})
    endif()
    target_link_libraries(orv_${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(orv_${name} STATIC ${srcs})
  target_include_directories(orv_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(orv_${name} PRIVATE ${ORVALIS_WARNINGS})
  if(ARG_DEPS)
    list(TRANSFORM ARG_DEPS PREPEND orv_ OUTPUT_VARIABLE deps)
    target_link_libraries(orv_${name} PUBLIC ${deps})
  endif()
  target_link_libraries(orv_${name} PUBLIC ${ARG_LIBS})
  if(ARG_QT)
    target_link_libraries(orv_${name} PUBLIC Qt6::Widgets)
    orvalis_use_pch(orv_${name} qtlib)
  elseif(ARG_QTGUI)
    target_link_libraries(orv_${name} PUBLIC Qt6::Gui)
    orvalis_use_pch(orv_${name} qtguilib)
  else()
    orvalis_use_pch(orv_${name} lib)
  endif()
  orvalis_use_unity(orv_${name})
endfunction()

# Each ctest entry of a GoogleTest program writes its results here as <entry>.xml (the brief
# output names no skipped test; ./test.sh lists them with their reasons from these files).
set(ORVALIS_GTEST_OUTPUT "--gtest_output=xml:${CMAKE_BINARY_DIR}/Testing/gtest")

# orvalis_add_tests(NAME DEPS lib... [LIBS extra...] [SHARDS n])
# One GoogleTest executable per tests/<subsystem>/ folder, built from every
# *_test.cpp there (and tests/reference/*.cpp). It is registered as one ctest entry, or with
# SHARDS as n entries NAME_1..NAME_n that each run a share of its tests (GoogleTest
# sharding), so that ctest -j spreads a long program over the cores. The entries' names are
# left in ${NAME}_TESTS for properties set after the call.
function(orvalis_add_tests name)
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  list(TRANSFORM ARG_DEPS PREPEND orv_ OUTPUT_VARIABLE deps)
  target_link_libraries(test_${name} PRIVATE ${deps} ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(test_${name} PRIVATE ${ORVALIS_WARNINGS} ${ORVALIS_TEST_CODE_OPTIONS})
  target_compile_definitions(test_${name} PRIVATE
    ORVALIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVALIS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  if("Qt6::Test" IN_LIST ARG_LIBS)
    orvalis_use_pch(test_${name} qttest)
  else()
    orvalis_use_pch(test_${name} test)
  endif()
  orvalis_use_unity(test_${name})
  set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1 ${ORVALIS_GTEST_OUTPUT}/${name}.xml)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}")
    set(${name}_TESTS ${name} PARENT_SCOPE)
    return()
  endif()
  set(tests)
  foreach(i RANGE 1 ${ARG_SHARDS})
    math(EXPR index "${i} - 1")
    add_test(NAME ${name}_${i} COMMAND test_${name} --gtest_brief=1 ${ORVALIS_GTEST_OUTPUT}/${name}_${i}.xml)
    set_tests_properties(${name}_${i} PROPERTIES ENVIRONMENT
                         "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
    list(APPEND tests ${name}_${i})
  endforeach()
  set(${name}_TESTS ${tests} PARENT_SCOPE)
endfunction()

# orvalis_add_benchmark(NAME SOURCES... DEPS lib...)
function(orvalis_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_UNPARSED_ARGUMENTS})
  list(TRANSFORM ARG_DEPS PREPEND orv_ OUTPUT_VARIABLE deps)
  target_link_libraries(bench_${name} PRIVATE ${deps} benchmark::benchmark)
  target_compile_options(bench_${name} PRIVATE ${ORVALIS_WARNINGS})
endfunction()
