#pragma once
// Running the built quillmark-tool and reading what it printed.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace qm::testing {

struct ToolRun {
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;

    QList<QByteArray> OutLines() const {
        QList<QByteArray> lines = Out.split('\n');
        if (!lines.isEmpty() && lines.back().isEmpty()) {
            lines.removeLast();
        }
        return lines;
    }
    std::string ErrText() const { return Err.toStdString(); }
};

inline ToolRun RunTool(const QStringList& arguments, const QString& workingFolder = {}) {
    QProcess process;
    if (!workingFolder.isEmpty()) {
        process.setWorkingDirectory(workingFolder);
    }
    process.start(QStringLiteral(QUILLMARK_TOOL_PATH), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    ToolRun run;
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

} // namespace qm::testing
