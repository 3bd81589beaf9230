// The Qt side, offscreen: one icon cell through the QPainter canvas, a full
// visible repaint of six such icons, "GO" in the real window and one bare
// pass of its event loop.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "alloc_counter.h"
#include "bench_data.h"
#include "bench_main.h"
#include "listing/grid_layout.h"
#include "listing/headless.h"
#include "qt/application.h"
#include "qt/error_display.h"
#include "qt/main_window.h"
#include "qt/painter_canvas.h"

namespace qm::bench {
namespace {

// The grid's visible area at the design size.
constexpr int ViewWidth = 650;
constexpr int ViewHeight = 306;

std::unique_ptr<GameData> OpenedArchive() {
    auto data = std::make_unique<GameData>();
    data->DataFolder = Folder().Path();
    data->OpenArchive();
    return data;
}

TRect CellRect(int col, int row) {
    int left = 0;
    for (int c = 0; c < col; ++c) {
        left += GridColumnWidths[c] + 1;
    }
    const int top = row * (GridRowHeight + 1);
    return {left, top, left + GridColumnWidths[col], top + GridRowHeight};
}

// Fetch, decode and paint of one icon cell, its pixels put on the image.
void IconCell(benchmark::State& state, int slot) {
    auto data = OpenedArchive();
    HeadlessGrid grid;
    grid.SetRowCount(1);
    grid.SetCellText(IconNameColumn, 0, ArchiveIconName(slot));
    QImage view(ViewWidth, ViewHeight, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::white);
    QPainter painter(&view);
    const QFont font = qt::WindowFont();
    const GridColors colors;
    qt::PaintScratch scratch;
    // The canvas belongs to the repaint, not to the cell.
    qt::QPainterCanvas canvas(painter, font, view.rect(), scratch);
    const auto before = AllocationCount();
    for (auto _ : state) {
        PaintGridCell(*data, grid, colors, 1, canvas, IconColumn, 0, CellRect(IconColumn, 0), {});
        canvas.Flush();
    }
    state.counters["allocs"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
}

void VisibleRepaint(benchmark::State& state) {
    auto data = OpenedArchive();
    HeadlessGrid grid;
    grid.SetRowCount(6);
    for (int row = 0; row < 6; ++row) {
        grid.SetCellText(NumberColumn, row, "042");
        grid.SetCellText(ClassColumn, row, "Tank");
        grid.SetCellText(CountryColumn, row, "Soviet Union");
        grid.SetCellText(UnitNameColumn, row, "Panzerkampfwagen IV Ausf. 1234");
        grid.SetCellText(IconNameColumn, row,
                         ArchiveIconName(static_cast<int>(ArchiveMaxEntries) - row));
    }
    QImage view(ViewWidth, ViewHeight, QImage::Format_ARGB32_Premultiplied);
    view.fill(Qt::white);
    QPainter painter(&view);
    const QFont font = qt::WindowFont();
    const GridColors colors;
    qt::PaintScratch scratch; // the grid keeps one across repaints
    for (auto _ : state) {
        qt::QPainterCanvas canvas(painter, font, view.rect(), scratch);
        for (int row = 0; row < 6; ++row) {
            for (int col = 0; col < GridColumnCount; ++col) {
                PaintGridCell(*data, grid, colors, 1, canvas, col, row, CellRect(col, row), {});
            }
        }
    }
}

// The main window over the benchmark folder, shown and settled; closed again
// when it goes.
struct ShownWindow {
    ShownWindow() {
        data->DataFolder = Folder().Path();
        form.show();
        for (int round = 0; round < 10; ++round) {
            QApplication::processEvents();
        }
    }
    ~ShownWindow() {
        form.close();
        QApplication::processEvents();
    }

    std::unique_ptr<GameData> data = std::make_unique<GameData>();
    qt::ErrorDisplay errors{"quillmark",
                            [](QWidget*, const QString&, const QString&, const QString&) {}};
    qt::TApplication application;
    qt::TForm1 form{*data, errors, application};
};

// "GO" in the shown window, events and repaints between rows included.
void GoInWindow(benchmark::State& state) {
    ShownWindow window;
    OverFreshTables(state, *window.data, [&window](GameData&) { window.form.Button1Click(); });
    state.counters["peak MB"] = PeakMemoryMB();
    state.counters["rows"] = window.data->EquipCount - 1;
}

// The floor of the window's share of "GO": the one pass of the event loop
// the build makes after each row, here with nothing waiting.
void EventLoopPass(benchmark::State& state) {
    ShownWindow window;
    for (auto _ : state) {
        window.application.ProcessMessages();
    }
}

} // namespace

void RegisterWindowBenchmarks() {
    benchmark::RegisterBenchmark("window/GO", GoInWindow)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark("window/event-loop pass", EventLoopPass)
        ->Unit(benchmark::kMicrosecond);
    const std::pair<const char*, int> cells[] = {
        {"window/icon cell, first entry", 1},
        {"window/icon cell, middle entry", MiddleSlot},
        {"window/icon cell, last entry", static_cast<int>(ArchiveMaxEntries)},
    };
    for (const auto& [name, slot] : cells) {
        benchmark::RegisterBenchmark(name, [slot = slot](benchmark::State& s) {
            IconCell(s, slot);
        })->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("window/visible repaint", VisibleRepaint)
        ->Unit(benchmark::kMicrosecond);
}

} // namespace qm::bench
