// bench [PATTERN]: runs the benchmarks whose name holds the text, on the installed wizard.
#include "tools/bench/Benchmark.h"

#include "base/CustString.h"
#include "base/LanguageModules.h"
#include "standins/installer/Installer.h"
#include "toolkit/Com.h"
#include "toolkit/Resources.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace
{
// Registers benchmarks while the program's static objects are built, then runs, in the order of
// their names, those that match the command line. They time their work with the helpers here and
// hand the figures to the two print functions, which note a figure over its limit in
// g_missedLimit. A missed limit stops nothing: the remaining benchmarks still run, and the exit
// code tells of it at the end.
bool g_missedLimit = false;

// A static local, so that it exists when the first Benchmark object registers, whatever order the
// source files are initialized in.
std::map<std::string, void (*)()>& Benchmarks()
{
    static std::map<std::string, void (*)()> all;
    return all;
}

void RunBenchmarks(const std::string& pattern)
{
    InitCommonControls();
    Install(ScenarioNamed(L"new-user-minimal"));
    UniqueModule texts;
    ThrowIfFailed(LoadResourceDll(kUserInterfaceModuleValue, texts) == 0 ? S_OK : E_FAIL);
    SetResourceModule(texts.Get());
    InitCustomization();

    bool ranAny = false;
    for (const auto& [name, run] : Benchmarks())
    {
        // An empty pattern is found at position 0 of every name, so a call without arguments runs
        // everything.
        if (name.find(pattern) != std::string::npos)
        {
            std::printf("%s\n", name.c_str());
            run();
            ranAny = true;
        }
    }
    // A pattern that matches nothing is an error, or a misspelt one would pass as a success.
    ThrowIfFailed(ranAny ? S_OK : E_INVALIDARG);
}
} // namespace

Benchmark::Benchmark(std::string name, void (*run)())
{
    // emplace keeps the first entry of a name and drops a second one silently, so names must
    // differ.
    Benchmarks().emplace(std::move(name), run);
}

Scenario ScenarioNamed(const std::wstring& name)
{
    return Scenario::Load(Format(L"%s/standins/scenarios/%s.ini", SOURCE_FOLDER, name));
}

double MillisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double BestOf(int tries, const std::function<double()>& measure)
{
    // tries must be at least 1, for an empty vector has no smallest figure.
    std::vector<double> figures(tries);
    std::ranges::generate(figures, measure);
    return std::ranges::min(figures);
}

void PrintFigure(const std::string& what, double value, const char* unit, std::optional<double> limit)
{
    std::printf("    %-56s %9.2f %-5s", what.c_str(), value, unit);
    if (limit)
    {
        // Negated so that a NaN, which compares false with everything, counts as missed. A value
        // equal to the limit passes.
        const bool missed = !(value <= *limit);
        std::printf(" %s the limit of %g", missed ? "ABOVE" : "within", *limit);
        g_missedLimit = g_missedLimit || missed;
    }
    std::printf("\n");
    std::fflush(stdout);
}

void PrintBeside(const std::string& what, double own, double bare, const char* unit, const Comparison& comparison)
{
    std::printf("    %-28s %8.2f %-2s, the bare program %8.2f %-2s: %6.2f %-5s", what.c_str(), own, unit, bare, unit,
                comparison.value, comparison.unit);
    // The comparison is judged, not the two figures: 300 ms beside 200 ms is 1.5 times, and misses
    // an aim of 1.25 by 0.25.
    const bool missed = !(comparison.value <= comparison.aim);
    if (missed)
    {
        std::printf(" ABOVE the aim of %g by %.2f\n", comparison.aim, comparison.value - comparison.aim);
    }
    else
    {
        std::printf(" within the aim of %g\n", comparison.aim);
    }
    g_missedLimit = g_missedLimit || missed;
    std::fflush(stdout);
}

int wmain(int count, wchar_t** arguments)
{
    const Apartment apartment;
    const HRESULT result = ResultOf([&] { RunBenchmarks(count > 1 ? Narrow(arguments[1]) : ""); });
    if (FAILED(result))
    {
        std::fprintf(stderr, "bench: failed with 0x%08lX\n", result);
    }
    return SUCCEEDED(result) && !g_missedLimit ? EXIT_SUCCESS : EXIT_FAILURE;
}
