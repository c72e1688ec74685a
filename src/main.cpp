// The interval dialogue: two dates in, their interval and the dates moved
// five days out, again and again until Escape.
#include "console.h"
#include "mdates.h"

#include <cstdint>
#include <iostream>

// The input ended where a number was due: end the line, and the program.
int input_ended()
{
    std::cout << std::endl;
    return 0;
}

int main()
{
    Tdmy date1{}, date2{};
    for (;;) {
        console::clear_screen();
        std::cout << "enter 1: \n";
        if (!date1.enter_date()) return input_ended();
        std::cout << "enter 2: \n";
        if (!date2.enter_date()) return input_ended();

        date1.show_date();
        date2.show_date();
        std::cout << std::endl;

        const std::int32_t interval = date1 - date2;
        std::cout << " Date interval is " << interval << std::endl;
        std::cout << std::endl;

        std::cout << "\n -> DATE1+5 AND DATE2-5\n";
        date1 = date1 + 5;
        date2 = date2 - 5;
        date1.show_date();
        date2.show_date();

        std::cout << std::endl;
        std::cout << "Press ESC to exit..." << std::endl;
        if (console::read_key() == console::Key::escape) break;
    }
    console::final_pause();
    return 0;
}
