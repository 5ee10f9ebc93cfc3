// Bounds of the wide kernels, proved by the memory system: every array ends right before (or, for
// the backward-read filter, starts right after) an inaccessible page, so a load or store of one
// element too many faults. Valgrind cannot see AVX-512 code; this and the sanitizer build can.

#include "vector/LRKBackends.h"
#include "vector/avx2fma/LRKAVX2FMA.h"
#include "vector/avx512/LRKAVX512F.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// n elements of T with a no-access page directly after the last one (or directly before the first).
template <typename T>
class GuardedArray
{
public:
    // Maps whole pages and places the n elements so that one end touches a no-access page. By
    // default the last element ends at the closing guard page, so an overrun faults while a read
    // before the first element lands in mapped memory. With guardBefore the first element sits
    // right behind the opening guard page, and underruns fault instead.
    GuardedArray(size_t n, bool guardBefore = false) : n(n)
    {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        // Bytes rounded up to whole pages plus one spare page, so the area is never empty. With
        // 4096-byte pages, 70 floats take 280 bytes and give 1 + 1 = 2 pages, and n = 0 gives 1.
        const size_t dataPages = (n * sizeof(T) + page - 1) / page + 1;
        // Two more pages than the data needs, one guard at each end.
        length = (dataPages + 2) * page;
        void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        region = static_cast<char*>(base);
        mprotect(region, page, PROT_NONE);
        mprotect(region + (dataPages + 1) * page, page, PROT_NONE);
        // Ending flush with the guard leaves the start aligned to the element size only. 70 floats
        // begin 280 bytes before the page boundary, which is no multiple of 32 or 64, so the
        // kernels also meet unaligned arrays. For n = 0 the default pointer is the guard page
        // itself, and touching even one element faults.
        char* first = guardBefore ? region + page : region + (dataPages + 1) * page - n * sizeof(T);
        data = reinterpret_cast<T*>(first);
        // The values cycle through 0.25, 0.75 and so on up to 3.25. They are exact in float and
        // never zero, so divisions by them stay finite.
        for (size_t k = 0; k < n; ++k)
            data[k] = static_cast<T>(0.25 + 0.5 * static_cast<double>(k % 7));
    }
    ~GuardedArray() { munmap(region, length); }
    // The object owns its mapping, and a copy would unmap the same region a second time.
    GuardedArray(const GuardedArray&) = delete;
    GuardedArray& operator=(const GuardedArray&) = delete;

    // Points into the mapping and usually not at its start, so only region may be handed to
    // munmap.
    T* data = nullptr;

private:
    size_t n;
    char* region = nullptr;
    size_t length = 0;
};

using F = GuardedArray<float>;
using D = GuardedArray<double>;

struct GuardCase
{
    std::string name;
    // Allocates its own arrays for the given n, so every count has its own array ends next to a
    // guard page.
    std::function<void(LRKSIMD&, uint32_t n)> run;
};

// Each case calls a group of kernels on arrays of exactly the size they may touch. Results are not
// compared, because the only question is whether an access leaves its array.
std::vector<GuardCase> guardCases()
{
    std::vector<GuardCase> cases;
    cases.push_back({"add, subtract, multiply, in place", [](LRKSIMD& s, uint32_t n) {
                         F a(n), b(n), o(n);
                         s.addF32(a.data, b.data, o.data, n);
                         s.subtractF32(a.data, b.data, o.data, n);
                         s.multiplyInPlaceF32(a.data, o.data, n);
                         D c(n), d(n), p(n);
                         s.addInPlaceF64(c.data, p.data, n);
                         s.multiplyF64(c.data, d.data, p.data, n);
                         s.addMultiplyF64(c.data, d.data, c.data, p.data, n);
                     }});
    cases.push_back({"scalar operands", [](LRKSIMD& s, uint32_t n) {
                         F a(n), o(n);
                         s.scalarDivideF32(2.0f, a.data, o.data, n);
                         s.divideByScalarF32(a.data, 3.0f, o.data, n);
                         s.addScalarF32(a.data, 1.0f, o.data, n);
                         s.multiplyScalarF32(a.data, 2.0f, o.data, n);
                         D c(n), p(n);
                         s.divideByScalarF64(c.data, 3.0, p.data, n);
                         s.multiplyScalarF64(c.data, 2.0, p.data, n);
                     }});
    cases.push_back({"shaping", [](LRKSIMD& s, uint32_t n) {
                         // The coefficient array has its own guard page, so loading a full vector
                         // from these four values faults.
                         F a(n), o(n), coefficients(4);
                         s.clipF32(a.data, 0.5f, 1.5f, o.data, n);
                         s.polynomialF32(a.data, coefficients.data, 4, o.data, n);
                         s.reciprocalF32(a.data, o.data, n);
                         s.squareF32(a.data, o.data, n);
                         s.squareInPlaceF32(o.data, n);
                         D c(n), p(n), dc(3);
                         s.clipF64(c.data, 0.5, 1.5, p.data, n);
                         s.polynomialF64(c.data, dc.data, 3, p.data, n);
                         s.squareInPlaceF64(p.data, n);
                         s.fillF64(p.data, 1.0, n);
                         s.zeroF32(o.data, n);
                     }});
    cases.push_back({"reductions", [](LRKSIMD& s, uint32_t n) {
                         // Two result slots: a store wider than two elements through o.data, or
                         // wider than one through o.data + 1, reaches the guard page.
                         F a(n), b(n), c(n), o(2);
                         s.dotProductF32(a.data, b.data, o.data, n);
                         s.dotProduct2F32(a.data, b.data, c.data, o.data, o.data + 1, n);
                         s.sumOfSquaresF32(a.data, o.data, n);
                         D x(n), y(n), z(n), p(2);
                         s.dotProductF64(x.data, y.data, p.data, n);
                         s.dotProduct2F64(x.data, y.data, z.data, p.data, p.data + 1, n);
                         s.meanF64(x.data, p.data, n);
                     }});
    cases.push_back({"correlation and convolution", [](LRKSIMD& s, uint32_t n) {
                         const uint32_t len = 37, stride = 2;
                         // The last of n lags starts at (n - 1) * stride and reads len elements: n
                         // = 70 gives 69 * 2 + 37 = 175. For n = 0 the unsigned n - 1 would wrap
                         // and yield 35 readable elements, so zero is handled apart to make any
                         // read fault.
                         const uint32_t span = n == 0 ? 0 : (n - 1) * stride + len;
                         F x1(span), x2(span), y(len), o1(n), o2(n);
                         s.correlateLags2F32(x1.data, x2.data, static_cast<int32_t>(stride), y.data, len, o1.data,
                                             o2.data, n);
                         D dx(span), dy(len), dout(n);
                         s.correlateLagsF64(dx.data, static_cast<int32_t>(stride), dy.data, len, dout.data, n);
                         // The n outputs need n + len - 1 signal elements, 106 for n = 70. The
                         // filter is passed from its last element with step -1, so its reads end
                         // at element 0, directly behind the opening guard page.
                         F signal(n + len - 1), backwards(len, true), out(n);
                         s.convolveF32(signal.data, 1, backwards.data + (len - 1), -1, out.data, 1, n, len);
                     }});
    cases.push_back({"table lookups", [](LRKSIMD& s, uint32_t n) {
                         // The table is guarded too, so a lookup that reads a tenth entry faults.
                         F in(n), table(9), o(n);
                         s.tableLookupF32(in.data, 3.0f, -1.0f, table.data, 9, o.data, n);
                         s.tableLookupExtrapolateF32(in.data, 3.0f, -1.0f, table.data, 9, o.data, n);
                         D din(n), dtable(9), dout(n);
                         s.tableLookupF64(din.data, 3.0, -1.0, dtable.data, 9, dout.data, n);
                         s.tableLookupExtrapolateF64(din.data, 3.0, -1.0, dtable.data, 9, dout.data, n);
                     }});
    cases.push_back({"split complex", [](LRKSIMD& s, uint32_t n) {
                         // Real and imaginary parts are separate mappings, so an overrun in either
                         // one is caught by itself.
                         F ar(n), ai(n), br(n), bi(n), cr(n), ci(n), dr(n), di(n);
                         LRKSplitComplex<float> a{ar.data, ai.data};
                         const LRKSplitComplex<float> b{br.data, bi.data};
                         s.complexMultiplyInPlaceF32(&a, &b, n);
                         s.complexMultiplyAccumulateF32(ar.data, ai.data, br.data, bi.data, cr.data, ci.data, n);
                         s.complexMultiplyAccumulate2F32(ar.data, ai.data, br.data, bi.data, dr.data, di.data, cr.data,
                                                         ci.data, ar.data, ai.data, n);
                         s.complexAddF32(ar.data, ai.data, br.data, bi.data, cr.data, ci.data, n);
                         D xr(n), xi(n), hr(n), hi(n), yr(n), yi(n);
                         s.complexMultiplyAccumulateF64(xr.data, xi.data, hr.data, hi.data, yr.data, yi.data, n);
                         s.complexMultiplyAccumulate2F64(xr.data, xi.data, hr.data, hi.data, hr.data, hi.data, yr.data,
                                                         yi.data, xr.data, xi.data, n);
                         LRKSplitComplex<double> x{xr.data, xi.data};
                         const LRKSplitComplex<double> h{hr.data, hi.data};
                         s.complexMultiplyInPlaceF64(&x, &h, n);
                     }});
    return cases;
}

void runGuarded(LRKSIMD& s)
{
    // Counts up to 70 combine every remainder of a 16-float vector, 0 to 15, with zero to three
    // whole vectors before it.
    for (const GuardCase& c : guardCases())
        for (uint32_t n = 0; n <= 70; ++n)
        {
            SCOPED_TRACE(c.name + ", n = " + std::to_string(n));
            c.run(s, n);
        }
}
} // namespace

TEST(Avx512Bounds, EveryWideKernelStaysInsideItsArrays)
{
    // The check stands before the object is created, so nothing of the class runs on a processor
    // without these instructions.
    if (vLRK::detectInstructionSetLevel() < 9 || !vLRK::hasFMA3())
        GTEST_SKIP() << "LRKAVX512F needs AVX-512F, AVX-512DQ and AVX-512VL, which this processor lacks";
    LRKAVX512F avx512;
    runGuarded(avx512); // a stray access ends the program with SIGSEGV
}

TEST(Avx2Bounds, EveryKernelStaysInsideItsArrays)
{
    // Same cases as for the 512-bit class. Here 70 floats are eight whole vectors and 6 left over.
    if (vLRK::detectInstructionSetLevel() < 8 || !vLRK::hasFMA3())
        GTEST_SKIP() << "LRKAVX2FMA needs AVX2 and FMA3, which this processor lacks";
    LRKAVX2FMA avx2;
    runGuarded(avx2);
}
