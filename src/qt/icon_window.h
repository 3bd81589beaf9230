#pragma once
// The enlarge window: one icon's nine views side by side, each in the grid's
// silver icon cell, the current view framed, shown at 1x to 8x by whole
// pixels; "Save as PNG" and "Save as GIF" write what the tool's export writes.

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
    static constexpr int Margin = 8;
    static constexpr int Gap = 8;
    static constexpr int MarkWidth = 3;
    // The scale the window is sized for at first, when the screen has room.
    static constexpr int PreferredScale = 3;

    // iconName and unitName are the row's texts (Windows-1252); view is the
    // window's FrameIndex (0 marks none).
    IconWindow(GameData& data, ErrorDisplay& errors, std::string iconName, std::string unitName,
               int view, SaveFileAsker askSaveFile, QWidget* parent);

    // Fetches the icon again, as after a reload of the game folder.
    void Refresh();
    void ShowView(int view);
    int View() const { return view_; }
    void SetScale(int scale);
    int Scale() const { return scale_; }

    // The views' area at a scale, margins included.
    static QSize ContentSize(int scale);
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

    GameData& data_;
    ErrorDisplay& errors_;
    std::string iconName_;
    SaveFileAsker askSaveFile_;
    int view_;
    int scale_ = 1;
    bool fitted_ = false; // the first show picks the scale
    int wheelSteps_ = 0;  // eighths of a degree not yet turned into a step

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
