#include "platform/com_apartment.h"

namespace corvane {

// There is no COM here: nothing to initialise, and nothing fails for it.
FailedCall CallApartment::Enter() {
  entered_ = true;
  result_ = 0;  // S_OK
  return {};
}

void CallApartment::Leave() { entered_ = false; }

}  // namespace corvane
