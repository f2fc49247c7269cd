# Helpers shared by every subsystem folder.

set(ORVALIS_WARNINGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align
    -Woverloaded-virtual -Wimplicit-fallthrough -Wno-unused-parameter)

# orvalis_add_library(NAME [DEPS lib...] [LIBS target...] [QT])
# DEPS are subsystem names (orv_ is prepended), LIBS other link targets (ZLIB::ZLIB).
# One static library per subsystem folder: every .cpp of the folder and of its
# detail/ and generated/ folders is a source (other subfolders are libraries of their
# own or belong to the folder's CMakeLists); public headers sit beside them and are
# included as "<subsystem>/<name>.h" from the src/ root.
function(orvalis_add_library name)
  cmake_parse_arguments(ARG "QT" "" "DEPS;LIBS" ${ARGN})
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
  endif()
endfunction()

# orvalis_add_tests(NAME DEPS lib... [LIBS extra...])
# One GoogleTest executable per tests/<subsystem>/ folder, built from every
# *_test.cpp there (and tests/reference/*.cpp), registered as one ctest entry.
function(orvalis_add_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${name} ${srcs})
  list(TRANSFORM ARG_DEPS PREPEND orv_ OUTPUT_VARIABLE deps)
  target_link_libraries(test_${name} PRIVATE ${deps} ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  # Suites are compiled with -Og in the test build: a third less compile time than -O1 for a
  # fifth more run time; the code under test keeps the build's own level.
  target_compile_options(test_${name} PRIVATE ${ORVALIS_WARNINGS} $<$<CONFIG:Debug>:-Og>)
  target_compile_definitions(test_${name} PRIVATE
    ORVALIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVALIS_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  add_test(NAME ${name} COMMAND test_${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# orvalis_add_benchmark(NAME SOURCES... DEPS lib...)
function(orvalis_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_UNPARSED_ARGUMENTS})
  list(TRANSFORM ARG_DEPS PREPEND orv_ OUTPUT_VARIABLE deps)
  target_link_libraries(bench_${name} PRIVATE ${deps} benchmark::benchmark)
  target_compile_options(bench_${name} PRIVATE ${ORVALIS_WARNINGS})
endfunction()
