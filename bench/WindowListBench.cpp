#include "app/Tfmain.h"
#include "core/Composition.h"
#include "random/SystemRandomSource.h"
#include "widgets/input/SpinButton.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// The real window making a list of 3000 passwords, beside the floor that Qt sets:
// the same 3000 lines put into the same list in one call, and one line at a time.
namespace {

constexpr int listCount = 3000;

Tfmain *window = nullptr;

QPlainTextEdit *list()
{
    return window->findChild<QPlainTextEdit *>(QStringLiteral("pwliste"));
}

QStringList someLines()
{
    SystemRandomSource random;
    QStringList lines;
    for (int i = 0; i < listCount; ++i)
        lines.append(QString::fromLatin1(composePassword(PasswordRecipe{}, random)));
    return lines;
}

// Layout and painting are part of the cost, so each round ends with the events it caused.
void settle()
{
    QCoreApplication::processEvents();
}

void countPasswords(benchmark::State &state)
{
    state.counters["passwords"] =
        benchmark::Counter(double(state.iterations()) * listCount, benchmark::Counter::kIsRate);
}

void BM_WindowListRun(benchmark::State &state)
{
    for (auto _ : state) {
        window->createClick();
        settle();
    }
    countPasswords(state);
}
BENCHMARK(BM_WindowListRun)->Unit(benchmark::kMillisecond);

// The floor gets fresh lines each round, as the window makes them: the same text set
// again is cheaper than a new one, and would flatter the floor. Making them is not timed.
void BM_ListSetInOneCall(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString text = someLines().join(QLatin1Char('\n'));
        state.ResumeTiming();
        list()->setPlainText(text);
        settle();
    }
    countPasswords(state);
}
BENCHMARK(BM_ListSetInOneCall)->Unit(benchmark::kMillisecond);

void BM_ListAppendLineByLine(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList lines = someLines();
        state.ResumeTiming();
        list()->clear();
        for (const QString &line : lines)
            list()->appendPlainText(line);
        settle();
    }
    countPasswords(state);
}
BENCHMARK(BM_ListAppendLineByLine)->Unit(benchmark::kMillisecond);

// Prints as usual, then each list fill against the floor (CPU time; medians when repeated).
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median)
                m_cpuTime[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double floor = m_cpuTime["BM_ListSetInOneCall"];
        if (floor <= 0)
            return;
        for (const char *name : {"BM_WindowListRun", "BM_ListAppendLineByLine"}) {
            if (m_cpuTime.count(name))
                std::printf("%s / BM_ListSetInOneCall = %.2f\n", name, m_cpuTime[name] / floor);
        }
    }

private:
    std::map<std::string, double> m_cpuTime;
};

} // namespace

int main(int argc, char *argv[])
{
    // No screen needed, and a store of its own: the user's settings stay untouched.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", config.path().toLocal8Bit()); // private (0700) as Qt asks

    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    auto fmain = std::make_unique<Tfmain>();
    window = fmain.get();
    fmain->show();
    settle();
    fmain->findChild<SpinButton *>(QStringLiteral("Anzahl"))->setPosition(listCount);
    settle();

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
