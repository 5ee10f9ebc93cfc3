// The real-FFT passes over one vector policy P, included inside an anonymous namespace by each
// path's translation unit (so every path keeps its own copy, compiled with its own flags).
//
// P gives: T, V (a vector of T with the arithmetic operators), lanes, load, store, broadcast,
// deinterleave (2 lanes values -> re, im), interleave (the converse) and reverse (lane order).
//
// z and the output never overlap. Pairs (k, m-k) for k = 1 .. m/2 go in blocks of `lanes` consecutive k; a last block that would
// pass m/2 is moved back to end at it, which recomputes some pairs to the same values. m/2 below
// one block is done one pair at a time with the same operations.

template <class P>
struct RealPassKernel
{
    using T = typename P::T;
    using V = typename P::V;
    static constexpr int lanes = P::lanes;

    // One pair (k, m-k) of the forward pass: a = Z[k], b = conj Z[m-k], w = W^k.
    static void forwardPair(T ar, T ai, T br, T bi, T wr, T wi, T& loR, T& loI, T& hiR, T& hiI)
    {
        const T half = T(0.5);
        const T er = (ar + br) * half, ei = (ai + bi) * half;
        const T dr = (ar - br) * half, di = (ai - bi) * half;
        const T tr = wr * di + wi * dr, ti = wi * di - wr * dr;
        loR = er + tr; // X[k]
        loI = ei + ti;
        hiR = er - tr; // X[m-k] = conj(E - T)
        hiI = ti - ei;
    }

    static void forwardBlock(V ar, V ai, V br, V bi, V wr, V wi, V& loR, V& loI, V& hiR, V& hiI)
    {
        const V half = P::broadcast(T(0.5));
        const V er = (ar + br) * half, ei = (ai + bi) * half;
        const V dr = (ar - br) * half, di = (ai - bi) * half;
        const V tr = wr * di + wi * dr, ti = wi * di - wr * dr;
        loR = er + tr;
        loI = ei + ti;
        hiR = er - tr;
        hiI = ti - ei;
    }

    // One pair of the inverse pass: a = X[k], b = conj X[m-k], w = W^k, both already scaled.
    static void inversePair(T ar, T ai, T br, T bi, T wr, T wi, T& loR, T& loI, T& hiR, T& hiI)
    {
        const T fr = ar + br, fi = ai + bi;
        const T dr = ar - br, di = ai - bi;
        const T gr = dr * wr + di * wi, gi = di * wr - dr * wi; // (a - b) conj(w)
        loR = fr - gi;                                          // Z'[k] = F + iG
        loI = fi + gr;
        hiR = fr + gi; // Z'[m-k] = conj F + i conj G
        hiI = gr - fi;
    }

    static void inverseBlock(V ar, V ai, V br, V bi, V wr, V wi, V& loR, V& loI, V& hiR, V& hiI)
    {
        const V fr = ar + br, fi = ai + bi;
        const V dr = ar - br, di = ai - bi;
        const V gr = dr * wr + di * wi, gi = di * wr - dr * wi;
        loR = fr - gi;
        loI = fi + gr;
        hiR = fr + gi;
        hiI = gr - fi;
    }

    template <typename Block>
    static void forEachBlock(int m, Block block)
    {
        const int h = m / 2;
        for (int b = 1; b <= h; b += lanes)
            block(b < h - lanes + 1 ? b : h - lanes + 1);
    }

    // Z as m interleaved complex values, or as separate re and im arrays.
    struct InterleavedIn
    {
        const T* z;
        T r(int k) const { return z[2 * k]; }
        T i(int k) const { return z[2 * k + 1]; }
        void block(int s, V& re, V& im) const { P::deinterleave(z + 2 * s, re, im); }
    };
    struct SplitIn
    {
        const T* zr;
        const T* zi;
        T r(int k) const { return zr[k]; }
        T i(int k) const { return zi[k]; }
        void block(int s, V& re, V& im) const
        {
            re = P::load(zr + s);
            im = P::load(zi + s);
        }
    };
    struct InterleavedOut
    {
        T* z;
        void set(int k, T re, T im) const
        {
            z[2 * k] = re;
            z[2 * k + 1] = im;
        }
        void block(int s, V re, V im) const { P::interleave(re, im, z + 2 * s); }
    };
    struct SplitOut
    {
        T* zr;
        T* zi;
        void set(int k, T re, T im) const
        {
            zr[k] = re;
            zi[k] = im;
        }
        void block(int s, V re, V im) const
        {
            P::store(zr + s, re);
            P::store(zi + s, im);
        }
    };

    // The spectrum written by the forward pass and read by the inverse one.
    struct SplitSpectrum
    {
        T* re;
        T* im;
        void set(int k, T r, T i) const
        {
            re[k] = r;
            im[k] = i;
        }
        void block(int s, V r, V i) const
        {
            P::store(re + s, r);
            P::store(im + s, i);
        }
    };
    struct PackedSpectrum
    {
        T* dst;
        void set(int k, T r, T i) const
        {
            dst[2 * k] = r;
            dst[2 * k + 1] = i;
        }
        void block(int s, V r, V i) const { P::interleave(r, i, dst + 2 * s); }
    };

    template <class In, class Out>
    static void forwardPass(In z, const T* wr, const T* wi, int m, Out out, T* first, T* second)
    {
        const T z0r = z.r(0), z0i = z.i(0);
        const int h = m / 2;
        if (h < lanes)
        {
            for (int k = 1; k <= h; ++k)
            {
                T loR, loI, hiR, hiI;
                forwardPair(z.r(k), z.i(k), z.r(m - k), -z.i(m - k), wr[k], wi[k], loR, loI, hiR, hiI);
                out.set(k, loR, loI);
                out.set(m - k, hiR, hiI);
            }
        }
        else
        {
            const V sign = P::broadcast(T(-1));
            forEachBlock(m, [&](int s) {
                const int mirror = m - s - lanes + 1; // first index of the mirrored block
                V ar, ai, cr, ci;
                z.block(s, ar, ai);
                z.block(mirror, cr, ci);
                V loR, loI, hiR, hiI;
                forwardBlock(ar, ai, P::reverse(cr), P::reverse(ci) * sign, P::load(wr + s), P::load(wi + s), loR, loI,
                             hiR, hiI);
                out.block(s, loR, loI);
                out.block(mirror, P::reverse(hiR), P::reverse(hiI));
            });
        }
        *first = z0r + z0i; // X0 and X(m), where each layout keeps them
        *second = z0r - z0i;
    }

    // In reads X[k] (scaled by scale) with conj X[m-k]; both spectra layouts read as Z does.
    template <class In, class Out>
    static void inversePass(In x, T x0, T xm, T scale, const T* wr, const T* wi, int m, Out z)
    {
        const int h = m / 2;
        if (h < lanes)
        {
            for (int k = 1; k <= h; ++k)
            {
                T loR, loI, hiR, hiI;
                inversePair(x.r(k) * scale, x.i(k) * scale, x.r(m - k) * scale, -(x.i(m - k) * scale), wr[k], wi[k],
                            loR, loI, hiR, hiI);
                z.set(k, loR, loI);
                z.set(m - k, hiR, hiI);
            }
        }
        else
        {
            const V k = P::broadcast(scale), negative = P::broadcast(-scale);
            forEachBlock(m, [&](int s) {
                const int mirror = m - s - lanes + 1;
                V ar, ai, cr, ci;
                x.block(s, ar, ai);
                x.block(mirror, cr, ci);
                V loR, loI, hiR, hiI;
                inverseBlock(ar * k, ai * k, P::reverse(cr) * k, P::reverse(ci) * negative, P::load(wr + s),
                             P::load(wi + s), loR, loI, hiR, hiI);
                z.block(s, loR, loI);
                z.block(mirror, P::reverse(hiR), P::reverse(hiI));
            });
        }
        x0 *= scale;
        xm *= scale;
        z.set(0, x0 + xm, x0 - xm);
    }

    static void forwardSplit(const T* z, const T* wr, const T* wi, int m, T* re, T* im)
    {
        forwardPass(InterleavedIn{z}, wr, wi, m, SplitSpectrum{re, im}, re, im);
    }
    static void forwardPacked(const T* z, const T* wr, const T* wi, int m, T* dst)
    {
        forwardPass(InterleavedIn{z}, wr, wi, m, PackedSpectrum{dst}, dst, dst + 1);
    }
    static void inverseSplit(const T* re, const T* im, T scale, const T* wr, const T* wi, int m, T* z)
    {
        inversePass(SplitIn{re, im}, re[0], im[0], scale, wr, wi, m, InterleavedOut{z});
    }
    static void inversePacked(const T* src, const T* wr, const T* wi, int m, T* z)
    {
        inversePass(InterleavedIn{src}, src[0], src[1], T(1), wr, wi, m, InterleavedOut{z});
    }
    static void forwardSplitFromSplit(const T* zr, const T* zi, const T* wr, const T* wi, int m, T* re, T* im)
    {
        forwardPass(SplitIn{zr, zi}, wr, wi, m, SplitSpectrum{re, im}, re, im);
    }
    static void forwardPackedFromSplit(const T* zr, const T* zi, const T* wr, const T* wi, int m, T* dst)
    {
        forwardPass(SplitIn{zr, zi}, wr, wi, m, PackedSpectrum{dst}, dst, dst + 1);
    }
    static void inverseSplitToSplit(const T* re, const T* im, T scale, const T* wr, const T* wi, int m, T* zr, T* zi)
    {
        inversePass(SplitIn{re, im}, re[0], im[0], scale, wr, wi, m, SplitOut{zr, zi});
    }
    static void inversePackedToSplit(const T* src, const T* wr, const T* wi, int m, T* zr, T* zi)
    {
        inversePass(InterleavedIn{src}, src[0], src[1], T(1), wr, wi, m, SplitOut{zr, zi});
    }

    static constexpr Passes<T> passes{forwardSplit,        forwardPacked,         inverseSplit,
                                      inversePacked,       forwardSplitFromSplit, forwardPackedFromSplit,
                                      inverseSplitToSplit, inversePackedToSplit};
};
