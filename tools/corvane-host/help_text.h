#pragma once

namespace corvane::host {

extern const char kHelpText[];

}  // namespace corvane::host
