/*
 * Writes single lines to standard output or standard error, flushing each.
 */
#include "core/Console.h"

#include <iostream>

namespace console {

void writeLine(const std::string& text) { std::cout << text << std::endl; }

void writeErrorLine(const std::string& text) { std::cerr << text << std::endl; }

}  // namespace console
