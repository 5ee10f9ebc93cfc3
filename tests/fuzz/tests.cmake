# The short soak of the built module: every rate and block size with a few seconds of audio and
# 200 instance cycles. The full soak is `lrk_soak --full`.
if(TARGET lrk_soak)
    add_test(NAME soak.short COMMAND lrk_soak --seconds 2 --cycles 200)
    # The module reads and writes preset files and preferences: private folders keep the real
    # home folder out of the run.
    set(lrk_soak_folders "${CMAKE_BINARY_DIR}/soak-folders")
    set(lrk_soak_environment "")
    foreach(name XDG_CONFIG_HOME LRK_DOCUMENTS_DIR LRK_PROGRAM_FILES_DIR LRK_COMMON_APPDATA_DIR)
        list(APPEND lrk_soak_environment "${name}=${lrk_soak_folders}/${name}")
    endforeach()
    set_tests_properties(soak.short PROPERTIES LABELS plugin TIMEOUT 900 ENVIRONMENT "${lrk_soak_environment}")
endif()
