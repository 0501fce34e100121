// Sorting helpers for lists and arrays:
//   sortList    sorts a List<int> or List<double> in place with qsort;
//   sortIndex   leaves the values in place and fills an index array with the
//               permutation that lists them in ascending order (bottom-up
//               merge sort; values that compare equal come out later
//               position first);
//   applyIndex  reorders a list by such a permutation;
//   sortValues  exchange sort of a short plain array.
// Index arrays must already hold room for every value; nothing is resized
// or checked.
#pragma once

#include <cstdlib>
#include <cstring>
#include <new>

#include "containers/array.h"
#include "containers/list.h"

// Comparison in the convention of qsort: negative, zero or positive for
// less, equal or greater, given the addresses of two elements.
using SortCompare = int (*)(const void*, const void*);

namespace kv_containers_detail {

template <class E>
void sortListWith(List<E>& list, SortCompare compare)
{
    int n = list.length();
    if (n <= 0)
        return;
    E* scratch = static_cast<E*>(std::malloc(sizeof(E) * static_cast<std::size_t>(n)));
    if (!scratch)
        throw std::bad_alloc();
    std::memcpy(scratch, list.root, sizeof(E) * static_cast<std::size_t>(n));
    std::qsort(scratch, static_cast<std::size_t>(n), sizeof(E), compare);
    std::memcpy(list.root, scratch, sizeof(E) * static_cast<std::size_t>(n));
    std::free(scratch);
}

// The index merge sort over n values; less(a, b) tells whether value a is
// strictly less than value b. A tie (or a pair that does not compare) always
// takes the later value first.
template <class Less>
void sortIndexWith(int n, int* index, Less less)
{
    if (n <= 0)
        return;
    index[n - 1] = n - 1;
    for (int i = 0; i <= n - 2; i += 2) {
        if (less(i, i + 1)) {
            index[i] = i;
            index[i + 1] = i + 1;
        } else {
            index[i] = i + 1;
            index[i + 1] = i;
        }
    }
    Array<int> scratch(n);
    int* out = scratch.data();
    for (long long w = 2; w <= n; w *= 2) {
        for (long long start = 0; start < n; start += 2 * w) {
            int mid = static_cast<int>(start + w < n ? start + w : n);
            int end = static_cast<int>(start + 2 * w < n ? start + 2 * w : n);
            int a = static_cast<int>(start);
            int b = mid;
            int k = a;
            while (a < mid && b < end) {
                if (less(index[a], index[b]))
                    out[k++] = index[a++];
                else
                    out[k++] = index[b++];
            }
            while (a < mid)
                out[k++] = index[a++];
            while (b < end)
                out[k++] = index[b++];
        }
        for (int k = 0; k < n; ++k)
            index[k] = out[k];
    }
}

template <class E>
void applyIndexTo(const Array<int>& permutation, List<E>& list)
{
    List<E> copy(list);
    for (int i = 0; i < list.length(); ++i)
        list[i] = copy[permutation[i]];
}

template <class E>
void exchangeSort(E* values, int n)
{
    for (int p = 0; p < n - 1; ++p)
        for (int i = p + 1; i < n; ++i)
            if (values[i] < values[p]) {
                E t = values[p];
                values[p] = values[i];
                values[i] = t;
            }
}

} // namespace kv_containers_detail

// In-place sorts through qsort; len, size and step do not change.
inline void sortList(List<int>& list, SortCompare compare)
{
    kv_containers_detail::sortListWith(list, compare);
}
inline void sortList(List<double>& list, SortCompare compare)
{
    kv_containers_detail::sortListWith(list, compare);
}

// Index sorts: index[k] is the position of the k-th smallest value.
inline void sortIndex(const List<int>& values, Array<int>& index)
{
    kv_containers_detail::sortIndexWith(values.length(), index.data(),
                                        [&](int a, int b) { return values[a] < values[b]; });
}
inline void sortIndex(const Array<double>& values, Array<int>& index)
{
    kv_containers_detail::sortIndexWith(values.length(), index.data(),
                                        [&](int a, int b) { return values[a] < values[b]; });
}
inline void sortIndex(const List<double>& values, Array<int>& index)
{
    kv_containers_detail::sortIndexWith(values.length(), index.data(),
                                        [&](int a, int b) { return values[a] < values[b]; });
}
inline void sortIndex(const int* values, int* index, int n)
{
    kv_containers_detail::sortIndexWith(n, index, [&](int a, int b) { return values[a] < values[b]; });
}
// Records compared by a function of two record addresses: one record is less
// than another when the function returns a negative number.
template <class R, class Compare>
void sortIndex(const List<R>& records, Compare compare, Array<int>& index)
{
    kv_containers_detail::sortIndexWith(records.length(), index.data(),
                                        [&](int a, int b) { return compare(&records[a], &records[b]) < 0; });
}

// Element i becomes the old element permutation[i].
inline void applyIndex(const Array<int>& permutation, List<int>& list)
{
    kv_containers_detail::applyIndexTo(permutation, list);
}
inline void applyIndex(const Array<int>& permutation, List<double>& list)
{
    kv_containers_detail::applyIndexTo(permutation, list);
}

// Exchange sorts, ascending; equal values are never exchanged.
inline void sortValues(int* values, int n)
{
    kv_containers_detail::exchangeSort(values, n);
}
inline void sortValues(double* values, int n)
{
    kv_containers_detail::exchangeSort(values, n);
}
