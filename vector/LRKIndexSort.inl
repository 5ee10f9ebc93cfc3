// Index sort shared by the back-ends: an introsort of the index array by the values it points at,
// NaN after every number in both directions (a strict weak order, so NaN inputs still give a
// permutation). Included inside each back-end's internal namespace after LRKScalarMath.inl (for
// isNaN): every instruction set keeps its own copy, with internal linkage (std::sort instantiations
// could be shared with code built for another instruction set).

template <typename T>
struct AscendingNaNLast
{
    const T* v;
    bool operator()(int32_t p, int32_t q) const { return !isNaN(v[p]) && (isNaN(v[q]) || v[p] < v[q]); }
};

template <typename T>
struct DescendingNaNLast
{
    const T* v;
    bool operator()(int32_t p, int32_t q) const { return !isNaN(v[p]) && (isNaN(v[q]) || v[p] > v[q]); }
};

constexpr ptrdiff_t insertionSortLimit = 16;

inline void swapIndex(int32_t& a, int32_t& b)
{
    const int32_t t = a;
    a = b;
    b = t;
}

template <typename Less>
void insertionSort(int32_t* first, int32_t* last, const Less& less)
{
    for (int32_t* i = first + 1; i < last; ++i)
    {
        const int32_t v = *i;
        int32_t* j = i;
        for (; j > first && less(v, j[-1]); --j)
            *j = j[-1];
        *j = v;
    }
}

template <typename Less>
void siftDown(int32_t* heap, ptrdiff_t root, ptrdiff_t size, const Less& less)
{
    const int32_t v = heap[root];
    for (;;)
    {
        ptrdiff_t child = 2 * root + 1;
        if (child >= size)
            break;
        if (child + 1 < size && less(heap[child], heap[child + 1]))
            ++child;
        if (!less(v, heap[child]))
            break;
        heap[root] = heap[child];
        root = child;
    }
    heap[root] = v;
}

template <typename Less>
void heapSort(int32_t* first, int32_t* last, const Less& less)
{
    const ptrdiff_t size = last - first;
    for (ptrdiff_t r = size / 2; r-- > 0;)
        siftDown(first, r, size, less);
    for (ptrdiff_t end = size - 1; end > 0; --end)
    {
        swapIndex(first[0], first[end]);
        siftDown(first, 0, end, less);
    }
}

template <typename Less>
void introSort(int32_t* first, int32_t* last, int depthLimit, const Less& less)
{
    while (last - first > insertionSortLimit)
    {
        if (depthLimit-- == 0)
        {
            heapSort(first, last, less);
            return;
        }
        // Median of three moved to the middle; Hoare partition around its value. With the pivot at
        // the lower middle both parts are non-empty and every scan stays inside the range.
        int32_t* mid = first + (last - first - 1) / 2;
        int32_t* back = last - 1;
        if (less(*mid, *first))
            swapIndex(*mid, *first);
        if (less(*back, *mid))
        {
            swapIndex(*back, *mid);
            if (less(*mid, *first))
                swapIndex(*mid, *first);
        }
        const int32_t pivot = *mid;
        int32_t* i = first - 1;
        int32_t* j = last;
        for (;;)
        {
            do
                ++i;
            while (less(*i, pivot));
            do
                --j;
            while (less(pivot, *j));
            if (i >= j)
                break;
            swapIndex(*i, *j);
        }
        int32_t* split = j + 1; // [first, split) <= pivot <= [split, last)
        if (split - first < last - split)
        {
            introSort(first, split, depthLimit, less);
            first = split;
        }
        else
        {
            introSort(split, last, depthLimit, less);
            last = split;
        }
    }
    insertionSort(first, last, less);
}

template <typename T>
void sortIndices(const T* values, int32_t* indices, uint32_t count, bool ascending)
{
    for (uint32_t k = 0; k < count; ++k)
        indices[k] = int32_t(k);
    if (count < 2)
        return;
    int depth = 0;
    for (uint32_t n = count; n > 1; n >>= 1)
        depth += 2;
    if (ascending)
        introSort(indices, indices + count, depth, AscendingNaNLast<T>{values});
    else
        introSort(indices, indices + count, depth, DescendingNaNLast<T>{values});
}
