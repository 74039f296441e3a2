#pragma once
#include <string>
#include <string_view>

// Names taken from paths and addresses.
class FileUtils {
  public:
    // The last part after "/" up to its first ".", trimmed; "" when it has no ".".
    static std::string GetNameByPath(std::string_view pathOrUrl);
    // GetNameByPath with " - ", "-" and " " turned into "_".
    static std::string GetIdByPath(std::string_view pathOrUrl);
};
