#pragma once
// Shared main for the benchmark programs: runs the registered benchmarks, keeps
// each one's CPU time per iteration, then prints ratios of chosen pairs as
//   ratio: <label> = <value> (goal <op> <goal>)
// and any extra figures as
//   figure: <label> = <value> <unit>
// bench/compare runs every bench_* program and collects those lines.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qmbench {

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  CollectingReporter() : benchmark::ConsoleReporter(OO_Tabular) {}
  std::map<std::string, double> cpuNs;
  std::map<std::string, double> realNs;
  std::map<std::string, std::map<std::string, double>> counters;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.error_occurred) continue;
      std::string name = r.benchmark_name();
      cpuNs[name] = r.GetAdjustedCPUTime();
      realNs[name] = r.GetAdjustedRealTime();
      for (const auto& [k, c] : r.counters) counters[name][k] = c.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

struct Ratio {
  std::string label;
  std::string numerator;    // benchmark name
  std::string denominator;  // benchmark name of the reference
  std::string op;           // "<=" or ">="
  double goal;
};

inline void PrintRatio(const std::string& label, double value, const std::string& op, double goal) {
  bool ok = op == "<=" ? value <= goal : value >= goal;
  std::printf("ratio: %s = %.3f (goal %s %.3g)%s\n", label.c_str(), value, op.c_str(), goal, ok ? "" : "  MISSED");
}

inline void PrintFigure(const std::string& label, double value, const std::string& unit) {
  std::printf("figure: %s = %.6g %s\n", label.c_str(), value, unit.c_str());
}

// Runs every benchmark, then prints the given ratios (CPU time) and calls `extra`
// with the reporter for custom figures.
inline int RunAndReport(int argc, char** argv, const std::vector<Ratio>& ratios,
                        const std::function<void(CollectingReporter&)>& extra = {}) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(stdout);
  for (const auto& r : ratios) {
    auto n = reporter.cpuNs.find(r.numerator);
    auto d = reporter.cpuNs.find(r.denominator);
    if (n == reporter.cpuNs.end() || d == reporter.cpuNs.end() || d->second <= 0) {
      std::printf("ratio: %s = n/a (benchmark missing)\n", r.label.c_str());
      continue;
    }
    PrintRatio(r.label, n->second / d->second, r.op, r.goal);
  }
  if (extra) extra(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace qmbench
