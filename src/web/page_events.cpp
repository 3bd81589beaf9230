#include "web/page_events.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Takes the oldest queued event: its kind (0 for none) and three numbers.
EM_JS(int, qm_take_event, (int* numbers), {
    const event = QuillmarkPage.takeEvent();
    if (!event) {
        return 0;
    }
    HEAP32[numbers >> 2] = event[1] | 0;
    HEAP32[(numbers >> 2) + 1] = event[2] | 0;
    HEAP32[(numbers >> 2) + 2] = event[3] | 0;
    return event[0];
});

// A MessageChannel round trip, not a timer: timers are clamped to 4 ms once
// nested, which would cap "GO" at 250 rows a second.
EM_ASYNC_JS(void, qm_yield_to_browser, (), { await QuillmarkPage.yieldOnce(); });

EM_ASYNC_JS(void, qm_wait_for_event, (), { await QuillmarkPage.waitForEvent(); });

EM_JS(char*, qm_take_text, (), {
    const text = QuillmarkPage.takeText();
    const size = lengthBytesUTF8(text) + 1;
    const bytes = _malloc(size);
    stringToUTF8(text, bytes, size);
    return bytes;
});

EM_JS(void, qm_set_running, (int running), { QuillmarkPage.setRunning(running != 0); });

} // namespace

namespace qm::web {

void PageEvents::RunPending() {
    for (;;) {
        int numbers[3] = {};
        const int kind = qm_take_event(numbers);
        if (kind != 0) {
            handler_({static_cast<PageEventKind>(kind), numbers[0], numbers[1], numbers[2]});
            continue;
        }
        if (posted_.empty()) {
            return;
        }
        std::vector<std::function<void()>> tasks;
        tasks.swap(posted_);
        for (auto& task : tasks) {
            task();
        }
    }
}

void PageEvents::RunFromPage() {
    lastTurn_ = emscripten_get_now(); // the browser just had its turn
    qm_set_running(1);
    RunPending();
    qm_set_running(0);
}

void PageEvents::ProcessMessages() {
    if (emscripten_get_now() - lastTurn_ >= SliceMilliseconds) {
        qm_yield_to_browser();
        lastTurn_ = emscripten_get_now();
    }
    RunPending();
}

void PageEvents::WaitAndRun() {
    qm_wait_for_event();
    RunPending();
}

void PageEvents::Post(std::function<void()> task) {
    posted_.push_back(std::move(task));
}

std::string PageEvents::TakeText() {
    char* bytes = qm_take_text();
    std::string text(bytes);
    std::free(bytes);
    return text;
}

} // namespace qm::web
