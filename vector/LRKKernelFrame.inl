// The loop drivers of the back-ends' kernels: a main loop over whole steps, in an aligned and an
// unaligned copy chosen by one test of all the kernel's pointers, then the remaining elements one
// by one. Included inside the internal namespace of each back-end, so that every instruction set
// compiles its own copy with internal linkage. The including back-end defines first:
//   frameAlignmentMask    the low address bits that must be clear for the aligned copy (0 where
//                         the register loads and stores take any address: one copy then);
//   framePairsShortSteps  whether steps of one or two registers run two to a loop turn (the same
//                         calls in the same order, so the same results and sum orders);
// and register traits Rg with the element type T, the lane count lanes and the register moves
// template <bool aligned> load(p) and store(p, v).

template <typename... P>
inline uintptr_t addressBits(const P*... p)
{
    return (reinterpret_cast<uintptr_t>(p) | ...);
}

inline bool lowBitsClear(uintptr_t bits) { return (bits & frameAlignmentMask) == 0; }

// Elements done by a main loop of steps of step elements, in signed arithmetic (counts below 2^31).
inline int32_t mainCount(uint32_t count, int32_t step)
{
    const int32_t n = static_cast<int32_t>(count);
    return n - n % step;
}

// Main loop over count - count % Step elements, calling body(alignedTag, i) once per register of
// each step (registers in ascending order), in the aligned copy when every address in bits has
// the bits of frameAlignmentMask clear; then tail(k) for each remaining element in index order.
template <uint32_t Step, uint32_t Lanes, typename Body, typename Tail>
inline void runFrame(uint32_t count, uintptr_t bits, Body&& body, Tail&& tail)
{
    static_assert(Step % Lanes == 0);
    constexpr size_t Pass = framePairsShortSteps && Step / Lanes <= 2 ? 2 * Step : Step;
    const size_t n = count - count % Step;
    const auto mainLoop = [&](auto aligned) {
        size_t i = 0;
        for (; i + Pass <= n; i += Pass)
            for (size_t r = 0; r < Pass; r += Lanes)
                body(aligned, i + r);
        if constexpr (Pass != Step)
            if (i < n)
                for (size_t r = 0; r < Step; r += Lanes)
                    body(aligned, i + r);
    };
    if (lowBitsClear(bits))
        mainLoop(std::true_type{});
    else
        mainLoop(std::false_type{});
    for (size_t k = n; k < count; ++k)
        tail(k);
}

// out[i] = vec(in0[i .. i + lanes - 1], ...) for the registers of the main loop (Step elements a
// step), out[k] = scalar(in0[k], ...) for the remaining elements. out may be any of the inputs.
template <typename Rg, uint32_t Step, typename Vec, typename Scalar, typename... In>
inline void mapArrays(uint32_t count, typename Rg::T* out, Vec vec, Scalar scalar, const In*... in)
{
    constexpr uint32_t L = uint32_t(Rg::lanes);
    runFrame<Step, L>(
        count, addressBits(out, in...),
        [&](auto al, size_t i) {
            constexpr bool A = decltype(al)::value;
            Rg::template store<A>(out + i, vec(Rg::template load<A>(in + i)...));
        },
        [&](size_t k) { out[k] = scalar(in[k]...); });
}

// One formula, written for registers and elements alike, for the main loop and the remainder.
template <typename Rg, uint32_t Step, typename F, typename... In>
inline void mapSame(uint32_t count, typename Rg::T* out, F f, const In*... in)
{
    mapArrays<Rg, Step>(count, out, f, f, in...);
}

// True when [out, out + count) shares a byte with [in, in + count).
template <typename O, typename I>
inline bool rangesOverlap(const O* out, const I* in, size_t count)
{
    const auto o = reinterpret_cast<uintptr_t>(out);
    const auto i = reinterpret_cast<uintptr_t>(in);
    return o < i + count * sizeof(I) && i < o + count * sizeof(O);
}

// Overlap other than the exact in-place case (same element type, same first element), which a
// loop that reads each register before writing it handles like separate arrays.
template <typename T>
inline bool overlapsOtherThanInPlace(const T* out, const T* in, uint32_t count)
{
    return out != in && rangesOverlap(out, in, count);
}
