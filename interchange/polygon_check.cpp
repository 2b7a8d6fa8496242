/*
 * Checks polygons for validity and measures the area they cover together, using the reentrant GEOS
 * C API. Both public functions open their own context, build GEOS geometry from the source parts
 * through the ring, polygon and multipolygon helpers, ask their question and destroy what they
 * built. The helpers return null on failure, which becomes false or -1 for the caller.
 */
#include "interchange/polygon_check.h"

#include <geos_c.h>

#include <algorithm>

namespace kora {

namespace {

void ignoreMessage(const char*, ...) {}

// One geometry context for the calls of one question.
class Context {
 public:
  Context() : handle_(initGEOS_r(ignoreMessage, ignoreMessage)) {}
  ~Context() { finishGEOS_r(handle_); }
  // Copying is disabled because two copies would finish the same handle twice.
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  GEOSContextHandle_t get() const { return handle_; }

 private:
  GEOSContextHandle_t handle_;
};

GEOSGeometry* ringOf(GEOSContextHandle_t h, const SourceRing& ring) {
  const std::size_t n = std::min(ring.x.size(), ring.y.size());
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n + 1), 2);
  if (seq == nullptr) return nullptr;
  // The modulo repeats the first corner at the end, since GEOS requires closed rings: four corners
  // are written as indices 0, 1, 2, 3, 0.
  for (std::size_t k = 0; k <= n; ++k) {
    const std::size_t i = k % n;
    GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(k), ring.x[i], ring.y[i]);
  }
  return GEOSGeom_createLinearRing_r(h, seq);  // takes the sequence, even on failure
}

GEOSGeometry* polygonOf(GEOSContextHandle_t h, const SourcePart& part) {
  if (part.outer.x.size() < 3) return nullptr;
  GEOSGeometry* shell = ringOf(h, part.outer);
  if (shell == nullptr) return nullptr;
  std::vector<GEOSGeometry*> holes;
  for (const SourceRing& hole : part.holes) {
    GEOSGeometry* ring = hole.x.size() >= 3 ? ringOf(h, hole) : nullptr;
    // Until the polygon is created, the shell and earlier holes still belong to this function, so
    // one bad hole means releasing them all.
    if (ring == nullptr) {
      GEOSGeom_destroy_r(h, shell);
      for (GEOSGeometry* g : holes) GEOSGeom_destroy_r(h, g);
      return nullptr;
    }
    holes.push_back(ring);
  }
  // The polygon takes ownership of the shell and hole geometries; the vector only lends its
  // pointer array.
  return GEOSGeom_createPolygon_r(h, shell, holes.data(), static_cast<unsigned>(holes.size()));
}

GEOSGeometry* geometryOf(GEOSContextHandle_t h, const std::vector<SourcePart>& parts) {
  if (parts.size() == 1) return polygonOf(h, parts.front());
  std::vector<GEOSGeometry*> polygons;
  for (const SourcePart& part : parts) {
    GEOSGeometry* p = polygonOf(h, part);
    if (p == nullptr) {
      for (GEOSGeometry* g : polygons) GEOSGeom_destroy_r(h, g);
      return nullptr;
    }
    polygons.push_back(p);
  }
  return GEOSGeom_createCollection_r(h, GEOS_MULTIPOLYGON, polygons.data(),
                                     static_cast<unsigned>(polygons.size()));
}

}  // namespace

bool polygonIsValid(const std::vector<SourcePart>& parts, std::string* reason) {
  const Context context;
  GEOSContextHandle_t h = context.get();
  GEOSGeometry* g = parts.empty() ? nullptr : geometryOf(h, parts);
  if (g == nullptr) {
    if (reason != nullptr) *reason = "a ring of fewer than three corners";
    return false;
  }
  // GEOS returns 1 for valid, 0 for invalid and 2 for an exception, so comparing with 1 counts an
  // exception as invalid.
  const bool valid = GEOSisValid_r(h, g) == 1;
  if (!valid && reason != nullptr) {
    char* why = GEOSisValidReason_r(h, g);
    *reason = why != nullptr ? why : "invalid";
    // GEOS allocated this text, so it is released only after being copied into the string.
    GEOSFree_r(h, why);
  }
  GEOSGeom_destroy_r(h, g);
  return valid;
}

double unionArea(const std::vector<std::vector<SourcePart>>& polygons) {
  const Context context;
  GEOSContextHandle_t h = context.get();
  std::vector<GEOSGeometry*> all;
  for (const auto& parts : polygons) {
    GEOSGeometry* g = geometryOf(h, parts);
    if (g == nullptr) {
      for (GEOSGeometry* x : all) GEOSGeom_destroy_r(h, x);
      return -1;
    }
    all.push_back(g);
  }
  GEOSGeometry* collection = GEOSGeom_createCollection_r(
      h, GEOS_GEOMETRYCOLLECTION, all.data(), static_cast<unsigned>(all.size()));
  double area = -1;
  if (collection != nullptr) {
    // The union counts shared ground once: two unit squares overlapping by half give 1.5, not 2.
    GEOSGeometry* united = GEOSUnaryUnion_r(h, collection);
    if (united != nullptr) {
      if (GEOSArea_r(h, united, &area) != 1) area = -1;
      GEOSGeom_destroy_r(h, united);
    }
    GEOSGeom_destroy_r(h, collection);
  }
  return area;
}

}  // namespace kora
