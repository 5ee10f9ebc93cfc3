#pragma once

#include "tests/vector/KernelHarness.h"

#include <cstddef>
#include <random>

// The harness's description of each kernel call: its arrays, the aliasings the interface allows,
// how to call it and how to judge the result. Internal to the harness (KernelHarness.cpp runs it).
namespace lrk::test
{
enum class Elem
{
    f32,
    f64,
    i32,
};

enum class Role
{
    in,    // read only: must come back unchanged
    out,   // written: starts as a guard pattern, so unwritten elements are caught
    inOut, // read and updated in place
};

enum class ValueSet
{
    finite,         // numbers in a few octaves around 1, with exact integers and halves
    special,        // salted with NaN, +-0, +-infinity, subnormals, extremes
    specialFlushed, // the same under flush-to-zero and denormals-are-zero
};

struct FillContext
{
    ValueSet values;
    std::mt19937& rng;
};

using Fill = std::function<void(void* data, size_t n, FillContext& context)>;

struct ArrayDecl
{
    Elem elem = Elem::f32;
    Role role = Role::in;
    std::function<size_t(uint32_t count)> length;
    Fill fill; // in and inOut arrays
};

// Pointer of array `target` replaced by the pointer of array `source`.
struct Alias
{
    int target;
    int source;
};

struct KernelCase
{
    std::string operation; // the LRKSIMD member, e.g. "tableLookupF32"
    std::string scenario;  // parameters of this variant, e.g. "n=3 scale=0.75"
    std::vector<ArrayDecl> arrays;
    std::vector<std::vector<Alias>> aliasings; // in-place variants besides the out-of-place call
    std::function<void(LRKSIMD& simd, void* const* p, uint32_t count)> call;
    Tolerance tolerance = Tolerance::bitwise();
    // Sum of the magnitudes of the terms that make element k of array a (ulps tolerance only);
    // unset means |reference result|.
    std::function<double(void* const* inputs, int array, size_t k, uint32_t count)> termMagnitude;
    // Replaces the comparison with the reference where the result is not unique (argsort).
    std::function<::testing::AssertionResult(void* const* inputs, void* const* results, uint32_t count)> check;
    std::vector<uint32_t> counts; // empty: the harness's count list
};

// Every kernel variant of the table, for a back-end with these vector lengths.
std::vector<KernelCase> kernelCases(const std::string& operation);
std::vector<std::string> kernelOperationNames();

size_t elementSize(Elem elem);

// The worked examples of the kernel definitions (KernelExamples.cpp), through GoogleTest expectations.
void checkDocumentedExamples(LRKSIMD& simd);
} // namespace lrk::test
