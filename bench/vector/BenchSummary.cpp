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
        if (run.error_occurred || (run.run_type != Run::RT_Iteration && !minimum))
            continue;
        const std::string name = run.run_name.str();
        const size_t first = name.find('/'), last = name.rfind('/');
        if (first == std::string::npos || first == last)
            continue;
        const std::string kernel = name.substr(0, first), variant = name.substr(first + 1, last - first - 1);
        const long n = std::stol(name.substr(last + 1));
        double& time = timeNs[{kernel, n}][variant];
        const double measured = run.GetAdjustedRealTime();
        time = (minimum || time == 0.0) ? measured : std::min(time, measured);
        if (std::find(kernelOrder.begin(), kernelOrder.end(), kernel) == kernelOrder.end())
            kernelOrder.push_back(kernel);
        if (variant != "scalar" && variant != "autovec" && std::find(backends.begin(), backends.end(), variant) == backends.end())
            backends.push_back(variant);
    }
}

void BenchSummary::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\nSpeed-up of each back-end (time of the plain loop / time of the kernel):\n%-38s %6s", "kernel", "n");
    for (const std::string& backend : backends)
        std::printf("  %12s  %12s", (backend + "/scalar").c_str(), (backend + "/autovec").c_str());
    std::printf("\n");
    for (const std::string& kernel : kernelOrder)
        for (const auto& [key, variants] : timeNs)
        {
            if (key.kernel != kernel)
                continue;
            std::printf("%-38s %6ld", kernel.c_str(), key.n);
            for (const std::string& backend : backends)
            {
                const auto kernelTime = variants.find(backend);
                for (const char* loop : {"scalar", "autovec"})
                {
                    const auto loopTime = variants.find(loop);
                    if (kernelTime == variants.end() || loopTime == variants.end() || kernelTime->second <= 0)
                        std::printf("  %12s", "-");
                    else
                        std::printf("  %11.2fx", loopTime->second / kernelTime->second);
                }
            }
            std::printf("\n");
        }
    std::fflush(stdout);
}
