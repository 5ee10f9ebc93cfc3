/*
 * Turns benchmark results into speed-up tables on top of the library's console output. While the
 * benchmarks run, ReportRuns splits each name into kernel, variant and n and stores two times
 * under that key, the fastest and the median. When the runs are over, Finalize prints the first
 * table from the fastest times and then calls printWideTable, which works from the medians. The
 * rows and columns come from what was actually reported, so a back-end that was skipped gets no
 * column of its own.
 */
#include "BenchSummary.h"

#include <algorithm>
#include <cstdio>

void BenchSummary::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
    {
        // The fastest repetition is the one least disturbed by other work on the machine.
        const bool minimum = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Single repetitions and the two wanted statistics pass; failed runs and other aggregates,
        // such as the mean or standard deviation, would distort the tables.
        if (run.error_occurred || (run.run_type != Run::RT_Iteration && !minimum && !median))
            continue;
        const std::string name = run.run_name.str();
        const size_t first = name.find('/'), last = name.rfind('/');
        // A name needs two different slashes to give three fields. The text after the last one
        // must start with a number, since std::stol throws otherwise.
        if (first == std::string::npos || first == last)
            continue;
        const std::string kernel = name.substr(0, first), variant = name.substr(first + 1, last - first - 1);
        const long n = std::stol(name.substr(last + 1));
        if (median || run.run_type == Run::RT_Iteration)
        {
            // A new entry starts at 0.0, so the first single repetition fills it and later ones
            // leave it alone. The median overwrites it whenever it arrives; without repetitions
            // there is no median and the single run stands.
            double& middle = medianNs[{kernel, n}][variant];
            middle = median || middle == 0.0 ? run.GetAdjustedRealTime() : middle;
        }
        if (median)
            continue;
        double& time = timeNs[{kernel, n}][variant];
        const double measured = run.GetAdjustedRealTime();
        // The "min" statistic replaces what is stored. Single repetitions of 120, 100 and 110 ns
        // leave 100.
        time = (minimum || time == 0.0) ? measured : std::min(time, measured);
        if (std::find(kernelOrder.begin(), kernelOrder.end(), kernel) == kernelOrder.end())
            kernelOrder.push_back(kernel);
        if (!isPlainLoop(variant) && std::find(backends.begin(), backends.end(), variant) == backends.end())
            backends.push_back(variant);
    }
}

// What each back-end is compared with: the plain loops, and the 128-bit back-end for the wider ones.
std::vector<std::string> BenchSummary::baselinesOf(const std::string& backend) const
{
    // The heading and the rows of Finalize both walk this list, so its order and length keep the
    // columns aligned.
    std::vector<std::string> baselines = {"scalar", "autovec", "autovecAVX2"};
    if (backend != "SSE41" && std::find(backends.begin(), backends.end(), "SSE41") != backends.end())
        baselines.push_back("SSE41");
    return baselines;
}

void BenchSummary::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf(
        "\nSpeed-up of each back-end (time of the loop or back-end after the slash / time of the kernel):\n%-38s %6s",
        "kernel", "n");
    for (const std::string& backend : backends)
        for (const std::string& baseline : baselinesOf(backend))
            std::printf("  %18s", (backend + "/" + baseline).c_str());
    std::printf("\n");
    // The outer loop keeps the kernels in order of appearance, while the map's ordering gives
    // ascending n within each kernel.
    for (const std::string& kernel : kernelOrder)
        for (const auto& [key, variants] : timeNs)
        {
            if (key.kernel != kernel)
                continue;
            std::printf("%-38s %6ld", kernel.c_str(), key.n);
            for (const std::string& backend : backends)
            {
                const auto kernelTime = variants.find(backend);
                for (const std::string& baseline : baselinesOf(backend))
                {
                    const auto baselineTime = variants.find(baseline);
                    // The end() tests come first because the iterators may not be dereferenced
                    // otherwise. A baseline of 200 ns against a kernel of 50 ns prints 4.00x.
                    if (kernelTime == variants.end() || baselineTime == variants.end() || kernelTime->second <= 0)
                        std::printf("  %18s", "-");
                    else
                        std::printf("  %17.2fx", baselineTime->second / kernelTime->second);
                }
            }
            std::printf("\n");
        }
    printWideTable();
    std::fflush(stdout);
}

// Every wider back-end against the narrower ones, the -march=native loop and each other.
void BenchSummary::printWideTable() const
{
    std::vector<std::pair<std::string, std::string>> columns;
    for (const char* avx : {"AVX", "AVXFMA"})
        if (std::find(backends.begin(), backends.end(), avx) != backends.end())
            columns.emplace_back(avx, "SSE41");
    for (const char* wide : {"AVX2FMA", "AVX512F"})
    {
        if (std::find(backends.begin(), backends.end(), wide) == backends.end())
            continue;
        // Baselines are not checked for presence here; a column whose baseline was not measured
        // shows "-". With all five back-ends the table has 2 + 8 + 1 = 11 columns.
        for (const char* baseline : {"AVX", "AVXFMA", "SSE41", "autovecNative"})
            columns.emplace_back(wide, baseline);
    }
    if (columns.empty())
        return;
    const bool both = std::find(backends.begin(), backends.end(), "AVX512F") != backends.end() &&
                      std::find(backends.begin(), backends.end(), "AVX2FMA") != backends.end();
    if (both)
        columns.emplace_back("AVX512F", "AVX2FMA");
    std::printf("\nMedian speed-up of the wider back-ends (time after the slash / time of the kernel):\n%-38s %6s",
                "kernel", "n");
    for (const auto& [wide, baseline] : columns)
        std::printf("  %21s", (wide + "/" + baseline).c_str());
    std::printf("\n");
    for (const std::string& kernel : kernelOrder)
        for (const auto& [key, variants] : medianNs)
        {
            if (key.kernel != kernel)
                continue;
            std::printf("%-38s %6ld", kernel.c_str(), key.n);
            for (const auto& [wide, baseline] : columns)
            {
                const auto kernelTime = variants.find(wide);
                const auto baselineTime = variants.find(baseline);
                if (kernelTime == variants.end() || baselineTime == variants.end() || kernelTime->second <= 0)
                    std::printf("  %21s", "-");
                else
                    std::printf("  %20.2fx", baselineTime->second / kernelTime->second);
            }
            std::printf("\n");
        }
}
