#pragma once
// Running quillmark-tool, in this process or as the built program, and
// reading what it printed.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "tool.h"

// gtest shows byte arrays as text, not byte by byte.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}

namespace qm::test_support {

struct ToolRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;

    QList<QByteArray> OutLines() const { return Lines(Out); }
    QList<QByteArray> ErrLines() const { return Lines(Err); }
    std::string ErrText() const { return Err.toStdString(); }

private:
    static QList<QByteArray> Lines(const QByteArray& text) {
        QList<QByteArray> lines = text.split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty()) {
            lines.removeLast();
        }
        return lines;
    }
};

// The built program, for what only a process shows: exit codes as the shell
// sees them, the working folder, real standard streams.
inline ToolRun RunTool(const QStringList& arguments, const QString& workingFolder = {},
                       const QString& standardOutputFile = {}) {
    QProcess process;
    if (!workingFolder.isEmpty()) {
        process.setWorkingDirectory(workingFolder);
    }
    if (!standardOutputFile.isEmpty()) {
        process.setStandardOutputFile(standardOutputFile);
    }
    process.start(QStringLiteral(QUILLMARK_TOOL_PATH), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    ToolRun run;
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

// The command run in this process, its streams kept in memory; out, when
// given, takes the place of standard output.
inline ToolRun CallTool(const QStringList& arguments, std::FILE* out = nullptr) {
    char* outText = nullptr;
    std::size_t outSize = 0;
    char* errText = nullptr;
    std::size_t errSize = 0;
    std::FILE* memoryOut = out ? nullptr : ::open_memstream(&outText, &outSize);
    std::FILE* memoryErr = ::open_memstream(&errText, &errSize);
    std::vector<std::string> line{"quillmark-tool"};
    for (const QString& argument : arguments) {
        line.push_back(argument.toStdString());
    }
    ToolRun run;
    run.ExitCode = tool::RunTool(line, {out ? out : memoryOut, memoryErr});
    if (memoryOut) {
        std::fclose(memoryOut);
        run.Out = QByteArray(outText, static_cast<qsizetype>(outSize));
        std::free(outText);
    }
    std::fclose(memoryErr);
    run.Err = QByteArray(errText, static_cast<qsizetype>(errSize));
    std::free(errText);
    return run;
}

} // namespace qm::test_support
