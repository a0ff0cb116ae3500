# Helpers shared by the subsystem folders.

# tolvane_library(<target> [DEPS ...] [EXCLUDE file ...])
# A static library of every .cpp in the calling folder; headers are included as "folder/Name.h".
function(tolvane_library target)
    cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(file IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
    endforeach()
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# tolvane_test_suite(<name> DEPS ... [PROPERTIES name value ...] [FILTER gtest-filter])
# One test executable of every .cpp in tests/<name>/, each GoogleTest case a CTest test, with the
# given CTest properties besides the common ones; with FILTER, only the cases it selects.
function(tolvane_test_suite name)
    cmake_parse_arguments(ARG "" "FILTER" "DEPS;PROPERTIES" ${ARGN})
    set(filter)
    if(ARG_FILTER)
        set(filter TEST_FILTER ${ARG_FILTER})
    endif()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
    add_executable(test_${name} ${sources})
    target_link_libraries(test_${name} PRIVATE tolvane_test_support ${ARG_DEPS})
    gtest_discover_tests(test_${name}
        DISCOVERY_MODE PRE_TEST
        NO_PRETTY_VALUES
        DISCOVERY_TIMEOUT 60
        ${filter}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 ${ARG_PROPERTIES})
endfunction()

# tolvane_plugin(<target> [OUTPUT_DIR dir] [SOURCES ...] [DEPS ...])
# A news-source plug-in ns_<name>.so (a Qt plug-in module without the lib prefix) built into the
# program folder, and then part of the target "program", or into OUTPUT_DIR. It finds the shared
# plug-in kit next to itself or in the build tree, and exports nothing but the Qt plug-in entry
# points, so the static libraries linked into several plug-ins never clash.
function(tolvane_plugin target)
    cmake_parse_arguments(ARG "" "OUTPUT_DIR" "SOURCES;DEPS" ${ARGN})
    set(ships OFF)
    if(NOT ARG_OUTPUT_DIR)
        set(ARG_OUTPUT_DIR ${TOLVANE_PROGRAM_DIR})
        set(ships ON)
    endif()
    add_library(${target} MODULE ${ARG_SOURCES})
    # A plug-in built into the program folder ships with the program.
    if(ships)
        add_dependencies(program ${target})
    endif()
    target_link_libraries(${target} PRIVATE tolvane_pluginkit ${ARG_DEPS})
    target_link_options(${target} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        INSTALL_RPATH "$ORIGIN"
        BUILD_RPATH "$ORIGIN")
endfunction()
