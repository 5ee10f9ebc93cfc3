# The FFT layer's instruction-set paths on older processors, through qemu's CPU models: Nehalem has
# no AVX (the SSE2 paths of the real-transform pass and of the split-array engine), Haswell has AVX2
# but no AVX-512.
find_program(LRK_QEMU_X86_64 qemu-x86_64)
if(LRK_QEMU_X86_64)
    execute_process(COMMAND ${LRK_QEMU_X86_64} -cpu help OUTPUT_VARIABLE lrk_qemu_cpu_models ERROR_QUIET)
    foreach(model IN ITEMS Nehalem Haswell)
        if(lrk_qemu_cpu_models MATCHES "${model}")
            add_test(NAME platform_fft_qemu_${model}
                     COMMAND ${LRK_QEMU_X86_64} -cpu ${model} $<TARGET_FILE:platform_tests>
                             --gtest_filter=IppLayer.*:IppRealPass.*:*SplitFFT*)
            set_tests_properties(platform_fft_qemu_${model} PROPERTIES LABELS "platform;qemu" TIMEOUT 300)
        else()
            message(WARNING "qemu-x86_64 has no ${model} CPU model: the FFT layer run on it is not registered")
        endif()
    endforeach()
endif()
