#include <unistd.h>

#include "i18n/detail/text_tables.h"

namespace orv::i18n::detail {

bool IsMainThread() noexcept {
  // The main thread's id is the process id; a thread's answer never changes, so keep it.
  thread_local const bool isMain = gettid() == getpid();
  return isMain;
}

}  // namespace orv::i18n::detail
