#include "services/CloudServices.h"

namespace CloudServices {

std::string CheckDependencies() {
    return "UnavailableMissing";
}

} // namespace CloudServices
