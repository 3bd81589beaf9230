#pragma once
// The enlarge window: one icon's nine views in the shape and at the scale
// shell/enlarge_layout.h chooses for the screen, each in the grid's silver
// icon cell, the current view framed, shown at 1x to 8x by whole pixels;
// "Save as PNG" and "Save as GIF" write what the tool's export writes.

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "render/raster_canvas.h"
#include "shell/enlarge_layout.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace qm::qt {

class ErrorDisplay;
class IconStripView;

// Asks where to save; an empty name when the user cancels. Tests replace it.
using SaveFileAsker = std::function<QString(QWidget* parent, const QString& caption,
                                            const QString& suggested, const QString& filter)>;
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                        const QString& filter);

class IconWindow : public QWidget {
public:
    // Space around the views and between them; the current view's frame
    // lies in it, outside the cell's pixels.
    static constexpr int Margin = EnlargeMargin;
    static constexpr int Gap = EnlargeGap;
    static constexpr int MarkWidth = EnlargeMarkWidth;

    // iconName and unitName are the row's texts (Windows-1252); view is the
    // window's FrameIndex (0 marks none). saveFolder is where the last
    // picture went (shared by the windows; empty at first). available is
    // the screen area the window opens in (empty: its screen's).
    IconWindow(GameData& data, ErrorDisplay& errors, std::string iconName, std::string unitName,
               int view, SaveFileAsker askSaveFile, QString& saveFolder, QWidget* parent,
               QRect available = {});

    // The digits 1 to 9 in the window: the view to show (the main window's,
    // which every window follows); unset, the window marks it itself.
    std::function<void(int view)> OnShowView;

    // Fetches the icon again, as after a reload of the game folder.
    void Refresh();
    void ShowView(int view);
    int View() const { return view_; }
    void SetScale(int scale);
    int Scale() const { return scale_; }

    // The views' area at a scale in the window's shape, margins included.
    QSize ContentSize(int scale) const;
    const EnlargeLayout& Layout() const { return layout_; }
    // Where view k (1 to 9) lies in the strip widget at the current scale.
    QRect CellRect(int view) const;
    QWidget* Strip() const;
    // The fetched image's bytes; empty when there is none.
    const std::vector<std::uint8_t>& Image() const { return image_; }
    // What went wrong with the icon or the last save, or where it was saved.
    QString StatusText() const;

    QPushButton* SavePngButton;
    QPushButton* SaveGifButton;

    void SavePng();
    void SaveGif();

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class IconStripView;
    // The nine cells at 1x, then at the current scale.
    void DrawCells();
    void ScalePixels();
    void SetStatus(const QString& text);
    // Writes bytes whole or not at all where the user said; never over the
    // game's files.
    void Save(const QString& path, std::string_view bytes);
    QString EntryName() const;
    QString SuggestedName(const char* extension) const;

    // Keeps the marked view in the scroll area's sight.
    void ShowMarkedView();
    // The name asked for with its extension; empty when cancelled.
    QString AskSaveName(const QString& caption, const char* extension, const QString& filter);

    GameData& data_;
    ErrorDisplay& errors_;
    std::string iconName_;
    SaveFileAsker askSaveFile_;
    QString& saveFolder_;
    int view_;
    int scale_ = 1;
    EnlargeLayout layout_;
    bool fitted_ = false; // the first show checks the scale
    WheelZoom wheel_;

    std::vector<std::uint8_t> image_; // a copy: every grid paint overwrites the icon buffer
    bool fetched_ = false;            // else a red cross, as in the grid,
    bool unreadable_ = false;         // or, when the fetch failed, plain silver
    RasterCanvas cell_;
    QImage unscaled_;
    QImage scaled_;

    QScrollArea* scroll_;
    IconStripView* strip_;
    QLabel* status_;

    friend class IconScrollArea;
    void Zoom(int steps);
};

// The enlarge windows the main window opened: they follow its view and its
// reloads and close with it.
class IconWindows : public QObject {
public:
    IconWindows(GameData& data, ErrorDisplay& errors, QWidget* owner);

    SaveFileAsker AskSaveFile = AskSaveFileName;
    // The screen area windows open in; empty: their screen's.
    QRect Available;
    // The digits in a window (see IconWindow::OnShowView).
    std::function<void(int view)> OnShowView;
    // Where the last picture was saved, for the next save dialog.
    QString SaveFolder;

    IconWindow* Open(std::string iconName, std::string unitName, int view);
    void ShowView(int view);
    void Refresh();
    void CloseAll();
    // The windows not yet destroyed.
    std::vector<IconWindow*> Windows() const;

private:
    GameData& data_;
    ErrorDisplay& errors_;
    QWidget* owner_;
    std::vector<QPointer<IconWindow>> windows_;
};

} // namespace qm::qt
