// The enlarge window's "Save as PNG" and "Save as GIF" against quillmark-tool
// export of the same icon at the same scale, and the saves it refuses: only
// where the user named, never over a game file, nothing on cancel.

#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QString>
#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "qt/icon_window.h"
#include "qt/main_window.h"
#include "qt/window_fixtures.h"
#include "support/temp_folder.h"
#include "tool/path_arguments.h"
#include "tool/tool_fixtures.h"
#include "writer/gamefile_writer.h"
#include "writer/icon_writer.h"

namespace qm::qt {
namespace {

namespace w = writer;
using test_support::CallTool;
using test_support::Drain;
using test_support::Folder;
using test_support::GermanyMask;
using test_support::Q;
using test_support::Record;
using test_support::TempFolder;
using test_support::Window;

// Nine views, each a different run of colours a little further down.
w::Bytes Icon() {
    std::array<w::IconFrame, 9> frames;
    for (int k = 1; k <= 9; ++k) {
        // Frame k sits at left k and top 2k, with a five-entry row holding an IconSkip in fourth
        // place and a one-entry row below it, so every view differs in colour, place and width.
        frames[k - 1] = {k, 2 * k, {{30 + k, 31 + k, 32 + k, w::IconSkip, 90 + k}, {60 + k}}};
    }
    return w::EncodeIcon(frames);
}

// A failed open counts as a test failure, but the function still returns whatever readAll yields,
// so the byte comparisons that follow still run.
QByteArray Contents(const std::filesystem::path& path) {
    QFile file(Q(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    return file.readAll();
}

class ViewerSave : public ::testing::Test {
protected:
    // The build must finish and the events must drain before the enlarge window opens, so the
    // window has the listed record to show.
    void SetUp() override {
        run.Show();
        run.ClickGo();
        Drain();
        // The save-file dialog is replaced: each call records the suggested name and returns
        // `answer`, and an empty answer stands for cancel.
        run.form->IconViews->AskSaveFile = [this](QWidget*, const QString&,
                                                  const QString& suggested, const QString&) {
            suggestions.push_back(suggested);
            return answer;
        };
        window = run.form->IconViews->Open("AB12", "Alpha", run.form->FrameIndex);
        // Scale 2 here matches the `--scale 2` given to the tool below.
        window->SetScale(2);
    }

    // Slot 0 is never listed, so only record 1 with icon AB12 gets a row, and the archive holds
    // AB12.SHP for it.
    Folder folder{{"Unused", "Alpha"},
                  {Record(0, 1, GermanyMask, ""), Record(1, 1, GermanyMask, "AB12")},
                  w::Archive({{"AB12.SHP", Icon()}})};
    Window run{folder};
    IconWindow* window = nullptr;
    TempFolder out;
    QString answer;
    std::vector<QString> suggestions;
};

TEST_F(ViewerSave, SaveAsPngAndGifWriteWhatTheToolExportsAtTheShownScale) {
    // Both saves run before any check, so the second dialog's suggestion can show where the first
    // picture went.
    answer = Q(out / "viewer.png");
    window->SavePngButton->click();
    answer = Q(out / "viewer.gif");
    window->SaveGifButton->click();
    // The second dialog opens where the first picture went.
    ASSERT_EQ(suggestions, (std::vector<QString>{"AB12.png", Q(out / "AB12.gif")}));
    EXPECT_EQ(window->StatusText(), QStringLiteral("Saved as ") + answer + ".");

    // The tool exports from the same folder at the same scale, so its files must equal the
    // window's byte for byte.
    const auto png =
        CallTool({"export", "--scale", "2", Q(folder.Path()), "AB12", Q(out / "tool.png")});
    ASSERT_EQ(png.ExitCode, 0) << png.ErrText();
    const auto gif = CallTool(
        {"export", "--gif", "--scale", "2", Q(folder.Path()), "AB12", Q(out / "tool.gif")});
    ASSERT_EQ(gif.ExitCode, 0) << gif.ErrText();

    EXPECT_EQ(Contents(out / "viewer.png"), Contents(out / "tool.png"));
    EXPECT_EQ(Contents(out / "viewer.gif"), Contents(out / "tool.gif"));
    const QImage picture(Q(out / "viewer.png"));
    // The picture holds all nine views in one row, each dimension doubled by the scale of 2.
    EXPECT_EQ(picture.width(), 9 * 94 * 2);
    EXPECT_EQ(picture.height(), 50 * 2);
    EXPECT_TRUE(run.captured.Messages.empty());
}

TEST_F(ViewerSave, ANameTypedWithoutExtensionGetsThePicturesAndTheNextWindowOpensWhereItWent) {
    // With no extension typed, each save appends its own, and no file is ever written under the
    // bare name.
    answer = Q(out / "typed");
    window->SavePngButton->click();
    EXPECT_EQ(window->StatusText(), QStringLiteral("Saved as ") + Q(out / "typed.png") + ".");
    EXPECT_TRUE(std::filesystem::is_regular_file(out.Path() / "typed.png"));
    window->SaveGifButton->click();
    EXPECT_TRUE(std::filesystem::is_regular_file(out.Path() / "typed.gif"));
    EXPECT_FALSE(std::filesystem::exists(out.Path() / "typed"));
    // Another enlarge window of the same run suggests the same folder.
    IconWindow* other = run.form->IconViews->Open("AB12", "Alpha", run.form->FrameIndex);
    // With an empty answer the dialog acts as cancel, so only the suggested path is checked.
    answer.clear();
    other->SavePngButton->click();
    EXPECT_EQ(suggestions.back(), Q(out / "AB12.png"));
    EXPECT_TRUE(run.captured.Messages.empty());
}

TEST_F(ViewerSave, NothingIsWrittenOnCancelNorOverAGameFileNorIntoAMissingFolder) {
    answer.clear();
    window->SavePngButton->click();
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
    EXPECT_TRUE(window->StatusText().isEmpty());

    // The archive file lies in the game folder, and saving over it must be refused.
    const std::filesystem::path archive = std::filesystem::path(folder.Path()) / ArchiveFileName;
    const QByteArray before = Contents(archive);
    answer = Q(archive);
    window->SavePngButton->click();
    // The status names the refused path, followed by the reason.
    EXPECT_TRUE(window->StatusText().startsWith(QStringLiteral("Not saved: ") + answer + ": "))
        << window->StatusText().toStdString();
    // The archive must be left unchanged.
    EXPECT_EQ(Contents(archive), before);

    // The folder "gone" does not exist, so the save fails and nothing appears in `out`.
    answer = Q(out / "gone" / "viewer.gif");
    window->SaveGifButton->click();
    EXPECT_TRUE(window->StatusText().startsWith(QStringLiteral("Not saved: ")))
        << window->StatusText().toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
    EXPECT_TRUE(run.captured.Messages.empty());
}

} // namespace
} // namespace qm::qt
