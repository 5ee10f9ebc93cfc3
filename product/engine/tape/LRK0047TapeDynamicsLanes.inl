// The lane drivers of LRK0047TapeDynamicsLanes, included inside an unnamed namespace by the file
// of each instruction set after LRK0047TapeDynamicsForms.inl; no includes, no namespace.

template <typename V>
inline V loadLanes(const double* p)
{
    V v;
    __builtin_memcpy(&v, p, sizeof(V));
    return v;
}

template <typename V>
inline void storeLanes(double* p, V v)
{
    __builtin_memcpy(p, &v, sizeof(V));
}

template <typename V>
void kneeParametersLanes(const double* noise, double spread, double control, double* exponent, double* threshold,
                         double* makeUp, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    uint32_t i = 0;
    for (; i + width <= n; i += width)
    {
        V k, t, m;
        kneeParametersForm(loadLanes<V>(noise + i), spread, control, k, t, m);
        storeLanes(exponent + i, k);
        storeLanes(threshold + i, t);
        storeLanes(makeUp + i, m);
    }
    for (; i < n; ++i)
        kneeParametersForm(noise[i], spread, control, exponent[i], threshold[i], makeUp[i]);
}

template <typename V>
void gainLawLanes(const double* levelDb, const double* threshold, const double* exponent, const double* makeUp,
                  double scale, double* gainDb, double* u, double* rise, double* fall, uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    uint32_t i = 0;
    for (; i + width <= n; i += width)
    {
        V g, p, r, f;
        gainLawForm(loadLanes<V>(levelDb + i), loadLanes<V>(threshold + i), loadLanes<V>(exponent + i),
                    loadLanes<V>(makeUp + i), scale, g, p, r, f);
        storeLanes(gainDb + i, g);
        storeLanes(u + i, p);
        storeLanes(rise + i, r);
        storeLanes(fall + i, f);
    }
    for (; i < n; ++i)
        gainLawForm(levelDb[i], threshold[i], exponent[i], makeUp[i], scale, gainDb[i], u[i], rise[i], fall[i]);
}

template <typename V>
void gainLawCoefficientsLanes(const double* levelDb, const double* threshold, const double* exponent,
                              const double* makeUp, double scale, double* gainDb, double* rise, double* fall,
                              uint32_t n)
{
    constexpr uint32_t width = sizeof(V) / sizeof(double);
    uint32_t i = 0;
    for (; i + width <= n; i += width)
    {
        V g, r, f;
        gainLawCoefficientsForm(loadLanes<V>(levelDb + i), loadLanes<V>(threshold + i), loadLanes<V>(exponent + i),
                                loadLanes<V>(makeUp + i), scale, g, r, f);
        storeLanes(gainDb + i, g);
        storeLanes(rise + i, r);
        storeLanes(fall + i, f);
    }
    for (; i < n; ++i)
        gainLawCoefficientsForm(levelDb[i], threshold[i], exponent[i], makeUp[i], scale, gainDb[i], rise[i], fall[i]);
}
