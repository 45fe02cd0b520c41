# zor_library(<name> <sources...> LIBS <deps...>): one static library per src/ folder.
function(zor_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_UNPARSED_ARGUMENTS})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
endfunction()

# zor_test(<name> [LIBS <deps...>]): a QtTest executable from <name>.cpp, registered with CTest.
function(zor_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${name}.cpp ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE zor_testsupport ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# zor_bench(<name> [LIBS <deps...>]): a benchmark program from <name>.cpp; not run by CTest.
function(zor_bench name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${name}.cpp ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
