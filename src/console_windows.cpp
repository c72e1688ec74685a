#include "console.h"

#include <conio.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace console {

namespace {

constexpr int kEscape = 27;
constexpr int kNoConsole = -1;  // what _getch gives without a console

// Arrow and function keys arrive as two codes, the first one 0 or 224.
constexpr bool is_prefix(int code) { return code == 0 || code == 224; }

// Whatever else comes after a key (the rest of a paste, however large and
// in however many pieces, keys typed ahead), until none has come for
// kQuietMs, so that neither the next entry nor the shell reads it.
void discard_until_quiet()
{
    using clock = std::chrono::steady_clock;
    const auto quiet = std::chrono::milliseconds(kQuietMs);
    for (auto last = clock::now(); clock::now() - last < quiet;) {
        if (!_kbhit()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if (_getch() == kNoConsole) return;
        last = clock::now();
    }
}

// What the entry has read ahead from the console at standard input and not
// taken (the rest of the line it was typed on) goes with the key. Input
// from a pipe or a file holds the whole session, which stays.
void forget_typed_ahead()
{
    if (_isatty(_fileno(stdin))) std::cin.rdbuf()->pubsync();
}

}  // namespace

void clear_screen()
{
    std::cout.flush();
    std::system("cls");
}

Key read_key()
{
    std::cout.flush();
    const int code = _getch();
    if (code == kNoConsole) return Key::escape;
    if (is_prefix(code)) _getch();
    discard_until_quiet();
    forget_typed_ahead();
    return code == kEscape ? Key::escape : Key::other;
}

void final_pause()
{
    std::cout.flush();
    std::system("PAUSE");
    discard_until_quiet();
    forget_typed_ahead();
}

}  // namespace console
