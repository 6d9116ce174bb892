#pragma once
// The debug log: every line goes to stderr and to the log file in the user data folder, and is
// kept for the headless driver's `log` command until it is drained.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zv::Log {

void info(std::string_view line);
void error(std::string_view line);
// Starts appending to FILE (the data folder's log). Lines logged before are kept in memory only.
void openFile(const std::filesystem::path& file);
// Stops writing to stderr (tests and the headless driver keep their output clean).
void setEcho(bool echo);
// Lines logged since the last call.
std::vector<std::string> drain();

}  // namespace zv::Log
