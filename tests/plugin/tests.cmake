# fst's VST2 headers, which the module tests include to drive the module, carry #warning notes.
target_compile_options(plugin_tests PRIVATE -Wno-cpp -Wno-deprecated-declarations)
target_link_libraries(plugin_tests PRIVATE ${CMAKE_DL_LIBS})
# The install test installs this build into temporary prefixes.
target_compile_definitions(plugin_tests PRIVATE "LRK_BINARY_DIR=\"${CMAKE_BINARY_DIR}\"" "LRK_CMAKE_COMMAND=\"${CMAKE_COMMAND}\"")
# What a user installs is the release module; a sanitizer build links more.
if(LRK_SANITIZE)
    target_compile_definitions(plugin_tests PRIVATE LRK_SANITIZED_BUILD=1)
endif()
