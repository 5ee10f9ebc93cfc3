# The short soak of the built module: 200 instance cycles, and every rate and block size with a
# few seconds of audio, as four tests that run side by side. The full soak is `lrk_soak --full`.
if(TARGET lrk_soak)
    add_test(NAME soak.short.cycles COMMAND lrk_soak --cycles 200 --no-streams)
    set(lrk_soak_tests soak.short.cycles)
    foreach(rate 44100 48000 96000)
        add_test(NAME soak.short.${rate} COMMAND lrk_soak --cycles 0 --seconds 2 --rate ${rate})
        list(APPEND lrk_soak_tests soak.short.${rate})
    endforeach()
    # The module reads and writes preset files and preferences: private folders, one per test,
    # keep the real home folder out of the run.
    foreach(test IN LISTS lrk_soak_tests)
        set(folders "${CMAKE_BINARY_DIR}/soak-folders/${test}")
        set(environment "")
        foreach(name XDG_CONFIG_HOME LRK_DOCUMENTS_DIR LRK_PROGRAM_FILES_DIR LRK_COMMON_APPDATA_DIR)
            list(APPEND environment "${name}=${folders}/${name}")
        endforeach()
        set_tests_properties(${test} PROPERTIES LABELS plugin TIMEOUT 900 ENVIRONMENT "${environment}")
    endforeach()
endif()
