#pragma once
// Opening a web address in the user's browser. In headless runs the address is only recorded.
#include <string>
#include <vector>

namespace zv::Web {

void openURL(const std::string& url);
void setHeadless(bool headless);
// Every address asked for since the last call.
std::vector<std::string> drainOpened();

}  // namespace zv::Web
