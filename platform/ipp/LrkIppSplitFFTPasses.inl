// The Stockham passes of the split FFT, written once over a vector type V and included inside the
// internal namespace of each path's translation unit (LrkIppSplitFFTPaths.h), compiled with that
// path's instruction-set flags.
//
// V provides: T, R (register), W (lanes), load, store, set1, add, sub, mul, mulAdd (a*b+c),
// mulSub (a*b-c), loadInterleaved, storeInterleaved, storeInterleavedAdding (the interleaved
// values plus 2W addends, one rounding each) and storeChunks<s>(y, b0, b1, b2, b3), which writes the 4W values
// y[c*s .. c*s+s) = chunk c/4 of b(c%4): the reorder of a radix-4 pass whose stride s is below W.
//
// A pass of radix N over stride s, e = q + s p (q < s, p < m = n/(N s)):
//   y[q + s(N p + r)] = w^(rp) * DFT_N(x[e], x[e + n/N], ..., x[e + (N-1)n/N])[r],  w = e^(-2 pi i/(N m))

template <class V>
struct Passes
{
    using T = typename V::T;
    using R = typename V::R;
    static constexpr int W = V::W;
    using Stage = typename SplitFFTPlan<T>::Stage;

    template <int N>
    static inline void load(R* ar, R* ai, const T* xr, const T* xi, std::size_t e, std::size_t step)
    {
        for (int k = 0; k < N; ++k)
        {
            ar[k] = V::load(xr + e + std::size_t(k) * step);
            ai[k] = V::load(xi + e + std::size_t(k) * step);
        }
    }

    // DFT of a[j], a[j + d], a[j + 2d], a[j + 3d], results in the same places in natural order.
    static inline void dft4(R* ar, R* ai, int j, int d)
    {
        R& r0 = ar[j];
        R& i0 = ai[j];
        R& r1 = ar[j + d];
        R& i1 = ai[j + d];
        R& r2 = ar[j + 2 * d];
        R& i2 = ai[j + 2 * d];
        R& r3 = ar[j + 3 * d];
        R& i3 = ai[j + 3 * d];
        const R t0r = V::add(r0, r2), t0i = V::add(i0, i2);
        const R t1r = V::sub(r0, r2), t1i = V::sub(i0, i2);
        const R t2r = V::add(r1, r3), t2i = V::add(i1, i3);
        const R t3r = V::sub(r1, r3), t3i = V::sub(i1, i3);
        r0 = V::add(t0r, t2r);
        i0 = V::add(t0i, t2i);
        r1 = V::add(t1r, t3i);
        i1 = V::sub(t1i, t3r);
        r2 = V::sub(t0r, t2r);
        i2 = V::sub(t0i, t2i);
        r3 = V::sub(t1r, t3i);
        i3 = V::add(t1i, t3r);
    }

    // Radix-2 split: DFT4s of the even and the odd inputs, then X[k], X[k+4] = E[k] +- w8^k O[k].
    static inline void dft8(R* ar, R* ai)
    {
        dft4(ar, ai, 0, 2);
        dft4(ar, ai, 1, 2);
        const R h = V::set1(T(0.70710678118654752440084436210484903L));
        R tr[4], ti[4];
        tr[0] = ar[1];
        ti[0] = ai[1];
        tr[1] = V::mul(h, V::add(ar[3], ai[3]));
        ti[1] = V::mul(h, V::sub(ai[3], ar[3]));
        tr[2] = ai[5];
        ti[2] = V::sub(V::set1(T(0)), ar[5]);
        tr[3] = V::mul(h, V::sub(ai[7], ar[7]));
        ti[3] = V::sub(V::set1(T(0)), V::mul(h, V::add(ar[7], ai[7])));
        R er[4], ei[4];
        for (int k = 0; k < 4; ++k)
        {
            er[k] = ar[2 * k];
            ei[k] = ai[2 * k];
        }
        for (int k = 0; k < 4; ++k)
        {
            ar[k] = V::add(er[k], tr[k]);
            ai[k] = V::add(ei[k], ti[k]);
            ar[k + 4] = V::sub(er[k], tr[k]);
            ai[k + 4] = V::sub(ei[k], ti[k]);
        }
    }

    // Two radix-4 steps: DFT4s over j = p + 4k, twiddles w16^(rp), DFT4s over the results r.
    static inline void dft16(R* ar, R* ai)
    {
        for (int p = 0; p < 4; ++p)
            dft4(ar, ai, p, 4); // result r of column p now at p + 4r
        for (int r = 1; r < 4; ++r)
            for (int p = 1; p < 4; ++p)
                twiddle(ar[p + 4 * r], ai[p + 4 * r], V::set1(unit16<T>[2 * r * p]), V::set1(unit16<T>[2 * r * p + 1]));
        R br[16], bi[16];
        for (int r = 0; r < 4; ++r)
            for (int p = 0; p < 4; ++p)
            {
                br[4 * r + p] = ar[p + 4 * r];
                bi[4 * r + p] = ai[p + 4 * r];
            }
        for (int r = 0; r < 4; ++r)
            dft4(br, bi, 4 * r, 1); // X[r + 4t] now at 4r + t
        for (int r = 0; r < 4; ++r)
            for (int t = 0; t < 4; ++t)
            {
                ar[r + 4 * t] = br[4 * r + t];
                ai[r + 4 * t] = bi[4 * r + t];
            }
    }

    template <int N>
    static inline void dft(R* ar, R* ai)
    {
        if constexpr (N == 2)
        {
            const R r = V::sub(ar[0], ar[1]), i = V::sub(ai[0], ai[1]);
            ar[0] = V::add(ar[0], ar[1]);
            ai[0] = V::add(ai[0], ai[1]);
            ar[1] = r;
            ai[1] = i;
        }
        else if constexpr (N == 4)
            dft4(ar, ai, 0, 1);
        else if constexpr (N == 8)
            dft8(ar, ai);
        else
            dft16(ar, ai);
    }

    static inline void twiddle(R& br, R& bi, R wr, R wi)
    {
        const R r = V::mulSub(br, wr, V::mul(bi, wi));
        bi = V::mulAdd(br, wi, V::mul(bi, wr));
        br = r;
    }

    // Lanes along q (s >= W), one twiddle per p broadcast.
    template <int N>
    static void passBroadcast(const T* xr, const T* xi, T* yr, T* yi, std::size_t n, const Stage& st)
    {
        const std::size_t s = std::size_t(st.stride), step = n / N, m = step / s;
        const T* tw = st.twiddles;
        for (std::size_t p = 0; p < m; ++p, tw += 2 * (N - 1))
        {
            R wr[N], wi[N];
            for (int k = 1; k < N; ++k)
            {
                wr[k] = V::set1(tw[2 * k - 2]);
                wi[k] = V::set1(tw[2 * k - 1]);
            }
            T* y0r = yr + N * s * p;
            T* y0i = yi + N * s * p;
            for (std::size_t q = 0; q < s; q += W)
            {
                R ar[N], ai[N];
                load<N>(ar, ai, xr, xi, s * p + q, step);
                dft<N>(ar, ai);
                for (int k = 1; k < N; ++k)
                    twiddle(ar[k], ai[k], wr[k], wi[k]);
                for (int k = 0; k < N; ++k)
                {
                    V::store(y0r + std::size_t(k) * s + q, ar[k]);
                    V::store(y0i + std::size_t(k) * s + q, ai[k]);
                }
            }
        }
    }

    // The first two radix-4 passes (s = 1, 4): lanes along e, twiddles per lane.
    static inline void butterflyByLaneLoaded(R* ar, R* ai, std::size_t e, const T* const* tw)
    {
        dft4(ar, ai, 0, 1);
        for (int k = 1; k < 4; ++k)
            twiddle(ar[k], ai[k], V::load(tw[2 * k - 2] + e), V::load(tw[2 * k - 1] + e));
    }

    static inline void butterflyByLane(R* ar, R* ai, const T* xr, const T* xi, std::size_t e, std::size_t quarter,
                                       const T* const* tw)
    {
        load<4>(ar, ai, xr, xi, e, quarter);
        butterflyByLaneLoaded(ar, ai, e, tw);
    }

    // s < W: the W lanes' outputs fill 4W consecutive values once reordered.
    template <int S>
    static void passByLane(const T* xr, const T* xi, T* yr, T* yi, std::size_t n, const Stage& st)
    {
        const std::size_t quarter = n / 4;
        for (std::size_t e = 0; e < quarter; e += W)
        {
            R ar[4], ai[4];
            butterflyByLane(ar, ai, xr, xi, e, quarter, st.twiddlesByLane);
            V::template storeChunks<S>(yr + 4 * e, ar[0], ar[1], ar[2], ar[3]);
            V::template storeChunks<S>(yi + 4 * e, ai[0], ai[1], ai[2], ai[3]);
        }
    }

    // The first pass (s = 1) on a source of interleaved values, x[t] = z[2t] + i z[2t + 1]; with
    // ZeroHalf, x[t] = +0 for t >= n/2, not read (the same operations on the same values).
    template <bool ZeroHalf>
    static void passFirstFromInterleaved(const T* z, T* yr, T* yi, std::size_t n, const Stage& st)
    {
        const std::size_t quarter = n / 4;
        for (std::size_t e = 0; e < quarter; e += W)
        {
            R ar[4], ai[4];
            for (int k = 0; k < 4; ++k)
                if (ZeroHalf && k >= 2)
                    ar[k] = ai[k] = V::set1(T(0));
                else
                    V::loadInterleaved(z + 2 * (e + std::size_t(k) * quarter), ar[k], ai[k]);
            butterflyByLaneLoaded(ar, ai, e, st.twiddlesByLane);
            V::template storeChunks<1>(yr + 4 * e, ar[0], ar[1], ar[2], ar[3]);
            V::template storeChunks<1>(yi + 4 * e, ai[0], ai[1], ai[2], ai[3]);
        }
    }

    // s >= W: each output row is W consecutive values at y[e + 3 s p + s r].
    static void passByLaneStrided(const T* xr, const T* xi, T* yr, T* yi, std::size_t n, const Stage& st)
    {
        const std::size_t quarter = n / 4, s = std::size_t(st.stride);
        for (std::size_t e = 0; e < quarter; e += W)
        {
            R ar[4], ai[4];
            butterflyByLane(ar, ai, xr, xi, e, quarter, st.twiddlesByLane);
            const std::size_t o = e + 3 * (e & ~(s - 1)); // e + 3 s p
            for (int k = 0; k < 4; ++k)
            {
                V::store(yr + o + std::size_t(k) * s, ar[k]);
                V::store(yi + o + std::size_t(k) * s, ai[k]);
            }
        }
    }

    // The last pass (m = 1, s = n/N): no twiddles, each lane reads and writes the same N places,
    // so it may run in place.
    template <int N>
    static void passLast(const T* xr, const T* xi, T* yr, T* yi, std::size_t n)
    {
        const std::size_t step = n / N;
        for (std::size_t e = 0; e < step; e += W)
        {
            R ar[N], ai[N];
            load<N>(ar, ai, xr, xi, e, step);
            dft<N>(ar, ai);
            for (int k = 0; k < N; ++k)
            {
                V::store(yr + e + std::size_t(k) * step, ar[k]);
                V::store(yi + e + std::size_t(k) * step, ai[k]);
            }
        }
    }

    // The last pass with its result interleaved, z[2t], z[2t + 1] = Re, Im y[t] (Im, Re when
    // exchanged), the values of t >= n/2 written from high on (high[2(t - n/2)], ...); with Adding,
    // those of t < n/2 plus addend[2t], addend[2t + 1].
    template <int N, bool Exchanged, bool Adding>
    static void passLastToInterleaved(const T* xr, const T* xi, T* z, T* high, const T* addend, std::size_t n)
    {
        const std::size_t step = n / N;
        for (std::size_t e = 0; e < step; e += W)
        {
            R ar[N], ai[N];
            load<N>(ar, ai, xr, xi, e, step);
            dft<N>(ar, ai);
            for (int k = 0; k < N; ++k)
            {
                const R& a = Exchanged ? ai[k] : ar[k];
                const R& b = Exchanged ? ar[k] : ai[k];
                if (k >= N / 2)
                    V::storeInterleaved(high + 2 * (e + std::size_t(k - N / 2) * step), a, b);
                else if constexpr (Adding)
                {
                    const std::size_t o = 2 * (e + std::size_t(k) * step);
                    V::storeInterleavedAdding(z + o, a, b, addend + o);
                }
                else
                    V::storeInterleaved(z + 2 * (e + std::size_t(k) * step), a, b);
            }
        }
    }

    template <bool Exchanged, bool Adding>
    static void lastToInterleaved(const T* xr, const T* xi, T* z, T* high, const T* addend, std::size_t n,
                                  const Stage& st)
    {
        if (st.radix == 2)
            passLastToInterleaved<2, Exchanged, Adding>(xr, xi, z, high, addend, n);
        else if (st.radix == 4)
            passLastToInterleaved<4, Exchanged, Adding>(xr, xi, z, high, addend, n);
        else if (st.radix == 8)
            passLastToInterleaved<8, Exchanged, Adding>(xr, xi, z, high, addend, n);
        else
            passLastToInterleaved<16, Exchanged, Adding>(xr, xi, z, high, addend, n);
    }

    static void pass(const T* xr, const T* xi, T* yr, T* yi, std::size_t n, const Stage& st)
    {
        if (st.twiddlesByLane[0] != nullptr)
        {
            if (st.stride >= W)
                passByLaneStrided(xr, xi, yr, yi, n, st);
            else if constexpr (W > 1)
            {
                if (st.stride == 1)
                    passByLane<1>(xr, xi, yr, yi, n, st);
                else if constexpr (W > 4)
                    passByLane<4>(xr, xi, yr, yi, n, st);
            }
        }
        else if (st.twiddles == nullptr)
        {
            if (st.radix == 2)
                passLast<2>(xr, xi, yr, yi, n);
            else if (st.radix == 4)
                passLast<4>(xr, xi, yr, yi, n);
            else if (st.radix == 8)
                passLast<8>(xr, xi, yr, yi, n);
            else
                passLast<16>(xr, xi, yr, yi, n);
        }
        else if (st.radix == 4)
            passBroadcast<4>(xr, xi, yr, yi, n, st);
        else
            passBroadcast<8>(xr, xi, yr, yi, n, st);
    }

    // Needs n >= 8W. The passes ping-pong between dst and the work arrays so that the one before
    // last lands in dst (in place: the first writes to a second work pair instead of the source);
    // the last reads and writes the same places, so it may then run in place in dst.
    static void run(int order, const Stage* stages, int count, const T* sr, const T* si, T* dr, T* di, T* work)
    {
        const std::size_t n = std::size_t(1) << order;
        if (count == 1)
        {
            pass(sr, si, dr, di, n, stages[0]);
            return;
        }
        const std::size_t d = workStride<T>(order);
        T* const ar = work;
        T* const ai = work + d;
        const bool inPlace = dr == sr;
        const T* xr = sr;
        const T* xi = si;
        for (int j = 0; j < count - 1; ++j)
        {
            T* yr = ((count - 2 - j) % 2 == 0) ? dr : ar;
            T* yi = ((count - 2 - j) % 2 == 0) ? di : ai;
            if (j == 0 && inPlace && yr == dr)
            {
                yr = work + 2 * d;
                yi = work + 3 * d;
            }
            pass(xr, xi, yr, yi, n, stages[j]);
            xr = yr;
            xi = yi;
        }
        pass(xr, xi, dr, di, n, stages[count - 1]);
    }

    // As run, out of place, on an interleaved source (count >= 2, the first pass by lane over s = 1).
    static void runFromInterleaved(int order, const Stage* stages, int count, const T* z, T* dr, T* di, T* work,
                                   bool zeroHalf)
    {
        if (zeroHalf)
            runFromInterleavedOf<true>(order, stages, count, z, dr, di, work);
        else
            runFromInterleavedOf<false>(order, stages, count, z, dr, di, work);
    }

    template <bool ZeroHalf>
    static void runFromInterleavedOf(int order, const Stage* stages, int count, const T* z, T* dr, T* di, T* work)
    {
        const std::size_t n = std::size_t(1) << order;
        const std::size_t d = workStride<T>(order);
        T* yr = count % 2 == 0 ? dr : work;
        T* yi = count % 2 == 0 ? di : work + d;
        passFirstFromInterleaved<ZeroHalf>(z, yr, yi, n, stages[0]);
        for (int j = 1; j < count - 1; ++j)
        {
            T* const nr = ((count - 2 - j) % 2 == 0) ? dr : work;
            T* const ni = ((count - 2 - j) % 2 == 0) ? di : work + d;
            pass(yr, yi, nr, ni, n, stages[j]);
            yr = nr;
            yi = ni;
        }
        pass(yr, yi, dr, di, n, stages[count - 1]);
    }

    // As run (count >= 2), the result interleaved by the last pass, its second half from high on
    // and its first half plus the addend unless that is null; the source stays unchanged and the
    // passes before the last ping-pong between the work pairs.
    static void runToInterleaved(int order, const Stage* stages, int count, const T* sr, const T* si, T* z, T* high,
                                 T* work, bool exchanged, const T* addend)
    {
        if (exchanged && addend != nullptr)
            runToInterleavedOf<true, true>(order, stages, count, sr, si, z, high, addend, work);
        else if (exchanged)
            runToInterleavedOf<true, false>(order, stages, count, sr, si, z, high, addend, work);
        else if (addend != nullptr)
            runToInterleavedOf<false, true>(order, stages, count, sr, si, z, high, addend, work);
        else
            runToInterleavedOf<false, false>(order, stages, count, sr, si, z, high, addend, work);
    }

    template <bool Exchanged, bool Adding>
    static void runToInterleavedOf(int order, const Stage* stages, int count, const T* sr, const T* si, T* z, T* high,
                                   const T* addend, T* work)
    {
        const std::size_t n = std::size_t(1) << order;
        const std::size_t d = workStride<T>(order);
        const T* xr = sr;
        const T* xi = si;
        for (int j = 0; j < count - 1; ++j)
        {
            T* const yr = work + (j % 2 == 0 ? 0 : 2 * d);
            T* const yi = yr + d;
            pass(xr, xi, yr, yi, n, stages[j]);
            xr = yr;
            xi = yi;
        }
        lastToInterleaved<Exchanged, Adding>(xr, xi, z, high, addend, n, stages[count - 1]);
    }
};
