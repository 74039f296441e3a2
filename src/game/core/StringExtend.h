#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// The names of an enumeration's values, for reading them from text. Define EnumNames<M> next to each
// enumeration that is read from text:
//
//   template <> struct EnumNames<Fruit> {
//       static constexpr std::string_view typeName = "Fruit";
//       static constexpr std::pair<std::string_view, Fruit> values[] = {{"Apple", Fruit::Apple}, ...};
//   };
template <class M> struct EnumNames;

class StringExtend {
  public:
    // The value of M named by `value` (case-sensitive), or given as a number; names joined by ","
    // combine as flags. Empty text gives the default quietly; text that names nothing logs
    // "Cannot Parse '<value>' to enum '<M>'" and gives the default.
    template <class M> static M ToEnum(std::string_view value, M defaultValue) {
        return ToEnum(value, defaultValue, EnumNames<M>::typeName,
                      std::span<const std::pair<std::string_view, M>>(EnumNames<M>::values));
    }

    // Same, with the names given in place.
    template <class M>
    static M ToEnum(std::string_view value, M defaultValue, std::string_view typeName,
                    std::span<const std::pair<std::string_view, M>> names) {
        static_assert(std::is_enum_v<M>);
        using U = std::underlying_type_t<M>;
        if (value.empty()) return defaultValue;
        auto lookup = [&](std::string_view name) -> std::optional<long long> {
            for (const auto& [n, v] : names)
                if (n == name) return static_cast<long long>(static_cast<U>(v));
            return std::nullopt;
        };
        auto parsed = Parse(value, lookup);
        if (!parsed || !std::in_range<U>(*parsed)) {
            LogParseError(value, typeName);
            return defaultValue;
        }
        return static_cast<M>(static_cast<U>(*parsed));
    }

  private:
    template <class F> static std::optional<long long> Parse(std::string_view value, const F& lookup) {
        value = Trim(value);
        if (value.empty()) return std::nullopt;
        if (LooksNumeric(value)) return ParseNumber(value);
        long long combined = 0;
        while (true) {
            auto comma = value.find(',');
            auto part = Trim(value.substr(0, comma));
            auto v = lookup(part);
            if (!v) return std::nullopt;
            combined |= *v;
            if (comma == std::string_view::npos) return combined;
            value.remove_prefix(comma + 1);
        }
    }
    static std::string_view Trim(std::string_view s);
    static bool LooksNumeric(std::string_view s);
    static std::optional<long long> ParseNumber(std::string_view s);
    static void LogParseError(std::string_view value, std::string_view typeName);
};
