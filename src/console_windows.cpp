#include "console.h"

#include <conio.h>

#include <cstdlib>
#include <iostream>

namespace console {

namespace {

constexpr int kEscape = 27;
constexpr int kNoConsole = -1;  // what _getch gives without a console

// Arrow and function keys arrive as two codes, the first one 0 or 224.
constexpr bool is_prefix(int code) { return code == 0 || code == 224; }

// Whatever else the console holds after a key (the rest of a paste, keys
// typed ahead), so that neither the next entry nor the shell reads it.
void discard_pending_keys()
{
    while (_kbhit() && _getch() != kNoConsole) {}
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
    discard_pending_keys();
    return code == kEscape ? Key::escape : Key::other;
}

void final_pause()
{
    std::cout.flush();
    std::system("PAUSE");
    discard_pending_keys();
}

}  // namespace console
