#include "geobase/interaction_file.h"

#include <cstddef>

#include "shell/data_file.h"

namespace kora {

std::string interactionFileText(const InteractionTable& table) {
  DataFileWriter out;
  for (float v : table.lower) {
    out.number(v);
    out.endLine();
  }
  return out.take();
}

InteractionTable parseInteractionFile(std::string_view bytes, int regions, int location) {
  DataFileReader in(std::string(bytes), location);
  const auto r = static_cast<std::size_t>(regions > 0 ? regions : 0);
  InteractionTable table;
  // Read value by value: a region count the file cannot fill fails on
  // error 62 before any memory is set aside for it.
  for (std::size_t k = 0; k < r * (r + 1) / 2; ++k) {
    table.lower.push_back(in.readReal());
  }
  return table;
}

}  // namespace kora
