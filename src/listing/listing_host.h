#pragma once
// What the listing build needs of the window, as small interfaces so that it
// runs headless in tests and benchmarks.

#include <string>

namespace qm {

class GridRows {
public:
    virtual ~GridRows() = default;
    // Counts below 1 are raised to 1.
    virtual void SetRowCount(int rows) = 0;
    // Marks the cell for repainting at the next event processing.
    virtual void SetCellText(int col, int row, std::string text) = 0;
    virtual void InvalidateGrid() = 0;
};

class ProgressBar {
public:
    virtual ~ProgressBar() = default;
    // Raises ERangeError("TProgressBar") for a maximum below the minimum 0.
    virtual void SetMax(int max) = 0;
    // A position above the maximum is taken as the maximum.
    virtual void SetPosition(int position) = 0;
};

class EventPump {
public:
    virtual ~EventPump() = default;
    // Runs every pending window event, then returns.
    virtual void ProcessMessages() = 0;
    // Set once a request to end the program has been taken.
    virtual bool Terminated() const = 0;
};

// The range rule of the progress bar, shared by the window's bar and the
// headless ones.
class ProgressRange {
public:
    void SetMax(int max);
    void SetPosition(int position);
    int Min() const { return 0; }
    int Max() const { return max_; }
    int Position() const { return position_; }

private:
    int max_ = 0;
    int position_ = 0;
};

} // namespace qm
