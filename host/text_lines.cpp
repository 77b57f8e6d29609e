/*
 * Splits text at each '\n' into line views that point into the caller's text, so that text must
 * outlive them.
 */
#include "host/text_lines.h"

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            lines.push_back(text);
            break;
        }
        lines.push_back(text.substr(0, end));
        // Dropping the newline too means "a\n" gives only "a", with no empty last line.
        text.remove_prefix(end + 1);
    }
    return lines;
}
