#pragma once

// The mediation networks an ad can come from, and where a banner sits.
enum class AdMediation { NONE = 0, IRON = 1, MAX = 2, ADMOD = 3, APPOPEN = 4 };
enum class BannerPos { NONE = 0, TOP = 1, BOTTOM = 2 };

inline const char* AdMediationName(AdMediation m) {
    switch (m) {
    case AdMediation::NONE:
        return "NONE";
    case AdMediation::IRON:
        return "IRON";
    case AdMediation::MAX:
        return "MAX";
    case AdMediation::ADMOD:
        return "ADMOD";
    case AdMediation::APPOPEN:
        return "APPOPEN";
    }
    return "NONE";
}
