# fst's VST2 headers, which the module tests include to drive the module, carry #warning notes.
target_compile_options(plugin_tests PRIVATE -Wno-cpp -Wno-deprecated-declarations)
target_link_libraries(plugin_tests PRIVATE ${CMAKE_DL_LIBS})
