#include "interchange/gdal_support.h"

namespace kora {

QuietGdal::QuietGdal() {
  GDALAllRegister();
  CPLPushErrorHandler(CPLQuietErrorHandler);
  CPLErrorReset();
}

QuietGdal::~QuietGdal() { CPLPopErrorHandler(); }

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
