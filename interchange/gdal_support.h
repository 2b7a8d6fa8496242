#pragma once

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>
#include <string>
#include <string_view>

namespace kora {

struct DatasetCloser {
  void operator()(GDALDataset* d) const { GDALClose(d); }
};
using DatasetPtr = std::unique_ptr<GDALDataset, DatasetCloser>;

struct FeatureDeleter {
  void operator()(OGRFeature* f) const { OGRFeature::DestroyFeature(f); }
};
using FeaturePtr = std::unique_ptr<OGRFeature, FeatureDeleter>;

// While one is alive the library's drivers are registered and its own
// messages are kept quiet: a failure is reported by the command, in its
// words, with the library's last message where it helps.
class QuietGdal {
 public:
  QuietGdal();
  ~QuietGdal();
  QuietGdal(const QuietGdal&) = delete;
  QuietGdal& operator=(const QuietGdal&) = delete;
};

// The library's last message, as ": message", or nothing.
inline std::string lastGdalMessage() {
  const char* m = CPLGetLastErrorMsg();
  return (m != nullptr && *m != '\0') ? std::string(": ") + m : std::string();
}

// The layer of a file that a command reads: the one named `name`, or
// else the only layer whose geometries are of the kind `isKind` takes (by
// the layer's declared type, or for a layer of no declared type by its
// first features), or else the first layer. Throws InterchangeError with
// the file's layers when `name` names none, and when several layers are of
// the kind (`kindWords`, "polygon" or "line", says which) and none is named.
OGRLayer* chooseLayerOfKind(GDALDataset& ds, const std::string& path, const std::string& name,
                            bool (*isKind)(OGRwkbGeometryType), std::string_view kindWords);

}  // namespace kora
