#include "interchange/gdal_support.h"

#include <vector>

#include "interchange/interchange_error.h"

namespace kora {

QuietGdal::QuietGdal() {
  GDALAllRegister();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  CPLErrorReset();
}

QuietGdal::~QuietGdal() { CPLPopErrorHandler(); }

namespace {

bool layerHolds(OGRLayer& layer, bool (*isKind)(OGRwkbGeometryType)) {
  const OGRwkbGeometryType declared = wkbFlatten(layer.GetGeomType());
  if (declared != wkbUnknown && declared != wkbGeometryCollection) {
    return isKind(declared);
  }
  layer.ResetReading();
  int looked = 0;
  bool found = false;
  for (FeaturePtr f(layer.GetNextFeature()); f && looked < 20 && !found;
       f.reset(layer.GetNextFeature())) {
    if (const OGRGeometry* g = f->GetGeometryRef(); g != nullptr) {
      ++looked;
      const OGRwkbGeometryType t = wkbFlatten(g->getGeometryType());
      found = isKind(t) || t == wkbGeometryCollection;
    }
  }
  layer.ResetReading();
  return found;
}

std::string layerNames(GDALDataset& ds) {
  std::string names;
  for (int i = 0; i < ds.GetLayerCount(); ++i) {
    names += std::string(i ? ", " : "") + ds.GetLayer(i)->GetName();
  }
  return names;
}

}  // namespace

OGRLayer* chooseLayerOfKind(GDALDataset& ds, const std::string& path, const std::string& name,
                            bool (*isKind)(OGRwkbGeometryType), std::string_view kindWords) {
  if (!name.empty()) {
    OGRLayer* layer = ds.GetLayerByName(name.c_str());
    if (layer == nullptr) {
      throw InterchangeError(path + " has no layer \"" + name +
                             "\" (its layers: " + layerNames(ds) + ")");
    }
    return layer;
  }
  if (ds.GetLayerCount() == 0) {
    throw InterchangeError(path + " holds no layer");
  }
  std::vector<OGRLayer*> ofKind;
  for (int i = 0; i < ds.GetLayerCount(); ++i) {
    if (layerHolds(*ds.GetLayer(i), isKind)) ofKind.push_back(ds.GetLayer(i));
  }
  if (ofKind.size() > 1) {
    // Which one is meant cannot be guessed: a national outline and its
    // states are both polygon layers of one file.
    std::string list;
    for (OGRLayer* layer : ofKind) {
      const GIntBig n = layer->GetFeatureCount(TRUE);
      list += std::string(list.empty() ? "" : ", ") + layer->GetName() + " (" +
              std::to_string(n) + (n == 1 ? " feature)" : " features)");
    }
    throw InterchangeError(path + " holds " + std::to_string(ofKind.size()) + " " +
                           std::string(kindWords) + " layers: " + list +
                           "; give --layer NAME to choose one");
  }
  return ofKind.empty() ? ds.GetLayer(0) : ofKind.front();
}

}  // namespace kora

#if defined(__SANITIZE_THREAD__)
#define KORA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KORA_THREAD_SANITIZER 1
#endif
#endif

#ifdef KORA_THREAD_SANITIZER
// The library takes its own mutexes in an order the thread sanitizer cannot
// follow from outside (it is not built with it), and reports a lock-order
// inversion on one thread where there is none. Its reports from inside the
// library are left out; everything of the program's own is still checked.
extern "C" const char* __tsan_default_suppressions() { return "deadlock:libgdal.so\n"; }
#endif
