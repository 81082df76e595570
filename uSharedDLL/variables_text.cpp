#include "variables_text.h"

namespace corvane {

std::string VariablesText;

}  // namespace corvane
