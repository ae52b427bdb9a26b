#pragma once
// The benchmarks' measure: the median of a run's timings, robust to the odd slow one.
#include <algorithm>
#include <vector>

inline double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
