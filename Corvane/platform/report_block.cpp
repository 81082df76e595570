#include "platform/report_sink.h"

namespace corvane {

std::string ReportBlock(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  for (const std::string& line : lines) size += line.size() + 2;
  std::string block;
  block.reserve(size);
  for (const std::string& line : lines) {
    block += line;
    block += "\r\n";
  }
  return block;
}

}  // namespace corvane
