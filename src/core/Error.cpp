/*
 * Keeps the description in what_ so the returned pointer outlives the call.
 */
#include "quiv/Error.hpp"

namespace quiv {

const char* QuivError::what() const noexcept {
  try {
    what_ = errorDescription();
    return what_.c_str();
  } catch (...) {
    return family();
  }
}

}  // namespace quiv
