#include "geobase/interaction_file.h"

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

}  // namespace kora
