// What is wrong with a piece of outside text, as the readers of operations
// give it and the messages show it.
#pragma once

#include <cstddef>
#include <string_view>

namespace diagnostics {

// A description, the outside text it is about (none when its data is
// null), and the reason, when there is more to say. Small, as it is passed
// along with each line of a file.
struct Problem {
    const char* what = nullptr;
    std::string_view text;
    const char* why = nullptr;

    explicit operator bool() const { return what != nullptr; }
};

// Room for a reason made for one problem, such as the length of a month:
// the thread's own, and good until the next one is made there.
struct MadeReason {
    static constexpr std::size_t kRoom = 64;
    // Room to write the reason into; done() ends it and gives it as why.
    static char* room();
    static const char* done(char* end);
};

}  // namespace diagnostics
