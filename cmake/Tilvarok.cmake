# Helpers that turn the source layout into targets: one static library per source folder,
# one GoogleTest program per folder under tests/.

set(TILVAROK_FOLDERS "" CACHE INTERNAL "")

# tv_platform_system from platform/system, tv_app from app, ...
function(tilvarok_target_name folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} "tv_${name}" PARENT_SCOPE)
endfunction()

# tilvarok_library(<folder> [SUBFOLDERS] <dependency>...): a dependency is a source folder or a
# target. SUBFOLDERS builds the sources of the folder's subfolders into its one library too: the
# subfolders are layers of one library, not libraries of their own.
function(tilvarok_library folder)
  set(deps ${ARGN})
  if("${ARGV1}" STREQUAL "SUBFOLDERS")
    list(REMOVE_AT deps 0)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  endif()
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    return()
  endif()
  tilvarok_target_name(${folder} target)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${TILVAROK_LIBRARY_OPTIONS})
  tilvarok_precompiled_headers(${target} library)
  # A dependency is a target (tv_assets, ZLIB::ZLIB) or a source folder; a folder without
  # sources yet has no library and is skipped.
  foreach(dep IN LISTS deps)
    if(TARGET ${dep})
      target_link_libraries(${target} PUBLIC ${dep})
    else()
      tilvarok_target_name(${dep} dep_target)
      if(TARGET ${dep_target})
        target_link_libraries(${target} PUBLIC ${dep_target})
      endif()
    endif()
  endforeach()
  set(TILVAROK_FOLDERS ${TILVAROK_FOLDERS} ${folder} CACHE INTERNAL "")
endfunction()

# tilvarok_precompiled_headers(<target> library|tests): parsing the standard headers (and
# GoogleTest's, 100,000 lines) took most of each compile. One header is precompiled per kind
# and tree, by a target of its own with the same flags, and reused by every target of the kind.
# Clang only: GCC loads its far larger headers whole, which made its compiles no quicker, and
# reports the standard library's own false warnings from them.
function(tilvarok_precompiled_headers target kind)
  if(NOT TILVAROK_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    return()
  endif()
  set(anchor tv_pch_${kind})
  if(NOT TARGET ${anchor})
    set(source ${CMAKE_BINARY_DIR}/generated/${anchor}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// Builds the ${kind} precompiled header.\n")
    add_library(${anchor} OBJECT ${source})
    target_include_directories(${anchor} PRIVATE ${CMAKE_SOURCE_DIR})
    if(kind STREQUAL "tests")
      target_link_libraries(${anchor} PRIVATE GTest::gtest)
      target_compile_definitions(${anchor} PRIVATE TILVAROK_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                                                   TILVAROK_TEST_LOCALES="${TILVAROK_TEST_LOCALES_DIR}")
      target_compile_options(${anchor} PRIVATE ${TILVAROK_TEST_OPTIONS})
      target_precompile_headers(${anchor} PRIVATE ${TILVAROK_PCH_STD} <gtest/gtest.h>)
    else()
      target_compile_options(${anchor} PRIVATE ${TILVAROK_LIBRARY_OPTIONS})
      target_precompile_headers(${anchor} PRIVATE ${TILVAROK_PCH_STD})
    endif()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${anchor})
endfunction()

set(TILVAROK_PCH_STD <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstring> <functional>
    <map> <memory> <mutex> <optional> <span> <string> <string_view> <thread> <unordered_map>
    <variant> <vector>)

# tv_held_memory: the count of the heap's and pictures' blocks a program holds
# (tests/support/HeldMemory.h), for the test programs and the benchmarks that weigh memory. It
# takes the program's malloc and free, so it is linked only into those; compiled with the tree's
# optimisation, as every block of the program passes through it.
function(tilvarok_held_memory)
  if(NOT TARGET tv_held_memory)
    add_library(tv_held_memory OBJECT ${CMAKE_SOURCE_DIR}/tests/support/HeldMemory.cpp)
    target_link_libraries(tv_held_memory PUBLIC tv_platform_system)
  endif()
endfunction()

# Every tests/<folder>/*.cpp becomes one program linked against the folder's library.
function(tilvarok_tests folder)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  # The thread tree builds only the files of the tests run under ThreadSanitizer.
  if(TILVAROK_TSAN)
    list(TRANSFORM sources REPLACE "^${CMAKE_SOURCE_DIR}/tests/" "" OUTPUT_VARIABLE names)
    set(kept)
    foreach(name source IN ZIP_LISTS names sources)
      if(name IN_LIST TILVAROK_THREAD_TEST_FILES)
        list(APPEND kept ${source})
      endif()
    endforeach()
    set(sources ${kept})
  endif()
  if(NOT sources)
    return()
  endif()
  tilvarok_target_name(${folder} lib)
  set(exe "${lib}_tests")
  # One main for every test program: GoogleTest's, with the watch on skips (tests/support/TestMain.cpp),
  # and the count of the memory a test's code holds.
  if(NOT TARGET tv_test_main)
    add_library(tv_test_main OBJECT ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_include_directories(tv_test_main PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(tv_test_main PRIVATE GTest::gtest)
    target_compile_options(tv_test_main PRIVATE ${TILVAROK_TEST_OPTIONS})
  endif()
  tilvarok_held_memory()
  add_executable(${exe} ${sources})
  target_link_libraries(${exe} PRIVATE ${lib} GTest::gtest GTest::gmock tv_test_main tv_held_memory)
  # Not position independent: CTest starts a process per test, and a big test program spent a
  # fifth of a short test's time on its 900,000 load-time relocations under the sanitizers.
  target_link_options(${exe} PRIVATE -no-pie)
  # Window-level tests drive the headless display; everything from the window layer up gets it.
  if(TARGET tv_platform_display AND NOT folder MATCHES "^platform/(system|gdi)$")
    target_link_libraries(${exe} PRIVATE tv_platform_display)
  endif()
  target_compile_definitions(${exe} PRIVATE TILVAROK_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data"
                                            TILVAROK_TEST_LOCALES="${TILVAROK_TEST_LOCALES_DIR}")
  target_compile_options(${exe} PRIVATE ${TILVAROK_TEST_OPTIONS})
  foreach(file IN LISTS TILVAROK_OPTIMISED_TEST_FILES)
    if("${CMAKE_SOURCE_DIR}/tests/${file}" IN_LIST sources AND TILVAROK_TREE_OPTIMISATION)
      set_source_files_properties(${CMAKE_SOURCE_DIR}/tests/${file} PROPERTIES
        COMPILE_OPTIONS ${TILVAROK_TREE_OPTIMISATION} SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  tilvarok_precompiled_headers(${exe} tests)
  # A fresh tree has no CTest timings to order its tests by: the program's suites, the longest,
  # start first, so that none is left running alone at the end of a parallel run.
  set(cost 0)
  if(folder STREQUAL "app")
    set(cost 10)
  endif()
  # Programs started by hand draw text with the tests' fonts too (tests/support/TestFonts.cpp).
  if(TARGET tv_test_fonts)
    target_link_libraries(${exe} PRIVATE tv_test_fonts)
  endif()
  # In English, with the locales the build made for the tests that switch language.
  if(TARGET tv_test_locales)
    target_link_libraries(${exe} PRIVATE tv_test_language)
    add_dependencies(${exe} tv_test_locales)
  endif()
  tilvarok_test_suites(${exe} "TILVAROK_DISPLAY=headless;FONTCONFIG_FILE=${TILVAROK_TEST_FONTS_CONFIG}" ${cost})
endfunction()

# tilvarok_test_suites(<program> <environment> <cost>): one CTest test per GoogleTest suite of
# the program, named <folder>/<Suite> (imaging_core/Threads), listed when CTest first runs after
# the program was built; <cost> is each one's CTest COST. ./test -R Region picks the suites
# whose names match.
function(tilvarok_test_suites exe environment cost)
  string(REGEX REPLACE "^tv_(.*)_tests$" "\\1" prefix ${exe})
  set(program $<TARGET_FILE:${exe}>)
  # The list is named by its grouping, so that a changed one is listed anew.
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites_by${TILVAROK_SUITES_PER_TEST}.cmake)
  set(include ${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake)
  file(GENERATE OUTPUT ${include} CONTENT
"if(EXISTS [==[${program}]==])
  if(NOT EXISTS [==[${suites}]==] OR [==[${program}]==] IS_NEWER_THAN [==[${suites}]==])
    set(PROGRAM [==[${program}]==])
    set(PREFIX ${prefix})
    set(OUTPUT [==[${suites}]==])
    set(WORKING_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(COST ${cost})
    set(SUITES_PER_TEST ${TILVAROK_SUITES_PER_TEST})
    include([==[${CMAKE_SOURCE_DIR}/cmake/ListTestSuites.cmake]==])
  endif()
  set(SUITE_ENVIRONMENT [==[${environment}]==])
  include([==[${suites}]==])
else()
  add_test(${exe}_NOT_BUILT ${exe}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# Embeds the files a manifest lists (lines "NAME TYPE relative/path") into a library.
function(tilvarok_embed_assets target manifest)
  get_filename_component(assets_dir ${manifest} DIRECTORY)
  file(STRINGS ${manifest} lines REGEX "^[^#]")
  set(inputs ${manifest})
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^ \t]+[ \t]+[^ \t]+[ \t]+" "" path "${line}")
    list(APPEND inputs ${assets_dir}/${path})
  endforeach()
  set(generated ${CMAKE_BINARY_DIR}/generated/EmbeddedResources.cpp)
  add_custom_command(OUTPUT ${generated}
    COMMAND tv_embed ${manifest} ${generated}
    DEPENDS tv_embed ${inputs}
    COMMENT "Embedding resources")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest})
  add_library(${target} STATIC ${generated})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()
