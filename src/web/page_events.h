#pragma once
// The page's event loop, for every part of the browser shell: the page's
// script queues what the user does (page.js), and the program takes those
// events here, one at a time, in the order they came. "GO" lets pending
// events run after each row by returning to the browser for one turn of its
// event loop and then running what came meanwhile; a modal box waits for
// events the same way until it is answered. Both are Asyncify sleeps, so a
// second "GO" run between two rows is nested below the first as in a
// desktop window.

#include <functional>
#include <vector>

#include "listing/listing_host.h"

namespace qm::web {

// What the page queued, in page.js's numbering.
enum class PageEventKind : int {
    None = 0,
    Go = 1,
    NextView = 2,   // a: 1 when Shift was held
    SortChosen = 3, // a: the item
    Paint = 4,
    GridPress = 5,   // a, b: point in the cell area; c: Shift held
    GridDrag = 6,    // a, b: point in the cell area
    GridKey = 7,     // a: GridKey; b: Shift; c: Control
    GridScroll = 8,  // a: scrollTop; b: scrollLeft, pixels
    Resize = 9,      // a, b: the client area's size
    OpenFolder = 10, // the folder's name waits in the page (TakeText)
    DialogClosed = 11,
    ViewKey = 12, // a: the view, 1 to 9
    Find = 13,    // a: 0 the text changed, 1 the next row, -1 the one before;
                  // the text waits in the page (TakeText)
    ShowProblems = 14,
    GridHover = 15, // a, b: point in the cell area, no button held
    // The enlarge view's, numbered apart (enlarge.js).
    GridOpen = 40,      // a, b: point in the cell area, double-clicked
    GridKeyStroke = 41, // a: the Key; b: the KeyModifiers
    EnlargeKey = 42,    // a: the Key; b: the KeyModifiers
    EnlargeWheel = 43,  // a: eighths of a degree, away from the user positive
    EnlargeClose = 44,
    EnlargeSave = 45, // a: 0 PNG, 1 GIF
    // The modder's loop (web/modder.h).
    ExportSheet = 50, // the current row's icon
    ImportSheet = 51, // a, b: the point it was dropped on, or c: 1 the current row,
                      // 2 the enlarge view's;
                      // the file's name (TakeText)
    DownloadArchive = 52,
    // What makes the features findable (web/findable.h).
    Command = 60,       // a: the KeyCommand of a key or of the grid's menu; b: the view (ShowView)
    GridMenu = 61,      // a, b: the point in the cell area; c: 1 by the mouse, 0 by a key
    ProblemChosen = 62, // a: the problem's row in the table, in the order shown
    ProblemLevelChosen = 63,   // a: the level box's choice
    ProblemHeaderClicked = 64, // a: the column
};

struct PageEvent {
    PageEventKind Kind = PageEventKind::None;
    int A = 0;
    int B = 0;
    int C = 0;
};

class PageEvents : public EventPump {
public:
    using Handler = std::function<void(const PageEvent&)>;

    // Every event taken goes to handler.
    explicit PageEvents(Handler handler) : handler_(std::move(handler)) {}

    // The page's call when it queued something while nothing ran: every
    // event queued and every task posted, until none is left. Meanwhile
    // the page only queues (a sleep below returns to it early).
    void RunFromPage();
    // What the page queued meanwhile, after one turn of the browser's event
    // loop (input, timers, a frame when one is due) once a slice of work
    // has passed since the last: a turn costs far more than a row, and
    // input then waits one slice at most.
    void ProcessMessages() override;
    static constexpr double SliceMilliseconds = 4;
    // The page is never told to end: closing its tab ends it with the page.
    bool Terminated() const override { return false; }
    // Sleeps until the page queues something, then runs it; for a modal box.
    void WaitAndRun();

    // Runs task once the running event has returned.
    void Post(std::function<void()> task);

    // The text that came with the event being run (UTF-8).
    static std::string TakeText();

private:
    void RunPending();

    Handler handler_;
    std::vector<std::function<void()>> posted_;
    double lastTurn_ = 0; // when the browser last had its turn, in ms
};

} // namespace qm::web
