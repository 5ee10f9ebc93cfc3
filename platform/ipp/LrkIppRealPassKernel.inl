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
        loR = fr - gi; // Z'[k] = F + iG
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

    static void forwardSplit(const T* z, const T* wr, const T* wi, int m, T* re, T* im)
    {
        const T z0r = z[0], z0i = z[1];
        const int h = m / 2;
        if (h < lanes)
        {
            for (int k = 1; k <= h; ++k)
                forwardPair(z[2 * k], z[2 * k + 1], z[2 * (m - k)], -z[2 * (m - k) + 1], wr[k], wi[k], re[k], im[k], re[m - k], im[m - k]);
        }
        else
        {
            const V sign = P::broadcast(T(-1));
            forEachBlock(m, [&](int s) {
                const int mirror = m - s - lanes + 1; // first index of the mirrored block
                V ar, ai, cr, ci;
                P::deinterleave(z + 2 * s, ar, ai);
                P::deinterleave(z + 2 * mirror, cr, ci);
                V loR, loI, hiR, hiI;
                forwardBlock(ar, ai, P::reverse(cr), P::reverse(ci) * sign, P::load(wr + s), P::load(wi + s), loR, loI, hiR, hiI);
                P::store(re + s, loR);
                P::store(im + s, loI);
                P::store(re + mirror, P::reverse(hiR));
                P::store(im + mirror, P::reverse(hiI));
            });
        }
        re[0] = z0r + z0i;
        im[0] = z0r - z0i;
    }

    static void forwardPacked(const T* z, const T* wr, const T* wi, int m, T* dst)
    {
        const T z0r = z[0], z0i = z[1];
        const int h = m / 2;
        if (h < lanes)
        {
            for (int k = 1; k <= h; ++k)
                forwardPair(z[2 * k], z[2 * k + 1], z[2 * (m - k)], -z[2 * (m - k) + 1], wr[k], wi[k], dst[2 * k], dst[2 * k + 1],
                            dst[2 * (m - k)], dst[2 * (m - k) + 1]);
        }
        else
        {
            const V sign = P::broadcast(T(-1));
            forEachBlock(m, [&](int s) {
                const int mirror = m - s - lanes + 1;
                V ar, ai, cr, ci;
                P::deinterleave(z + 2 * s, ar, ai);
                P::deinterleave(z + 2 * mirror, cr, ci);
                V loR, loI, hiR, hiI;
                forwardBlock(ar, ai, P::reverse(cr), P::reverse(ci) * sign, P::load(wr + s), P::load(wi + s), loR, loI, hiR, hiI);
                P::interleave(loR, loI, dst + 2 * s);
                P::interleave(P::reverse(hiR), P::reverse(hiI), dst + 2 * mirror);
            });
        }
        dst[0] = z0r + z0i;
        dst[1] = z0r - z0i;
    }

    static void inverseSplit(const T* re, const T* im, T scale, const T* wr, const T* wi, int m, T* z)
    {
        const T x0 = re[0] * scale, xm = im[0] * scale;
        const int h = m / 2;
        if (h < lanes)
        {
            for (int k = 1; k <= h; ++k)
                inversePair(re[k] * scale, im[k] * scale, re[m - k] * scale, -(im[m - k] * scale), wr[k], wi[k], z[2 * k], z[2 * k + 1],
                            z[2 * (m - k)], z[2 * (m - k) + 1]);
        }
        else
        {
            const V k = P::broadcast(scale), negative = P::broadcast(-scale);
            forEachBlock(m, [&](int s) {
                const int mirror = m - s - lanes + 1;
                V loR, loI, hiR, hiI;
                inverseBlock(P::load(re + s) * k, P::load(im + s) * k, P::reverse(P::load(re + mirror)) * k,
                             P::reverse(P::load(im + mirror)) * negative, P::load(wr + s), P::load(wi + s), loR, loI, hiR, hiI);
                P::interleave(loR, loI, z + 2 * s);
                P::interleave(P::reverse(hiR), P::reverse(hiI), z + 2 * mirror);
            });
        }
        z[0] = x0 + xm;
        z[1] = x0 - xm;
    }

    static void inversePacked(const T* src, const T* wr, const T* wi, int m, T* z)
    {
        const T x0 = src[0], xm = src[1];
        const int h = m / 2;
        if (h < lanes)
        {
            for (int k = 1; k <= h; ++k)
                inversePair(src[2 * k], src[2 * k + 1], src[2 * (m - k)], -src[2 * (m - k) + 1], wr[k], wi[k], z[2 * k], z[2 * k + 1],
                            z[2 * (m - k)], z[2 * (m - k) + 1]);
        }
        else
        {
            const V sign = P::broadcast(T(-1));
            forEachBlock(m, [&](int s) {
                const int mirror = m - s - lanes + 1;
                V ar, ai, cr, ci;
                P::deinterleave(src + 2 * s, ar, ai);
                P::deinterleave(src + 2 * mirror, cr, ci);
                V loR, loI, hiR, hiI;
                inverseBlock(ar, ai, P::reverse(cr), P::reverse(ci) * sign, P::load(wr + s), P::load(wi + s), loR, loI, hiR, hiI);
                P::interleave(loR, loI, z + 2 * s);
                P::interleave(P::reverse(hiR), P::reverse(hiI), z + 2 * mirror);
            });
        }
        z[0] = x0 + xm;
        z[1] = x0 - xm;
    }

    static constexpr Passes<T> passes{forwardSplit, forwardPacked, inverseSplit, inversePacked};
};
