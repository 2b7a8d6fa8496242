#pragma once

#include <span>
#include <string_view>

namespace kora::web {

// The files of the page (frontends/web/page/), built into the program so
// that it serves them with nothing beside it.
struct PageFile {
  std::string_view name;
  std::string_view bytes;
};
std::span<const PageFile> pageFiles();

}  // namespace kora::web
