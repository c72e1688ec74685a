// Dates written and read by formats, a line at a time, for the Python
// oracle (format_oracle.py). Each line of standard input is
//   w US FORMAT US D.M.Y   written by FORMAT, or
//   r US FORMAT US TEXT    read by FORMAT, as D.M.Y,
// with US the unit separator (0x1f); each answer is a line, "error: ..."
// when there is none.
#include <mdates/date_format.h>
#include <mdates/date_text.h>

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

int main()
{
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto first = line.find('\x1f'), second = line.find('\x1f', first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            std::cout << "error: no three fields\n";
            continue;
        }
        const date_text::DateFormat format(std::string_view(line).substr(first + 1, second - first - 1));
        const std::string_view operand = std::string_view(line).substr(second + 1);
        if (format.error()) {
            std::cout << "error: " << format.error() << '\n';
        } else if (line[0] == 'w') {
            const auto date = date_text::read_date(operand);
            std::vector<char> out(format.room());
            if (date.error) std::cout << "error: " << date.error << '\n';
            else std::cout << std::string_view(out.data(), static_cast<std::size_t>(format.write(out.data(), date.date) - out.data())) << '\n';
        } else {
            const auto r = format.read(operand);
            if (r.error) std::cout << "error: " << r.error << '\n';
            else std::cout << r.date.d << '.' << r.date.m << '.' << r.date.y << '\n';
        }
    }
    return 0;
}
