// Quillmark for Windows: start-up. The data object exists before the window
// and goes after it; the window is destroyed once the message loop has
// returned.

#include <objbase.h>

#include <memory>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "shell/form.h"
#include "win32/application.h"
#include "win32/command_line.h"
#include "win32/console.h"
#include "win32/error_display.h"
#include "win32/folder_dialog.h"
#include "win32/main_window.h"
#include "win32/screenshot.h"
#include "win32/text_codec.h"
#include "win32/win32.h"

namespace {

// Uses the show command the launching process asked for, such as a shortcut set to start
// minimized, when STARTF_USESHOWWINDOW marks wShowWindow as valid; otherwise SW_SHOWDEFAULT lets
// the system decide.
int StartupShowCommand() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ::GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
}

} // namespace

int main() {
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    const std::wstring title = qm::win32::ApplicationTitle(program);
    const std::string programName = qm::win32::Utf8FromWide(title);

    const std::vector<std::string> arguments = qm::win32::Utf8Arguments();
    // With no arguments at all, the help and usage texts fall back to the title's UTF-8 name as
    // the program path.
    const std::string programPath = arguments.empty() ? programName : arguments.front();
    const qm::ParsedCommandLine command = qm::ParseCommandLine(arguments, qm::win32::CheckFolder);
    // Help and version go to standard output with exit code 0, a parse error to standard error
    // with UsageExitCode; all three return before COM starts, so only Run reaches the window code.
    switch (command.What) {
    case qm::ParsedCommandLine::Outcome::Help:
        qm::win32::WriteText(qm::win32::OutputStream::Out, qm::HelpText(programPath));
        return 0;
    case qm::ParsedCommandLine::Outcome::Version:
        qm::win32::WriteText(qm::win32::OutputStream::Out,
                             qm::VersionText(programName, qm::ProgramVersion()));
        return 0;
    case qm::ParsedCommandLine::Outcome::Usage:
        qm::win32::WriteText(qm::win32::OutputStream::Error,
                             qm::UsageText(programName, command.Error, programPath));
        return qm::UsageExitCode;
    case qm::ParsedCommandLine::Outcome::Run:
        break;
    }

    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // The progress bar's control class must be registered before the form creates it.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (!qm::win32::TForm1::RegisterClass(instance)) {
        qm::win32::WriteText(qm::win32::OutputStream::Error,
                             programName + ": cannot make the window\n");
        return 1;
    }

    const qm::StartOptions& options = command.Options;
    std::wstring folder = qm::win32::WideFromUtf8(options.Folder);
    // An empty result from the folder dialog ends the program with code 0, without a window or any
    // load.
    if (options.ChooseFolder) {
        folder = qm::win32::ChooseFolder(folder);
        if (folder.empty()) {
            ::CoUninitialize();
            return 0;
        }
    }

    auto data = std::make_unique<qm::GameData>();       // empty folder: the working folder
    data->DataFolder = qm::win32::Utf8FromWide(folder); // the file facility takes UTF-8
    int exitCode = 0;
    // A screenshot request renders through RunScreenshot with the same data object and no main
    // window; its result becomes the exit code.
    if (!options.Screenshot.empty()) {
        qm::ScreenshotRequest request;
        request.Picture = options.Screenshot;
        request.SortIndex = options.SortIndex;
        request.View = options.View;
        // The grid's texts beside the picture, for the tests that compare them.
        wchar_t textsFile[MAX_PATH] = {};
        // The variable is used only when set and non-empty; otherwise TextsFile keeps its default.
        if (::GetEnvironmentVariableW(L"QUILLMARK_SCREENSHOT_TEXTS", textsFile, MAX_PATH) > 0) {
            request.TextsFile = qm::win32::Utf8FromWide(textsFile);
        }
        exitCode = qm::win32::RunScreenshot(*data, request);
    } else {
        qm::win32::TApplication application;
        qm::win32::ErrorDisplay errors(title);
        // Form1 is declared after application and errors, so leaving this block destroys the
        // window before the objects it refers to.
        auto Form1 = std::make_unique<qm::win32::TForm1>(*data, errors, application);
        if (!Form1->Create(instance)) {
            qm::win32::WriteText(qm::win32::OutputStream::Error,
                                 programName + ": cannot make the window\n");
            exitCode = 1;
        } else {
            // The show command is applied before Run starts the message loop, which returns once
            // WM_CLOSE or a session end calls Terminate.
            Form1->Show(StartupShowCommand());
            application.Run();
        }
    }
    // Released explicitly so the data object is gone before COM is uninitialized.
    data.reset();
    ::CoUninitialize();
    return exitCode;
}
