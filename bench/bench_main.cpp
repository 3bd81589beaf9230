// Runs every benchmark once in a fixed order and prints the table of figures
// against their targets. --records=N builds the data with N records instead
// of the file's limit, for a quicker look; other arguments go to Google
// Benchmark.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_main.h"

#ifdef QUILLMARK_BENCH_WINDOW
#include <QApplication>
#endif

namespace qm::bench {
namespace {

struct Figure {
    double Seconds = 0; // CPU time per iteration
    // Every user counter of the run by name, such as tests, rows, peak MB or allocs.
    std::map<std::string, double> Counters;
};

// Keeps every run's CPU time per iteration beside the usual console output.
class Collector : public benchmark::ConsoleReporter {
public:
    // OO_Tabular lays the counters out as columns in the console output.
    Collector() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        // The usual console output comes first, then the runs are recorded.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Skips failed runs and aggregates such as mean or median, keeping only plain
            // iteration runs.
            if (run.error_occurred || run.run_type != Run::RT_Iteration) {
                continue;
            }
            Figure figure;
            // GetAdjustedCPUTime is in the run's display unit, and dividing by its multiplier
            // gives seconds, so 12.5 at kMillisecond becomes 0.0125.
            figure.Seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters) {
                figure.Counters[name] = counter.value;
            }
            // Keyed by the full name with its suffixes; a later run of the same name replaces an
            // earlier one.
            figures[run.benchmark_name()] = figure;
        }
    }
    std::map<std::string, Figure> figures;
};

class Table {
public:
    explicit Table(const std::map<std::string, Figure>& figures) : figures_(figures) {}

    // By name, ignoring suffixes such as "/iterations:3".
    const Figure* Find(const std::string& name) const {
        for (const auto& [full, figure] : figures_) {
            // The "/" after the name keeps "build/class" from matching "build/class order". The
            // map is searched in key order and the first match wins.
            if (full == name || full.rfind(name + "/", 0) == 0) {
                return &figure;
            }
        }
        return nullptr;
    }
    // Nanoseconds per exchange test of a build figure.
    double NsPerTest(const std::string& name) const {
        const Figure* f = Find(name);
        // Zero when the benchmark did not run, which callers print as not run, and at() throws if
        // the figure has no tests counter. At 10000 records a 2 s build gives 2e9 / 49985001,
        // about 40 ns.
        return f ? f->Seconds * 1e9 / f->Counters.at("tests") : 0;
    }
    static std::string Format(double value, const char* unit) {
        char text[64];
        // No decimals from 100 up and two below, so 123.4 prints "123 ns" and 12.3456 prints
        // "12.35 ns".
        std::snprintf(text, sizeof text, value >= 100 ? "%.0f %s" : "%.2f %s", value, unit);
        return text;
    }
    void Row(const std::string& figure, const std::string& value, const std::string& target,
             const std::string& from = "") {
        std::printf("| %s | %s | %s | %s |\n", figure.c_str(), value.c_str(), target.c_str(),
                    from.c_str());
    }
    void Value(const std::string& figure, const std::string& name, double scale, const char* unit,
               const std::string& target) {
        const Figure* f = Find(name);
        Row(figure, f ? Format(f->Seconds * scale, unit) : "not run", target);
    }
    void Ratio(const std::string& figure, double a, double b, const char* unit,
               const std::string& target) {
        // A zero or negative side means a figure is missing, so no ratio is divided out.
        if (a <= 0 || b <= 0) {
            Row(figure, "not run", target);
            return;
        }
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.2f", a / b);
        // The from column shows both sides, so a ratio can be checked against its inputs.
        Row(figure, ratio, target, Format(a, unit) + " / " + Format(b, unit));
    }

private:
    const std::map<std::string, Figure>& figures_;
};

void PrintTable(const std::map<std::string, Figure>& figures) {
    Table t(figures);
    // Each is zero when its benchmark did not run.
    const double classOrder = t.NsPerTest("build/class order");
    const double iconOrder = t.NsPerTest("build/icon order");
    const double lowerClass = t.NsPerTest("build/lower bound, class order");
    const double lowerIcon = t.NsPerTest("build/lower bound, icon order");
    const double plain = t.NsPerTest("build/plain port");
    std::printf("\n%d records, %zu archive entries; CPU time\n\n", Size().Records,
                ArchiveMaxEntries);
    t.Row("figure", "value", "target", "from");
    t.Row("---", "---", "---", "---");
    t.Row("lower bound, class order, ns per exchange test",
          lowerClass > 0 ? Table::Format(lowerClass, "ns") : "not run", "-");
    t.Row("lower bound, icon order, ns per exchange test",
          lowerIcon > 0 ? Table::Format(lowerIcon, "ns") : "not run", "-");
    t.Row("plain port, ns per exchange test", plain > 0 ? Table::Format(plain, "ns") : "not run",
          "-");
    t.Ratio("class order / lower bound, per exchange test", classOrder, lowerClass, "ns", "<= 1.5");
    t.Ratio("icon order / lower bound, per exchange test", iconOrder, lowerIcon, "ns", "<= 1.5");
    t.Ratio("icon order / class order, per exchange test", iconOrder, classOrder, "ns", "<= 1.2");
    // Seconds times 1e6 gives microseconds per iteration.
    t.Value("one icon cell, first entry (Qt canvas)", "window/icon cell, first entry", 1e6, "us",
            "-");
    t.Value("one icon cell, middle entry (Qt canvas)", "window/icon cell, middle entry", 1e6, "us",
            "-");
    t.Value("one icon cell, last entry (Qt canvas)", "window/icon cell, last entry", 1e6, "us",
            "<= 25 us");
    t.Value("full visible repaint, six such icons (Qt canvas)", "window/visible repaint", 1e3, "ms",
            "<= 0.5 ms");
    const Figure* go = t.Find("window/GO");
    const Figure* headless = t.Find("build/class order");
    t.Ratio("\"GO\" in the window / headless build", go ? go->Seconds * 1e3 : 0,
            headless ? headless->Seconds * 1e3 : 0, "ms", "<= 1.3");
    // What the window adds to each row, against the event-loop pass it must make.
    const Figure* pass = t.Find("window/event-loop pass");
    t.Value("one bare event-loop pass, shown window", "window/event-loop pass", 1e6, "us", "-");
    // The window's cost per row in microseconds: the time GO takes beyond the headless build,
    // spread over its rows counter. It is zero when either figure is missing or the window is not
    // slower, and then prints as not run.
    const double perRow = go && headless && go->Seconds > headless->Seconds
                              ? (go->Seconds - headless->Seconds) * 1e6 / go->Counters.at("rows")
                              : 0;
    t.Ratio("\"GO\" in the window, its cost per row / one event-loop pass", perRow,
            pass ? pass->Seconds * 1e6 : 0, "us", "<= 1.5");
    t.Value("start-up load", "data/start-up load", 1e3, "ms", "<= 20 ms");
    t.Row("peak memory after \"GO\"",
          go ? Table::Format(go->Counters.at("peak MB"), "MB") : "not run", "<= 80 MB");
    const Figure* fetch = t.Find("data/fetch last entry");
    t.Row("allocations per fetch",
          fetch ? Table::Format(fetch->Counters.at("allocs"), "") : "not run", "0");
}

} // namespace
} // namespace qm::bench

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int k = 0; k < argc; ++k) {
        // Taken out before Google Benchmark sees the arguments, since it would report --records=
        // as unrecognized. atoi gives 0 for text that is not a number.
        if (std::strncmp(argv[k], "--records=", 10) == 0) {
            qm::bench::Size().Records = std::atoi(argv[k] + 10);
        } else {
            args.push_back(argv[k]);
        }
    }
    int count = static_cast<int>(args.size());
#ifdef QUILLMARK_BENCH_WINDOW
    // Headless and at one device pixel per pixel, whatever the session has.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "1");
    // count is passed by reference and lives to the end of main, as QApplication requires. Qt may
    // drop its own arguments before Google Benchmark sees the list.
    QApplication application(count, args.data());
#endif
    benchmark::Initialize(&count, args.data());
    // Exits with 1 when an argument is left that neither Qt nor Google Benchmark took.
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
#ifdef QUILLMARK_BENCH_WINDOW
    // First, so that the peak memory it reports is the window's own.
    qm::bench::RegisterWindowBenchmarks();
#endif
    // Registration order is the order in which the runs are made and printed.
    qm::bench::RegisterListingBenchmarks();
    qm::bench::RegisterDataBenchmarks();
    qm::bench::Collector collector; // plain text: the output goes to logs
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    // Printed after Shutdown, from the figures the collector kept.
    qm::bench::PrintTable(collector.figures);
    return 0;
}
