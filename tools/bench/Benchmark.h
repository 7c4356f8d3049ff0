// What a benchmark is, and what it measures with.
#pragma once

#include "standins/installer/Scenario.h"

#include <functional>
#include <optional>

// Define one at namespace scope, and the program runs it. COM and the user-interface texts are ready by then.
class Benchmark
{
public:
    Benchmark(std::string name, void (*run)());
};

// A file of standins/scenarios, by its name; hand it to Install.
[[nodiscard]] Scenario ScenarioNamed(const std::wstring& name);

[[nodiscard]] double MillisecondsOf(const std::function<void()>& work);
// The best of several tries, which is the one that the rest of the machine disturbed least.
[[nodiscard]] double BestOf(int tries, const std::function<double()>& measure);

// Prints a figure. One above its limit makes the program fail.
void PrintFigure(const std::string& what, double value, const char* unit, std::optional<double> limit = {});

// How the wizard's figure compares with the bare program's: a ratio or a difference, against its aim.
struct Comparison
{
    double value;
    const char* unit;
    double aim; // at most
};

// Prints the wizard's figure with the bare program's beside it, and then the comparison, which fails like a limit.
void PrintBeside(const std::string& what, double own, double bare, const char* unit, const Comparison& comparison);
