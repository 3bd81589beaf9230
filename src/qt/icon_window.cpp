/*
 * Shows one icon's nine views enlarged in a scrollable window and saves them as PNG or GIF.
 * IconWindow fetches the icon bytes into image_ and paints the nine cells at 1x into unscaled_. It
 * then repeats each pixel scale_ times each way into scaled_. IconStripView cuts scaled_ into
 * slices placed where CellRect says and rings the current view. Zoom, from shortcuts and
 * Ctrl+wheel, changes the scale and keeps the marked view scrolled into sight. IconWindows holds
 * QPointers to the windows it opened, so it can re-mark, refresh or close whichever still exist.
 */
#include "qt/icon_window.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <memory>

#include "check/game_check.h"
#include "data/text.h"
#include "export/safe_writer.h"
#include "listing/cell_painter.h"
#include "listing/grid_layout.h"
#include "qt/error_display.h"
#include "qt/keys.h"
#include "qt/view_keys.h"
#include "qt/win1252.h"
#include "qt/window_fit.h"
#include "render/icon_frame.h"
#include "shell/enlarge_layout.h"
#include "shell/icon_picture.h"
#include "shell/window_fit.h"

namespace qm::qt {

// Cancelling the dialog, or accepting it with nothing selected, gives an empty string, which
// callers take as cancel.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& suggested,
                        const QString& filter) {
    QFileDialog dialog(parent, caption, suggested, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The dialog adds the extension itself, so that its question before
    // replacing a file asks about the file that will be written.
    dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

// The views, drawn from the window's scaled picture without further scaling.
class IconStripView : public QWidget {
public:
    // No parent is given here; the scroll area's setWidget takes the widget over. The opaque-paint
    // flag holds because paintEvent fills the whole rect first.
    explicit IconStripView(IconWindow& window) : QWidget(nullptr), window_(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QColor background = palette().color(QPalette::Window);
        painter.fillRect(rect(), background);
        const int view = window_.View();
        if (view >= 1 && view <= static_cast<int>(IconFrameCount)) {
            const QRect cell = window_.CellRect(view);
            // Two fills make the mark. The highlight rectangle reaches MarkWidth+1 pixels out,
            // then background covers the first pixel out. That leaves a ring MarkWidth wide with a
            // one-pixel gap: were MarkWidth 2, the ring would be the pixels 2 and 3 outside the
            // cell.
            const int ring = IconWindow::MarkWidth + 1;
            painter.fillRect(cell.adjusted(-ring, -ring, ring, ring),
                             palette().color(QPalette::Highlight));
            painter.fillRect(cell.adjusted(-1, -1, 1, 1), background);
        }
        // View k is the slice of scaled_ starting at x = (k-1)·width; at scale 3, view 2 starts at
        // 3·IconCellWidth.
        const int width = IconCellWidth * window_.Scale();
        for (int k = 1; k <= static_cast<int>(IconFrameCount); ++k) {
            painter.drawImage(window_.CellRect(k).topLeft(), window_.scaled_,
                              QRect((k - 1) * width, 0, width, window_.scaled_.height()));
        }
    }

private:
    IconWindow& window_;
};

// Ctrl+wheel changes the scale; the wheel alone scrolls.
class IconScrollArea : public QScrollArea {
public:
    explicit IconScrollArea(IconWindow& window) : QScrollArea(&window), window_(window) {}

protected:
    // Without Ctrl, the base class scrolls as usual. With Ctrl, the event is accepted so it does
    // not scroll too, and the vertical angle delta goes to wheel_, whose result is the step count
    // for Zoom.
    void wheelEvent(QWheelEvent* event) override {
        if (!(event->modifiers() & Qt::ControlModifier)) {
            QScrollArea::wheelEvent(event);
            return;
        }
        event->accept();
        window_.errors_.Guard([&] { window_.Zoom(window_.wheel_.Turn(event->angleDelta().y())); });
    }

private:
    IconWindow& window_;
};

IconWindow::IconWindow(GameData& data, ErrorDisplay& errors, std::string iconName,
                       std::string unitName, int view, SaveFileAsker askSaveFile,
                       QString& saveFolder, QWidget* parent, QRect available)
    : QWidget(parent, Qt::Window), data_(data), errors_(errors), iconName_(std::move(iconName)),
      askSaveFile_(std::move(askSaveFile)), saveFolder_(saveFolder), view_(view),
      cell_(IconCellWidth, IconCellHeight, clSilver) {
    // Closing deletes the window; the QPointers in IconWindows then become null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(DecodeWindows1252(EnlargeCaption(iconName_, unitName)));

    strip_ = new IconStripView(*this);
    scroll_ = new IconScrollArea(*this);
    scroll_->setWidget(strip_);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setFocusPolicy(Qt::StrongFocus);

    SavePngButton = new QPushButton(QStringLiteral("Save as PNG"), this);
    SaveGifButton = new QPushButton(QStringLiteral("Save as GIF"), this);
    SavePngButton->setToolTip(QStringLiteral("The nine views side by side at the shown scale"));
    SaveGifButton->setToolTip(
        QStringLiteral("The nine views as an animation that turns in a loop, at the shown scale"));
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    status_->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SavePngButton);
    buttons->addWidget(SaveGifButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);

    connect(SavePngButton, &QPushButton::clicked, this,
            [this] { errors_.Guard([this] { SavePng(); }); });
    connect(SaveGifButton, &QPushButton::clicked, this,
            [this] { errors_.Guard([this] { SaveGif(); }); });
    BindShortcuts(KeyCommand::ZoomIn, KeyPlace::EnlargeWindow, this, this,
                  [this] { errors_.Guard([this] { Zoom(1); }); });
    BindShortcuts(KeyCommand::ZoomOut, KeyPlace::EnlargeWindow, this, this,
                  [this] { errors_.Guard([this] { Zoom(-1); }); });
    scroll_->setToolTip(QStringLiteral(
        "Ctrl+wheel, Ctrl+plus and Ctrl+minus change the scale; 1 to 9 mark a view"));
    BindShortcuts(KeyCommand::CloseWindow, KeyPlace::EnlargeWindow, this, this,
                  [this] { close(); });
    // When OnShowView is set, the digits go to it, so the main window can move every window's
    // view; otherwise only this window changes.
    const auto showView = [this](int shown) {
        errors_.Guard([this, shown] {
            if (OnShowView) {
                OnShowView(shown);
            } else {
                ShowView(shown);
            }
        });
    };
    for (QWidget* control : {static_cast<QWidget*>(scroll_), static_cast<QWidget*>(SavePngButton),
                             static_cast<QWidget*>(SaveGifButton)}) {
        ShowViewOnDigitKeys(control, showView, KeyPlace::EnlargeWindow);
    }

    // Refresh needs strip_, the buttons and status_ built above. It draws at scale_ 1 before
    // SetScale applies the chosen scale.
    Refresh();
    // The shape and scale for the screen less the window's frame and what
    // the window holds besides the views.
    const int frame = 2 * scroll_->frameWidth();
    const QMargins margins = layout->contentsMargins();
    // chrome is what the window holds besides the views: the layout margins, the scroll frame on
    // both sides, one layout spacing and the button row's height.
    const QSize chrome(margins.left() + margins.right() + frame,
                       margins.top() + margins.bottom() + frame + layout->spacing() +
                           SavePngButton->sizeHint().height());
    // An empty area falls back to the parent's screen; if that is empty too, 800 by 600 is used.
    if (available.isEmpty()) {
        available = AvailableArea(parent);
    }
    const QSize area = available.isEmpty() ? QSize(800, 600) : available.size();
    // room is the area less the frame allowance and chrome; the layout chooses columns, rows and
    // scale to fit inside it.
    const QSize room = area - QSize(FrameAllowance.Width, FrameAllowance.Height) - chrome;
    layout_ = ChooseEnlargeLayout({room.width(), room.height()});
    SetScale(layout_.Scale);
    FitToArea(*this, ContentSize(layout_.Scale) + chrome, available);
}

QSize IconWindow::ContentSize(int scale) const {
    const FormSize size = EnlargeContentSize(layout_.Columns, layout_.Rows, scale);
    return {size.Width, size.Height};
}

QRect IconWindow::CellRect(int view) const {
    // layout_ keeps the scale it was chosen with, so the current scale_ is copied in before asking
    // where the cell lies.
    EnlargeLayout shown = layout_;
    shown.Scale = scale_;
    const FormRect cell = EnlargeCellRect(shown, view);
    return {cell.Left, cell.Top, cell.Width, cell.Height};
}

QWidget* IconWindow::Strip() const {
    return strip_;
}

QString IconWindow::StatusText() const {
    return status_->text();
}

QString IconWindow::EntryName() const {
    return DecodeWindows1252(EnlargeEntryName(iconName_));
}

void IconWindow::SetStatus(const QString& text) {
    status_->setText(text);
    status_->setVisible(!text.isEmpty());
}

void IconWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show checks the fit; later shows keep whatever scale the user set.
    if (fitted_) {
        return;
    }
    fitted_ = true;
    // The window as it first appears may be smaller than asked (a window
    // manager's rule): the layout for the room it has, no larger than chosen.
    const QSize room = scroll_->maximumViewportSize();
    // A new layout is chosen only when the content overflows the viewport on either axis, with
    // scale_ passed as the limit.
    if (ContentSize(scale_).width() > room.width() ||
        ContentSize(scale_).height() > room.height()) {
        layout_ = ChooseEnlargeLayout({room.width(), room.height()}, scale_);
        SetScale(layout_.Scale);
    }
    // Runs here, once the viewport has its real size, so the scroll values match what is shown.
    ShowMarkedView();
}

void IconWindow::ShowMarkedView() {
    // View 0, or any view outside 1 to 9, leaves the scroll bars where they are.
    if (view_ >= 1 && view_ <= static_cast<int>(IconFrameCount)) {
        EnlargeLayout shown = layout_;
        shown.Scale = scale_;
        const FormRect sight = EnlargeSightRect(shown, view_);
        QScrollBar* bars[] = {scroll_->horizontalScrollBar(), scroll_->verticalScrollBar()};
        const int viewports[] = {scroll_->viewport()->width(), scroll_->viewport()->height()};
        const int starts[] = {sight.Left, sight.Top};
        const int lengths[] = {sight.Width, sight.Height};
        // Each axis is handled on its own: ScrollToShow gets the bar's present value, the
        // viewport's length and the sight rectangle's span on that axis.
        for (int axis = 0; axis < 2; ++axis) {
            bars[axis]->setValue(
                ScrollToShow(bars[axis]->value(), viewports[axis], starts[axis], lengths[axis]));
        }
    }
}

void IconWindow::Refresh() {
    EnlargedIcon icon = FetchEnlargedIcon(data_, iconName_);
    image_ = std::move(icon.Image);
    fetched_ = icon.Fetched;
    unreadable_ = icon.Unreadable;
    const std::string message = std::move(icon.Message);
    // The fetch text is set first; DrawCells may then replace it with a damage message.
    SetStatus(DecodeWindows1252(EnlargeFetchText(iconName_, fetched_, unreadable_, message)));
    // Both saves also return early without a fetched icon; the buttons are disabled to match.
    SavePngButton->setEnabled(fetched_);
    SaveGifButton->setEnabled(fetched_);
    DrawCells();
    // The cells are rescaled at the present scale_, so a reload keeps the user's zoom.
    ScalePixels();
    strip_->update();
}

void IconWindow::DrawCells() {
    const int cells = static_cast<int>(IconFrameCount);
    const int width = IconCellWidth * cells;
    // The nine cells side by side, one cell high, at 1x.
    unscaled_ = QImage(width, IconCellHeight, QImage::Format_RGB32);
    std::vector<std::uint32_t> pixels;
    const std::string damage = PaintEnlargedViews(cell_, image_, fetched_, unreadable_, pixels);
    for (int y = 0; y < IconCellHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(unscaled_.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // pixels is read row by row with a stride of width. The top byte is set to 0xFF
            // whatever the painter left there, as RGB32 needs an opaque alpha.
            line[x] = 0xFF000000u | pixels[static_cast<std::size_t>(y * width + x)];
        }
    }
    // A damage message replaces the fetch text set by Refresh.
    if (!damage.empty()) {
        SetStatus(DecodeWindows1252(EnlargeDamageText(iconName_, damage)));
    }
}

void IconWindow::ScalePixels() {
    const int s = scale_;
    scaled_ = QImage(unscaled_.width() * s, unscaled_.height() * s, QImage::Format_RGB32);
    for (int y = 0; y < unscaled_.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(unscaled_.constScanLine(y));
        auto* first = reinterpret_cast<QRgb*>(scaled_.scanLine(y * s));
        for (int x = 0; x < unscaled_.width(); ++x) {
            std::fill(first + x * s, first + (x + 1) * s, source[x]);
        }
        for (int k = 1; k < s; ++k) {
            std::copy(first, first + scaled_.width(),
                      reinterpret_cast<QRgb*>(scaled_.scanLine(y * s + k)));
        }
    }
}

void IconWindow::SetScale(int scale) {
    scale = ClampedEnlargeScale(scale);
    // The scale is clamped before the comparison, so zoom steps past a limit settle at that limit.
    if (scale == scale_ && scaled_.width() == unscaled_.width() * scale) {
        return;
    }
    scale_ = scale;
    ScalePixels();
    // The strip's fixed size sets the scroll area's ranges and the centring.
    strip_->setFixedSize(ContentSize(scale_));
    strip_->update();
}

void IconWindow::Zoom(int steps) {
    // The marked view is brought back into sight, as the same scroll values show a different place
    // at the new size.
    SetScale(ZoomedScale(scale_, steps));
    ShowMarkedView();
}

void IconWindow::ShowView(int view) {
    // Asking for the view already marked leaves the scroll position the user chose.
    if (view == view_) {
        return;
    }
    view_ = view;
    strip_->update();
    ShowMarkedView();
}

QString IconWindow::SuggestedName(const char* extension) const {
    const QString name = DecodeWindows1252(SuggestedPictureName(iconName_, extension));
    // Where the last picture went, as the user is likely to save the next.
    return saveFolder_.isEmpty() ? name : saveFolder_ + QLatin1Char('/') + name;
}

QString IconWindow::AskSaveName(const QString& caption, const char* extension,
                                const QString& filter) {
    const QString asked = askSaveFile_(this, caption, SuggestedName(extension), filter);
    if (asked.isEmpty()) {
        return {};
    }
    // The extension is applied to the name in the file system's encoding, then decoded back, as
    // WithPictureExtension works on bytes.
    const std::string named =
        WithPictureExtension(QFile::encodeName(asked).toStdString(), extension);
    return QFile::decodeName(QByteArray(named.data(), static_cast<qsizetype>(named.size())));
}

void IconWindow::SavePng() {
    if (!fetched_) {
        return;
    }
    const QString path =
        AskSaveName(QStringLiteral("Save as PNG"), ".png", QStringLiteral("PNG pictures (*.png)"));
    if (path.isEmpty()) {
        return;
    }
    // Made from the copied bytes at scale_, the scale the window shows.
    const IconPicture png =
        MakeIconPicture(IconPictureKind::Png, {image_.data(), image_.size()}, scale_);
    // Undrawable reports the damage text with the entry's name; Failed reports the picture error
    // with the path. Either way nothing is written.
    if (png.Outcome == IconPictureOutcome::Undrawable) {
        SetStatus(EntryName() + QStringLiteral(" cannot be drawn: ") +
                  QString::fromStdString(png.Damage) + QStringLiteral("; not saved."));
        return;
    }
    if (png.Outcome == IconPictureOutcome::Failed) {
        SetStatus(QStringLiteral("Not saved: ") + path + QStringLiteral(": ") +
                  QString::fromStdString(WithClosingPeriod(png.Error)));
        return;
    }
    Save(path, {reinterpret_cast<const char*>(png.Bytes.data()), png.Bytes.size()});
}

void IconWindow::SaveGif() {
    if (!fetched_) {
        return;
    }
    const QString path = AskSaveName(QStringLiteral("Save as GIF"), ".gif",
                                     QStringLiteral("GIF animations (*.gif)"));
    if (path.isEmpty()) {
        return;
    }
    const IconPicture gif =
        MakeIconPicture(IconPictureKind::Gif, {image_.data(), image_.size()}, scale_);
    if (gif.Outcome == IconPictureOutcome::Failed) {
        SetStatus(QStringLiteral("Not saved: ") + path + QStringLiteral(": ") +
                  QString::fromStdString(WithClosingPeriod(gif.Error)));
        return;
    }
    // Here Failed is tested first, and Undrawable carries no damage text.
    if (gif.Outcome == IconPictureOutcome::Undrawable) {
        SetStatus(EntryName() + QStringLiteral(" cannot be drawn; not saved."));
        return;
    }
    Save(path, {reinterpret_cast<const char*>(gif.Bytes.data()), gif.Bytes.size()});
}

void IconWindow::Save(const QString& path, std::string_view bytes) {
    SafeWriter writer;
    // Only EOutputError is caught here. Anything else reaches the errors_ guard that each save
    // button wraps around its call.
    ProtectGameFiles(writer, data_);
    try {
        writer.WriteFile(QFile::encodeName(path).toStdString(), bytes);
    } catch (const EOutputError& e) {
        SetStatus(QStringLiteral("Not saved: ") + QFile::decodeName(e.Path().c_str()) +
                  QStringLiteral(": ") +
                  QString::fromLocal8Bit(WithClosingPeriod(e.Reason()).c_str()));
        return;
    }
    // The folder is remembered only after a write succeeds. saveFolder_ refers to the SaveFolder
    // of IconWindows, so every window suggests it next.
    saveFolder_ = QFileInfo(path).absolutePath();
    SetStatus(QStringLiteral("Saved as ") + path + QStringLiteral("."));
}

IconWindows::IconWindows(GameData& data, ErrorDisplay& errors, QWidget* owner)
    : QObject(owner), data_(data), errors_(errors), owner_(owner) {}

IconWindow* IconWindows::Open(std::string iconName, std::string unitName, int view) {
    auto* window = new IconWindow(data_, errors_, std::move(iconName), std::move(unitName), view,
                                  AskSaveFile, SaveFolder, owner_, Available);
    window->OnShowView = OnShowView;
    // Entries for windows destroyed since are dropped first, so the list does not grow with closed
    // windows.
    windows_.erase(std::remove(windows_.begin(), windows_.end(), nullptr), windows_.end());
    windows_.emplace_back(window);
    window->show();
    return window;
}

void IconWindows::ShowView(int view) {
    for (IconWindow* window : Windows()) {
        window->ShowView(view);
    }
}

void IconWindows::Refresh() {
    for (IconWindow* window : Windows()) {
        window->Refresh();
    }
}

void IconWindows::CloseAll() {
    for (IconWindow* window : Windows()) {
        window->close();
    }
}

// Only windows still alive are returned, as raw pointers taken from the QPointers at the time of
// the call.
std::vector<IconWindow*> IconWindows::Windows() const {
    std::vector<IconWindow*> open;
    for (const QPointer<IconWindow>& window : windows_) {
        if (window) {
            open.push_back(window.data());
        }
    }
    return open;
}

} // namespace qm::qt
