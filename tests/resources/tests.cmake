# The generators reproduce their committed outputs byte for byte: each runs into a scratch folder
# and every file it writes is compared with the one under resources/. A build without the
# drawing-document generators (the sanitizer builds make only the test programs) skips that check.
set(lrk_generated_dir ${CMAKE_CURRENT_BINARY_DIR}/resources/regenerated)
add_test(NAME resources_fonts_reproducible
         COMMAND ${CMAKE_COMMAND} -DKIND=fonts -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT_DIR=${lrk_generated_dir}/fonts
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/resources/CompareGenerated.cmake)
add_test(NAME resources_drawing_doc_reproducible
         COMMAND ${CMAKE_COMMAND} -DKIND=drawing -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT_DIR=${lrk_generated_dir}/drawing
                 -DGENERATOR=$<TARGET_FILE:lrk_gen_drawing_doc> -P ${CMAKE_CURRENT_SOURCE_DIR}/resources/CompareGenerated.cmake)
add_test(NAME resources_localisation_reproducible
         COMMAND ${CMAKE_COMMAND} -DKIND=i18n -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT_DIR=${lrk_generated_dir}/i18n
                 -DGENERATOR=$<TARGET_FILE:lrk_gen_i18n> -P ${CMAKE_CURRENT_SOURCE_DIR}/resources/CompareGenerated.cmake)
set_tests_properties(resources_fonts_reproducible resources_drawing_doc_reproducible resources_localisation_reproducible
                     PROPERTIES LABELS resources TIMEOUT 300)
set_tests_properties(resources_drawing_doc_reproducible resources_localisation_reproducible
                     PROPERTIES SKIP_REGULAR_EXPRESSION "generator is not built here")
