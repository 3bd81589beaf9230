// The Windows window's share of "GO", measured under Wine (or on Windows):
// "GO" in the shown window against the headless build over the same table,
// and the window's cost per row (their difference over the rows) against one
// bare pass of its message loop, the one pass the build must make after each
// row. Wall time: under Wine part of every system call runs in the wine
// server, outside this process's CPU time. Prints the figures and the row of
// the benchmark table.
//   quillmark_win32_bench [--records=N]

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "listing/headless.h"
#include "win32/application.h"
#include "win32/error_display.h"
#include "win32/main_window.h"
#include "win32/win32.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A folder of records with a spread of classes, countries and names, and a
// small archive; the window paints only the rows in view.
std::filesystem::path WriteFolder(int records) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("quillmark-bench-" + std::to_string(::GetCurrentProcessId()));
    std::filesystem::create_directories(folder);
    std::mt19937 random(1941);
    std::vector<std::string> units;
    for (int i = 0; i < 1200; ++i) {
        units.push_back("Panzerkampfwagen " + std::to_string(random() % 2000));
    }
    std::vector<std::string> countries;
    for (int i = 0; i < 30; ++i) {
        countries.push_back("Country " + std::to_string(i));
    }
    std::vector<qm::writer::RecordFields> fields;
    for (int i = 0; i < records; ++i) {
        qm::writer::RecordFields r;
        r.Number = static_cast<std::uint16_t>(random() % 1200);
        r.UnitClass = static_cast<std::uint8_t>(random() % 16);
        r.CountryMask = {static_cast<std::uint8_t>(1u << (random() % 8)), 0, 0, 0};
        r.IconName = "IC" + std::to_string(random() % 100);
        fields.push_back(r);
    }
    std::vector<qm::writer::ArchiveMember> members;
    for (int i = 0; i < 100; ++i) {
        members.push_back({"IC" + std::to_string(i) + ".SHP", qm::writer::EncodeRawIcon({}, 9)});
    }
    qm::writer::WriteFileText(folder / qm::UnitNamesFileName, qm::writer::NameTable(units));
    qm::writer::WriteFileText(folder / qm::CountryNamesFileName, qm::writer::NameTable(countries));
    qm::writer::WriteFileBytes(folder / qm::EquipFileName, qm::writer::EquipFile(fields));
    qm::writer::WriteFileBytes(folder / qm::ArchiveFileName, qm::writer::Archive(members));
    return folder;
}

void Pump(qm::win32::TApplication& application, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        application.ProcessMessages();
        ::Sleep(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    int records = 10000; // slot 0 included
    for (int k = 1; k < argc; ++k) {
        if (std::strncmp(argv[k], "--records=", 10) == 0) {
            records = std::max(3, std::atoi(argv[k] + 10));
        }
    }
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    const std::filesystem::path folder = WriteFolder(records);
    constexpr int Iterations = 3;

    // The headless build, the same table each time.
    double headless = 1e30;
    {
        qm::GameData data;
        data.DataFolder = folder.string();
        data.StartupLoad();
        const auto pristine =
            std::make_unique<std::array<qm::TEquipRecord, qm::EquipCapacity>>(data.EquipRecords);
        for (int i = 0; i < Iterations; ++i) {
            data.EquipRecords = *pristine;
            qm::HeadlessGrid grid;
            const Clock::time_point start = Clock::now();
            qm::RunHeadlessBuild(data, qm::ListingOrder::ClassCountryName, grid);
            headless = std::min(headless, SecondsSince(start));
        }
    }

    auto data = std::make_unique<qm::GameData>();
    data->DataFolder = folder.string();
    qm::win32::TApplication application;
    qm::win32::ErrorDisplay errors(
        L"quillmark", [](HWND, const std::wstring&, const std::wstring& text, const std::wstring&) {
            std::fwprintf(stderr, L"box: %ls\n", text.c_str());
        });
    if (!qm::win32::TForm1::RegisterClass(::GetModuleHandleW(nullptr))) {
        return 1;
    }
    auto form = std::make_unique<qm::win32::TForm1>(*data, errors, application);
    if (!form->Create(::GetModuleHandleW(nullptr))) {
        return 1;
    }
    form->Show(SW_SHOWNORMAL);
    Pump(application, 50);
    const auto pristine =
        std::make_unique<std::array<qm::TEquipRecord, qm::EquipCapacity>>(data->EquipRecords);
    double go = 1e30;
    for (int i = 0; i < Iterations; ++i) {
        data->EquipRecords = *pristine;
        const Clock::time_point start = Clock::now();
        form->Button1Click();
        go = std::min(go, SecondsSince(start));
        Pump(application, 20);
    }
    // The bare pass: nothing waiting.
    constexpr int Passes = 20000;
    double pass = 1e30;
    for (int round = 0; round < Iterations; ++round) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < Passes; ++i) {
            application.ProcessMessages();
        }
        pass = std::min(pass, SecondsSince(start) / Passes);
    }
    ::SendMessageW(form->Handle(), WM_CLOSE, 0, 0);
    form.reset();
    data.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    const int rows = records - 1;
    const double perRow = go > headless ? (go - headless) / rows : 0;
    std::printf("%d rows; best of %d, wall time\n", rows, Iterations);
    std::printf("headless build          %9.2f ms\n", headless * 1e3);
    std::printf("\"GO\" in the window      %9.2f ms\n", go * 1e3);
    std::printf("bare message-loop pass  %9.2f us\n", pass * 1e6);
    std::printf("\n| \"GO\" in the Windows window (Wine), its cost per row / one PeekMessage pass "
                "| %.2f | <= 1.5 | %.2f us / %.2f us |\n",
                perRow / pass, perRow * 1e6, pass * 1e6);
    return 0;
}
