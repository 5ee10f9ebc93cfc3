# The vector kernels on older processors, through qemu's CPU models: Nehalem grades as level 6
# (SSE4.2, no AVX), Penryn as 5 (SSE4.1, no POPCNT); both run the 128-bit back-end, and the
# conformance suites of the wider back-ends must skip there. Conroe (SSSE3) is level 4: the
# module-load initializer refuses it and the program must die with that message.
# Forced back-ends are checked natively: each known name runs, an unknown one is refused.
find_program(LRK_QEMU_X86_64 qemu-x86_64)
set(lrk_vector_cpu_filter "*/KernelConformance.*:KernelHarness.*:BackendSelection.*:ActiveBackend.*:ScopedNoDenormals.*-Reference/*")

if(LRK_QEMU_X86_64)
    foreach(model_level IN ITEMS "Nehalem:6" "Penryn:5")
        string(REPLACE ":" ";" model_level ${model_level})
        list(GET model_level 0 model)
        list(GET model_level 1 level)
        add_test(NAME vector_tests_qemu_${model}
                 COMMAND ${LRK_QEMU_X86_64} -cpu ${model} $<TARGET_FILE:vector_tests> --gtest_filter=${lrk_vector_cpu_filter})
        set_tests_properties(vector_tests_qemu_${model} PROPERTIES
                             ENVIRONMENT "LRK_EXPECTED_SIMD_LEVEL=${level}" LABELS "vector;qemu" TIMEOUT 120)
    endforeach()

    # Sandy Bridge has AVX but neither AVX2 nor FMA3: level 7, LRKAVX; with FMA3 added, LRKAVXFMA. The
    # model names are checked against this qemu's list so that a missing one is reported, not run.
    execute_process(COMMAND ${LRK_QEMU_X86_64} -cpu help OUTPUT_VARIABLE lrk_qemu_cpu_models ERROR_QUIET)
    if(lrk_qemu_cpu_models MATCHES "SandyBridge")
        set(lrk_avx_filter "*/KernelConformance.*:Avx*:KernelHarness.*:BackendSelection.*:ActiveBackend.*:ScopedNoDenormals.*")
        # The 128-bit grading test expects that back-end's alignment; the AVX selection test checks these models.
        set(lrk_avx_filter "${lrk_avx_filter}-Reference/*:ActiveBackend.ThisProcessorGradesAsExpected")
        foreach(model_class IN ITEMS "SandyBridge:LRKAVX" "SandyBridge,+fma:LRKAVXFMA")
            string(REPLACE ":" ";" model_class ${model_class})
            list(GET model_class 0 model)
            list(GET model_class 1 class)
            add_test(NAME vector_tests_qemu_${class}
                     COMMAND ${LRK_QEMU_X86_64} -cpu ${model} $<TARGET_FILE:vector_tests> --gtest_filter=${lrk_avx_filter})
            set_tests_properties(vector_tests_qemu_${class} PROPERTIES
                                 ENVIRONMENT "LRK_EXPECTED_AVX_CLASS=${class}" LABELS "vector;qemu" TIMEOUT 300)
        endforeach()
    else()
        message(WARNING "qemu-x86_64 has no SandyBridge CPU model: the LRKAVX and LRKAVXFMA runs are not registered")
    endif()

    # Haswell has AVX2 and FMA3 but no AVX-512: level 8, LRKAVX2FMA; the AVX-512 suites must skip there.
    # The guard-page bounds tests run natively only: qemu emulates a scalar fused multiply-add with a
    # memory operand by a wider load, which faults on the last element before a no-access page.
    if(lrk_qemu_cpu_models MATCHES "Haswell")
        set(lrk_avx2_filter "*/KernelConformance.*:Avx2*:Avx512*:KernelHarness.*:BackendSelection.*:ActiveBackend.*:ScopedNoDenormals.*")
        set(lrk_avx2_filter "${lrk_avx2_filter}-Reference/*:ActiveBackend.ThisProcessorGradesAsExpected:*Bounds.*")
        add_test(NAME vector_tests_qemu_LRKAVX2FMA
                 COMMAND ${LRK_QEMU_X86_64} -cpu Haswell $<TARGET_FILE:vector_tests> --gtest_filter=${lrk_avx2_filter})
        set_tests_properties(vector_tests_qemu_LRKAVX2FMA PROPERTIES
                             ENVIRONMENT "LRK_EXPECTED_WIDE_CLASS=LRKAVX2FMA" LABELS "vector;qemu" TIMEOUT 300)
    else()
        message(WARNING "qemu-x86_64 has no Haswell CPU model: the LRKAVX2FMA run is not registered")
    endif()

    add_test(NAME vector_tests_qemu_Conroe_refused
             COMMAND sh -c "out=$(\"$0\" -cpu Conroe \"$1\" --gtest_list_tests 2>&1); status=$?; echo \"$out\"; \
[ $status -ne 0 ] && echo \"$out\" | grep -q 'vLRK: CPU does not support SSE3'"
                     ${LRK_QEMU_X86_64} $<TARGET_FILE:vector_tests>)
    set_tests_properties(vector_tests_qemu_Conroe_refused PROPERTIES LABELS "vector;qemu" TIMEOUT 60)

    # Forcing a wider back-end than the processor has is refused, not run into an illegal instruction.
    add_test(NAME vector_tests_qemu_Nehalem_forced_avx_refused
             COMMAND sh -c "out=$(LRK_SIMD_BACKEND=avx \"$0\" -cpu Nehalem \"$1\" --gtest_list_tests 2>&1); status=$?; echo \"$out\"; \
[ $status -ne 0 ] && echo \"$out\" | grep -q 'vLRK: LRK_SIMD_BACKEND \"avx\" is not supported by this CPU'"
                     ${LRK_QEMU_X86_64} $<TARGET_FILE:vector_tests>)
    set_tests_properties(vector_tests_qemu_Nehalem_forced_avx_refused PROPERTIES LABELS "vector;qemu" TIMEOUT 60)
else()
    message(STATUS "qemu-x86_64 not found: the CPU-model runs of vector_tests are not registered")
endif()

# The vector and DSP tests once per forced back-end (label "backends"); a back-end this processor
# cannot run makes the initializer refuse, and the run is then skipped.
foreach(backend IN ITEMS sse41 avx avxfma avx2fma avx512)
    foreach(program IN ITEMS vector_tests dsp_tests)
        add_test(NAME ${program}_on_${backend}
                 COMMAND sh -c "LRK_SIMD_BACKEND=${backend} \"$0\" --gtest_list_tests >/dev/null 2>&1 || exit 77; \
LRK_SIMD_BACKEND=${backend} exec \"$1\""
                         $<TARGET_FILE:vector_tests> $<TARGET_FILE:${program}>)
        set_tests_properties(${program}_on_${backend} PROPERTIES SKIP_RETURN_CODE 77 LABELS "backends" TIMEOUT 600)
    endforeach()
endforeach()

add_test(NAME vector_tests_forced_unknown_refused
         COMMAND sh -c "out=$(LRK_SIMD_BACKEND=sse5 \"$0\" --gtest_list_tests 2>&1); status=$?; echo \"$out\"; \
[ $status -ne 0 ] && echo \"$out\" | grep -q 'vLRK: LRK_SIMD_BACKEND \"sse5\" is not one of'"
                 $<TARGET_FILE:vector_tests>)
set_tests_properties(vector_tests_forced_unknown_refused PROPERTIES LABELS "vector")

# LRKAVX must run on processors with AVX alone: its object files may hold no fused multiply-add and
# no 256-bit integer instruction. The LRKAVXFMA object is the check's control; neither may define a
# weak function that the linker could merge across instruction sets.
find_program(LRK_OBJDUMP NAMES objdump ${CMAKE_OBJDUMP})
if(LRK_OBJDUMP)
    add_test(NAME vector_avx_object_instructions
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_avx_instructions.sh ${LRK_OBJDUMP}
                     "$<FILTER:$<TARGET_OBJECTS:lrk_vector>,INCLUDE,/avxfma/>"
                     "$<FILTER:$<TARGET_OBJECTS:lrk_vector>,INCLUDE,/avx/>"
             COMMAND_EXPAND_LISTS)
    set_tests_properties(vector_avx_object_instructions PROPERTIES LABELS "vector" TIMEOUT 60)
else()
    message(WARNING "objdump not found: the instruction check of the LRKAVX objects is not registered")
endif()

# LRKAVX2FMA must run on processors with AVX2 and FMA3 alone: its objects may hold no AVX-512
# instruction. The LRKAVX512F objects are the check's control; none may define a weak function.
if(LRK_OBJDUMP)
    add_test(NAME vector_avx2_object_instructions
             COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_avx2_instructions.sh ${LRK_OBJDUMP}
                     "$<JOIN:$<FILTER:$<TARGET_OBJECTS:lrk_vector>,INCLUDE,/avx512/>, >"
                     "$<FILTER:$<TARGET_OBJECTS:lrk_vector>,INCLUDE,/avx2fma/>"
             COMMAND_EXPAND_LISTS)
    set_tests_properties(vector_avx2_object_instructions PROPERTIES LABELS "vector" TIMEOUT 60)
endif()
