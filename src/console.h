// The three console operations of the dialogue: clear the screen, wait for
// one key, and the final pause. Each platform has its own file:
//
// console_windows.cpp, through the command interpreter and the console
// runtime: "cls" clears, "PAUSE" pauses with its own prompt, and _getch
// reads one key press without echo.
//
// console_posix.cpp, through termios and plain file descriptors. The only
// control sequences it writes are those of clearing, and only when standard
// output is a terminal whose TERM is not "dumb":
//   ESC [ H    cursor to the top left
//   ESC [ 2 J  erase the screen
//   ESC [ 3 J  erase the scrollback
// A key is read from the terminal itself, without echo and without waiting
// for Enter; the terminal's mode is restored before the read returns and
// before the process stops or dies of a signal. When standard input is not
// a terminal, a key is the next byte of the input stream that is not white
// space.
#pragma once

namespace console {

enum class Key {
    escape,  // Escape, or the end of input
    other,
};

void clear_screen();
Key read_key();
void final_pause();

}  // namespace console
