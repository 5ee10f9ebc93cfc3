# JUCE, compiled once into one static library that every library, test and deliverable links.
find_package(JUCE CONFIG REQUIRED)

pkg_check_modules(LRK_FLAC REQUIRED IMPORTED_TARGET flac)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

juce_set_vst2_sdk_path("${CMAKE_SOURCE_DIR}/plugin/vst2shim")

add_library(lrk_juce STATIC)
target_sources(lrk_juce PRIVATE "${CMAKE_SOURCE_DIR}/cmake/lrk_juce_anchor.cpp")
target_link_libraries(lrk_juce
    PRIVATE
        juce::juce_core juce::juce_events juce::juce_data_structures
        juce::juce_graphics juce::juce_gui_basics juce::juce_gui_extra
        juce::juce_audio_basics juce::juce_audio_formats juce::juce_audio_processors
        juce::juce_opengl
    PUBLIC
        PkgConfig::LRK_FLAC ZLIB::ZLIB PNG::PNG JPEG::JPEG Threads::Threads ${CMAKE_DL_LIBS})
target_compile_definitions(lrk_juce PUBLIC
    JUCE_INCLUDE_FLAC_CODE=0 JUCE_INCLUDE_ZLIB_CODE=0 JUCE_INCLUDE_PNGLIB_CODE=0 JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_USE_FLAC=1 JUCE_USE_OGGVORBIS=0 JUCE_USE_MP3AUDIOFORMAT=0 JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_WEB_BROWSER=0 JUCE_USE_CURL=0 JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
    JUCE_PLUGINHOST_VST=1 JUCE_PLUGINHOST_VST3=0 JUCE_PLUGINHOST_LADSPA=0 JUCE_PLUGINHOST_LV2=0 JUCE_PLUGINHOST_ARA=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1 JUCE_DISPLAY_SPLASH_SCREEN=0 JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=0 JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
    JucePlugin_Build_Standalone=0 JucePlugin_Build_AU=0 JucePlugin_Build_AUv3=0 JucePlugin_Build_AAX=0
    JucePlugin_Enable_ARA=0 JucePlugin_Enable_IAA=0 "JucePlugin_Name=\"Lrk RV47 3\"")
target_link_libraries(lrk_juce PRIVATE juce_vst2_sdk)
set_target_properties(lrk_juce PROPERTIES UNITY_BUILD OFF)
target_compile_options(lrk_juce PRIVATE -w)
# Consumers see the module headers and the same configuration without compiling the modules again.
target_include_directories(lrk_juce INTERFACE $<TARGET_PROPERTY:lrk_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions(lrk_juce INTERFACE $<TARGET_PROPERTY:lrk_juce,COMPILE_DEFINITIONS>)
