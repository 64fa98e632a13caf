#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vlm::bench {

// Prints the runs as usual, then one line per goal: the ratio between two benchmarks of the
// same run beside the goal it is held to (per iteration; a factor scales one side when the
// two do different numbers of things per iteration).
// Benchmarks timed in real or manual time (work that spans threads or processes) compare in
// real time, the others
// in CPU time (a shared machine's waiting for a core is not a cost of the code). With
// repetitions, the median is used.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Goal {
        std::string what;
        std::string numerator;    // benchmark names as registered, e.g. "BM_Keystroke/1048576"
        std::string denominator;
        double limit;  // 0: no goal, printed for reference
        // Scales the numerator's time per iteration before dividing (0.5: half of it).
        double numeratorFactor = 1;
    };

    explicit RatioReporter(std::vector<Goal> goals) : goals_(std::move(goals)) {}

    // A figure a benchmark measured itself (a ratio of medians, a count) and its goal, printed
    // with the ratios at the end.
    static void addFigure(std::string what, double value, double limit) {
        figures().push_back({std::move(what), value, limit});
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations == 0 || run.error_occurred) continue;
            bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            std::string name = baseName(run.run_name.str());
            if (!aggregate && medians_.count(name)) continue;
            const std::string& full = run.run_name.str();
            // Manual time (what a benchmark timed itself) is reported as real time.
            bool real = full.find("/real_time") != std::string::npos || full.find("/manual_time") != std::string::npos;
            double seconds = real ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
            times_[name] = seconds;
            if (aggregate) medians_[name] = true;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Goal& g : goals_) {
            auto a = times_.find(g.numerator), b = times_.find(g.denominator);
            if (a == times_.end() || b == times_.end() || b->second <= 0) continue;
            double r = a->second * g.numeratorFactor / b->second;
            if (g.limit > 0)
                std::printf("%s: ratio %.2f (goal <= %g)%s\n", g.what.c_str(), r, g.limit, r <= g.limit ? "" : "  NOT MET");
            else
                std::printf("%s: ratio %.2f (no goal; for reference)\n", g.what.c_str(), r);
        }
        for (const auto& f : figures())
            std::printf("%s: %.2f (goal <= %g)%s\n", f.what.c_str(), f.value, f.limit, f.value <= f.limit ? "" : "  NOT MET");
        std::fflush(stdout);
    }

private:
    struct Figure {
        std::string what;
        double value;
        double limit;
    };
    static std::vector<Figure>& figures() {
        static std::vector<Figure> all;
        return all;
    }

    // The name without the options Google Benchmark appends.
    static std::string baseName(std::string name) {
        for (const char* option : {"/min_time:", "/repeats:", "/real_time", "/iterations:", "/manual_time"}) {
            auto at = name.find(option);
            if (at != std::string::npos) {
                auto next = name.find('/', at + 1);
                name.erase(at, next == std::string::npos ? std::string::npos : next - at);
            }
        }
        return name;
    }

    std::vector<Goal> goals_;
    std::map<std::string, double> times_;
    std::map<std::string, bool> medians_;
};

// The usual main of a benchmark program, with its goals printed at the end.
inline int runWithGoals(int argc, char** argv, std::vector<RatioReporter::Goal> goals,
                        const std::function<void()>& setUp = nullptr) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (setUp) setUp();
    RatioReporter reporter(std::move(goals));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace vlm::bench
