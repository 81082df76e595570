#include "report/host_words.h"

#include "report/refusal_words.h"
#include "report/warning_words.h"

namespace corvane {

const HostWords& EngineWords() {
  static constexpr HostWords kWords = {&RefusalText, &WarningText};
  return kWords;
}

}  // namespace corvane
