# Include roots. Includes are written from the source root ("dsp/...", "core/..."), yet no target
# sees the source root itself: each target has a folder of its own in the build tree,
# include-roots/<target>, holding links to the source folders it owns under their own paths
# (include-roots/lrk_dsp/dsp -> <source>/dsp). A library's root is PUBLIC, so linking a library
# brings its folders and nothing else; an include of a folder the target does not link does not
# compile. tools/check-layering checks the order of the layers themselves.
#
# lrk_include_folders(target PUBLIC|PRIVATE|INTERFACE folder...): folders relative to the source root.
function(lrk_include_folders target scope)
    set(root "${CMAKE_BINARY_DIR}/include-roots/${target}")
    foreach(folder IN LISTS ARGN)
        if(NOT IS_DIRECTORY "${CMAKE_SOURCE_DIR}/${folder}")
            message(FATAL_ERROR "lrk_include_folders(${target}): no folder ${folder}")
        endif()
        get_filename_component(parent "${root}/${folder}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endforeach()
    target_include_directories(${target} ${scope} "${root}")
endfunction()

# lrk_add_library(name DIR dir [RECURSE] DEPS ...): a static library of every .cpp under dir, whose
# include root holds dir. Sources are globbed so new files join their library without editing a list.
function(lrk_add_library name)
    cmake_parse_arguments(ARG "RECURSE" "DIR" "DEPS;EXCLUDE_REGEX" ${ARGN})
    if(ARG_RECURSE)
        file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
    else()
        file(GLOB sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
    endif()
    foreach(regex IN LISTS ARG_EXCLUDE_REGEX)
        list(FILTER sources EXCLUDE REGEX "${regex}")
    endforeach()
    if(NOT sources)
        set(sources "${CMAKE_SOURCE_DIR}/cmake/lrk_empty.cpp")
    endif()
    add_library(${name} STATIC ${sources})
    # A library whose folder does not exist yet has nothing to include.
    if(IS_DIRECTORY "${ARG_DIR}")
        file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${ARG_DIR}")
        lrk_include_folders(${name} PUBLIC "${folder}")
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# lrk_add_test_program(name DIR dir DEPS ...): one GoogleTest program of every .cpp under dir. It
# includes its own folder (as "tests/<folder>/..."), tests/support and what it links. CTest runs
# each test in a process of its own, or, with LRK_TEST_SHARDS set (the sanitizer build, whose
# process start-up is costly), the program in that many shards, each a process.
function(lrk_add_test_program name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS;LABELS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
    add_executable(${name} ${sources})
    file(RELATIVE_PATH folder "${CMAKE_SOURCE_DIR}" "${ARG_DIR}")
    lrk_include_folders(${name} PRIVATE "${folder}")
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} lrk_test_support GTest::gtest GTest::gmock)
    target_compile_definitions(${name} PRIVATE "LRK_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\"")
    # UI tests each take one virtual display when ctest is given a resource file
    # (tools/with-displays); without one the property is ignored and they share $DISPLAY.
    set(properties LABELS "${ARG_LABELS}")
    if("ui" IN_LIST ARG_LABELS)
        list(APPEND properties RESOURCE_GROUPS "displays:1")
    endif()
    if(LRK_TEST_SHARDS GREATER 0)
        # Whole-program shards: each runs its share of the program's tests in one process.
        foreach(index RANGE 1 ${LRK_TEST_SHARDS})
            math(EXPR shard "${index} - 1")
            add_test(NAME ${name}.shard${index} COMMAND ${name} --gtest_brief=1)
            set_tests_properties(${name}.shard${index} PROPERTIES ${properties}
                ENVIRONMENT "GTEST_TOTAL_SHARDS=${LRK_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
        endforeach()
    else()
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    endif()
endfunction()
