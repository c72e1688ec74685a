// The three console operations of the dialogue: clear the screen, wait for
// one key, and the final pause. Each platform has its own file:
//
// console_windows.cpp, through the command interpreter and the console
// runtime: "cls" clears, "PAUSE" pauses with its own prompt, and _getch
// reads one key press without echo; after the key, keys are thrown away
// until none has come for kQuietMs, and, when standard input is the
// console, what the program has read ahead from it, as below.
//
// console_posix.cpp, through termios and plain file descriptors. The only
// control sequences it writes go to standard output, and only when that is
// a terminal whose TERM is not "dumb". Clearing:
//   ESC [ H         cursor to the top left
//   ESC [ 2 J       erase the screen
//   ESC [ 3 J       erase the scrollback
// and, while a key is awaited from a terminal (standard input one too):
//   ESC [ ? 2004 h  bracketed paste on: the terminal marks a paste
//   ESC [ ? 2004 l  bracketed paste off, on every way out of the wait
//                   (fatal signals included) and before a stop; on again
//                   when continued
// A key is read from the terminal itself, without echo and without waiting
// for Enter. What it reads as one key:
//   a byte, or a UTF-8 character;
//   ESC alone (no more within kSequenceMs): Escape;
//   ESC [ parameters final, ESC [ [ letter, ESC O letter: a function,
//   arrow or other special key; ESC and a character: Alt with it;
//   ESC [ 2 0 0 ~  what follows  ESC [ 2 0 1 ~ : a bracketed paste, however
//   long and in however many pieces it arrives; one whose end marker does
//   not come ends when none of it has come for kOpenPasteQuietMs;
//   the terminal's end-of-file character (Ctrl-D): the end of input.
// After the key, input is read and thrown away until the terminal has been
// quiet for kQuietMs (for kOpenPasteQuietMs inside a bracketed paste), so
// that the rest of a paste or keys typed ahead reach neither the next entry
// nor the shell; what the program has read from the terminal and not yet
// taken (fields typed ahead on the line of an entry) is thrown away too, by
// pubsync() on the buffer of std::cin.
// The terminal's mode is restored before the read returns and before the
// process stops or dies of a signal. When standard input is not a
// terminal, a key is the next byte of the input stream that is not white
// space.
#pragma once

namespace console {

// The bytes that follow an Escape within this time belong to the same key:
// terminals send arrow, function and Alt keys as ESC and more bytes at once.
inline constexpr int kSequenceMs = 50;

// After a key, input is thrown away until none has come for this long: a
// paste that the terminal does not mark arrives in pieces (the terminal's
// writes, a remote link's packets) much closer together than this, and a
// pause of this length after a key, at the limit of what a person notices,
// is not felt.
inline constexpr int kQuietMs = 100;

// Inside a marked paste, which its end marker ends, the quiet time that
// ends it all the same when that marker never comes: a terminal that lost
// it, or the start marker in the text of a paste the terminal did not mark.
// Longer than kQuietMs, as a marked paste is known to be one: the longer
// gap costs nothing when the end marker comes, and lets pieces of the paste
// lag further apart without the rest being taken for keys (a remote link
// that lost one sends it again after 200 ms or more). A second is still
// short for a person waiting on a paste that never closes.
inline constexpr int kOpenPasteQuietMs = 1000;

enum class Key {
    escape,  // Escape, or the end of input
    other,
};

void clear_screen();
Key read_key();
void final_pause();

}  // namespace console
