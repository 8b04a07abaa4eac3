#pragma once
// Item texts for grids built from plain strings, so that what a player typed (a name with ';',
// a double quote or '&') stays one cell and cannot split or shift a row:
//   GridRow({"Anna", "12345"})  ->  Text="Anna";Text="12345";
// Pass the result to a grid's AddCells.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An attribute value as the grid reads it back: '&' as "&amp;" and '"' as "&quot;".
std::string GridValue(std::string_view text);
// One item of attributes (name="value" ...) ended by ";". Names are the code's own.
std::string GridItem(
    std::initializer_list<std::pair<std::string_view, std::string_view>> attributes);
// One cell with only its text per string, each item ended by ";".
std::string GridRow(const std::vector<std::string>& texts);
