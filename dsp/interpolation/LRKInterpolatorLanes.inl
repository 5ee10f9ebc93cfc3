// The lane driver of LRKInterpolatorLanes, included inside an unnamed namespace by the file of each
// instruction set after LRKInterpolatorForms.inl and <utility>; no includes, no namespace.

// Point m of every lane's read: {rows[0][m], rows[1][m], ...}.
template <typename V, std::size_t... lane>
inline V gatherPoint(const double* const* rows, uint32_t m, std::index_sequence<lane...>)
{
    return V{rows[lane][m]...};
}

// Points 0 .. points - 1 of every lane's read. Four lanes of an even number of points: runs of four
// points read whole and transposed, and a last pair of points read as two halves of a register per
// two lanes and unpacked, the same values in fewer steps; other widths point by point.
template <typename V, uint32_t points>
inline void loadPoints(const double* const* rows, V* y)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    if constexpr (width == 4 && points % 2 == 0)
    {
        for (uint32_t m = 0; m + 4 <= points; m += 4)
        {
            V a, b, c, d;
            __builtin_memcpy(&a, rows[0] + m, sizeof(V));
            __builtin_memcpy(&b, rows[1] + m, sizeof(V));
            __builtin_memcpy(&c, rows[2] + m, sizeof(V));
            __builtin_memcpy(&d, rows[3] + m, sizeof(V));
            const V ab02 = __builtin_shufflevector(a, b, 0, 4, 2, 6), ab13 = __builtin_shufflevector(a, b, 1, 5, 3, 7);
            const V cd02 = __builtin_shufflevector(c, d, 0, 4, 2, 6), cd13 = __builtin_shufflevector(c, d, 1, 5, 3, 7);
            y[m] = __builtin_shufflevector(ab02, cd02, 0, 1, 4, 5);
            y[m + 1] = __builtin_shufflevector(ab13, cd13, 0, 1, 4, 5);
            y[m + 2] = __builtin_shufflevector(ab02, cd02, 2, 3, 6, 7);
            y[m + 3] = __builtin_shufflevector(ab13, cd13, 2, 3, 6, 7);
        }
        if constexpr (points % 4 == 2)
        {
            // {lane 0's pair, lane 2's pair} and {lane 1's, lane 3's}: unpacked, the two points in
            // lane order.
            using Half = double __attribute__((vector_size(16)));
            constexpr uint32_t m = points - 2;
            Half a, b, c, d;
            __builtin_memcpy(&a, rows[0] + m, sizeof(Half));
            __builtin_memcpy(&b, rows[1] + m, sizeof(Half));
            __builtin_memcpy(&c, rows[2] + m, sizeof(Half));
            __builtin_memcpy(&d, rows[3] + m, sizeof(Half));
            const V ac = __builtin_shufflevector(a, c, 0, 1, 2, 3), bd = __builtin_shufflevector(b, d, 0, 1, 2, 3);
            y[m] = __builtin_shufflevector(ac, bd, 0, 4, 2, 6);
            y[m + 1] = __builtin_shufflevector(ac, bd, 1, 5, 3, 7);
        }
    }
    else
        for (uint32_t m = 0; m < points; ++m)
            y[m] = gatherPoint<V>(rows, m, std::make_index_sequence<width>{});
}

// The first point of every lane's read, for starts already held in [0, lastStart]. Four lanes of a
// ring below 2^30 frames: the whole starts and their wrap as 32-bit integers in one register (the
// same indices as one lane at a time).
template <typename V, bool narrowIndex>
inline void findRows(const double* storage, int64_t origin, int64_t capacity, V start, const double** rows)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    if constexpr (narrowIndex)
    {
        using Index = int32_t __attribute__((vector_size(16)));
        const Index wrap = Index{} + int32_t(capacity);
        Index first = __builtin_convertvector(start, Index) + int32_t(origin);
        first = first >= wrap ? first - wrap : first;
        for (uint32_t l = 0; l < width; ++l)
            rows[l] = storage + uint32_t(first[l]);
    }
    else
        for (uint32_t l = 0; l < width; ++l)
        {
            int64_t first = origin + int64_t(start[l]);
            if (first >= capacity)
                first -= capacity;
            rows[l] = storage + first;
        }
}

template <typename V, uint32_t points, V (*formV)(V, const V*), double (*formScalar)(double, const double*),
          bool narrowIndex>
void evaluateLanesIndexed(const double* storage, int64_t origin, int64_t capacity, const double* positions, double* out,
                          uint32_t n, double before, double lastStart)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    V lane;
    for (uint32_t l = 0; l < width; ++l)
        lane[l] = double(l);
    uint32_t i = 0;
    for (; i + width <= n; i += width)
    {
        V x, p;
        __builtin_memcpy(&x, out + i, sizeof(V));
        __builtin_memcpy(&p, positions + i, sizeof(V));
        V start = (p - x) + (lane + double(i)) - before;
        const auto inside = (start >= 0.0) & (start <= lastStart);
        const V held = start > lastStart ? V{} + lastStart : V{};
        start = inside ? start : held;
        x = inside ? x : V{};
        const double* rows[width];
        findRows<V, narrowIndex>(storage, origin, capacity, start, rows);
        V y[points];
        loadPoints<V, points>(rows, y);
        const V result = formV(x, y);
        __builtin_memcpy(out + i, &result, sizeof(V));
    }
    for (; i < n; ++i)
    {
        double x = out[i];
        double start = (positions[i] - x) + double(i) - before;
        if (!(start >= 0.0 && start <= lastStart))
        {
            start = start > lastStart ? lastStart : 0.0;
            x = 0.0;
        }
        int64_t first = origin + int64_t(start);
        if (first >= capacity)
            first -= capacity;
        out[i] = formScalar(x, storage + first);
    }
}

template <typename V, uint32_t points, V (*formV)(V, const V*), double (*formScalar)(double, const double*)>
void evaluateLanesOf(const double* storage, int64_t origin, int64_t capacity, const double* positions, double* out,
                     uint32_t n, double before, double lastStart)
{
    constexpr bool four = sizeof(V) == 4 * sizeof(double);
    if (four && origin >= 0 && origin < capacity && capacity < (int64_t(1) << 30))
        evaluateLanesIndexed<V, points, formV, formScalar, four>(storage, origin, capacity, positions, out, n, before,
                                                                 lastStart);
    else
        evaluateLanesIndexed<V, points, formV, formScalar, false>(storage, origin, capacity, positions, out, n, before,
                                                                  lastStart);
}

template <typename V>
void evaluateLanes(LRKInterpolatorLanes::Form form, const double* storage, int64_t origin, int64_t capacity,
                   const double* positions, double* out, uint32_t n, double before, double lastStart)
{
    using F = LRKInterpolatorLanes::Form;
    switch (form)
    {
        case F::linear:
            evaluateLanesOf<V, 2, linearForm<V>, linearForm<double>>(storage, origin, capacity, positions, out, n,
                                                                     before, lastStart);
            break;
        case F::quintic6:
            evaluateLanesOf<V, 6, quintic6Form<V>, quintic6Form<double>>(storage, origin, capacity, positions, out, n,
                                                                         before, lastStart);
            break;
        case F::optimal2x6:
            evaluateLanesOf<V, 6, optimal2x6Form<V>, optimal2x6Form<double>>(storage, origin, capacity, positions, out,
                                                                             n, before, lastStart);
            break;
        case F::quintic8:
            evaluateLanesOf<V, 8, quintic8Form<V>, quintic8Form<double>>(storage, origin, capacity, positions, out, n,
                                                                         before, lastStart);
            break;
        case F::lagrange8:
            evaluateLanesOf<V, 8, lagrange8Form<V>, lagrange8Form<double>>(storage, origin, capacity, positions, out, n,
                                                                           before, lastStart);
            break;
    }
}
