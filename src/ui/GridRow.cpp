/*
 * Builds grid item text from plain strings. Each value has '&' and '"' escaped, each item is
 * name="value" pairs ended by ';', and a row is one Text item per string.
 */
#include "ui/GridRow.h"

std::string GridValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else
            out.push_back(c);
    }
    return out;
}

std::string GridItem(
    std::initializer_list<std::pair<std::string_view, std::string_view>> attributes) {
    std::string item;
    for (const auto& [name, value] : attributes) {
        // Spaces go only between attributes, so one pair gives Text="x";.
        if (!item.empty()) item.push_back(' ');
        item.append(name);
        item += "=\"";
        item += GridValue(value);
        item.push_back('"');
    }
    item.push_back(';');
    return item;
}

std::string GridRow(const std::vector<std::string>& texts) {
    std::string row;
    for (const std::string& text : texts) row += GridItem({{"Text", text}});
    return row;
}
