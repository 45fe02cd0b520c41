# zor_library(<name> LIBS <deps...>): one static library per src/ folder, from every source
# file in the folder and its subfolders.
function(zor_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources} ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    zor_pch(${name})
    zor_unity(${name})
endfunction()

# zor_test_cacheable(<target>): QtTest defines the test's source and build folders for every
# file; nothing here looks them up, and left out they neither tie the compile to this clone's
# folder (a fresh clone compiles from the cache) nor differ from target to target (the
# precompiled headers stay usable).
function(zor_test_cacheable target)
    target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
endfunction()

# zor_bench(<name> [LIBS <deps...>]): a benchmark program from <name>.cpp; not run by CTest.
function(zor_bench name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${name}.cpp ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    zor_pch(${name})
endfunction()

# zor_tests([NAME <program>] [PARTS <n>] [TESTS <files...>] [SOURCES <files...>]
#           [LIBS <deps...>]): every tst_*.cpp of the current folder (or the TESTS given) and
# the helper SOURCES in one QtTest program (tests_<folder> unless NAME is given) with the
# shared main of tests/support/testmain; each test file is registered with CTest under its own
# name (tst_login) and runs alone in its own process (as <n> tests with PARTS, see
# zor_test_parts).
function(zor_tests)
    cmake_parse_arguments(ARG "" "NAME;PARTS" "TESTS;SOURCES;LIBS" ${ARGN})
    if(ARG_TESTS)
        set(tests ${ARG_TESTS})
    else()
        file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    endif()
    if(ARG_NAME)
        set(program ${ARG_NAME})
    else()
        get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
        set(program tests_${folder})
    endif()
    add_executable(${program} ${tests} ${ARG_SOURCES})
    target_link_libraries(${program} PRIVATE zor_testmain zor_testsupport ${ARG_LIBS})
    zor_test_cacheable(${program})
    zor_pch(${program} TEST)
    zor_unity(${program})
    foreach(source ${tests})
        get_filename_component(name ${source} NAME_WE)
        if(ARG_PARTS)
            zor_test_parts(${name} ${ARG_PARTS} COMMAND ${program} ${name})
        else()
            add_test(NAME ${name} COMMAND ${program} ${name})
            set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
        endif()
    endforeach()
endfunction()

# zor_test_parts(<name> <n> COMMAND <command...>): a long data-driven test as <n> CTest tests,
# <name>_1of<n> … <name>_<n>of<n>, each running its share of the rows
# (tests/support/testparts.h).
# They start before the others, so the run does not end waiting for one long test.
function(zor_test_parts name count)
    cmake_parse_arguments(ARG "" "" "COMMAND" ${ARGN})
    math(EXPR last "${count} - 1")
    foreach(k RANGE ${last})
        math(EXPR shown "${k} + 1")
        add_test(NAME ${name}_${shown}of${count} COMMAND ${ARG_COMMAND})
        set_tests_properties(${name}_${shown}of${count} PROPERTIES COST 1000
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZOR_TEST_PART=${k}/${count}")
    endforeach()
endfunction()

# Precompiled headers: the Qt and standard headers most files include (cmake/pch/) are compiled
# once per build, by two small host targets, and every library, test and tool reuses them.
# The hosts link the Qt modules that every user links, so their flags match the users'.
option(ZOR_PCH "Precompile the common Qt headers once and reuse them in every target" ON)
if(ZOR_FUZZ)
    set(ZOR_PCH OFF)
endif()
if(ZOR_PCH)
    add_library(zor_pch_lib STATIC ${CMAKE_SOURCE_DIR}/cmake/pch/pch_host.cpp)
    target_link_libraries(zor_pch_lib PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)
    target_precompile_headers(zor_pch_lib PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/zor_pch.h)
    add_library(zor_pch_test STATIC ${CMAKE_SOURCE_DIR}/cmake/pch/pch_host.cpp)
    target_link_libraries(zor_pch_test PRIVATE
        Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Test)
    target_precompile_headers(zor_pch_test PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/zor_pch_test.h)
    zor_test_cacheable(zor_pch_test)
endif()

# zor_pch(<target> [TEST]): <target> reuses the precompiled headers (the test set with TEST).
function(zor_pch target)
    cmake_parse_arguments(ARG "TEST" "" "" ${ARGN})
    if(NOT ZOR_PCH)
        return()
    endif()
    if(ARG_TEST)
        target_precompile_headers(${target} REUSE_FROM zor_pch_test)
    else()
        target_precompile_headers(${target} REUSE_FROM zor_pch_lib)
    endif()
endfunction()

# Unity builds: a library's files are compiled a batch at a time, which shares the parsing and
# the template code they have in common (several times faster for the libraries). Used by the
# sanitizer and release builds; the debug build keeps one file per compile, so a file that
# lacks an include of its own still fails there. Test programs are batched too (a test file
# costs far more to compile alone than in a batch), so the file-scope helpers of the test
# files of one folder need names of their own.
option(ZOR_UNITY "Compile each library and test program in batches of files" OFF)
set(ZOR_UNITY_BATCH_SIZE 16 CACHE STRING "Files per batch in a unity build")
if(ZOR_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a batch each file is an included one, so GCC takes a test class whose member's type
    # is in its file's anonymous namespace for a class of a header. Every target gets the same
    # flag, so the precompiled headers stay usable.
    add_compile_options(-Wno-subobject-linkage)
endif()

# zor_unity(<target>): <target> is built in batches when ZOR_UNITY is on.
function(zor_unity target)
    if(ZOR_UNITY)
        set_target_properties(${target} PROPERTIES
            UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZOR_UNITY_BATCH_SIZE})
    endif()
endfunction()
