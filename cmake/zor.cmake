# zor_library(<name> LIBS <deps...>): one static library per src/ folder, from every source
# file in the folder and its subfolders.
function(zor_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${name} STATIC ${sources} ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# zor_test(<name> [LIBS <deps...>]): a QtTest executable from <name>.cpp, registered with CTest.
function(zor_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${name}.cpp ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE zor_testsupport ${ARG_LIBS})
    zor_test_cacheable(${name})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# zor_test_cacheable(<target>): QtTest compiles the test's build folder into its main; named
# relative to the folder ctest runs the test in, a build in another folder (a fresh clone)
# compiles it from the cache.
function(zor_test_cacheable target)
    set_target_properties(${target} PROPERTIES QT_TESTCASE_BUILDDIR ".")
endfunction()

# zor_bench(<name> [LIBS <deps...>]): a benchmark program from <name>.cpp; not run by CTest.
function(zor_bench name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${name}.cpp ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()

# zor_tests(LIBS <deps...>): every tst_*.cpp of the current folder as a test.
function(zor_tests)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(source ${tests})
        get_filename_component(name ${source} NAME_WE)
        zor_test(${name} LIBS ${ARG_LIBS})
    endforeach()
endfunction()
