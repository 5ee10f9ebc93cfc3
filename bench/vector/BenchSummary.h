#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

// Console output as usual, then one table of speed-ups: for every benchmark named
// "<kernel>/<variant>/<n>", each back-end variant against the "scalar", "autovec" and "autovecAVX2"
// loops and the wider back-ends against "SSE41", from the fastest repetition (the "min" statistic
// when the benchmarks are repeated). A second table gives the AVX back-ends against SSE4.1 and the
// AVX2+FMA and AVX-512 back-ends against the AVX back-ends, SSE4.1, the "-O3 -march=native" loop and
// each other, from the median repetition.
class BenchSummary : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    static bool isPlainLoop(const std::string& variant)
    {
        return variant == "scalar" || variant == "autovec" || variant == "autovecAVX2" || variant == "autovecNative";
    }
    std::vector<std::string> baselinesOf(const std::string& backend) const;

    struct Key
    {
        std::string kernel;
        long n;
        bool operator<(const Key& other) const { return kernel != other.kernel ? kernel < other.kernel : n < other.n; }
    };
    void printWideTable() const;

    std::map<Key, std::map<std::string, double>> timeNs;   // per kernel and n: variant -> ns per call
    std::map<Key, std::map<std::string, double>> medianNs; // the same from the median repetition
    std::vector<std::string> kernelOrder;
    std::vector<std::string> backends; // variants other than the two plain loops, in order of appearance
};
