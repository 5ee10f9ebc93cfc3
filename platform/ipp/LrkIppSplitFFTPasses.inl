// The Stockham passes of the split FFT, written once over a vector type V and included by
// LrkIppSplitFFT.cpp once per instruction set (inside that set's target region and namespace).
//
// V provides: T, R (register), W (lanes), load, store, set1, add, sub, mul, mulAdd (a*b+c),
// mulSub (a*b-c) and storeChunks<s>(y, b0, b1, b2, b3), which writes the 4W values
// y[c*s .. c*s+s) = chunk c/4 of b(c%4): the reorder of a pass whose stride s is below W.
//
// A radix-4 pass over sub-length L = 4m and stride s, e = q + s p (q < s, p < m):
//   y[q + s(4p + r)] = w^(rp) * DFT4(x[e], x[e + n/4], x[e + n/2], x[e + 3n/4])[r],  w = e^(-2 pi i/L)

template <class V>
struct Passes
{
    using T = typename V::T;
    using R = typename V::R;
    static constexpr int W = V::W;
    using Stage = typename SplitFFTPlan<T>::Stage;

    struct Four
    {
        R r0, i0, r1, i1, r2, i2, r3, i3;
    };

    static inline Four load4(const T* xr, const T* xi, std::size_t e, std::size_t quarter)
    {
        return {V::load(xr + e), V::load(xi + e), V::load(xr + e + quarter), V::load(xi + e + quarter),
                V::load(xr + e + 2 * quarter), V::load(xi + e + 2 * quarter), V::load(xr + e + 3 * quarter),
                V::load(xi + e + 3 * quarter)};
    }

    static inline Four dft4(const Four& a)
    {
        const R t0r = V::add(a.r0, a.r2), t0i = V::add(a.i0, a.i2);
        const R t1r = V::sub(a.r0, a.r2), t1i = V::sub(a.i0, a.i2);
        const R t2r = V::add(a.r1, a.r3), t2i = V::add(a.i1, a.i3);
        const R t3r = V::sub(a.r1, a.r3), t3i = V::sub(a.i1, a.i3);
        return {V::add(t0r, t2r), V::add(t0i, t2i), V::add(t1r, t3i), V::sub(t1i, t3r),
                V::sub(t0r, t2r), V::sub(t0i, t2i), V::sub(t1r, t3i), V::add(t1i, t3r)};
    }

    static inline void twiddle(R& br, R& bi, R wr, R wi)
    {
        const R r = V::mulSub(br, wr, V::mul(bi, wi));
        bi = V::mulAdd(br, wi, V::mul(bi, wr));
        br = r;
    }

    // Stride s >= W: lanes run along q, one twiddle per p broadcast.
    static void passBroadcast(const T* xr, const T* xi, T* yr, T* yi, std::size_t n, const Stage& st)
    {
        const std::size_t s = std::size_t(st.stride), quarter = n / 4, m = quarter / s;
        const T* tw = st.twiddles;
        for (std::size_t p = 0; p < m; ++p, tw += 6)
        {
            const R w1r = V::set1(tw[0]), w1i = V::set1(tw[1]), w2r = V::set1(tw[2]), w2i = V::set1(tw[3]),
                    w3r = V::set1(tw[4]), w3i = V::set1(tw[5]);
            T* y0r = yr + 4 * s * p;
            T* y0i = yi + 4 * s * p;
            for (std::size_t q = 0; q < s; q += W)
            {
                Four b = dft4(load4(xr, xi, s * p + q, quarter));
                twiddle(b.r1, b.i1, w1r, w1i);
                twiddle(b.r2, b.i2, w2r, w2i);
                twiddle(b.r3, b.i3, w3r, w3i);
                V::store(y0r + q, b.r0);
                V::store(y0i + q, b.i0);
                V::store(y0r + s + q, b.r1);
                V::store(y0i + s + q, b.i1);
                V::store(y0r + 2 * s + q, b.r2);
                V::store(y0i + 2 * s + q, b.i2);
                V::store(y0r + 3 * s + q, b.r3);
                V::store(y0i + 3 * s + q, b.i3);
            }
        }
    }

    // Stride s < W: lanes run along e with per-lane twiddles; the outputs of W lanes fill 4W
    // consecutive values once reordered.
    template <int S>
    static void passByLane(const T* xr, const T* xi, T* yr, T* yi, std::size_t n, const Stage& st)
    {
        const std::size_t quarter = n / 4;
        const T* const* tw = st.twiddlesByLane;
        for (std::size_t e = 0; e < quarter; e += W)
        {
            Four b = dft4(load4(xr, xi, e, quarter));
            twiddle(b.r1, b.i1, V::load(tw[0] + e), V::load(tw[1] + e));
            twiddle(b.r2, b.i2, V::load(tw[2] + e), V::load(tw[3] + e));
            twiddle(b.r3, b.i3, V::load(tw[4] + e), V::load(tw[5] + e));
            V::template storeChunks<S>(yr + 4 * e, b.r0, b.r1, b.r2, b.r3);
            V::template storeChunks<S>(yi + 4 * e, b.i0, b.i1, b.i2, b.i3);
        }
    }

    // L = 4, s = n/4: no twiddles, each lane reads and writes the same four places (may run in place).
    static void passLast4(const T* xr, const T* xi, T* yr, T* yi, std::size_t n)
    {
        const std::size_t quarter = n / 4;
        for (std::size_t e = 0; e < quarter; e += W)
        {
            const Four b = dft4(load4(xr, xi, e, quarter));
            V::store(yr + e, b.r0);
            V::store(yi + e, b.i0);
            V::store(yr + e + quarter, b.r1);
            V::store(yi + e + quarter, b.i1);
            V::store(yr + e + 2 * quarter, b.r2);
            V::store(yi + e + 2 * quarter, b.i2);
            V::store(yr + e + 3 * quarter, b.r3);
            V::store(yi + e + 3 * quarter, b.i3);
        }
    }

    // L = 2, s = n/2 (odd orders): likewise in place.
    static void passLast2(const T* xr, const T* xi, T* yr, T* yi, std::size_t n)
    {
        const std::size_t half = n / 2;
        for (std::size_t e = 0; e < half; e += W)
        {
            const R ar = V::load(xr + e), ai = V::load(xi + e), br = V::load(xr + e + half), bi = V::load(xi + e + half);
            V::store(yr + e, V::add(ar, br));
            V::store(yi + e, V::add(ai, bi));
            V::store(yr + e + half, V::sub(ar, br));
            V::store(yi + e + half, V::sub(ai, bi));
        }
    }

    static void pass(const T* xr, const T* xi, T* yr, T* yi, std::size_t n, const Stage& st)
    {
        if (st.length == 2)
            passLast2(xr, xi, yr, yi, n);
        else if (st.length == 4)
            passLast4(xr, xi, yr, yi, n);
        else if (st.stride >= W)
            passBroadcast(xr, xi, yr, yi, n, st);
        else if constexpr (W > 1)
        {
            if (st.stride == 1)
                passByLane<1>(xr, xi, yr, yi, n, st);
            else if constexpr (W > 4)
                passByLane<4>(xr, xi, yr, yi, n, st);
        }
    }

    // Needs n >= 4W. The passes ping-pong between dst and the work arrays so that the one before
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
};
