# The short soak of the built module: every rate and block size with a few seconds of audio and
# 200 instance cycles. The full soak is `lrk_soak --full`.
if(TARGET lrk_soak)
    add_test(NAME soak.short COMMAND lrk_soak --seconds 2 --cycles 200)
    set_tests_properties(soak.short PROPERTIES LABELS plugin TIMEOUT 900)
endif()
